// ventari-cli track: what the reader and the detection make of each recording.

#include "cli/clicommand.h"
#include "cli/exportcommand.h"
#include "cli/json.h"
#include "exchange/exportfile.h"
#include "platform/core/textconv.h"
#include "track/importfile.h"
#include "track/jumpdetector.h"
#include "track/trackexport.h"
#include "track/trackimport.h"
#include "track/trackreader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

namespace
{

// d supplies the ground level that turns the moment's altitude into a height above ground, so both
// must come from the same jump.
std::string MomentJson(const CTrackJump* d, const std::optional<CTrackMoment>& moment)
{
    if (d == nullptr || !moment) {
        return "null";
    }
    return "{\"t\":" + JsonNumber(moment->t, 1) + ",\"time\":" + JsonString(FormatTrackTime(moment->utcMs)) +
           ",\"alt\":" + JsonNumber(d->AboveGround(*moment), 0) + "}";
}

// The keys of one jump, null where there is none; without the braces, to stand at the top level too.
std::string JumpKeys(const CTrackJump* d, const CJumpDetection& detection)
{
    // d is null for a recording without a jump. Each read of it below stands behind this flag, and
    // the keys are still written, so a reader finds the same set either way.
    const bool jump = d != nullptr;
    std::string json = std::string("\"jump\":") + (jump ? "true" : "false");
    json += ",\"exit\":" + MomentJson(d, jump ? std::optional(d->exit) : std::nullopt);
    json += ",\"deployment\":" + MomentJson(d, jump ? std::optional(d->deployment) : std::nullopt);
    // A jump can lack a landing, for instance when d->landing is empty; then "landing" and
    // "canopy_s" are null while the exit and deployment keys keep their values.
    json += ",\"landing\":" + MomentJson(d, jump ? d->landing : std::nullopt);
    json += ",\"freefall_s\":" + JsonNumber(jump ? std::optional(d->deployment.t - d->exit.t) : std::nullopt, 1);
    json += ",\"canopy_s\":" +
            JsonNumber(jump && d->landing ? std::optional(d->landing->t - d->deployment.t) : std::nullopt, 1);
    json += ",\"vmax\":" + JsonNumber(jump ? std::optional(d->vMax) : std::nullopt, 1);
    json += ",\"vavg\":" + JsonNumber(jump ? std::optional(d->vAvg) : std::nullopt, 1);
    // Exactly one side is filled: a jump has a null reason, and a recording without one explains
    // why.
    json += ",\"reason\":" + (jump ? std::string("null") : JsonString(DescribeNoJump(detection)));
    json += ",\"warnings\":[";
    // Testing jump in the loop condition keeps d from being read when it is null, which leaves an
    // empty list.
    for (std::size_t i = 0; jump && i < d->warnings.size(); ++i) {
        json += (i == 0 ? "" : ",") + JsonString(DescribeTrackWarning(d->warnings[i]));
    }
    return json + "]";
}

// A file name as valid UTF-8 whatever bytes it has: a broken sequence becomes U+FFFD.
std::string FileJson(const std::filesystem::path& path)
{
    return JsonString(platform::Utf16ToUtf8(platform::Utf8ToUtf16(path.string())));
}

std::string AnalysisJson(const CTrackAnalysis& a)
{
    std::string json = "{\"file\":" + FileJson(a.path);
    // An unread recording gives an object with just "file" and "error", so a reader has to look
    // for "error" before using the other keys.
    if (!a.read) {
        return json + ",\"error\":" + JsonString(platform::Utf16ToUtf8(platform::Utf8ToUtf16(a.message))) + "}";
    }
    const CJumpDetection& d = a.detection;
    json += ",\"format\":" + JsonString(GetTrackFormatText(a.format));
    json += ",\"points\":" + std::to_string(a.points);
    json += ",\"skipped\":" + std::to_string(a.skipped);
    // The first jump's keys at the top level, as for a recording of one jump; all of them in "jumps".
    json += "," + JumpKeys(d.Found() ? &d.jumps.front() : nullptr, d);
    // The first jump appears twice: with two jumps, the top level repeats jumps[0] and the array
    // holds both. Without a jump the array is empty.
    json += ",\"jumps\":[";
    for (std::size_t i = 0; i < d.jumps.size(); ++i) {
        json += (i == 0 ? "{" : ",{") + JumpKeys(&d.jumps[i], d) + "}";
    }
    return json + "]}";
}

void PrintMoment(std::ostream& out, const char* label, const CTrackJump& d, const CTrackMoment& m)
{
    char line[160];
    // Adding 0.0 turns a negative zero into a plain one: -0.3 m rounds to -0.0, which would print
    // as "-0". The fixed widths line up the rows of one jump.
    std::snprintf(line, sizeof line, "  %-11s %8.1f s  %s  %6.0f m\n", label, m.t, FormatTrackTime(m.utcMs).c_str(),
                  std::round(d.AboveGround(m)) + 0.0);
    out << line;
}

// Expects an analysis that was read; RunTrackCommand passes over the others before it gets here.
void PrintAnalysis(std::ostream& out, const CTrackAnalysis& a)
{
    const CJumpDetection& detection = a.detection;
    out << a.path.string() << ": " << GetTrackFormatText(a.format) << ", " << a.points << " fixes, " << a.skipped
        << " skipped\n";
    if (!detection.Found()) {
        out << "  no jump: " << DescribeNoJump(detection) << "\n";
        return;
    }
    for (std::size_t k = 0; k < detection.jumps.size(); ++k) {
        const CTrackJump& d = detection.jumps[k];
        // The "jump 1 of 2" heading appears only when there is something to tell apart.
        if (detection.jumps.size() > 1) {
            out << "  jump " << k + 1 << " of " << detection.jumps.size() << "\n";
        }
        PrintMoment(out, "exit", d, d.exit);
        PrintMoment(out, "deployment", d, d.deployment);
        if (d.landing) {
            PrintMoment(out, "landing", d, *d.landing);
        }
        char line[160];
        std::snprintf(line, sizeof line, "  freefall %.1f s, vmax %.1f m/s, vavg %.1f m/s", d.deployment.t - d.exit.t,
                      d.vMax, d.vAvg);
        out << line;
        // The summary line is built in two parts, as the canopy time needs a landing; line is
        // reused once its first text has been written out.
        if (d.landing) {
            std::snprintf(line, sizeof line, ", canopy %.1f s", d.landing->t - d.deployment.t);
            out << line;
        }
        out << "\n";
        for (const CTrackWarning& warning : d.warnings) {
            out << "  warning: " << DescribeTrackWarning(warning) << "\n";
        }
    }
}

// --kml OUT / --gpx OUT: the track of the one recording named, each jump of it one after the other
// in the one file (a KML or GPX of several jumps keeps them as separate paths).
int ExportTracks(const std::string& input, const std::string& out, bool kml, CCliIo& io)
{
    // The input goes straight to the analysis without CollectCliInputs, so it has to be a
    // recording and not a folder.
    const CTrackAnalysis analysis = AnalyseTrackFile(input);
    if (!analysis.read) {
        io.err << "ventari-cli: " << analysis.message << "\n";
        return kCliRefused;
    }
    // Checked before anything is written, so a recording without a jump creates no output file.
    if (!analysis.HasJump()) {
        io.err << "ventari-cli: " << input << ": no jump: " << DescribeNoJump(analysis.detection) << "\n";
        return kCliRefused;
    }
    std::vector<CTrackExport> tracks;
    // k is the jump's position in the detection, so the tracks are written in the order in which
    // the jumps were detected.
    for (std::size_t k = 0; k < analysis.detection.jumps.size(); ++k) {
        tracks.push_back(MakeTrackExport(analysis, k));
    }
    const std::string text = kml ? WriteTrackKml(tracks) : WriteTrackGpx(tracks);
    const ExportResult written = WriteExportFile(platform::Utf8ToUtf16(out), text, {});
    if (!written) {
        ReportExportProblem(io, written, out);
        return kCliRefused;
    }
    io.out << "Wrote the track of " << tracks.size() << (tracks.size() == 1 ? " jump" : " jumps") << " to " << out
           << "\n";
    return kCliOk;
}

} // namespace

