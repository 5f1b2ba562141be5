/*
 * Gathers the figures of a log book: totals per year and overall, jumps per month, rankings of
 * places, aircraft and types, rig use and how recently jumps were made. The CStatistics
 * constructor sets up the rigs first, then passes once over the jumps to feed all the tallies, and
 * finally turns the collected maps and rankers into ordered lists. ComputeCurrency yields the
 * recency figures alone through the same counting helper, and SummariseBook formats the book's own
 * totals as text.
 */
#include "model/statistics.h"

#include "model/freefalltimes.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace
{

void Add(CJumpTotals& totals, const CJump& jump, int freefallTime)
{
    ++totals.jumps;
    totals.freefallTime += freefallTime;
    totals.freefallDistance += jump.GetFreefallDistance();
    totals.canopyDistance += jump.GetCanopyDistance();
    // A kind outside the known range still counts in the totals but in no kind's count.
    const int kind = static_cast<int>(jump.GetFallrate().GetKind());
    if (kind >= 0 && kind < FallrateKindCount) {
        ++totals.kinds[static_cast<std::size_t>(kind)];
    }
}

// Counts the jumps per name as they come and ranks them at the end.
class CRanker
{
public:
    // Names are compared exactly, so a different spelling or letter case makes a separate entry.
    // Jumps without a name are only counted.
    void Add(const std::u16string& name, const COleDateTime& date)
    {
        if (name.empty()) {
            ++m_unnamed;
            return;
        }
        // The size before the insertion is the position the new name gets in m_names, so the index
        // and the list must grow together.
        const auto [entry, added] = m_index.try_emplace(name, m_names.size());
        if (added) {
            m_names.push_back({name, 0, COleDateTime(0.0, COleDateTime::null)});
        }
        CRankedName& ranked = m_names[entry->second];
        ++ranked.jumps;
        if (date.IsValid() && (!ranked.lastDate.IsValid() || ranked.lastDate < date)) {
            ranked.lastDate = date;
        }
    }

    // Call it once, after the last Add: sorting moves the names, and the positions in m_index no
    // longer fit them.
    CRanking Rank(std::size_t size)
    {
        // More jumps come first, then a dated name before an undated one, then the later date,
        // then the name. As names are unique this leaves no ties, and the result does not depend
        // on the order of the jumps.
        const auto before = [](const CRankedName& a, const CRankedName& b) {
            if (a.jumps != b.jumps) {
                return a.jumps > b.jumps;
            }
            if (a.lastDate.IsValid() != b.lastDate.IsValid()) {
                return a.lastDate.IsValid();
            }
            if (a.lastDate.IsValid() && a.lastDate != b.lastDate) {
                return b.lastDate < a.lastDate;
            }
            return a.name < b.name;
        };
        const std::size_t shown = std::min(size, m_names.size());
        // Only the shown names need sorting; the rest are merely summed below, so their order does
        // not matter.
        std::partial_sort(m_names.begin(), m_names.begin() + static_cast<std::ptrdiff_t>(shown), m_names.end(), before);
        CRanking ranking;
        ranking.top.assign(m_names.begin(), m_names.begin() + static_cast<std::ptrdiff_t>(shown));
        for (std::size_t i = shown; i < m_names.size(); ++i) {
            ++ranking.otherNames;
            ranking.otherJumps += m_names[i].jumps;
        }
        ranking.unnamedJumps = m_unnamed;
        return ranking;
    }

private:
    std::vector<CRankedName> m_names;
    std::unordered_map<std::u16string, std::size_t> m_index;
    int m_unnamed = 0;
};

// Numbers the months without gaps across years: March 2024 is 2024 * 12 + 2 = 24290, and 24290 /
// 12 and 24290 % 12 + 1 give back 2024 and 3.
int MonthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

int WholeDaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    // COleDateTime counts days as a floating-point number, so a difference is rounded rather than
    // cut, which could lose a day.
    return static_cast<int>(std::lround((to - from).GetTotalDays()));
}

// Counts a jump's day (valid, at 00:00) into the currency as of day (valid, at 00:00).
void CountForCurrency(CCurrency& currency, const COleDateTime& date, const COleDateTime& day)
{
    // Jumps dated after the day are left out altogether.
    if (day < date) {
        return;
    }
    const int days = WholeDaysBetween(date, day);
    if (!currency.HasLastJump() || days < currency.daysSinceLastJump) {
        currency.daysSinceLastJump = days;
        currency.lastJump = date;
    }
    // The spans nest and include their last day: a jump 30 days ago counts in all three, one 31
    // days ago in the last two.
    currency.within30 += days <= 30 ? 1 : 0;
    currency.within90 += days <= 90 ? 1 : 0;
    currency.within365 += days <= 365 ? 1 : 0;
}

} // namespace

int CJumpTotals::GetKindCount(FallrateKind kind) const
{
    const int index = static_cast<int>(kind);
    return index >= 0 && index < FallrateKindCount ? kinds[static_cast<std::size_t>(index)] : 0;
}

