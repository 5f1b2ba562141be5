// Taking jumps out of a log book and back in, each beside the save of the same book measured in
// the same run: the table export of every jump (goal: no slower than one save), writing it to a
// file, and reading such a table back into a review of the jumps to add.

#include "benchsupport.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "exchange/exportfile.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace
{

struct Corpus
{
    std::unique_ptr<CFiledBook> book;
    std::unique_ptr<CPreferences> preferences;
    std::string table;
};

Corpus& GetCorpus(int jumps)
{
    static std::map<int, Corpus> corpora;
    Corpus& corpus = corpora[jumps];
    if (!corpus.book) {
        corpus.book = std::make_unique<CFiledBook>();
        GenerateBenchLogbook(*corpus.book, jumps);
        corpus.preferences = std::make_unique<CPreferences>();
        corpus.preferences->Set(CPreferences::Metric, 1, 0);
        corpus.table = ExportCsv(*corpus.book, *corpus.preferences, {});
    }
    return corpus;
}

void SaveAs(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const std::u16string path =
        platform::Utf8ToUtf16((BenchFolder() / ("save-" + std::to_string(state.range(0)) + ".vtz")).string());
    for (auto _ : state) {
        if (!corpus.book->file.SaveAs(path)) {
            state.SkipWithError("SaveAs failed");
            break;
        }
    }
}

void CsvExport(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string table = ExportCsv(*corpus.book, *corpus.preferences, {});
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["csv_MB"] = static_cast<double>(corpus.table.size()) / 1e6;
}

// As File Export does it: the table and the file it goes into, complete on the disk.
void CsvExportToFile(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    const std::u16string path =
        platform::Utf8ToUtf16((BenchFolder() / ("export-" + std::to_string(state.range(0)) + ".csv")).string());
    for (auto _ : state) {
        if (!WriteExportFile(path, ExportCsv(*corpus.book, *corpus.preferences, {}), {})) {
            state.SkipWithError("WriteExportFile failed");
            break;
        }
    }
}

// Reading the table back and reviewing it against an empty book: every row becomes a jump.
void CsvReview(benchmark::State& state)
{
    Corpus& corpus = GetCorpus(static_cast<int>(state.range(0)));
    CLogbook empty;
    for (auto _ : state) {
        CCsvImport import;
        std::u16string message;
        if (!import.Read(corpus.table, message)) {
            state.SkipWithError("Read failed");
            break;
        }
        const CsvImportReview review = import.Review(empty, {});
        if (review.plan.CountToAdd() != corpus.book->GetJumps().size()) {
            state.SkipWithError("rows refused");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const int jumps : {1000, 10000}) {
        using Function = void (*)(benchmark::State&);
        const std::pair<const char*, Function> runs[] = {{"SaveAs", SaveAs},
                                                         {"CsvExport", CsvExport},
                                                         {"CsvExportToFile", CsvExportToFile},
                                                         {"CsvImportReview", CsvReview}};
        for (const auto& [name, function] : runs) {
            benchmark::RegisterBenchmark(name, function)->Arg(jumps)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CRatioReporter reporter("mean", 0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("table export", "CsvExport", "SaveAs", 1.0);
    reporter.PrintRatio("table export to a file", "CsvExportToFile", "SaveAs", 1.0);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
