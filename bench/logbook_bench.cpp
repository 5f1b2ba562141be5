// Loading and saving a log book, each beside baselines measured in the same run on the same bytes:
// for loading, zlib inflate alone, inflate plus a bare expat parse, and inflate plus a pugixml
// DOM parse (when pugixml is installed) of the same file; for saving, zlib level-9 compression of
// the same document in memory. The ratios are printed at the end.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "ratioreporter.h"
#include "xml/parallelgzipsink.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <expat.h>
#include <filesystem>
#include <map>
#include <memory>
#ifdef VENTARI_HAVE_PUGIXML
#include <pugixml.hpp>
#endif
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace
{

constexpr int kChunk = 2048;                // the expat baseline's chunk size, as the reader had it
constexpr unsigned kGzipBuffer = 64 * 1024; // zlib's read-ahead, as the reader sets it
// Books this large keep only the size of their document: the saving is measured on smaller ones.
constexpr int kLargestSaved = 10000;

// One entry per book size, filled once by GetCorpus and shared by the benchmarks of that size, so
// that a load and its baseline work on the same bytes. Above kLargestSaved jumps, single and xml
// stay empty and only the sizes describe the document.
struct Corpus
{
    // Stays alive after the file is written because SaveAs saves it over and over; a null pointer
    // also marks an entry that GetCorpus has still to fill.
    std::unique_ptr<CFiledBook> book;
    std::string vtz;    // the saved file, UTF-8 path
    std::string single; // its document as one level-9 stream, as another program writes it
    std::string xml;    // its document, up to kLargestSaved jumps
    // Kept apart from xml because the throughput figures and the length checks of the baselines
    // need the size even after the text is dropped.
    std::size_t xmlBytes = 0;
    std::size_t gzipBytes = 0;
};

// Returns the text of all gzip members of the input joined together. Output is collected through a
// 64 KiB buffer, so the final size need not be known beforehand.
std::string Inflate(const std::string& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // zlib wrapper.
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::vector<char> buffer(1 << 16);
    // Member after member, as the file is written.
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left free, so the difference is what this round produced: with
        // 65536 bytes offered and 536 left over, 65000 are appended.
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        // The end of a stream with input left over means that another member follows. The reset
        // keeps next_in and avail_in, so inflating goes on at the header of that member; without
        // it the text would stop after the first one.
        if (result == Z_STREAM_END && stream.avail_in > 0) {
            inflateReset(&stream);
        } else if (result != Z_OK) {
            // Reached after the last member, where Z_STREAM_END comes with no input left, and also
            // on an error; in both cases the text gained so far is returned.
            break;
        }
    }
    inflateEnd(&stream);
    return out;
}

// The first call for a size generates, saves and inflates the book; later calls return the same
// entry. Benchmarks call it before their timed loop, so none of this is measured. The reference
// stays valid while other sizes are added, since std::map does not move its elements. A file that
// cannot be written ends the process.
Corpus& GetCorpus(int jumps)
{
    static std::map<int, Corpus> corpora;
    Corpus& corpus = corpora[jumps];
    if (!corpus.book) {
        corpus.book = std::make_unique<CFiledBook>();
        GenerateBenchLogbook(*corpus.book, jumps);
        corpus.vtz = (BenchFolder() / ("load-" + std::to_string(jumps) + ".vtz")).string();
        if (!corpus.book->file.SaveAs(platform::Utf8ToUtf16(corpus.vtz))) {
            std::fprintf(stderr, "could not write %s\n", corpus.vtz.c_str());
            std::exit(1);
        }
        const std::string gz = ReadBytes(corpus.vtz);
        corpus.gzipBytes = gz.size();
        corpus.xml = Inflate(gz);
        corpus.xmlBytes = corpus.xml.size();
        if (jumps > kLargestSaved) {
            // Swapping with an empty temporary gives the memory back at once, whereas clear() may
            // keep the capacity.
            std::string().swap(corpus.xml);
        } else {
            corpus.single = (BenchFolder() / ("single-" + std::to_string(jumps) + ".vtz")).string();
            gzFile file = gzopen(corpus.single.c_str(), "wb9");
            const bool written =
                file != nullptr && gzwrite(file, corpus.xml.data(), static_cast<unsigned>(corpus.xml.size())) > 0;
            // gzclose writes out what zlib still holds, so its result counts as much as that of
            // gzwrite. The null check comes first so that gzclose gets a real handle, and written
            // is tested last so that the file is closed even after a failed write.
            if (file == nullptr || gzclose(file) != Z_OK || !written) {
                std::fprintf(stderr, "could not write %s\n", corpus.single.c_str());
                std::exit(1);
            }
        }
    }
    return corpus;
}

