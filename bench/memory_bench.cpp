// Peak memory of opening a large log book, as a ratio to the size of its uncompressed document.
// The book is generated and saved here; each measurement then opens it in a fresh child process
// (this program started again with --open), so that nothing of the generation is counted. The
// child resets the peak resident size of the kernel, takes its resident size before the open as
// its baseline, and reports the peak reached by the open and what stays once it is done.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

constexpr double kGoal = 2.0;
constexpr char kChildFlag[] = "--open";

std::string g_self; // this program, for the child processes

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it is missing.
long long StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::atoll(line.c_str() + length + 1) * 1024;
        }
    }
    return 0;
}

// From here on VmHWM is the peak since this call (Linux 4.0 and later).
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::size_t InflatedSize(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    int got = 0;
    while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        total += static_cast<std::size_t>(got);
    }
    gzclose(file);
    return total;
}

// The child: opens path and prints "baseline peak after heap ms" (bytes, milliseconds).
int RunChild(const char* path)
{
    const std::u16string wide = platform::Utf8ToUtf16(path);
    const bool peakReset = ResetPeak();
    const long long baseline = StatusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    CFiledBook book;
    const bool opened = book.file.Open(wide).Succeeded();
    const auto end = std::chrono::steady_clock::now();
    const long long peak = StatusBytes("VmHWM");
    const long long after = StatusBytes("VmRSS");
    const struct mallinfo2 heap = ::mallinfo2();
    if (!opened || !peakReset) {
        std::fprintf(stderr, opened ? "cannot reset the peak resident size\n" : "Open failed\n");
        return 1;
    }
    std::printf("%lld %lld %lld %zu %.1f %zu\n", baseline, peak, after, heap.uordblks,
                std::chrono::duration<double, std::milli>(end - start).count(), book.GetJumps().size());
    return 0;
}

struct ChildResult
{
    long long baseline = 0;
    long long peak = 0;
    long long after = 0;
    std::size_t heap = 0;
    double ms = 0.0;
    std::size_t jumps = 0;
};

bool RunOpenInChild(const std::string& vtz, ChildResult& result)
{
    const std::string command = "'" + g_self + "' " + kChildFlag + " '" + vtz + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    ChildResult got;
    const int fields = std::fscanf(pipe, "%lld %lld %lld %zu %lf %zu", &got.baseline, &got.peak, &got.after, &got.heap,
                                   &got.ms, &got.jumps);
    const int status = ::pclose(pipe);
    if (fields != 6 || status != 0) {
        return false;
    }
    result = got;
    return true;
}

struct Corpus
{
    std::string vtz;
    std::size_t xmlBytes = 0;
};

const Corpus& GetCorpus(int jumps)
{
    static std::map<int, Corpus> corpora;
    Corpus& corpus = corpora[jumps];
    if (corpus.vtz.empty()) {
        CFiledBook book;
        GenerateBenchLogbook(book, jumps);
        const std::string vtz = (BenchFolder() / ("memory-" + std::to_string(jumps) + ".vtz")).string();
        if (!book.file.SaveAs(platform::Utf8ToUtf16(vtz))) {
            std::fprintf(stderr, "could not write %s\n", vtz.c_str());
            std::exit(1);
        }
        corpus.vtz = vtz;
        corpus.xmlBytes = InflatedSize(vtz);
    }
    return corpus;
}

struct Figures
{
    double xmlMB = 0.0;
    double peakMB = 0.0;
    double afterMB = 0.0;
    double heapMB = 0.0;
};

std::map<int, Figures> g_figures;

void PeakMemory(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    const Corpus& corpus = GetCorpus(jumps);
    ChildResult result;
    for (auto _ : state) {
        if (!RunOpenInChild(corpus.vtz, result)) {
            state.SkipWithError("the child process failed to open the log book");
            return;
        }
    }
    const double xml = static_cast<double>(corpus.xmlBytes);
    Figures figures;
    figures.xmlMB = xml / 1e6;
    figures.peakMB = static_cast<double>(result.peak - result.baseline) / 1e6;
    figures.afterMB = static_cast<double>(result.after - result.baseline) / 1e6;
    figures.heapMB = static_cast<double>(result.heap) / 1e6;
    g_figures[jumps] = figures;
    state.counters["xml_MB"] = figures.xmlMB;
    state.counters["peak_MB"] = figures.peakMB;
    state.counters["after_MB"] = figures.afterMB;
    state.counters["heap_MB"] = figures.heapMB;
    state.counters["peak_ratio"] = figures.peakMB / figures.xmlMB;
    state.counters["open_ms"] = result.ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        return RunChild(argv[2]);
    }
    g_self = fs::canonical("/proc/self/exe").string();
    for (const int jumps : {1000, 10000}) {
        // One child per iteration; the figures of a child do not vary with repetition.
        benchmark::RegisterBenchmark("PeakMemory", PeakMemory)
            ->Arg(jumps)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const auto& [jumps, figures] : g_figures) {
        const double ratio = figures.peakMB / figures.xmlMB;
        std::printf("memory %6d jumps: document %6.1f MB, peak %6.1f MB (after the open %6.1f MB, heap in use %6.1f "
                    "MB), ratio %.2fx (goal %.1fx) %s\n",
                    jumps, figures.xmlMB, figures.peakMB, figures.afterMB, figures.heapMB, ratio, kGoal,
                    ratio < kGoal ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
