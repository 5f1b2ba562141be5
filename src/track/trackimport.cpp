#include "track/trackimport.h"

#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "track/trackreader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace
{

constexpr double kProfileLead = 10.0;      // seconds of the profile before the exit
constexpr double kProfileSpacing = 1.0;    // about one waypoint a second is plenty for a chart
constexpr std::int64_t kSameExitMs = 2000; // two exits this close are one jump
constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as days since 1899-12-30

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

constexpr std::u16string_view kSessionWord = u"session ";

std::u16string SessionMark(const std::string& sessionId)
{
    return std::u16string(kSessionWord) + platform::Utf8ToUtf16(sessionId);
}

// UTC seconds of a jump's local date and time with its offset.
std::int64_t JumpUtcSeconds(const CJump& jump)
{
    const CDateTimeTz& date = jump.GetDateTime();
    const double local = (date.GetValue().GetDays() - kUnixEpochDays) * 86400.0;
    return static_cast<std::int64_t>(std::llround(local)) - static_cast<std::int64_t>(date.GetOffset()) * 60;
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

std::unique_ptr<CJump> BuildJump(const CTrackAnalysis& analysis, int number, int rig, const platform::ITimeZone& zone)
{
    const CJumpDetection& d = analysis.detection;
    auto jump = std::make_unique<CJump>(number, GetExitLocalTime(analysis, zone), COleDateTime::GetCurrentUtcTime());

    CJumpFallrate& fallrate = jump->GetFallrate();
    fallrate.SetKind(FallrateKind::Import);
    fallrate.SetExit(WholeMetres(d.AboveGround(d.exit)));
    fallrate.SetOpen(WholeMetres(d.AboveGround(d.deployment)));
    fallrate.SetFfTime(WholeMetres(d.deployment.t - d.exit.t));
    fallrate.SetCpTime(d.landing ? WholeMetres(d.landing->t - d.deployment.t) : 0);
    fallrate.SetVMax(Round(d.vMax, 0.1));
    fallrate.SetVAvg(Round(d.vAvg, 0.1));

    CProfile& profile = jump->GetProfile();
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
    if (rig > 0) {
        jump->GetEquipment().SetRig(rig);
    }
    jump->SetNoteText(MakeImportNote(analysis));
    return jump;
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

// What the book already holds, looked up once: the sessions its notes name and the times of its
// jumps, so that a card of a thousand recordings against ten thousand jumps stays quick.
class CBookIndex
{
public:
    explicit CBookIndex(const CLogbook& book)
    {
        m_times.reserve(book.GetJumps().size());
        for (const auto& jump : book.GetJumps()) {
            m_times.emplace_back(JumpUtcSeconds(*jump), jump->GetNumber());
            const std::u16string& note = jump->GetNote();
            for (std::size_t at = note.find(kSessionWord); at != std::u16string::npos;
                 at = note.find(kSessionWord, at + 1)) {
                const std::size_t start = at + kSessionWord.size();
                std::size_t end = start;
                while (end < note.size() && note[end] < 0x80 && std::isalnum(static_cast<unsigned char>(note[end]))) {
                    ++end;
                }
                m_sessions.emplace(platform::Utf16ToUtf8(note.substr(start, end - start)), jump->GetNumber());
            }
        }
        std::sort(m_times.begin(), m_times.end());
    }

    // The number of the jump of that session, or else of one within two seconds of the exit.
    std::optional<int> Find(const std::string& sessionId, std::int64_t exitSeconds) const
    {
        if (!sessionId.empty()) {
            if (const auto it = m_sessions.find(sessionId); it != m_sessions.end()) {
                return it->second;
            }
        }
        const std::int64_t slack = kSameExitMs / 1000;
        const auto near = std::lower_bound(m_times.begin(), m_times.end(),
                                           std::make_pair(exitSeconds - slack, std::numeric_limits<int>::min()));
        if (near != m_times.end() && near->first <= exitSeconds + slack) {
            return near->second;
        }
        return std::nullopt;
    }

private:
    std::unordered_map<std::string, int> m_sessions;
    std::vector<std::pair<std::int64_t, int>> m_times; // UTC seconds and number, in time order
};

std::string JumpText(int number)
{
    return "jump " + std::to_string(number);
}

} // namespace

std::u16string MakeImportNote(const CTrackAnalysis& analysis)
{
    std::u16string note = u"Imported from " + platform::Utf8ToUtf16(CardName(analysis.path, analysis.format)) + u" (" +
                          platform::Utf8ToUtf16(GetTrackFormatText(analysis.format));
    if (!analysis.sessionId.empty()) {
        note += u", " + SessionMark(analysis.sessionId);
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
    const double localDays =
        static_cast<double>(exitSeconds + static_cast<std::int64_t>(offset) * 60) / 86400.0 + kUnixEpochDays;
    CDateTimeTz date;
    date.Set(COleDateTime(localDays), static_cast<std::int16_t>(offset));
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

CTrackImportPlan PlanTrackImport(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses,
                                 const platform::ITimeZone& zone)
{
    CTrackImportPlan plan;
    std::vector<const CTrackAnalysis*> found;
    for (const CTrackAnalysis& analysis : analyses) {
        if (!analysis.read) {
            plan.skipped.push_back({analysis.path, analysis.message});
        } else if (!analysis.detection.found) {
            plan.skipped.push_back({analysis.path, "no jump: " + DescribeNoJump(analysis.detection)});
        } else {
            found.push_back(&analysis);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const CTrackAnalysis* a, const CTrackAnalysis* b) {
        return a->detection.exit.utcMs < b->detection.exit.utcMs;
    });

    const int rig = SoleActiveRig(book);
    int number = book.GetLastNumber();
    const CBookIndex index(book);
    std::vector<const CTrackAnalysis*> taken;
    for (const CTrackAnalysis* analysis : found) {
        const std::int64_t exitSeconds = RoundToSecond(analysis->detection.exit.utcMs);
        std::string duplicate;
        if (const std::optional<int> there = index.Find(analysis->sessionId, exitSeconds)) {
            duplicate = "already in the log book as " + JumpText(*there);
        }
        for (const CTrackAnalysis* earlier : taken) {
            if (!duplicate.empty()) {
                break;
            }
            const bool sameSession = !analysis->sessionId.empty() && analysis->sessionId == earlier->sessionId;
            const bool sameExit =
                std::llabs(earlier->detection.exit.utcMs - analysis->detection.exit.utcMs) <= kSameExitMs;
            if (sameSession || sameExit) {
                duplicate = "the same recording as " + earlier->path.string();
            }
        }
        if (!duplicate.empty()) {
            plan.skipped.push_back({analysis->path, duplicate});
            continue;
        }
        if (number == std::numeric_limits<int>::max()) {
            plan.skipped.push_back({analysis->path, "no jump number is left after " + JumpText(number)});
            continue;
        }
        taken.push_back(analysis);
        plan.jumps.push_back(BuildJump(*analysis, ++number, rig, zone));
        plan.sources.push_back(analysis->path);
    }
    return plan;
}

std::size_t ApplyTrackImport(CLogbook& book, CTrackImportPlan& plan)
{
    // One step of the book's history, so one Undo takes the whole import back.
    const std::size_t added = book.AddJumps(std::move(plan.jumps));
    plan.jumps.clear();
    return added;
}