// Throughput is counted in uncompressed bytes, so a load and its baselines can be compared
// directly: 3 iterations over a 20 MB document count as 60 MB, whatever the file takes on disk.
void SetCounters(benchmark::State& state, const Corpus& corpus)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.xmlBytes));
    state.counters["xml_MB"] = static_cast<double>(corpus.xmlBytes) / 1e6;
    state.counters["gz_MB"] = static_cast<double>(corpus.gzipBytes) / 1e6;
}

using FileOf = std::string Corpus::*;

// The member pointer chooses which file of the corpus is opened. With &Corpus::single the size
// must not exceed kLargestSaved, because the path is empty beyond it.
void OpenFile(benchmark::State& state, FileOf file)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const std::u16string path = platform::Utf8ToUtf16(corpus.*file);
    for (auto _ : state) {
        auto book = std::make_unique<CFiledBook>();
        if (!book->file.Open(path)) {
            state.SkipWithError("Open failed");
            break;
        }
        benchmark::DoNotOptimize(book->GetJumps().size());
        // Destroying the book is kept out of the measured time, which covers creating the book and
        // opening the file.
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

// Does nothing, but is registered so that expat makes the call for end tags too, as it would for a
// real reader.
void XMLCALL OnEnd(void*, const XML_Char*) {}

void XMLCALL OnText(void* data, const XML_Char*, int length)
{
    // expat may deliver one run of text in several pieces, so the lengths are added up.
    static_cast<SaxCount*>(data)->textBytes += length;
}

// Inflates and parses in one pass without building anything. Creating and freeing the parser and
// opening and closing the file lie inside the timed loop.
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
        // A file that did not open skips the loop and is reported below, after the parser has been
        // freed.
        bool good = file != nullptr;
        while (good) {
            const int got = gzread(file, buffer, kChunk);
            // A read of 0 bytes is still passed on, as the final call, so that expat can tell
            // whether the document is complete. A document of 5000 bytes arrives as 2048, 2048,
            // 904 and then 0. A negative result, a read error, stops before the parser sees it.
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

void Open(benchmark::State& state)
{
    OpenFile(state, &Corpus::vtz);
}

void OpenSingleStream(benchmark::State& state)
{
    OpenFile(state, &Corpus::single);
}

// zlib alone on one thread: the file read through gzread with a 64 KiB read-ahead, the bytes
// thrown away.
void InflateFile(benchmark::State& state, FileOf path)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    std::vector<char> buffer(kGzipBuffer);
    for (auto _ : state) {
        gzFile file = gzopen((corpus.*path).c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("gzopen failed");
            break;
        }
        // zlib accepts a new buffer size only before the first read from the file.
        gzbuffer(file, kGzipBuffer);
        std::size_t total = 0;
        int got = 0;
        while ((got = gzread(file, buffer.data(), kGzipBuffer)) > 0) {
            total += static_cast<std::size_t>(got);
        }
        gzclose(file);
        // gzread gives 0 at the end and a negative value on an error. The total is compared as
        // well, so that a file read only in part cannot pass for a fast baseline.
        if (got < 0 || total != corpus.xmlBytes) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    SetCounters(state, corpus);
}

void InflateBaseline(benchmark::State& state)
{
    InflateFile(state, &Corpus::vtz);
}

void InflateSingleStream(benchmark::State& state)
{
    InflateFile(state, &Corpus::single);
}

#ifdef VENTARI_HAVE_PUGIXML
// The whole document inflated into one buffer and parsed in place into pugixml's DOM.
void DomBaseline(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto document = std::make_unique<pugi::xml_document>();
        gzFile file = gzopen(corpus.vtz.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("gzopen failed");
            break;
        }
        gzbuffer(file, kGzipBuffer);
        // pugixml's own buffer, so that the document owns it as load_file would.
        const std::size_t size = corpus.xmlBytes;
        // The document later releases this block with pugixml's own deallocation function, so it
        // has to come from the matching allocation function.
        void* bytes = pugi::get_memory_allocation_function()(size);
        const int got = gzread(file, bytes, static_cast<unsigned>(size));
        gzclose(file);
        // The length is tested first, so parsing starts only on a buffer that was filled
        // completely.
        if (got != static_cast<int>(size) ||
            !document->load_buffer_inplace_own(bytes, size, pugi::parse_default, pugi::encoding_utf8)) {
            state.SkipWithError("baseline parse failed");
            break;
        }
        benchmark::DoNotOptimize(document->first_child());
        // As in OpenFile, tearing down the result is not timed.
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetCounters(state, corpus);
}
#endif

void SaveAs(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    // A file name of its own keeps the load corpus untouched; the iterations write over the same
    // file.
    const std::u16string path =
        platform::Utf8ToUtf16((BenchFolder() / ("save-" + std::to_string(state.range(0)) + ".vtz")).string());
    for (auto _ : state) {
        if (!corpus.book->file.SaveAs(path)) {
            state.SkipWithError("SaveAs failed");
            break;
        }
    }
    SetCounters(state, corpus);
}

// Needs the document text in memory, so it is registered only for sizes up to kLargestSaved, for
// which GetCorpus keeps it.
void SaveBaseline(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GzipLevel9Size(corpus.xml));
    }
    SetCounters(state, corpus);
}

} // namespace