int RunTrackCommand(const std::vector<std::string>& arguments, CCliIo& io)
{
    std::vector<std::string> args;
    bool json = false;
    std::optional<std::string> kml, gpx;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Options and recordings may come in any order, since names are gathered in args and acted
        // on after the loop.
        const std::string& arg = arguments[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--kml" || arg == "--gpx") {
            // The argument after --kml or --gpx is taken as the file name whatever it looks like;
            // giving the same option twice keeps the last name.
            if (i + 1 >= arguments.size()) {
                return UsageError(io, "track: " + arg + " needs a file to write");
            }
            (arg == "--kml" ? kml : gpx) = arguments[++i];
        } else if (arg.starts_with("--")) {
            return UsageError(io, "track: unknown option '" + arg + "'");
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty()) {
        return UsageError(io, "track: name at least one recording or folder");
    }
    if (kml || gpx) {
        // An export writes one file in one format, so a second recording, --json or both formats
        // together are usage errors.
        if (args.size() != 1 || json || (kml && gpx)) {
            return UsageError(io, "track: --kml or --gpx writes the track of one recording");
        }
        return ExportTracks(args.front(), kml ? *kml : *gpx, kml.has_value(), io);
    }
    // CollectCliInputs may already change this for an input it cannot use. After that it is only
    // ever set to kCliRefused, so one failure shows in the result even when later recordings are
    // fine.
    int status = kCliOk;
    const std::vector<CImportFile> files = CollectCliInputs(args, io, status);
    bool first = true;
    if (json) {
        io.out << "[";
    }
    for (const CImportFile& file : files) {
        const CTrackAnalysis analysis = AnalyseTrackFile(file.path);
        // A recording that cannot be read does not stop the others. With --json it still gets its
        // object besides the message on the error stream, so the array has one entry for each
        // file; the plain text leaves it out.
        if (!analysis.read) {
            io.err << "ventari-cli: " << analysis.message << "\n";
            status = kCliRefused;
            if (!json) {
                continue;
            }
        }
        if (json) {
            // The separator goes before each object, because it is not known here whether another
            // will follow.
            io.out << (first ? "\n" : ",\n") << AnalysisJson(analysis);
        } else {
            PrintAnalysis(io.out, analysis);
        }
        first = false;
    }
    if (json) {
        // With no files the output is "[]"; otherwise the closing bracket gets a line of its own.
        io.out << (first ? "]\n" : "\n]\n");
    }
    return status;
}
