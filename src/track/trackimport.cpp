/*
 * Turns track files into rows of an import plan for the log book. AnalyseTrackFile reads one file,
 * and AnalyseTrack detects its jumps and thins out a profile for each. PlanTrackImport then makes
 * a row for each jump and a refused row for each recording without one, and CompletePlan finishes
 * the plan. Detections and profiles share the index k throughout. Altitudes change from above sea
 * level to above the landing ground when the profile and the row are made.
 */
#include "track/trackimport.h"

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "track/placetimezone.h"
#include "track/trackreader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr double kProfileLead = 10.0;   // seconds of the profile before the exit
constexpr double kProfileSpacing = 1.0; // about one waypoint a second is plenty for a chart

// Rounds to the nearest multiple of step, halves away from zero: 12.34 with a step of 0.1 gives
// 12.3. The step must not be zero.
double Round(double value, double step)
{
    return std::round(value / step) * step;
}

// Halves go up on both sides of zero, so rounding does not change its direction at 1970: 1500
// gives 2 and -1500 gives -1, while -1501 gives -2.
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
    // A path with fewer parts than wanted is used whole; the subtraction would wrap around
    // otherwise.
    const std::size_t from = parts.size() > levels ? parts.size() - levels : 0;
    for (std::size_t i = from; i < parts.size(); ++i) {
        // The root is a part of its own when iterating a path. For "/12-05-07.CSV" it is dropped
        // here, so the name does not start with two slashes.
        if (parts[i].empty() || parts[i] == "/") {
            continue;
        }
        name += name.empty() ? parts[i] : "/" + parts[i];
    }
    return name;
}

std::vector<CGpsProfilePoint> ExtractProfile(const CTrackRecording& recording, const CTrackJump& d)
{
    std::vector<CGpsProfilePoint> profile;
    const double start = d.exit.t - kProfileLead;
    // Without a landing the profile runs to the last fix. The recording must have fixes, which a
    // detected jump implies.
    const double end = d.landing ? d.landing->t : recording.SecondsAt(recording.fixes.size() - 1);
    // The fixes of the jump's moments stay whatever the spacing, so each mark in the profile has a
    // point at its own time.
    const auto keep = [&](std::size_t i) {
        return i == d.exit.index || i == d.deployment.index || (d.landing && i == d.landing->index);
    };
    double next = start;
    for (std::size_t i = 0; i < recording.fixes.size(); ++i) {
        const double t = recording.SecondsAt(i);
        if (t < start) {
            continue;
        }
        // The small tolerance keeps the landing fix itself from being lost to floating-point
        // error.
        if (t > end + 1e-6) {
            break;
        }
        // With five fixes a second, those at 0.0, 1.0 and 2.0 after the start are kept. A
        // deployment at 2.4 is kept as well and moves the next one to 3.4.
        if (t + 1e-6 < next && !keep(i)) {
            continue;
        }
        const CTrackFix& fix = recording.fixes[i];
        CGpsProfilePoint point;
        // The exit takes the altitude the detection gave rather than that of the fix, so the point
        // agrees with the exit altitude in the row and in the mark.
        point.a = Round(i == d.exit.index ? d.exit.hMSL - d.groundMSL : fix.hMSL - d.groundMSL, 0.1);
        // Negative before the exit, down to about -10.
        point.t = Round(t - d.exit.t, 0.1);
        point.lat = recording.hasPosition ? Round(fix.lat, 1e-7) : 0.0;
        point.lon = recording.hasPosition ? Round(fix.lon, 1e-7) : 0.0;
        profile.push_back(point);
        // Counted from the fix just kept, not from a fixed grid, so no run of close points follows
        // a gap in the recording.
        next = t + kProfileSpacing;
    }
    return profile;
}

// Also used for whole seconds in MakeRow, despite its name.
int WholeMetres(double metres)
{
    return static_cast<int>(std::lround(metres));
}

