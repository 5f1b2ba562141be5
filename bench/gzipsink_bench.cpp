// The gzip members on all cores against one zlib level-9 stream on one core, on the document of a
// generated log book: the sink alone on bytes in memory, and the whole save (backup, temporary
// file, fsync, rename) through it and through gzwrite; and the members at every libdeflate level.
// Ratios and sizes are printed at the end; run it under taskset to see one, two or four cores.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "ratioreporter.h"
#include "xml/gzipmember.h"
#include "xml/parallelgzipsink.h"
#include "xml/xmlsink.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <libdeflate.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

constexpr std::size_t kPiece = 64 * 1024; // what the writer hands its sink at a time

struct Corpus
{
    std::unique_ptr<CFiledBook> book;
    std::string xml;
};

Corpus& GetCorpus(int jumps)
{
    static std::map<int, Corpus> corpora;
    Corpus& corpus = corpora[jumps];
    if (!corpus.book) {
        corpus.book = std::make_unique<CFiledBook>();
        GenerateBenchLogbook(*corpus.book, jumps);
        const fs::path plain = BenchFolder() / ("doc-" + std::to_string(jumps) + ".vtl");
        if (!corpus.book->file.SaveAs(platform::Utf8ToUtf16(plain.string()))) {
            std::fprintf(stderr, "could not write %s\n", plain.c_str());
            std::exit(1);
        }
        corpus.xml = ReadBytes(plain);
        fs::remove(plain);
    }
    return corpus;
}

// Counts what it is given; the compressed sizes are printed beside the ratios.
class CCountingSink final : public IXmlSink
{
public:
    explicit CCountingSink(std::size_t& count) : m_count(count) {}
    bool Write(const char*, std::size_t length) override
    {
        m_count += length;
        return true;
    }
    bool Close() override { return true; }

private:
    std::size_t& m_count;
};

std::map<std::string, std::size_t>& Sizes()
{
    static std::map<std::string, std::size_t> sizes;
    return sizes;
}

// CPU time of every thread of the process: the work a run costs whatever else the machine does.
double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sum of CPU seconds per iteration and number of repetitions, by run name.
std::map<std::string, std::pair<double, int>>& Work()
{
    static std::map<std::string, std::pair<double, int>> work;
    return work;
}

// Runs body once per iteration and records the process CPU seconds per iteration under name.
template <typename Body> void Measure(benchmark::State& state, const std::string& name, Body body)
{
    const double start = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!body()) {
            break;
        }
    }
    const double perIteration = (ProcessCpuSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["cpu_s"] = perIteration;
    auto& [sum, count] = Work()[name + "/" + std::to_string(state.range(0))];
    sum += perIteration;
    ++count;
}

void SetCounters(benchmark::State& state, const Corpus& corpus)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.xml.size()));
    state.counters["xml_MB"] = static_cast<double>(corpus.xml.size()) / 1e6;
}

void Compress(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    Measure(state, "Compress", [&] {
        size = 0;
        CParallelGzipSink sink(std::make_unique<CCountingSink>(size));
        for (std::size_t at = 0; at < corpus.xml.size(); at += kPiece) {
            sink.Write(corpus.xml.data() + at, std::min(kPiece, corpus.xml.size() - at));
        }
        if (!sink.Close()) {
            state.SkipWithError("Close failed");
            return false;
        }
        return true;
    });
    Sizes()["Compress/" + std::to_string(state.range(0))] = size;
    state.counters["threads"] = CParallelGzipSink::DefaultThreadCount();
    SetCounters(state, corpus);
}

// The members alone on one core at a libdeflate level (range 1): their size against zlib's level 9
// decides the sink's level, the lowest that writes no more bytes.
void MembersAtLevel(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<unsigned char> out(libdeflate_deflate_compress_bound(compressor, CParallelGzipSink::kBlockSize));
    std::size_t size = 0;
    Measure(state, "MembersAtLevel" + std::to_string(level), [&] {
        size = 0;
        for (std::size_t at = 0; at < corpus.xml.size(); at += CParallelGzipSink::kBlockSize) {
            const std::size_t piece = std::min(CParallelGzipSink::kBlockSize, corpus.xml.size() - at);
            // Header, deflate data and trailer of a member.
            size +=
                20 + libdeflate_deflate_compress(compressor, corpus.xml.data() + at, piece, out.data(), out.size()) + 8;
        }
        return true;
    });
    libdeflate_free_compressor(compressor);
    Sizes()["MembersAtLevel" + std::to_string(level) + "/" + std::to_string(state.range(0))] = size;
    SetCounters(state, corpus);
}

// One level-9 stream with gzip framing, as gzopen(..., "wb9") sets it up, in memory.
void CompressBaseline(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    Measure(state, "CompressBaseline", [&] {
        size = GzipLevel9Size(corpus.xml);
        benchmark::DoNotOptimize(size);
        return true;
    });
    Sizes()["CompressBaseline/" + std::to_string(state.range(0))] = size;
    SetCounters(state, corpus);
}

