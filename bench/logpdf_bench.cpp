// PDF log pages of a large log book: the pages built from the book and drawn into one PDF document
// with the PDF writer, as File Export does it on its worker thread. Goal: 10,000 jumps (1,250
// pages) in at most 10 s.

#include "benchsupport.h"
#include "exchange/logpages.h"
#include "logprint/logpagepainter.h"
#include "model/logbook.h"
#include "model/preferences.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace
{

CLogbook& GetBook(int jumps)
{
    // Books are kept per size, so each is generated once however often the benchmark function is
    // entered. A size not seen before gets a null pointer from operator[], which triggers the
    // generation below.
    static std::map<int, std::unique_ptr<CLogbook>> books;
    std::unique_ptr<CLogbook>& book = books[jumps];
    if (!book) {
        book = std::make_unique<CLogbook>();
        GenerateBenchLogbook(*book, jumps);
    }
    return *book;
}

void LogPdf(benchmark::State& state)
{
    // Fetched ahead of the timing loop, so generating the jumps does not count towards the
    // measured time.
    const CLogbook& book = GetBook(static_cast<int>(state.range(0)));
    CPreferences preferences;
    preferences.Set(CPreferences::Metric, 1, 0);
    std::size_t bytes = 0;
    std::size_t pages = 0;
    for (auto _ : state) {
        const LogPages built = BuildLogPages(book, preferences, {.name = u"Jan Kowalski"});
        // Starts as Failed, so only a result explicitly set to Done passes the check below.
        LogPrintResult result = LogPrintResult::Failed;
        const QByteArray pdf = MakeLogPdf(built, LogPaper::A4, QStringLiteral("Log Book"), {}, result);
        if (result != LogPrintResult::Done) {
            state.SkipWithError("drawing failed");
            break;
        }
        // Overwritten on each pass, not summed, so the counters describe one document.
        bytes = static_cast<std::size_t>(pdf.size());
        pages = built.pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so the variable
    // must be set first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    for (const int jumps : {1000, 10000}) {
        // One pass per size, timed by wall clock: 1,000 jumps show how the cost scales up to the
        // 10,000 of the goal.
        benchmark::RegisterBenchmark("LogPdf", LogPdf)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing, and the exit code stays 0.
    std::filesystem::remove_all(BenchFolder(), ignored);
    return 0;
}
