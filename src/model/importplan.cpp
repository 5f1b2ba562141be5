#include "model/importplan.h"

#include "model/logbook.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace
{

constexpr std::int64_t kSameExitSeconds = 2;
constexpr int kSameExitMetres = 30; // two exits on one minute this close are one jump
constexpr std::u16string_view kSessionWord = u"session ";

// UTC seconds of a local date and time with its offset.
std::int64_t UtcSeconds(const CDateTimeTz& date)
{
    return date.GetValue().GetClockSeconds() - static_cast<std::int64_t>(date.GetOffset()) * 60;
}

std::int64_t FloorMinute(std::int64_t seconds)
{
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

// What decides whether two jumps are one: when the exit was, how exactly that is known, how high.
struct ExitKey
{
    std::int64_t utcSeconds = 0;
    bool hasTime = false;
    bool toTheMinute = false; // the time gives no seconds (typed in, or from a table)
    int exitMetres = 0;

    static ExitKey Of(const CDateTimeTz& date, bool hasTime, int exitMetres)
    {
        return {UtcSeconds(date), hasTime, date.GetValue().GetSecond() == 0, exitMetres};
    }

    bool SameJump(const ExitKey& other) const
    {
        if (!hasTime || !other.hasTime) {
            return false;
        }
        if (std::llabs(utcSeconds - other.utcSeconds) <= kSameExitSeconds) {
            return true;
        }
        return (toTheMinute || other.toTheMinute) && FloorMinute(utcSeconds) == FloorMinute(other.utcSeconds) &&
               std::abs(exitMetres - other.exitMetres) <= kSameExitMetres;
    }
};

ExitKey KeyOf(const CImportRow& row)
{
    return ExitKey::Of(row.GetDateTime(), row.values.timeOfDay.has_value(), row.values.exit);
}

// What the book already holds, looked up once: the sessions its notes name and the exits of its
// jumps, so that a card of a thousand recordings against ten thousand jumps stays quick.
class CBookIndex
{
public:
    explicit CBookIndex(const CLogbook& book)
    {
        m_exits.reserve(book.GetJumps().size());
        for (const CJump* jump : book.GetJumps()) {
            m_exits.emplace_back(ExitKey::Of(jump->GetDateTime(), jump->HasTime(), jump->GetFallrate().GetExit()),
                                 jump->GetNumber());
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
        std::sort(m_exits.begin(), m_exits.end(),
                  [](const auto& a, const auto& b) { return a.first.utcSeconds < b.first.utcSeconds; });
    }

    // The number of the jump of that session, or else of one that is the same jump.
    std::optional<int> Find(const std::string& sessionId, const ExitKey& key) const
    {
        if (!sessionId.empty()) {
            if (const auto it = m_sessions.find(sessionId); it != m_sessions.end()) {
                return it->second;
            }
        }
        // Jumps one minute either side hold every candidate of both rules.
        auto at = std::lower_bound(m_exits.begin(), m_exits.end(), key.utcSeconds - 60,
                                   [](const auto& entry, std::int64_t t) { return entry.first.utcSeconds < t; });
        for (; at != m_exits.end() && at->first.utcSeconds <= key.utcSeconds + 60; ++at) {
            if (at->first.SameJump(key)) {
                return at->second;
            }
        }
        return std::nullopt;
    }

private:
    std::unordered_map<std::string, int> m_sessions;
    std::vector<std::pair<ExitKey, int>> m_exits; // in time order, with the jump's number
};

std::u16string Number(int value)
{
    return IntToText(value, true);
}

void Skip(CImportRow& row, ImportSkip skip, std::u16string reason)
{
    row.state = ImportRowState::Skipped;
    row.skip = skip;
    row.reason = std::move(reason);
    row.number = 0;
}

void MarkDuplicates(const CLogbook& book, CImportPlan& plan)
{
    const CBookIndex index(book);
    std::vector<const CImportRow*> taken;
    for (CImportRow& row : plan.rows) {
        if (row.state != ImportRowState::Add) {
            continue;
        }
        const ExitKey key = KeyOf(row);
        if (const std::optional<int> there = index.Find(row.sessionId, key)) {
            Skip(row, ImportSkip::SameJump, FormatString(strings::ImportInBookAs, Number(*there)));
            continue;
        }
        // A card may hold one recording twice (copied, or named with its folder); the rows of a
        // table are each a jump its log kept, however alike two of them look.
        if (row.line > 0) {
            continue;
        }
        const auto earlier = std::find_if(taken.begin(), taken.end(), [&](const CImportRow* other) {
            return (!row.sessionId.empty() && row.sessionId == other->sessionId) || KeyOf(*other).SameJump(key);
        });
        if (earlier != taken.end()) {
            Skip(row, ImportSkip::SameJump,
                 FormatString(strings::ImportSameRecording, platform::Utf8ToUtf16((*earlier)->file.string())));
            continue;
        }
        taken.push_back(&row);
    }
}

} // namespace

CDateTimeTz CImportRow::GetDateTime() const
{
    const COleDateTime* time = values.timeOfDay ? &*values.timeOfDay : nullptr;
    CDateTimeTz when(values.date, time);
    when.Set(when.GetValue(), utcOffset);
    return when;
}

std::size_t CImportPlan::CountToAdd() const
{
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const CImportRow& row) { return row.IsToAdd(); }));
}

