// The memory the undo history takes for a session of edits on a large log book, and the time of
// an edit and its undo. The book (10,000 generated jumps) is saved and opened again, so that its
// history starts empty; then 1,000 edits of the kinds the jump editor makes (a place and an
// altitude, a new number, a longer note, a signature) go through CLogbook::ChangeJump. The heap
// in use grows by what the edits add to the jumps and by the history; the same edits made on
// copies of the jumps outside any book give the first part, so the difference is the history.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr double kGoalMB = 2.0;
constexpr int kEdits = 1000;

// Heap in use, in bytes, chunk overheads included.
long long HeapInUse()
{
    return static_cast<long long>(::mallinfo2().uordblks);
}

// Edit k of the session, made from the jump's values as the editor makes it.
CJumpEdit EditOf(const CJump& jump, int k)
{
    CJumpEdit edit = CJumpEdit::Of(jump);
    // Whatever else the jump keeps (an imported note, its team), this makes every edit a change.
    edit.points = (jump.GetPoints() + 1) % 100;
    switch (k % 4) {
    case 0:
        edit.place = k % 8 == 0 ? u"Empuriabrava" : u"Skydive Spa";
        edit.exit += 50;
        break;
    case 1:
        edit.number = 20000 + k; // behind every other jump
        break;
    case 2:
        edit.noteText += u"\r\nDocked on the second point, a good exit.";
        break;
    default:
        if (jump.IsSigned()) {
            edit.team = u"Sky Devils";
        } else {
            edit.signer = u"Jan Kowalski, PL-4711";
            for (int line = 0; line < 15; ++line) {
                SignatureLine ink;
                for (int point = 0; point < 25; ++point) {
                    ink.push_back({10 + point * 8, 20 + line * 6 + point % 3});
                }
                edit.signatureLines.push_back(std::move(ink));
            }
        }
        break;
    }
    return edit;
}

// The opened book and the jumps the session edits, one in every 37 places.
struct Session
{
    CFiledBook book;
    std::vector<const CJump*> targets;
};

void OpenSession(Session& session, int jumps)
{
    static std::map<int, fs::path> files;
    fs::path& file = files[jumps];
    if (file.empty()) {
        CFiledBook generated;
        GenerateBenchLogbook(generated, jumps);
        file = BenchFolder() / ("history-" + std::to_string(jumps) + ".vtz");
        if (!generated.file.SaveAs(platform::Utf8ToUtf16(file.string()))) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            std::exit(1);
        }
    }
    if (!session.book.file.Open(platform::Utf8ToUtf16(file.string()))) {
        std::fprintf(stderr, "could not open %s\n", file.c_str());
        std::exit(1);
    }
    session.targets.clear();
    for (int k = 0; k < kEdits; ++k) {
        session.targets.push_back(session.book.GetAt(static_cast<int>(static_cast<long long>(k) * 37 % jumps)));
    }
}

struct Figures
{
    double historyMB = 0.0;
    double editsMB = 0.0;
    int steps = 0;
};
std::map<int, Figures> g_figures;

void HistoryMemory(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    Session session;
    OpenSession(session, jumps);
    Figures figures;
    for (auto _ : state) {
        // The same edits on copies outside a book: what the edits alone add to the jumps.
        std::vector<CJump> copies;
        copies.reserve(session.targets.size());
        for (const CJump* jump : session.targets) {
            copies.push_back(*jump);
        }
        const long long copiesBefore = HeapInUse();
        for (int k = 0; k < kEdits; ++k) {
            copies[static_cast<std::size_t>(k)].Set(EditOf(copies[static_cast<std::size_t>(k)], k));
        }
        const long long edits = HeapInUse() - copiesBefore;

        const long long before = HeapInUse();
        for (int k = 0; k < kEdits; ++k) {
            const CJump* jump = session.targets[static_cast<std::size_t>(k)];
            if (!session.book.ChangeJump(jump, EditOf(*jump, k))) {
                state.SkipWithError("an edit changed nothing");
                return;
            }
        }
        const long long after = HeapInUse();
        figures.editsMB = static_cast<double>(edits) / 1e6;
        figures.historyMB = static_cast<double>(after - before - edits) / 1e6;
        while (session.book.Undo()) {
            ++figures.steps;
        }
    }
    g_figures[jumps] = figures;
    state.counters["history_MB"] = figures.historyMB;
    state.counters["edits_MB"] = figures.editsMB;
    state.counters["bytes_per_step"] = figures.historyMB * 1e6 / kEdits;
}

// One edit through the book and its undo.
void EditAndUndo(benchmark::State& state)
{
    Session session;
    OpenSession(session, static_cast<int>(state.range(0)));
    const CJump* jump = session.targets[kEdits / 2];
    int k = 0;
    for (auto _ : state) {
        session.book.ChangeJump(jump, EditOf(*jump, 4 * (k++ % 2))); // a place, back and forth
        session.book.Undo();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("HistoryMemory", HistoryMemory)
        ->Arg(10000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EditAndUndo", EditAndUndo)->Arg(10000)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const auto& [jumps, figures] : g_figures) {
        std::printf("history %5d jumps, %d edits: %.2f MB, %.0f bytes a step, %d steps undone (the edits added "
                    "%.2f MB to the jumps) (goal %.1f MB) %s\n",
                    jumps, kEdits, figures.historyMB, figures.historyMB * 1e6 / kEdits, figures.steps, figures.editsMB,
                    kGoalMB, figures.historyMB <= kGoalMB && figures.steps == kEdits ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
