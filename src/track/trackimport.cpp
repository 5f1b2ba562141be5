#include "track/trackimport.h"

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "track/trackreader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr double kProfileLead = 10.0;   // seconds of the profile before the exit
constexpr double kProfileSpacing = 1.0; // about one waypoint a second is plenty for a chart

double Round(double value, double step)
{
    return std::round(value / step) * step;
}

std::int64_t RoundToSecond(std::int64_t utcMs)
{
    return utcMs >= 0 ? (utcMs + 500) / 1000 : -((-utcMs + 499) / 1000);
}

// The name as the card shows it: the day's folder and the file ("24-08-10/12-05-07.CSV"), for
// FlySight 2 with the recording's folder too ("24-08-10/14-30-02/TRACK.CSV").
std::string CardName(const std::filesystem::path& path, TrackFormat format)
{
    const std::size_t levels = format == TrackFormat::FlySight2 ? 3 : 2;
    std::vector<std::string> parts;
    for (const auto& part : path) {
        parts.push_back(part.string());
    }
    std::string name;
    const std::size_t from = parts.size() > levels ? parts.size() - levels : 0;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (parts[i].empty() || parts[i] == "/") {
            continue;
        }
        name += name.empty() ? parts[i] : "/" + parts[i];
    }
    return name;
}

void ExtractProfile(const CTrackRecording& recording, CTrackAnalysis& analysis)
{
    const CJumpDetection& d = analysis.detection;
    const double start = d.exit.t - kProfileLead;
    const double end = d.landing ? d.landing->t : recording.SecondsAt(recording.fixes.size() - 1);
    const auto keep = [&](std::size_t i) {
        return i == d.exit.index || i == d.deployment.index || (d.landing && i == d.landing->index);
    };
    double next = start;
    for (std::size_t i = 0; i < recording.fixes.size(); ++i) {
        const double t = recording.SecondsAt(i);
        if (t < start) {
            continue;
        }
        if (t > end + 1e-6) {
            break;
        }
        if (t + 1e-6 < next && !keep(i)) {
            continue;
        }
        const CTrackFix& fix = recording.fixes[i];
        CGpsProfilePoint point;
        point.a = Round(fix.hMSL - d.groundMSL, 0.1);
        point.t = Round(t - d.exit.t, 0.1);
        point.lat = recording.hasPosition ? Round(fix.lat, 1e-7) : 0.0;
        point.lon = recording.hasPosition ? Round(fix.lon, 1e-7) : 0.0;
        analysis.profile.push_back(point);
        next = t + kProfileSpacing;
    }
}

int WholeMetres(double metres)
{
    return static_cast<int>(std::lround(metres));
}

// The jump of an analysis as a row of the plan, numbered by the plan.
CImportRow MakeRow(const CTrackAnalysis& analysis, std::size_t origin, int rig, const platform::ITimeZone& zone)
{
    const CJumpDetection& d = analysis.detection;
    CImportRow row;
    row.file = analysis.path;
    row.origin = origin;
    row.sessionId = analysis.sessionId;

    const CDateTimeTz exit = GetExitLocalTime(analysis, zone);
    row.utcOffset = exit.GetOffset();
    CJumpEdit& values = row.values;
    values.date = exit.GetDatePart();
    values.timeOfDay = exit.GetValue();
    values.kind = FallrateKind::Import;
    values.exit = WholeMetres(d.AboveGround(d.exit));
    values.open = WholeMetres(d.AboveGround(d.deployment));
    values.ffTime = WholeMetres(d.deployment.t - d.exit.t);
    row.cpTime = d.landing ? WholeMetres(d.landing->t - d.deployment.t) : 0;
    values.vMax = Round(d.vMax, 0.1);
    values.vAvg = Round(d.vAvg, 0.1);
    values.rigNumber = rig;
    values.noteText = MakeImportNote(analysis);

    CProfile& profile = row.profile;
    profile.SetType(u"gps");
    for (const CGpsProfilePoint& point : analysis.profile) {
        profile.AddWaypoint(point.a, point.t, point.lat, point.lon);
    }
    profile.AddAnnotation({Round(d.AboveGround(d.exit), 0.1), 0.0, u"Exit"});
    profile.AddAnnotation(
        {Round(d.AboveGround(d.deployment), 0.1), Round(d.deployment.t - d.exit.t, 0.1), u"Deployment"});
    if (d.landing) {
        profile.AddAnnotation({Round(d.AboveGround(*d.landing), 0.1), Round(d.landing->t - d.exit.t, 0.1), u"Landing"});
    }
    return row;
}