int main(int argc, char** argv)
{
    // All sizes get the load and its inflate baseline, but 100000 jumps stop at the check below,
    // since the single stream and the document text do not exist for that size. Real time is used
    // because CPU time would by default cover only the main thread and miss work done on others.
    for (const int jumps : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("Open", Open)->Arg(jumps)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("InflateBaseline", InflateBaseline)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
#ifdef VENTARI_HAVE_PUGIXML
        benchmark::RegisterBenchmark("DomBaseline", DomBaseline)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
#endif
        if (jumps > kLargestSaved) {
            continue;
        }
        benchmark::RegisterBenchmark("OpenSingleStream", OpenSingleStream)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("InflateSingleStream", InflateSingleStream)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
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
    // Takes the library's own flags out of argv, so whatever is left afterwards is unknown and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CRatioReporter reporter("mean", 15);
    // Has to run before the ratios are printed, as they are drawn from the results this reporter
    // receives. The names given to PrintRatio must match those registered above.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("load", "Open", "OpenBaseline", 1.0);
    // On four cores and more the members are inflated and parsed beside each other; on fewer there
    // is little to overlap.
    const bool fourCores = CParallelGzipSink::DefaultThreadCount() >= 4;
    std::printf("cores available: %d\n", CParallelGzipSink::DefaultThreadCount());
    reporter.PrintRatio("load vs inflate", "Open", "InflateBaseline", fourCores ? 0.6 : 1.6);
    reporter.PrintRatio("one stream vs inflate", "OpenSingleStream", "InflateSingleStream", 2.0);
#ifdef VENTARI_HAVE_PUGIXML
    reporter.PrintRatio("load vs DOM", "Open", "DomBaseline", 1.0);
#else
    std::printf("load vs DOM: skipped, pugixml not installed (libpugixml-dev)\n");
#endif
    reporter.PrintRatio("save", "SaveAs", "SaveBaseline", 1.1);
    benchmark::Shutdown();
    std::error_code ignored;
    // With the error_code overload a folder that cannot be removed throws nothing and leaves the
    // exit code at 0.
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
