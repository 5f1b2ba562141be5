// GPS recordings: reading and examining a 30-minute FlySight 2 recording at 5 Hz against a loop
// that only splits the same bytes into fields and converts them with std::from_chars; and adding
// the jumps of 1,000 recordings to a 10,000-jump log book against one save of the book.

#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "ratioreporter.h"
#include "track/jumpdetector.h"
#include "track/trackimport.h"
#include "track/trackreader.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::size_t kChunk = 64 * 1024; // as ReadTrackFile reads

// A FlySight 2 recording: on the ground, the climb, a freefall, a canopy ride and the ground
// again, one GNSS row every 0.2 s with IMU and barometer lines between them as the logger writes.
std::string MakeRecording(double minutes, std::int64_t startMs, const std::string& session)
{
    std::string text = "$FLYS,1\n$VAR,FIRMWARE_VER,v2023.09.22\n$VAR,DEVICE_ID,0046003a4b34500b20393636\n"
                       "$VAR,SESSION_ID," +
                       session +
                       "\n$COL,GNSS,time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,numSV\n"
                       "$UNIT,GNSS,,deg,deg,m,m/s,m/s,m/s,m,m,m/s,\n$COL,BARO,time,pressure,temperature\n$DATA\n";
    const int rows = static_cast<int>(minutes * 60.0 * 5.0);
    const double total = minutes * 60.0;
    const double exit = total * 0.45, open = exit + 50.0;
    double h = 150.0, lat = 50.25, lon = 18.81;
    for (int i = 0; i < rows; ++i) {
        const double t = i * 0.2;
        double vz = 0.0, v = 0.5;
        if (t < total * 0.1) {
            vz = 0.0;
        } else if (t < exit) {
            vz = -3850.0 / (exit - total * 0.1), v = 40.0; // up to 4,000 m

        } else if (t < open) {
            vz = std::min(55.0, 9.81 * (t - exit)), v = 10.0;
        } else if (h > 152.0) {
            vz = 5.5, v = 9.0;
        }
        h -= vz * 0.2;
        lat += v * 0.2 / 111195.0;
        char row[200];
        std::snprintf(row, sizeof row, "$GNSS,%s,%.7f,%.7f,%.3f,%.2f,%.2f,%.2f,3.210,4.118,0.31,14\n",
                      FormatTrackTime(startMs + static_cast<std::int64_t>(i) * 200).c_str(), lat, lon, h, v, 0.1, vz);
        text += row;
        if (i % 5 == 0) {
            std::snprintf(row, sizeof row, "$BARO,%.3f,%.2f,21.50\n", t, 101325.0 - h * 11.5);
            text += row;
        }
    }
    return text;
}

const std::string& ThirtyMinutes()
{
    static const std::string text = MakeRecording(30.0, 1690638366400, "6381f8666b441b94a67fb637");
    return text;
}

