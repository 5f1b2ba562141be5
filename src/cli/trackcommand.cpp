// ventari-cli track: what the reader and the detection make of each recording.

#include "cli/clicommand.h"
#include "cli/json.h"
#include "track/importfile.h"
#include "track/jumpdetector.h"
#include "track/trackimport.h"
#include "track/trackreader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

namespace
{

// Analyses recordings one at a time and prints the moments, durations and speeds of the jump in
// each, as text or as a JSON array. RunTrackCommand passes each CTrackAnalysis to AnalysisJson or
// PrintAnalysis, and both let the detection's found flag decide whether its moments may be used. A
// recording that cannot be read goes to io.err and leaves no element in the array.
std::string MomentJson(const CJumpDetection& d, const std::optional<CTrackMoment>& moment)
{
    if (!moment) {
        return "null";
    }
    return "{\"t\":" + JsonNumber(moment->t, 1) + ",\"time\":" + JsonString(FormatTrackTime(moment->utcMs)) +
           ",\"alt\":" + JsonNumber(d.AboveGround(*moment), 0) + "}";
}

// Each object has the same keys whether or not a jump was found. Without one, the moments,
// durations and speeds are null and reason holds a text; with one, reason is null.
std::string AnalysisJson(const CTrackAnalysis& a)
{
    const CJumpDetection& d = a.detection;
    const bool jump = d.found;
    // Exit and deployment are plain values that exist even without a jump, so this turns them into
    // nothing in that case. Landing is optional already and may be absent in a found jump.
    const auto some = [jump](const CTrackMoment& m) { return jump ? std::optional<CTrackMoment>(m) : std::nullopt; };
    std::string json = "{\"file\":" + JsonString(a.path.string());
    json += ",\"format\":" + JsonString(GetTrackFormatText(a.format));
    json += ",\"points\":" + std::to_string(a.points);
    json += ",\"skipped\":" + std::to_string(a.skipped);
    json += std::string(",\"jump\":") + (jump ? "true" : "false");
    json += ",\"exit\":" + MomentJson(d, some(d.exit));
    json += ",\"deployment\":" + MomentJson(d, some(d.deployment));
    json += ",\"landing\":" + MomentJson(d, jump ? d.landing : std::nullopt);
    // Exit at 840.0 s and deployment at 898.5 s give 58.5.
    json += ",\"freefall_s\":" + JsonNumber(jump ? std::optional(d.deployment.t - d.exit.t) : std::nullopt, 1);
    json += ",\"canopy_s\":" +
            JsonNumber(jump && d.landing ? std::optional(d.landing->t - d.deployment.t) : std::nullopt, 1);
    json += ",\"vmax\":" + JsonNumber(jump ? std::optional(d.vMax) : std::nullopt, 1);
    json += ",\"vavg\":" + JsonNumber(jump ? std::optional(d.vAvg) : std::nullopt, 1);
    json += ",\"reason\":" + (jump ? std::string("null") : JsonString(DescribeNoJump(d)));
    return json + "}";
}

void PrintMoment(std::ostream& out, const char* label, const CJumpDetection& d, const CTrackMoment& m)
{
    char line[160];
    // The label column is 11 wide, enough for "deployment", so the times line up. Adding 0.0 turns
    // a negative zero into a plain one: a height of -0.3 m prints as 0, not -0.
    std::snprintf(line, sizeof line, "  %-11s %8.1f s  %s  %6.0f m\n", label, m.t, FormatTrackTime(m.utcMs).c_str(),
                  std::round(d.AboveGround(m)) + 0.0);
    out << line;
}

void PrintAnalysis(std::ostream& out, const CTrackAnalysis& a)
{
    const CJumpDetection& d = a.detection;
    out << a.path.string() << ": " << GetTrackFormatText(a.format) << ", " << a.points << " fixes, " << a.skipped
        << " skipped\n";
    // Returns before a moment is read, since the moments count only when a jump was found.
    if (!d.found) {
        out << "  no jump: " << DescribeNoJump(d) << "\n";
        return;
    }
    PrintMoment(out, "exit", d, d.exit);
    PrintMoment(out, "deployment", d, d.deployment);
    if (d.landing) {
        PrintMoment(out, "landing", d, *d.landing);
    } else {
        // The spaces fill the label column, so "none" starts where the time field would.
        out << "  landing     none: the recording ends in the air\n";
    }
    char line[160];
    std::snprintf(line, sizeof line, "  freefall %.1f s, vmax %.1f m/s, vavg %.1f m/s", d.deployment.t - d.exit.t,
                  d.vMax, d.vAvg);
    out << line;
    // The line is still open here, so the canopy time joins it only when there is a landing to
    // measure to.
    if (d.landing) {
        std::snprintf(line, sizeof line, ", canopy %.1f s", d.landing->t - d.deployment.t);
        out << line;
    }
    out << "\n";
}

} // namespace

int RunTrackCommand(const std::vector<std::string>& arguments, CCliIo& io)
{
    std::vector<std::string> args = arguments;
    const bool json = TakeFlag(args, "--json");
    for (const std::string& arg : args) {
        if (arg.starts_with("--")) {
            return UsageError(io, "track: unknown option '" + arg + "'");
        }
    }
    if (args.empty()) {
        return UsageError(io, "track: name at least one recording or folder");
    }
    int status = kCliOk;
    // The inputs are collected with the same status that the loop below uses; the loop can turn it
    // to refused but does not set it back to ok.
    const std::vector<CImportFile> files = CollectCliInputs(args, io, status);
    bool first = true;
    if (json) {
        io.out << "[";
    }
    for (const CImportFile& file : files) {
        const CTrackAnalysis analysis = AnalyseTrackFile(file.path);
        if (!analysis.read) {
            io.err << "ventari-cli: " << analysis.message << "\n";
            status = kCliRefused;
            continue;
        }
        if (json) {
            // The comma goes before an element, not after it. Since first changes only once
            // something is printed, an unreadable first file leaves no stray comma.
            io.out << (first ? "\n" : ",\n") << AnalysisJson(analysis);
        } else {
            PrintAnalysis(io.out, analysis);
        }
        first = false;
    }
    if (json) {
        // With no element printed, the bracket closes directly and the output is "[]".
        io.out << (first ? "]\n" : "\n]\n");
    }
    return status;
}