// The gzip sink as it was before the parallel one: gzwrite at level 9 into the save's temporary
// file, which the save syncs when it commits.
class CGzwriteSink final : public IXmlSink
{
public:
    explicit CGzwriteSink(int fd)
    {
        // zlib closes what it is given; the save keeps its own descriptor.
        const int own = ::dup(fd);
        if (own < 0) {
            return;
        }
        m_stream = gzdopen(own, "wb9");
        if (m_stream == nullptr) {
            ::close(own);
            return;
        }
        gzbuffer(m_stream, 64 * 1024);
    }
    ~CGzwriteSink() override
    {
        if (m_stream != nullptr) {
            gzclose(m_stream);
        }
    }
    bool IsOpen() const { return m_stream != nullptr; }
    bool Write(const char* data, std::size_t length) override
    {
        return m_stream != nullptr && length <= INT_MAX &&
               gzwrite(m_stream, data, static_cast<unsigned>(length)) == static_cast<int>(length);
    }
    bool Close() override
    {
        const bool compressed = m_stream != nullptr && gzclose(m_stream) == Z_OK;
        m_stream = nullptr;
        return compressed;
    }

private:
    gzFile m_stream = nullptr;
};

std::unique_ptr<IXmlSink> SingleStreamSink(bool gzip, int fd)
{
    if (!gzip) {
        return CBookFile::DefaultSink(gzip, fd);
    }
    auto sink = std::make_unique<CGzwriteSink>(fd);
    return sink->IsOpen() ? std::move(sink) : nullptr;
}

void SaveWith(benchmark::State& state, CFiledBook& book, const char* name)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const fs::path target = BenchFolder() / (std::string(name) + "-" + std::to_string(state.range(0)) + ".vtz");
    // The same options give the same book, so both writers save the corpus's document.
    GenerateBenchLogbook(book, static_cast<int>(state.range(0)));
    Measure(state, name, [&] {
        if (!book.file.SaveAs(platform::Utf8ToUtf16(target.string()))) {
            state.SkipWithError("SaveAs failed");
            return false;
        }
        return true;
    });
    Sizes()[std::string(name) + "/" + std::to_string(state.range(0))] = fs::file_size(target);
    SetCounters(state, corpus);
}

void SaveAsParallel(benchmark::State& state)
{
    CFiledBook book;
    SaveWith(state, book, "SaveAsParallel");
}

void SaveAsSingleStream(benchmark::State& state)
{
    CFiledBook book(SingleStreamSink);
    SaveWith(state, book, "SaveAsSingleStream");
}

// Process CPU time against the baseline's: the work the parallel sink adds, and the wall-clock
// ratio it would give if the work spread evenly over the cores (the writer itself is one thread).
void PrintWork(const std::string& name, const std::string& baseline, int threads)
{
    for (const char* size : {"1000", "10000"}) {
        const auto measured = Work().find(name + "/" + size);
        const auto base = Work().find(baseline + "/" + size);
        if (measured == Work().end() || base == Work().end()) {
            continue;
        }
        const double cpu = measured->second.first / measured->second.second;
        const double baseCpu = base->second.first / base->second.second;
        const double ratio = cpu / baseCpu;
        std::printf(
            "%-28s %6s jumps: %9.1f ms CPU, baseline %9.1f ms CPU, ratio %.3f (spread evenly over the cores %.2fx)\n",
            ("work " + name).c_str(), size, cpu * 1e3, baseCpu * 1e3, ratio, ratio / threads);
    }
}

void PrintSizes(const std::string& name, const std::string& baseline)
{
    for (const char* size : {"1000", "10000"}) {
        const auto measured = Sizes().find(name + "/" + size);
        const auto base = Sizes().find(baseline + "/" + size);
        if (measured == Sizes().end() || base == Sizes().end()) {
            continue;
        }
        const double ratio = static_cast<double>(measured->second) / static_cast<double>(base->second);
        std::printf("%-28s %6s jumps: %9zu bytes, baseline %9zu bytes, ratio %.4f (goal 1.00) %s\n",
                    ("size " + name).c_str(), size, measured->second, base->second, ratio,
                    ratio <= 1.0 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const int jumps : {1000, 10000}) {
        for (const auto& [name, function] :
             {std::pair{"Compress", &Compress}, std::pair{"CompressBaseline", &CompressBaseline},
              std::pair{"SaveAsParallel", &SaveAsParallel}, std::pair{"SaveAsSingleStream", &SaveAsSingleStream}}) {
            benchmark::RegisterBenchmark(name, function)->Arg(jumps)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    for (int level = 1; level <= 12; ++level) {
        benchmark::RegisterBenchmark("MembersAtLevel", &MembersAtLevel)
            ->Args({10000, level})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const int threads = CParallelGzipSink::DefaultThreadCount();
    // The goal for the whole machine: a twentieth of one zlib stream's time on four cores, a
    // seventh on one.
    const double goal = threads >= 4 ? 0.05 : 0.15;
    // The median of repetitions: other work on the machine delays a parallel run more than a
    // single stream, and the median is less swayed by one such run.
    CRatioReporter reporter("median", 28);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ncores available: %d\n", threads);
    reporter.PrintRatio("compress, sink vs 1 stream", "Compress", "CompressBaseline", goal);
    reporter.PrintRatio("SaveAs vs 1 stream", "SaveAsParallel", "CompressBaseline", goal);
    reporter.PrintRatio("SaveAs vs SaveAs by gzwrite", "SaveAsParallel", "SaveAsSingleStream", goal);
    PrintWork("Compress", "CompressBaseline", threads);
    PrintWork("SaveAsParallel", "CompressBaseline", threads);
    PrintSizes("Compress", "CompressBaseline");
    PrintSizes("SaveAsParallel", "CompressBaseline");
    for (int level = 1; level <= 12; ++level) {
        PrintSizes("MembersAtLevel" + std::to_string(level), "CompressBaseline");
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