const fs::path& ThirtyMinuteFile()
{
    static const fs::path path = [] {
        const fs::path file = BenchFolder() / "TRACK.CSV";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(ThirtyMinutes().data(), 1, ThirtyMinutes().size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

// What the import does with a file: ReadTrackFile and DetectJumps.
void ReadAndDetect(benchmark::State& state)
{
    const fs::path& file = ThirtyMinuteFile();
    for (auto _ : state) {
        CTrackRecording recording;
        std::string message;
        if (!ReadTrackFile(file, recording, message)) {
            state.SkipWithError(message.c_str());
            break;
        }
        const CJumpDetection detection = DetectJumps(recording);
        if (!detection.Found()) {
            state.SkipWithError("no jump found");
            break;
        }
        benchmark::DoNotOptimize(detection.jumps.front().deployment.t);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ThirtyMinutes().size()));
}

// Reads the same file in the same chunks, splits every line into fields and converts each one
// that is a number; nothing else.
void ReadBaseline(benchmark::State& state)
{
    const fs::path& file = ThirtyMinuteFile();
    std::vector<char> chunk(kChunk);
    for (auto _ : state) {
        double sum = 0.0;
        std::size_t fields = 0;
        std::string carry;
        std::FILE* in = std::fopen(file.c_str(), "rb");
        for (;;) {
            const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
            std::string_view rest(chunk.data(), got);
            while (!rest.empty()) {
                const std::size_t newline = rest.find('\n');
                if (newline == std::string_view::npos) {
                    carry.assign(rest);
                    break;
                }
                std::string_view line = rest.substr(0, newline);
                rest.remove_prefix(newline + 1);
                if (!carry.empty()) {
                    carry.append(line);
                    line = carry;
                }
                while (!line.empty()) {
                    const std::size_t comma = line.find(',');
                    const std::string_view field = line.substr(0, comma);
                    line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
                    double value = 0.0;
                    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
                    if (result.ec == std::errc()) {
                        sum += value;
                    }
                    ++fields;
                }
                carry.clear();
            }
            if (got < chunk.size()) {
                break;
            }
        }
        std::fclose(in);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ThirtyMinutes().size()));
}

// 1,000 recordings of a summer, read and examined once; the import runs on their analyses.
const std::vector<CTrackAnalysis>& Season()
{
    static const std::vector<CTrackAnalysis> analyses = [] {
        std::vector<CTrackAnalysis> out;
        for (int i = 0; i < 1000; ++i) {
            // Ten minutes each, a jump every two hours from 1 May 2030.
            const std::string text = MakeRecording(10.0, 1903910400000 + static_cast<std::int64_t>(i) * 7200000,
                                                   "5e1a" + std::to_string(100000 + i));
            CTrackReader reader;
            reader.Feed(text);
            CTrackRecording recording;
            reader.Finish(recording);
            recording.path = "/card/30-05-01/" + std::to_string(i) + "/TRACK.CSV";
            out.push_back(AnalyseTrack(recording));
        }
        return out;
    }();
    return analyses;
}

std::u16string BookPath(const char* name)
{
    return platform::Utf8ToUtf16((BenchFolder() / name).string());
}

// Plan and apply: what the import does between reading the recordings and saving the book.
void ImportSeason(benchmark::State& state)
{
    const std::vector<CTrackAnalysis>& analyses = Season();
    const CPreferences preferences;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<CFiledBook>();
        GenerateBenchLogbook(*book, 10000);
        state.ResumeTiming();
        CImportPlan plan = PlanTrackImport(*book, analyses, preferences);
        if (ApplyImportPlan(*book, plan) != analyses.size()) {
            state.SkipWithError("import failed");
            break;
        }
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}

// One save of the same book with the jumps already in it.
void SaveImportedBook(benchmark::State& state)
{
    CFiledBook book;
    GenerateBenchLogbook(book, 10000);
    CImportPlan plan = PlanTrackImport(book, Season(), CPreferences());
    ApplyImportPlan(book, plan);
    for (auto _ : state) {
        if (!book.file.SaveAs(BookPath("save.vtz"))) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// Reading and examining the 1,000 recordings themselves, for the record.
void ReadSeason(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        texts.push_back(MakeRecording(10.0, 1903910400000 + static_cast<std::int64_t>(i) * 7200000, "x"));
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            CTrackReader reader;
            for (std::size_t at = 0; at < text.size(); at += kChunk) {
                reader.Feed(std::string_view(text).substr(at, kChunk));
            }
            CTrackRecording recording;
            reader.Finish(recording);
            benchmark::DoNotOptimize(AnalyseTrack(recording).detection.Found());
        }
    }
}

// A memory card of a season: 200 recordings of 20 minutes each (FlySight 2, with its other sensors'
// lines, the larger kind), read from disk and examined one after the other on one core.
void AnalyseCard(benchmark::State& state)
{
    const fs::path card = BenchFolder() / "card";
    fs::create_directories(card);
    std::vector<fs::path> files;
    for (int i = 0; i < 200; ++i) {
        const std::string text = MakeRecording(20.0, 1903910400000 + static_cast<std::int64_t>(i) * 7200000, "card");
        files.push_back(card / ("R" + std::to_string(i) + ".CSV"));
        std::FILE* out = std::fopen(files.back().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        std::size_t jumps = 0;
        for (const fs::path& file : files) {
            jumps += AnalyseTrackFile(file).detection.jumps.size();
        }
        if (jumps < files.size()) {
            state.SkipWithError("a recording without its jump");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("ReadAndDetect", ReadAndDetect)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ReadBaseline", ReadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ReadSeason", ReadSeason)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("AnalyseCard", AnalyseCard)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("ImportSeason", ImportSeason)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("SaveImportedBook", SaveImportedBook)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CRatioReporter reporter("median", 26);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintSingleRatio("30-min FlySight 2 at 5 Hz", "ReadAndDetect", "ReadBaseline", 1.5);
    reporter.PrintLimit("card of 200 recordings", "AnalyseCard", 2000.0);
    // Reading the recordings and one save are the import's own cost; numbering, checking and adding
    // the jumps must stay a small part of the save.
    reporter.PrintSingleRatio("1,000 into 10,000 jumps", "ImportSeason", "SaveImportedBook", 0.1);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
