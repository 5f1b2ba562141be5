// Loading and saving a log book, each beside a baseline measured in the same run on the same bytes:
// for loading, zlib inflate plus a bare expat parse of the same file; for saving, zlib level-9
// compression of the same document in memory. The ratios are printed at the end.

#include "generator.h"
#include "model/logbook.h"
#include "platform/textconv.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

constexpr int kChunk = 2048; // the reader's chunk size, used by the baseline as well

struct Corpus
{
    std::unique_ptr<CLogbook> book;
    std::string vtz; // the saved file, UTF-8 path
    std::string xml; // its document
    std::size_t gzipBytes = 0;
};

const fs::path& Folder()
{
    static const fs::path folder = [] {
        char pattern[] = "/tmp/ventari-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return fs::path(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

std::string Inflate(const std::string& bytes)
{
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::vector<char> buffer(1 << 16);
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return out;
}

Corpus& GetCorpus(int jumps)
{
    static std::map<int, Corpus> corpora;
    Corpus& corpus = corpora[jumps];
    if (!corpus.book) {
        GeneratorOptions options;
        options.jumps = jumps;
        options.seed = 2008;
        corpus.book = std::make_unique<CLogbook>();
        GenerateLogbook(*corpus.book, options);
        corpus.vtz = (Folder() / ("load-" + std::to_string(jumps) + ".vtz")).string();
        if (!corpus.book->SaveAs(platform::Utf8ToUtf16(corpus.vtz))) {
            std::fprintf(stderr, "could not write %s\n", corpus.vtz.c_str());
            std::exit(1);
        }
        std::ifstream in(corpus.vtz, std::ios::binary);
        const std::string gz((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        corpus.gzipBytes = gz.size();
        corpus.xml = Inflate(gz);
    }
    return corpus;
}

void SetCounters(benchmark::State& state, const Corpus& corpus)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.xml.size()));
    state.counters["xml_MB"] = static_cast<double>(corpus.xml.size()) / 1e6;
    state.counters["gz_MB"] = static_cast<double>(corpus.gzipBytes) / 1e6;
}

void Open(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const std::u16string path = platform::Utf8ToUtf16(corpus.vtz);
    for (auto _ : state) {
        auto book = std::make_unique<CLogbook>();
        if (!book->Open(path)) {
            state.SkipWithError("Open failed");
            break;
        }
        benchmark::DoNotOptimize(book->GetJumps().size());
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    SetCounters(state, corpus);
}

// Element callbacks that only count, so that expat reports every tag and attribute.
struct SaxCount
{
    long elements = 0;
    long textBytes = 0;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char**)
{
    ++static_cast<SaxCount*>(data)->elements;
}

void XMLCALL OnEnd(void*, const XML_Char*) {}

void XMLCALL OnText(void* data, const XML_Char*, int length)
{
    static_cast<SaxCount*>(data)->textBytes += length;
}

void OpenBaseline(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gzFile file = gzopen(corpus.vtz.c_str(), "rb");
        XML_Parser parser = XML_ParserCreate(nullptr);
        SaxCount count;
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        char buffer[kChunk];
        bool good = file != nullptr;
        while (good) {
            const int got = gzread(file, buffer, kChunk);
            good = got >= 0 && XML_Parse(parser, buffer, got, got == 0) != XML_STATUS_ERROR;
            if (got == 0) {
                break;
            }
        }
        XML_ParserFree(parser);
        if (file != nullptr) {
            gzclose(file);
        }
        if (!good) {
            state.SkipWithError("baseline parse failed");
            break;
        }
        benchmark::DoNotOptimize(count.elements);
    }
    SetCounters(state, corpus);
}

void SaveAs(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const std::u16string path =
        platform::Utf8ToUtf16((Folder() / ("save-" + std::to_string(state.range(0)) + ".vtz")).string());
    for (auto _ : state) {
        if (!corpus.book->SaveAs(path)) {
            state.SkipWithError("SaveAs failed");
            break;
        }
    }
    SetCounters(state, corpus);
}

void SaveBaseline(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    std::vector<unsigned char> out(1 << 16);
    for (auto _ : state) {
        z_stream stream{};
        // What gzopen(..., "wb9") sets up: gzip framing, level 9, default memory level.
        deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(corpus.xml.data());
        stream.avail_in = static_cast<uInt>(corpus.xml.size());
        std::size_t total = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, Z_FINISH);
            total += out.size() - stream.avail_out;
        }
        deflateEnd(&stream);
        benchmark::DoNotOptimize(total);
    }
    SetCounters(state, corpus);
}

// Console output as usual, plus the mean real time of every run by name for the ratios.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that redirected figures stay plain text.
    CRatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            Times& times = m_times[run.run_name.function_name + "/" + run.run_name.args];
            // With repetitions the mean is reported as an aggregate, and alone when only
            // aggregates are shown; it replaces the single runs.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                times = Times{run.GetAdjustedRealTime(), 1, true};
            } else if (run.run_type == Run::RT_Iteration && !times.fromMean) {
                times.sum += run.GetAdjustedRealTime();
                ++times.count;
            }
        }
    }

    void PrintRatio(const char* what, const std::string& name, const std::string& baseline, double goal) const
    {
        for (const char* size : {"1000", "10000"}) {
            const auto measured = m_times.find(name + "/" + size);
            const auto base = m_times.find(baseline + "/" + size);
            if (measured == m_times.end() || base == m_times.end()) {
                continue;
            }
            const double ratio = measured->second.Mean() / base->second.Mean();
            std::printf("%s %6s jumps: %9.1f ms, baseline %9.1f ms, ratio %.2fx (goal %.1fx) %s\n", what, size,
                        measured->second.Mean(), base->second.Mean(), ratio, goal, ratio <= goal ? "met" : "MISSED");
        }
    }

private:
    struct Times
    {
        double sum = 0.0;
        int count = 0;
        bool fromMean = false;
        double Mean() const { return sum / count; }
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    for (const int jumps : {1000, 10000}) {
        benchmark::RegisterBenchmark("Open", Open)->Arg(jumps)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("OpenBaseline", OpenBaseline)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SaveAs", SaveAs)->Arg(jumps)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("SaveBaseline", SaveBaseline)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("load", "Open", "OpenBaseline", 1.0);
    reporter.PrintRatio("save", "SaveAs", "SaveBaseline", 1.1);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