// Jump k of an analysis as a row of the plan, numbered by the plan.
CImportRow MakeRow(const CTrackAnalysis& analysis, std::size_t k, std::size_t origin, int rig,
                   const CPreferences& preferences, const platform::ITimeZone& zone)
{
    // k must be a valid index into both the jumps and the profiles of the analysis; origin is the
    // place of that analysis in the list given to PlanTrackImport.
    const CTrackJump& d = analysis.detection.jumps[k];
    CImportRow row;
    row.file = analysis.path;
    row.origin = origin;
    // A session that holds several jumps names none of them alone: each is known by its exit.
    if (analysis.detection.jumps.size() == 1) {
        row.sessionId = analysis.sessionId;
    }
    // A moment the recording could not give: the jump comes unchosen with what to check.
    row.reason = GetJumpWarning(d, preferences);
    // Depends on the line above: any warning text leaves the jump unchosen.
    row.chosen = row.reason.empty();

    // The local time and its offset come from one value, so that the row's date, time of day and
    // utcOffset belong together.
    const CDateTimeTz exit = GetJumpLocalTime(analysis, k, zone);
    row.utcOffset = exit.GetOffset();
    CJumpEdit& values = row.values;
    values.date = exit.GetDatePart();
    values.timeOfDay = exit.GetValue();
    values.kind = FallrateKind::Import;
    values.exit = WholeMetres(d.AboveGround(d.exit));
    values.open = WholeMetres(d.AboveGround(d.deployment));
    values.ffTime = WholeMetres(d.deployment.t - d.exit.t);
    // 0 stands for an unknown canopy time when there is no landing.
    row.cpTime = d.landing ? WholeMetres(d.landing->t - d.deployment.t) : 0;
    values.vMax = Round(d.vMax, 0.1);
    values.vAvg = Round(d.vAvg, 0.1);
    values.rigNumber = rig;
    values.noteText = MakeImportNote(analysis);

    CProfile& profile = row.profile;
    profile.SetType(u"gps");
    for (const CGpsProfilePoint& point : analysis.profiles[k]) {
        profile.AddWaypoint(point.a, point.t, point.lat, point.lon);
    }
    // Rounded to a tenth as in ExtractProfile, so marks and points of the same moment coincide.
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

// An altitude as the preferences show it, whole, with a thousands separator and its unit.
std::u16string AltitudeText(double metres, const CPreferences& preferences)
{
    return platform::Utf8ToUtf16(GroupThousands(preferences.AltitudeToDisplay(metres)) +
                                 (preferences.IsMetric() ? " m" : " ft"));
}

// A speed as the preferences show it, to a tenth, with its unit.
std::u16string SpeedText(double metresPerSecond, const CPreferences& preferences)
{
    // The unit follows the same preferences that SpeedToDisplay is given; number and unit have to
    // change together.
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
    // The session goes into the note only when the recording has one; otherwise the brackets hold
    // the format alone.
    if (!analysis.sessionId.empty()) {
        note += u", " + MakeSessionMark(analysis.sessionId);
    }
    return note + u").";
}

std::string GetRecordingName(const CTrackAnalysis& analysis)
{
    return CardName(analysis.path, analysis.format);
}

CDateTimeTz GetExitLocalTime(const CTrackJump& jump, const platform::ITimeZone& zone)
{
    // Rounded to the second first, so the offset is looked up for the same moment that is stored.
    const std::int64_t exitSeconds = RoundToSecond(jump.exit.utcMs);
    // No zone on Earth is a day away from UTC; anything else is a broken rule, not an offset.
    const int offset = std::clamp(zone.UtcOffsetAt(exitSeconds), -24 * 60, 24 * 60);
    CDateTimeTz date;
    // The stored value is local wall-clock time: UTC plus the offset, turned from minutes into
    // seconds. The offset is kept beside it, so MakeTrackExport can get back to UTC. After the
    // clamp to 1440 it fits 16 bits.
    date.Set(COleDateTime::FromClockSeconds(exitSeconds + static_cast<std::int64_t>(offset) * 60),
             static_cast<std::int16_t>(offset));
    return date;
}

CDateTimeTz GetJumpLocalTime(const CTrackAnalysis& analysis, std::size_t k, const platform::ITimeZone& computer)
{
    const CTrackJump& jump = analysis.detection.jumps[k];
    // Without positions the coordinates are no place at all and would still find some zone, so the
    // computer's zone is used. It is also used when the zone data cannot be read.
    if (analysis.hasPosition) {
        if (const auto place = CPlaceTimeZone::Find(jump.exit.lat, jump.exit.lon)) {
            return GetExitLocalTime(jump, *place);
        }
    }
    return GetExitLocalTime(jump, computer);
}

CTrackAnalysis AnalyseTrack(const CTrackRecording& recording)
{
    CTrackAnalysis analysis;
    analysis.path = recording.path;
    // Tells a recording that was read but holds no jump from a file that could not be read;
    // PlanTrackImport picks the source of its reason by this.
    analysis.read = true;
    analysis.format = recording.format;
    analysis.points = recording.fixes.size();
    analysis.skipped = recording.skipped;
    analysis.sessionId = recording.sessionId;
    analysis.hasPosition = recording.hasPosition;
    analysis.firstUtcMs = recording.fixes.empty() ? 0 : recording.fixes.front().utcMs;
    analysis.detection = DetectJumps(recording);
    // One profile for each jump in the same order, as MakeRow and MakeTrackExport use one index
    // for both.
    for (const CTrackJump& jump : analysis.detection.jumps) {
        analysis.profiles.push_back(ExtractProfile(recording, jump));
    }
    return analysis;
}

CTrackAnalysis AnalyseTrackFile(const std::filesystem::path& path)
{
    CTrackRecording recording;
    std::string message;
    if (!ReadTrackFile(path, recording, message)) {
        // A refused file still returns an analysis with its path and message, so it appears in the
        // plan with a reason instead of vanishing.
        CTrackAnalysis refused;
        refused.path = path;
        refused.message = message;
        return refused;
    }
    return AnalyseTrack(recording);
}

std::u16string GetNoJumpReason(const CJumpDetection& detection, const CPreferences& preferences)
{
    // Only reasons with a figure to show pass one on: the fastest descent, or the length and
    // height loss of the rejected freefall. None gives an empty text.
    switch (detection.reason) {
    case NoJumpReason::TooShort:
        return LoadString(strings::ImportTooShort);
    case NoJumpReason::NoFreefall:
        return FormatString(strings::ImportNoFreefall, SpeedText(detection.fastestDescent, preferences));
    case NoJumpReason::NoCanopy:
        return LoadString(strings::ImportNoCanopy);
    case NoJumpReason::Impossible:
        return FormatString(strings::ImportImpossible,
                            platform::Utf8ToUtf16(std::to_string(std::lround(detection.rejectedSeconds))),
                            AltitudeText(detection.rejectedLoss, preferences));
    case NoJumpReason::None:
        break;
    }
    return {};
}

std::u16string GetJumpWarning(const CTrackJump& jump, const CPreferences& preferences)
{
    // An empty result means the jump has no warnings, which MakeRow takes as leave to choose it.
    // Several warnings are joined with "; ".
    std::u16string text;
    for (const CTrackWarning& warning : jump.warnings) {
        const std::u16string altitude = AltitudeText(warning.hMSL, preferences);
        std::u16string one;
        switch (warning.kind) {
        case TrackWarningKind::ExitAfterGap:
            one = FormatString(strings::ImportExitAfterGap, altitude);
            break;
        case TrackWarningKind::ExitAtStart:
            one = FormatString(strings::ImportExitAtStart, altitude);
            break;
        case TrackWarningKind::EndsInAir:
            one = FormatString(strings::ImportEndsInAir, altitude);
            break;
        case TrackWarningKind::NoStop:
            one = LoadString(strings::ImportNoStop);
            break;
        }
        text += text.empty() ? one : u"; " + one;
    }
    return text;
}

CImportPlan PlanTrackImport(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses,
                            const CPreferences& preferences, const platform::ITimeZone& zone)
{
    CImportPlan plan;
    struct CFound
    {
        std::size_t analysis, jump;
        std::int64_t exitUtcMs;
    };
    // Collects the jumps of all recordings before any row is made, because files may come in any
    // order and one file may hold several jumps. Only indexes are kept, so analyses must stay
    // unchanged until the rows are built.
    std::vector<CFound> found;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const CTrackAnalysis& analysis = analyses[i];
        if (analysis.HasJump()) {
            for (std::size_t k = 0; k < analysis.detection.jumps.size(); ++k) {
                found.push_back({i, k, analysis.detection.jumps[k].exit.utcMs});
            }
            continue;
        }
        // Refused rows go in at once, in the order of the files, and so stand before the rows of
        // all jumps.
        CImportRow& row = plan.rows.emplace_back();
        row.file = analysis.path;
        row.origin = i;
        row.state = ImportRowState::Refused;
        // A recording that was read is explained by its detection, an unread file by the reader's
        // message.
        row.reason =
            analysis.read ? GetNoJumpReason(analysis.detection, preferences) : platform::Utf8ToUtf16(analysis.message);
    }
    // Numbered in the order the jumps were made.
    std::stable_sort(found.begin(), found.end(),
                     [](const CFound& a, const CFound& b) { return a.exitUtcMs < b.exitUtcMs; });
    // Looked up once, as every jump of the plan gets the same rig; with none or several active it
    // is 0.
    const int rig = SoleActiveRig(book);
    for (const CFound& f : found) {
        plan.rows.push_back(MakeRow(analyses[f.analysis], f.jump, f.analysis, rig, preferences, zone));
    }
    // Must come last, when all rows are in their final order, since MakeRow leaves the numbering
    // to the plan.
    CompletePlan(book, plan);
    return plan;
}
