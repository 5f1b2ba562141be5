#pragma once

// The log book looked back on: its jumps by year, month, place, aircraft, type and rig, and how
// recently the jumper jumped. Everything is taken in one pass over a const log book and kept in
// stored units (seconds and metres); the windows convert for display. The log book's own running
// totals are never consulted, so the figures can be held against them.

#include "model/jumpparts.h"
#include "values/datetime.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CLogbook;

inline constexpr int FallrateKindCount = 5;

// What a set of jumps adds up to.
struct CJumpTotals
{
    int jumps = 0;
    std::int64_t freefallTime = 0;              // seconds
    std::int64_t freefallDistance = 0;          // metres, exit minus opening altitude
    std::int64_t canopyDistance = 0;            // metres, opening altitude
    std::array<int, FallrateKindCount> kinds{}; // jumps per FallrateKind; other kind values count in none

    int GetKindCount(FallrateKind kind) const;
};

// One calendar year of jumps; year 0 gathers the jumps without a date.
struct CYearTotals
{
    int year = 0;
    CJumpTotals totals;
};

struct CMonthCount
{
    int year = 0;
    int month = 0; // 1 to 12
    int jumps = 0;
};

// A place, aircraft or jump type with the jumps that name it.
struct CRankedName
{
    std::u16string name;
    int jumps = 0;
    COleDateTime lastDate{0.0, COleDateTime::null}; // null when none of its jumps has a date
};

struct CRanking
{
    // The most frequent names, most jumps first; equal counts by the more recent last jump, then
    // by name.
    std::vector<CRankedName> top;
    int otherNames = 0;   // names beyond the top
    int otherJumps = 0;   // their jumps
    int unnamedJumps = 0; // jumps that name none

    int GetNameCount() const { return static_cast<int>(top.size()) + otherNames; }
};

// The jumps made on one rig of the equipment list.
struct CRigUsage
{
    int number = 0;
    std::u16string displayName;
    bool active = false;
    COleDateTime inspectionDate{0.0, COleDateTime::null};
    int logged = 0;           // jumps of the log book on this rig
    int previous = 0;         // the rig's jumps before the log book
    int sinceInspection = -1; // logged jumps on or after the inspection day; -1 without a date

    int GetTotal() const { return logged + previous; }
};

// How recently the jumper jumped, as of a given day. Jumps dated after that day have not been
// made yet and count for nothing here.
struct CCurrency
{
    COleDateTime lastJump{0.0, COleDateTime::null}; // the day of the latest jump, null when none
    int daysSinceLastJump = -1;                     // -1 when there is no such jump
    int within30 = 0;                               // jumps at most 30 days ago
    int within90 = 0;
    int within365 = 0;

    bool HasLastJump() const { return daysSinceLastJump >= 0; }
};

class CStatistics
{
public:
    static constexpr int RankingSize = 10;

    // today: the local date the currency and the months are counted to (its time is ignored).
    CStatistics(const CLogbook& logbook, const COleDateTime& today);

    // Every logged jump.
    const CJumpTotals& GetLogged() const { return m_logged; }
    // Years with jumps in ascending order; the jumps without a date, if any, last as year 0.
    const std::vector<CYearTotals>& GetYears() const { return m_years; }
    // Every month from that of the first dated jump to the later of today's month and that of the
    // last dated jump, months without jumps included; empty when no jump has a date.
    const std::vector<CMonthCount>& GetMonths() const { return m_months; }
    const CRanking& GetPlaces() const { return m_places; }
    const CRanking& GetAircraft() const { return m_aircraft; }
    const CRanking& GetTypes() const { return m_types; }
    // The rigs in the order of the equipment list.
    const std::vector<CRigUsage>& GetRigs() const { return m_rigs; }
    const CCurrency& GetCurrency() const { return m_currency; }

private:
    CJumpTotals m_logged;
    std::vector<CYearTotals> m_years;
    std::vector<CMonthCount> m_months;
    CRanking m_places;
    CRanking m_aircraft;
    CRanking m_types;
    std::vector<CRigUsage> m_rigs;
    CCurrency m_currency;
};

// The currency alone, from the jumps' dates: what the start-up warning needs.
CCurrency ComputeCurrency(const CLogbook& logbook, const COleDateTime& today);

// The jumper asked to be warned after currentWithinDays days without a jump (0 or less: never)
// and the last jump is longer ago than that.
bool IsCurrencyLapsed(const CCurrency& currency, int currentWithinDays);

// The book's running totals as the home screen's panel and ventari-cli info show them: a label
// (the distances with their unit) and a value per row. The distances are in the display units of
// the book's preferences, which metric names.
inline constexpr int BookSummaryRows = 5;
struct CBookSummary
{
    std::array<std::u16string, BookSummaryRows> labels;
    std::array<std::u16string, BookSummaryRows> values;
};
CBookSummary SummariseBook(const CLogbook& logbook, bool metric);