std::size_t CImportPlan::Count(ImportRowState state) const
{
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [state](const CImportRow& row) { return row.state == state; }));
}

std::size_t CImportPlan::Count(ImportSkip skip) const
{
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [skip](const CImportRow& row) { return row.skip == skip; }));
}

void CompletePlan(const CLogbook& book, CImportPlan& plan, ImportNumbers numbers)
{
    MarkDuplicates(book, plan);
    NumberPlan(book, plan, numbers);
}

void NumberPlan(const CLogbook& book, CImportPlan& plan, ImportNumbers numbers)
{
    std::set<int> used;
    int last = 0;
    for (const CJump* jump : book.GetJumps()) {
        used.insert(jump->GetNumber());
        last = std::max(last, jump->GetNumber());
    }
    // Numbers a row gives of its own stay, first come first served; the others follow the last.
    std::vector<CImportRow*> following;
    for (CImportRow& row : plan.rows) {
        row.number = 0;
        row.renumbered = false;
        if (!row.IsToAdd()) {
            continue;
        }
        const int own = row.values.number;
        if (own > 0 && used.insert(own).second) {
            row.number = own;
            last = std::max(last, own);
        } else if (own > 0 && numbers == ImportNumbers::SkipTaken) {
            Skip(row, ImportSkip::NumberTaken, FormatString(strings::ImportNumberInBook, Number(own)));
        } else {
            row.renumbered = own > 0;
            following.push_back(&row);
        }
    }
    for (CImportRow* row : following) {
        if (last >= kMaxJumpNumber) {
            row->state = ImportRowState::Refused;
            row->reason = LoadString(strings::CsvNoNumberLeft);
            row->renumbered = false;
            continue;
        }
        row->number = ++last;
    }
}

std::unique_ptr<CJump> MakeJump(const CImportRow& row, int number)
{
    const CJumpEdit& values = row.values;
    auto jump = std::make_unique<CJump>(number, row.GetDateTime(), COleDateTime::GetCurrentUtcTime());
    CJumpEdit edit = values;
    edit.number = number;
    // The constructor's date and time keep the seconds, which Set would drop.
    jump->Set(edit);
    if (values.kind == FallrateKind::Import) {
        // Set leaves an Import jump's measured values alone; these are the measured values.
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetExit(values.exit);
        fallrate.SetOpen(values.open);
        fallrate.SetFfTime(values.ffTime);
        fallrate.SetCpTime(row.cpTime);
        fallrate.SetVMax(values.vMax);
        fallrate.SetVAvg(values.vAvg);
    }
    return jump;
}

std::size_t ApplyImportPlan(CLogbook& book, CImportPlan& plan)
{
    std::vector<std::unique_ptr<CJump>> jumps;
    jumps.reserve(plan.CountToAdd());
    for (CImportRow& row : plan.rows) {
        if (row.IsToAdd() && row.number > 0) {
            std::unique_ptr<CJump> jump = MakeJump(row, row.number);
            // The profile is the bulk of a recording's jump: it moves rather than being copied.
            jump->GetProfile() = std::move(row.profile);
            jumps.push_back(std::move(jump));
        }
    }
    // One step of the book's history: all rows or, when memory runs out, none of them.
    const std::size_t added = book.AddJumps(std::move(jumps));
    std::erase_if(plan.rows, [](const CImportRow& row) { return row.IsToAdd() && row.number > 0; });
    return added;
}

std::int16_t GetUtcOffsetOfLocalTime(const platform::ITimeZone& zone, const COleDateTime& local)
{
    const std::int64_t localSeconds = local.GetClockSeconds();
    // The offset at the local time read as UTC is at most a change of rules away; a second look
    // from the instant it gives settles it (a time skipped by the change takes the later offset).
    const auto clamp = [](int minutes) { return std::clamp(minutes, -24 * 60, 24 * 60); };
    const int guess = clamp(zone.UtcOffsetAt(localSeconds));
    const int offset = clamp(zone.UtcOffsetAt(localSeconds - static_cast<std::int64_t>(guess) * 60));
    return static_cast<std::int16_t>(offset);
}

std::u16string MakeSessionMark(const std::string& sessionId)
{
    return std::u16string(kSessionWord) + platform::Utf8ToUtf16(sessionId);
}