CStatistics::CStatistics(const CLogbook& logbook, const COleDateTime& today)
{
    const CLogSettings& settings = logbook.GetSettings();
    const COleDateTime day = today.GetDatePart();
    CFreefallTimes freefallTimes(settings);

    // Jumps name their rig by number; the first rig of a number is the one they mean.
    const std::vector<CEquipment>& rigList = settings.GetEquipments().GetRigs();
    std::unordered_map<int, std::size_t> rigIndex;
    for (const CEquipment& rig : rigList) {
        // try_emplace keeps the position of the first rig with a number. A later rig with the same
        // number still gets its own entry, but no jumps are counted for it.
        rigIndex.try_emplace(rig.GetNumber(), m_rigs.size());
        CRigUsage usage;
        usage.number = rig.GetNumber();
        usage.displayName = rig.GetRigDisplayName();
        usage.active = rig.IsActive();
        usage.inspectionDate = rig.GetInspectionDate().GetDatePart();
        usage.previous = rig.GetPreviousJumps();
        // -1 tells a rig without a valid inspection date from one with no jumps since its
        // inspection.
        usage.sinceInspection = usage.inspectionDate.IsValid() ? 0 : -1;
        m_rigs.push_back(usage);
    }

    std::map<int, CJumpTotals> years;
    CJumpTotals undated;
    std::map<int, int> months;
    CRanker places;
    CRanker aircraft;
    CRanker types;

    for (const auto& entry : logbook.GetJumps()) {
        const CJump& jump = *entry;
        const int freefallTime = freefallTimes.Of(jump);
        // The calendar fields are taken apart once per jump: a large log book spends its time here.
        SYSTEMTIME fields;
        // The fields are filled only when this succeeds, so every later use of them depends on
        // dated.
        const bool dated = jump.HasDate() && jump.GetDateTime().GetValue().GetAsSystemTime(fields);
        const COleDateTime date = dated ? COleDateTime(fields.wYear, fields.wMonth, fields.wDay, 0, 0, 0)
                                        : COleDateTime(0.0, COleDateTime::null);

        Add(m_logged, jump, freefallTime);
        Add(dated ? years[fields.wYear] : undated, jump, freefallTime);
        if (dated) {
            ++months[MonthIndex(fields.wYear, fields.wMonth)];
        }
        places.Add(jump.GetPlace(), date);
        aircraft.Add(jump.GetAircraft(), date);
        types.Add(jump.GetType(), date);

        const CEquipmentRef& equipment = jump.GetEquipment();
        if (equipment.GetKind() == CEquipmentRef::Kind::Rig) {
            // A jump whose rig number is not in the settings adds to no rig.
            if (const auto rig = rigIndex.find(equipment.GetRigNumber()); rig != rigIndex.end()) {
                CRigUsage& usage = m_rigs[rig->second];
                ++usage.logged;
                // A jump on the day of the inspection itself counts as after it.
                if (dated && usage.inspectionDate.IsValid() && usage.inspectionDate <= date) {
                    ++usage.sinceInspection;
                }
            }
        }

        if (dated && day.IsValid()) {
            CountForCurrency(m_currency, date, day);
        }
    }

    // The map yields the years in ascending order; the undated jumps follow last, under year 0.
    for (const auto& [year, totals] : years) {
        m_years.push_back({year, totals});
    }
    if (undated.jumps > 0) {
        m_years.push_back({0, undated});
    }

    // Months without jumps get an entry with 0, and the list runs on to the current month: jumps
    // in January and March with today in May give five entries. A jump dated later than today
    // extends it further.
    if (!months.empty()) {
        const int first = months.begin()->first;
        int last = months.rbegin()->first;
        if (day.IsValid()) {
            last = std::max(last, MonthIndex(day.GetYear(), day.GetMonth()));
        }
        m_months.reserve(static_cast<std::size_t>(last - first + 1));
        for (int index = first; index <= last; ++index) {
            const auto found = months.find(index);
            m_months.push_back({index / 12, index % 12 + 1, found != months.end() ? found->second : 0});
        }
    }

    m_places = places.Rank(RankingSize);
    m_aircraft = aircraft.Rank(RankingSize);
    m_types = types.Rank(RankingSize);
}

CCurrency ComputeCurrency(const CLogbook& logbook, const COleDateTime& today)
{
    CCurrency currency;
    const COleDateTime day = today.GetDatePart();
    // Without a valid day there is nothing to measure from, so the counts stay as they start.
    if (!day.IsValid()) {
        return currency;
    }
    for (const auto& jump : logbook.GetJumps()) {
        if (jump->HasDate()) {
            CountForCurrency(currency, jump->GetDate(), day);
        }
    }
    return currency;
}

bool IsCurrencyLapsed(const CCurrency& currency, int currentWithinDays)
{
    // A limit of 0 or less turns the check off, and a book without a counted jump has not lapsed.
    // With a limit of 90, day 90 is still current and day 91 is not.
    return currentWithinDays > 0 && currency.HasLastJump() && currency.daysSinceLastJump > currentWithinDays;
}

CBookSummary SummariseBook(const CLogbook& logbook, bool metric)
{
    const std::u16string unit = metric ? u" [km]" : u" [mi]";
    CBookSummary summary;
    // Labels and values belong together by position, so both lists must keep the same order.
    summary.labels = {LoadString(strings::NumberOfJumps), LoadString(strings::FreefallTime),
                      LoadString(strings::FreefallDistance) + unit, LoadString(strings::CanopyDistance) + unit,
                      LoadString(strings::LastJump)};
    summary.values = {
        FormatFixedInt(logbook.GetLastNumber(), 0, false),
        FormatDuration(logbook.GetTotalFreefallTime(), true),
        FormatFixedDouble(CPreferences::DistanceToDisplay(logbook.GetTotalFreefallDistance(), metric),
                          RoundMode::Nearest, 1, false),
        FormatFixedDouble(CPreferences::DistanceToDisplay(logbook.GetTotalCanopyDistance(), metric), RoundMode::Nearest,
                          1, false),
        logbook.GetJumps().empty() ? std::u16string() : FormatDate(logbook.GetLastDate()),
    };
    return summary;
}