// The number of the one active rig; 0 when there is none or more than one.
int SoleActiveRig(const CLogbook& book)
{
    int rig = 0;
    int active = 0;
    for (const CEquipment& equipment : book.GetSettings().GetEquipments().GetRigs()) {
        if (equipment.IsActive()) {
            rig = equipment.GetNumber();
            ++active;
        }
    }
    return active == 1 ? rig : 0;
}

// A speed as the preferences show it, to a tenth, with its unit.
std::u16string SpeedText(double metresPerSecond, const CPreferences& preferences)
{
    const char* unit = preferences.IsMetric() ? (preferences.GetSpeedUnit() != 0 ? "km/h" : "m/s")
                                              : (preferences.GetSpeedUnit() != 0 ? "mph" : "ft/s");
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", preferences.SpeedToDisplay(metresPerSecond), unit);
    return platform::Utf8ToUtf16(text);
}

} // namespace

std::u16string MakeImportNote(const CTrackAnalysis& analysis)
{
    std::u16string note = u"Imported from " + platform::Utf8ToUtf16(CardName(analysis.path, analysis.format)) + u" (" +
                          platform::Utf8ToUtf16(GetTrackFormatText(analysis.format));
    if (!analysis.sessionId.empty()) {
        note += u", " + MakeSessionMark(analysis.sessionId);
    }
    return note + u").";
}

std::string GetRecordingName(const CTrackAnalysis& analysis)
{
    return CardName(analysis.path, analysis.format);
}

CDateTimeTz GetExitLocalTime(const CTrackAnalysis& analysis, const platform::ITimeZone& zone)
{
    const std::int64_t exitSeconds = RoundToSecond(analysis.detection.exit.utcMs);
    // No zone on Earth is a day away from UTC; anything else is a broken rule, not an offset.
    const int offset = std::clamp(zone.UtcOffsetAt(exitSeconds), -24 * 60, 24 * 60);
    CDateTimeTz date;
    date.Set(COleDateTime::FromClockSeconds(exitSeconds + static_cast<std::int64_t>(offset) * 60),
             static_cast<std::int16_t>(offset));
    return date;
}

CTrackAnalysis AnalyseTrack(const CTrackRecording& recording)
{
    CTrackAnalysis analysis;
    analysis.path = recording.path;
    analysis.read = true;
    analysis.format = recording.format;
    analysis.points = recording.fixes.size();
    analysis.skipped = recording.skipped;
    analysis.sessionId = recording.sessionId;
    analysis.firstUtcMs = recording.fixes.empty() ? 0 : recording.fixes.front().utcMs;
    analysis.detection = DetectJump(recording);
    if (analysis.detection.found) {
        ExtractProfile(recording, analysis);
    }
    return analysis;
}

CTrackAnalysis AnalyseTrackFile(const std::filesystem::path& path)
{
    CTrackRecording recording;
    std::string message;
    if (!ReadTrackFile(path, recording, message)) {
        CTrackAnalysis refused;
        refused.path = path;
        refused.message = message;
        return refused;
    }
    return AnalyseTrack(recording);
}

std::u16string GetNoJumpReason(const CJumpDetection& detection, const CPreferences& preferences)
{
    switch (detection.reason) {
    case NoJumpReason::TooShort:
        return LoadString(strings::ImportTooShort);
    case NoJumpReason::NoFreefall:
        return FormatString(strings::ImportNoFreefall, SpeedText(detection.fastestDescent, preferences));
    case NoJumpReason::NoCanopy:
        return LoadString(strings::ImportNoCanopy);
    case NoJumpReason::None:
        break;
    }
    return {};
}

CImportPlan PlanTrackImport(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses,
                            const CPreferences& preferences, const platform::ITimeZone& zone)
{
    CImportPlan plan;
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const CTrackAnalysis& analysis = analyses[i];
        if (analysis.HasJump()) {
            found.push_back(i);
            continue;
        }
        CImportRow& row = plan.rows.emplace_back();
        row.file = analysis.path;
        row.origin = i;
        row.state = ImportRowState::Refused;
        row.reason =
            analysis.read ? GetNoJumpReason(analysis.detection, preferences) : platform::Utf8ToUtf16(analysis.message);
    }
    // Numbered in the order the jumps were made.
    std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        return analyses[a].detection.exit.utcMs < analyses[b].detection.exit.utcMs;
    });
    const int rig = SoleActiveRig(book);
    for (const std::size_t i : found) {
        plan.rows.push_back(MakeRow(analyses[i], i, rig, zone));
    }
    CompletePlan(book, plan);
    return plan;
}
