// Merging two copies of a large log book: the book (10,000 generated jumps) is saved, then opened
// three times, as the base, ours and theirs, so that no jump is shared between the copies (as when
// theirs is read from a file another program wrote). Each side changes 100 jumps of its own (a
// place, an altitude, a new number), both change 10 of the same jumps in different fields, and
// theirs adds 20 jumps. The figures are the time of planning and building the merge, and the peak
// of the heap it takes beyond the three copies, against the heap of one copy.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/bookmerge.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

namespace fs = std::filesystem;

namespace
{

constexpr int kJumps = 10000;
constexpr int kChanges = 100;
constexpr double kGoalSeconds = 0.5;
constexpr double kGoalRatio = 2.0;

// Counted only while the merge is measured for memory; timed runs count nothing.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};

void Count(void* block)
{
    if (!g_counting) {
        return;
    }
    const long long now = g_inUse += static_cast<long long>(::malloc_usable_size(block));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) {
        throw std::bad_alloc();
    }
    Count(block);
    return block;
}

void Release(void* block) noexcept
{
    if (block) {
        if (g_counting) {
            g_inUse -= static_cast<long long>(::malloc_usable_size(block));
        }
        std::free(block);
    }
}

fs::path BookFile()
{
    static fs::path file;
    if (file.empty()) {
        CFiledBook generated;
        GenerateBenchLogbook(generated, kJumps);
        file = BenchFolder() / "merge.vtz";
        if (!generated.file.SaveAs(platform::Utf8ToUtf16(file.string()))) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            std::exit(1);
        }
    }
    return file;
}

void Open(CFiledBook& book)
{
    if (!book.file.Open(platform::Utf8ToUtf16(BookFile().string()))) {
        std::fprintf(stderr, "could not open %s\n", BookFile().c_str());
        std::exit(1);
    }
}

void Change(CFiledBook& book, int index, int k, bool ours)
{
    const CJump* jump = book.GetAt(index);
    CJumpEdit edit = CJumpEdit::Of(*jump);
    if (ours) {
        edit.place = u"Empuriabrava";
        edit.exit += 50;
    } else {
        edit.aircraft = u"Twin Otter";
        edit.noteText += u"\r\nChanged on the other computer.";
    }
    if (k % 10 == 9) {
        edit.number = 30000 + k + (ours ? 0 : 1000); // behind every other jump
    }
    book.ChangeJump(jump, edit);
}

struct Figures
{
    double seconds = 0.0;
    double mergeMB = 0.0;
    double bookMB = 0.0;
    std::size_t jumps = 0;
    std::size_t conflicts = 0;
};
Figures g_figures;

void MergeCopies(benchmark::State& state)
{
    CFiledBook base;
    Open(base);
    CFiledBook ours;
    g_counting = true;
    const long long beforeOurs = g_inUse.load();
    Open(ours);
    const double bookMB = static_cast<double>(g_inUse.load() - beforeOurs) / 1e6;
    g_counting = false;
    CFiledBook theirs;
    Open(theirs);
    for (int k = 0; k < kChanges; ++k) {
        Change(ours, k * 97 % kJumps, k, true);
        Change(theirs, (k * 97 + 5000) % kJumps, k, false);
    }
    for (int k = 0; k < 10; ++k) {
        Change(ours, 3000 + k, 0, true);
        Change(theirs, 3000 + k, 0, false);
    }
    for (int k = 0; k < 20; ++k) {
        CJumpEdit edit = CJumpEdit::Of(*theirs.GetLast());
        edit.number = theirs.GetLastNumber() + 1;
        edit.place = u"New";
        auto jump = std::make_unique<CJump>(*theirs.GetLast());
        jump->Set(edit);
        theirs.AddJump(std::move(jump));
    }
    const CLogbookContent baseContent = base.Snapshot().content;
    const CLogbookContent ourContent = ours.Snapshot().content;
    const CLogbookContent theirContent = theirs.Snapshot().content;
    // The peak of the heap while planning and building, counted once.
    {
        g_counting = true;
        const long long before = g_inUse.load();
        g_peak = before;
        {
            CBookMerge plan = PlanMerge(baseContent, ourContent, theirContent);
            plan.DecideAll(MergeChoice::Ours);
            const CMergedBook merged = BuildMerge(plan);
            g_figures.jumps = merged.content.jumps.size();
            g_figures.conflicts = plan.conflicts.size();
        }
        g_figures.mergeMB = static_cast<double>(g_peak.load() - before) / 1e6;
        g_figures.bookMB = bookMB;
        g_counting = false;
    }
    g_figures.seconds = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CBookMerge plan = PlanMerge(baseContent, ourContent, theirContent);
        plan.DecideAll(MergeChoice::Ours);
        CMergedBook merged = BuildMerge(plan);
        const auto end = std::chrono::steady_clock::now();
        g_figures.seconds = std::min(g_figures.seconds, std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(merged);
    }
    state.counters["merge_MB"] = g_figures.mergeMB;
    state.counters["book_MB"] = g_figures.bookMB;
}

} // namespace

// Every form that allocates with malloc is replaced, so that each pairs with its release here.
void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("MergeCopies", MergeCopies)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    const Figures& f = g_figures;
    std::printf("\nmerge of two copies of %d jumps, %d changes on each side: %.3f s (goal %.1f s), %.2f MB at "
                "most beside a book of %.2f MB (goal %.1f times the book), %zu jumps, %zu conflicts %s\n",
                kJumps, kChanges, f.seconds, kGoalSeconds, f.mergeMB, f.bookMB, kGoalRatio, f.jumps, f.conflicts,
                f.seconds <= kGoalSeconds && f.mergeMB <= kGoalRatio * f.bookMB ? "met" : "MISSED");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
