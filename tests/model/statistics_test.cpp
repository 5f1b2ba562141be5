/*
 * Checks the figures that CStatistics derives from a log book: totals per year, jumps per month,
 * rankings of names, use of rigs and currency. Each test fills a CLogbook, hands it over with an
 * explicit "today" and compares the results. A small hand-made book, shared through a fixture, has
 * expected values that can be worked out on paper. Larger generated books are checked by balance
 * instead: the parts must add up to the number of jumps and to the book's own totals. The results
 * therefore don't depend on the day the tests run.
 */
#include "generator.h"
#include "model/logbook.h"
#include "model/statistics.h"
#include "platform/core/fakeservices.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One jump of a hand-made log book; date "" for a jump without a date.
struct Row
{
    int number;
    const char* date; // "2006-05-01"
    FallrateKind kind;
    // Freefall distance is expected to be exit minus open, and canopy distance to be open itself.
    // Exit 4200 and open 900 give 3300 and 900.
    int exit;
    int open;
    int ffTime; // Manual and Import
    const char16_t* place;
    const char16_t* aircraft;
    const char16_t* type;
    // May also name a rig that is in no equipment list, as jump 5 of the hand-made book does with
    // 9.
    int rig; // 0: none
};

const COleDateTime kNoDate(0.0, COleDateTime::null);

// Gives midnight of the day, so it compares equal to dates without a time. The text must hold a
// full date: callers test for "" first, since that would leave year, month and day at 0.
COleDateTime Day(const char* iso)
{
    int year = 0, month = 0, day = 0;
    std::sscanf(iso, "%d-%d-%d", &year, &month, &day);
    return COleDateTime(year, month, day, 0, 0, 0);
}

// Appends the rows in the order given, without sorting by date or number. The strings are only
// pointed to by the rows, so they must outlive this call.
void AddRows(CLogbook& book, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        CDateTimeTz date;
        // An undated row leaves the date as constructed, which is how a jump without a date enters
        // the book.
        if (row.date[0] != '\0') {
            // The jump gets a time of day while the tests expect last dates at midnight and whole
            // days between dates, so a time leaking into the statistics would show up.
            date.Set(Day(row.date) + COleDateTimeSpan(0, 14, 30, 0), 120);
        }
        auto jump = std::make_unique<CJump>(row.number, date, COleDateTime(2008, 6, 1, 12, 0, 0));
        jump->Set(CJumpEdit{.number = row.number,
                            .date = date.GetDatePart(),
                            .kind = row.kind,
                            .exit = row.exit,
                            .open = row.open,
                            .ffTime = row.ffTime,
                            .rigNumber = row.rig,
                            .place = row.place,
                            .aircraft = row.aircraft,
                            .type = row.type});
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetKind(row.kind); // Import values are set as a recording device would
        fallrate.SetExit(row.exit);
        fallrate.SetOpen(row.open);
        // The other kinds get no time here: theirs follows from the kind and the two heights, and
        // ffTime is 0 in their rows.
        if (row.kind == FallrateKind::Import || row.kind == FallrateKind::Manual) {
            fallrate.SetFfTime(row.ffTime);
        }
        // The book takes over the jump and the local pointer is empty afterwards, so all values
        // have to be set before this.
        book.AddJump(std::move(jump));
    }
}

// Two rigs (number 2 twice: jumps mean the first), preset kinds, a Manual and an Import jump and
// a jump without a date. Freefall times: Standard 4000/1000 61 s, Vertical 4000/1000 45 s,
// Standard 2000/1000 23 s.
class HandMadeBook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 1800 is freefall time from before the log. The book's total includes it and the
        // statistics leave it out.
        book.SetPreferences(22.3, 40, 1800);
        CEquipment one(1, true);
        // The 120 is the number of jumps made before the log, which is added to the logged ones.
        // The date is the last inspection, from which jumps since inspection are counted.
        one.Set(true, 120, u"Javelin", u"", u"Sabre2", 150, u"", u"PD", 143, u"", u"", u"",
                COleDateTime(2007, 1, 2, 0, 0, 0));
        CEquipment two(2, false);
        two.Set(false, 7, u"Vector", u"", u"Spectre", 0, u"", u"", 0, u"", u"", u"", kNoDate);
        CEquipment twoAgain(2, true);
        twoAgain.Set(true, 3, u"Mirage", u"", u"Pilot", 0, u"", u"", 0, u"", u"", u"", kNoDate);
        // The order matters: the rig results come back in it, and of the two rigs numbered 2 the
        // first one gets the jumps.
        book.SetEquipments(false, 0, 365, {one, two, twoAgain});
        // Jump 6 is dated before jumps 3 and 5, so the latest jump by date is not the last in the
        // book. This exposes code that takes number order for date order.
        AddRows(book, {
                          {1, "2006-05-01", FallrateKind::Standard, 4000, 1000, 0, u"Gliwice", u"Cessna", u"Belly", 1},
                          {2, "2006-07-10", FallrateKind::Manual, 3000, 1000, 50, u"Gliwice", u"", u"Belly", 2},
                          {3, "2007-01-02", FallrateKind::Import, 4200, 900, 45, u"Eloy", u"Twin Otter", u"", 1},
                          {4, "", FallrateKind::Standard, 2000, 1000, 0, u"", u"Cessna", u"Belly", 1},
                          {5, "2007-12-30", FallrateKind::Vertical, 4000, 1000, 0, u"Eloy", u"Cessna", u"Freefly", 9},
                          {6, "2006-12-31", FallrateKind::Standard, 4000, 1000, 0, u"Klatovy", u"", u"", 1},
                      });
    }

    CStatistics Compute(const char* today) const { return CStatistics(book, Day(today)); }

    // Declared before the book, so it is constructed first and destroyed last. Tests that make
    // their own book keep the same order.
    platform::CFakePlatform fake;
    CLogbook book;
};

TEST_F(HandMadeBook, YearsAddUpPerYearWithTheUndatedJumpsLast)
{
    const CStatistics statistics = Compute("2008-01-29");
    const std::vector<CYearTotals>& years = statistics.GetYears();
    // Has to stop the test on a mismatch, because the loop below indexes the three expected rows
    // by the size of years.
    ASSERT_EQ(years.size(), 3u);

    struct Expected
    {
        int year, jumps, freefallTime, freefallDistance, canopyDistance, standard, vertical, manual, import;
    };
    // 2006 holds jumps 1, 2 and 6, and 2007 holds 3 and 5. Jump 2 brings its entered 50 s and jump
    // 3 its imported 45 s; the others use the times for their kind. Year 0 stands for no date.
    const Expected expected[] = {
        {2006, 3, 61 + 50 + 61, 3000 + 2000 + 3000, 1000 + 1000 + 1000, 2, 0, 1, 0},
        {2007, 2, 45 + 45, 3300 + 3000, 900 + 1000, 0, 1, 0, 1},
        {0, 1, 23, 1000, 1000, 1, 0, 0, 0},
    };
    for (std::size_t i = 0; i < years.size(); ++i) {
        SCOPED_TRACE(expected[i].year);
        const CJumpTotals& totals = years[i].totals;
        EXPECT_EQ(years[i].year, expected[i].year);
        EXPECT_EQ(totals.jumps, expected[i].jumps);
        EXPECT_EQ(totals.freefallTime, expected[i].freefallTime);
        EXPECT_EQ(totals.freefallDistance, expected[i].freefallDistance);
        EXPECT_EQ(totals.canopyDistance, expected[i].canopyDistance);
        EXPECT_EQ(totals.GetKindCount(FallrateKind::Standard), expected[i].standard);
        EXPECT_EQ(totals.GetKindCount(FallrateKind::Vertical), expected[i].vertical);
        EXPECT_EQ(totals.GetKindCount(FallrateKind::Custom), 0);
        EXPECT_EQ(totals.GetKindCount(FallrateKind::Manual), expected[i].manual);
        EXPECT_EQ(totals.GetKindCount(FallrateKind::Import), expected[i].import);
    }
    EXPECT_EQ(statistics.GetLogged().jumps, 6);
    // The logged times add up to 285 s, so the book's total has to be 2085 s.
    EXPECT_EQ(statistics.GetLogged().freefallTime + 1800, book.GetTotalFreefallTime());
}

TEST_F(HandMadeBook, MonthsRunFromTheFirstJumpToTodayWithoutGaps)
{
    // Copied rather than bound to a reference, because the temporary CStatistics is gone after
    // this statement.
    const std::vector<CMonthCount> months = Compute("2008-02-03").GetMonths();
    ASSERT_EQ(months.size(), 22u); // May 2006 to February 2008
    EXPECT_EQ(months.front().year, 2006);
    EXPECT_EQ(months.front().month, 5);
    EXPECT_EQ(months.back().year, 2008);
    EXPECT_EQ(months.back().month, 2);
    int sum = 0;
    for (std::size_t i = 1; i < months.size(); ++i) {
        // Counting in months makes the turn of the year an ordinary step: December 2006 is 24084
        // and January 2007 is 24085.
        const int step = (months[i].year * 12 + months[i].month) - (months[i - 1].year * 12 + months[i - 1].month);
        EXPECT_EQ(step, 1) << months[i].year << "-" << months[i].month;
    }
    for (const CMonthCount& month : months) {
        sum += month.jumps;
    }
    EXPECT_EQ(sum, 5);              // the undated jump belongs to no month
    // Index i lies i months after May 2006, so 7 is December 2006 and 19 is December 2007. These
    // five months account for the whole sum of 5, which leaves the gaps between them at zero.
    EXPECT_EQ(months[0].jumps, 1);  // 2006-05
    EXPECT_EQ(months[2].jumps, 1);  // 2006-07
    EXPECT_EQ(months[7].jumps, 1);  // 2006-12
    EXPECT_EQ(months[8].jumps, 1);  // 2007-01
    EXPECT_EQ(months[19].jumps, 1); // 2007-12

    // A clock set before the last jump still shows every month with jumps.
    const std::vector<CMonthCount> early = Compute("2001-01-01").GetMonths();
    // Calling back() on an empty vector is undefined, so the test must end here if there are no
    // months.
    ASSERT_FALSE(early.empty());
    EXPECT_EQ(early.back().year, 2007);
    EXPECT_EQ(early.back().month, 12);
}

TEST_F(HandMadeBook, RankingsCountNamesAndKeepTheLastDate)
{
    // Kept in a named object because the rankings below are references that must not outlive it.
    const CStatistics statistics = Compute("2008-01-29");

    const CRanking& places = statistics.GetPlaces();
    ASSERT_EQ(places.top.size(), 3u);
    // Gliwice and Eloy both have two jumps; Eloy's last one is later.
    EXPECT_EQ(places.top[0].name, u"Eloy");
    EXPECT_EQ(places.top[0].jumps, 2);
    EXPECT_EQ(places.top[0].lastDate, COleDateTime(2007, 12, 30, 0, 0, 0));
    EXPECT_EQ(places.top[1].name, u"Gliwice");
    EXPECT_EQ(places.top[1].lastDate, COleDateTime(2006, 7, 10, 0, 0, 0));
    EXPECT_EQ(places.top[2].name, u"Klatovy");
    EXPECT_EQ(places.unnamedJumps, 1);
    EXPECT_EQ(places.otherNames, 0);

    // Cessna's jumps include the undated one, which sets no date.
    const CRanking& aircraft = statistics.GetAircraft();
    ASSERT_EQ(aircraft.top.size(), 2u);
    EXPECT_EQ(aircraft.top[0].name, u"Cessna");
    EXPECT_EQ(aircraft.top[0].jumps, 3);
    EXPECT_EQ(aircraft.top[0].lastDate, COleDateTime(2007, 12, 30, 0, 0, 0));
    // Jumps 2 and 6 have an empty aircraft name. They are counted apart instead of forming a
    // ranked name "".
    EXPECT_EQ(aircraft.unnamedJumps, 2);

    const CRanking& types = statistics.GetTypes();
    ASSERT_EQ(types.top.size(), 2u);
    EXPECT_EQ(types.top[0].name, u"Belly");
    EXPECT_EQ(types.top[0].jumps, 3);
    // Belly is on jumps 1, 2 and 4. Jump 4 has no date, so jump 2 supplies the last one.
    EXPECT_EQ(types.top[0].lastDate, COleDateTime(2006, 7, 10, 0, 0, 0));
}

TEST(Ranking, KeepsTheTenMostFrequentAndSumsTheRest)
{
    platform::CFakePlatform fake;
    CLogbook book;
    // Place k (1 to 14) is named by k jumps.
    std::vector<std::u16string> names;
    // All names are built before any row points into them. Growing the vector later could move the
    // strings and leave the rows with dangling pointers.
    for (int k = 1; k <= 14; ++k) {
        names.push_back(u"DZ " + std::u16string(1, static_cast<char16_t>(u'A' + k)));
    }
    std::vector<Row> rows;
    int number = 0;
    // Gives 1 + 2 + ... + 14 = 105 jumps, with the rarest place first, so the ranking can't come
    // out right by keeping the order of entry.
    for (int k = 1; k <= 14; ++k) {
        for (int i = 0; i < k; ++i) {
            ++number;
            rows.push_back({number, "2008-03-01", FallrateKind::Standard, 4000, 1000, 0,
                            names[static_cast<std::size_t>(k - 1)].c_str(), u"", u"", 0});
        }
    }
    AddRows(book, rows);
    const CRanking places = CStatistics(book, Day("2008-03-02")).GetPlaces();
    ASSERT_EQ(places.top.size(), static_cast<std::size_t>(CStatistics::RankingSize));
    for (int i = 0; i < CStatistics::RankingSize; ++i) {
        // The ranks run from 14 jumps down to 5, leaving the places with 4, 3, 2 and 1 jumps for
        // the rest.
        EXPECT_EQ(places.top[static_cast<std::size_t>(i)].jumps, 14 - i);
    }
    EXPECT_EQ(places.otherNames, 4);
    EXPECT_EQ(places.otherJumps, 1 + 2 + 3 + 4);
    EXPECT_EQ(places.GetNameCount(), 14);
}

TEST_F(HandMadeBook, RigsCountTheirJumpsSinceInspectionAndBefore)
{
    const std::vector<CRigUsage> rigs = Compute("2008-01-29").GetRigs();
    ASSERT_EQ(rigs.size(), 3u);
    // Rig 1 was inspected on 2007-01-02: jump 3 that day counts, the undated jump 4 does not.
    EXPECT_EQ(rigs[0].number, 1);
    EXPECT_EQ(rigs[0].displayName, u"[1] Javelin, Sabre2 150, PD 143");
    // Jumps 1, 3, 4 and 6. The undated one counts as logged even though it can't be placed after
    // the inspection, and 120 earlier jumps make the total 124.
    EXPECT_EQ(rigs[0].logged, 4);
    EXPECT_EQ(rigs[0].sinceInspection, 1);
    EXPECT_EQ(rigs[0].previous, 120);
    EXPECT_EQ(rigs[0].GetTotal(), 124);
    // Jumps on rig 2 are the first rig 2's; rig 9 is in no list and counts nowhere.
    EXPECT_EQ(rigs[1].logged, 1);
    // This rig has no inspection date; -1 tells that apart from an inspected rig with no jumps
    // since, which would give 0.
    EXPECT_EQ(rigs[1].sinceInspection, -1);
    EXPECT_EQ(rigs[1].GetTotal(), 8);
    EXPECT_EQ(rigs[2].logged, 0);
    EXPECT_EQ(rigs[2].GetTotal(), 3);
}

TEST_F(HandMadeBook, CurrencyCountsBackFromToday)
{
    struct Case
    {
        const char* today;
        // Days since the last jump up to today, or -1 if there is none, then the jumps within each
        // span. For 2007-06-01 the 3 are jumps 3, 6 and 2, at 150, 152 and 326 days back; jump 1
        // is 396 days back and falls out.
        int days, within30, within90, within365;
        const char* last;
    };
    const Case cases[] = {
        {"2007-12-30", 0, 1, 1, 3, "2007-12-30"},  // 2006-12-31 is 364 days back
        {"2008-01-29", 30, 1, 1, 1, "2007-12-30"}, // exactly 30 days still counts
        {"2008-01-30", 31, 0, 1, 1, "2007-12-30"},
        {"2007-06-01", 150, 0, 0, 3, "2007-01-02"}, // the later jump has not been made yet
        {"2006-01-01", -1, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        const CCurrency currency = Compute(c.today).GetCurrency();
        // Currency can also be computed without the full statistics, and both ways have to agree.
        const CCurrency alone = ComputeCurrency(book, Day(c.today));
        EXPECT_EQ(alone.daysSinceLastJump, currency.daysSinceLastJump);
        EXPECT_EQ(alone.within365, currency.within365);
        EXPECT_EQ(currency.daysSinceLastJump, c.days);
        EXPECT_EQ(currency.within30, c.within30);
        EXPECT_EQ(currency.within90, c.within90);
        EXPECT_EQ(currency.within365, c.within365);
        EXPECT_EQ(currency.HasLastJump(), c.last[0] != '\0');
        // An empty expected date must not reach Day(), which needs a full one.
        if (currency.HasLastJump()) {
            EXPECT_EQ(currency.lastJump, Day(c.last));
        }
    }
}

// The limit itself is still current: 75 days lapse a limit of 60 but not one of 75. A limit of
// zero or less switches the check off.
TEST(Currency, LapsesOnlyPastTheChosenDays)
{
    CCurrency currency;
    EXPECT_FALSE(IsCurrencyLapsed(currency, 30)); // no jump: nothing to warn of
    currency.daysSinceLastJump = 75;
    EXPECT_TRUE(IsCurrencyLapsed(currency, 60));
    EXPECT_FALSE(IsCurrencyLapsed(currency, 75));
    EXPECT_FALSE(IsCurrencyLapsed(currency, 0)); // off
    EXPECT_FALSE(IsCurrencyLapsed(currency, -5));
}

TEST(Statistics, EmptyBookHasNothing)
{
    platform::CFakePlatform fake;
    CLogbook book;
    const CStatistics statistics(book, COleDateTime(2008, 1, 1, 0, 0, 0));
    EXPECT_EQ(statistics.GetLogged().jumps, 0);
    EXPECT_TRUE(statistics.GetYears().empty());
    // Without a first jump there is no range to fill, so today alone must not produce a month.
    EXPECT_TRUE(statistics.GetMonths().empty());
    EXPECT_TRUE(statistics.GetPlaces().top.empty());
    EXPECT_FALSE(statistics.GetCurrency().HasLastJump());
}

// Generated books of every kind of jump, held against the log book's own running totals and its
// list of jumps.
class GeneratedBook : public ::testing::TestWithParam<std::uint32_t>
{
protected:
    platform::CFakePlatform fake;
};

TEST_P(GeneratedBook, AgreesWithTheLogbookTotals)
{
    CLogbook book;
    GeneratorOptions options;
    options.jumps = 3000;
    options.seed = GetParam();
    options.importPercent = 10;
    options.profilePoints = 20;
    GenerateLogbook(book, options);
    // Two jumps without a date, one of them Import.
    AddRows(book, {{3001, "", FallrateKind::Import, 3900, 1100, 52, u"Eloy", u"", u"", 1},
                   {3002, "", FallrateKind::Custom, 3000, 800, 0, u"", u"", u"", 0}});

    const CStatistics statistics(book, COleDateTime(2030, 1, 1, 0, 0, 0));
    std::int64_t jumps = 0, freefallTime = 0, freefallDistance = 0, canopyDistance = 0;
    for (const CYearTotals& year : statistics.GetYears()) {
        const CJumpTotals& totals = year.totals;
        int kinds = 0;
        for (int count : totals.kinds) {
            kinds += count;
        }
        // Each jump belongs to exactly one kind, so the counts per kind must add up to the jumps
        // of the year.
        EXPECT_EQ(kinds, totals.jumps) << year.year;
        jumps += totals.jumps;
        freefallTime += totals.freefallTime;
        freefallDistance += totals.freefallDistance;
        canopyDistance += totals.canopyDistance;
    }
    EXPECT_EQ(statistics.GetYears().back().year, 0);
    // Only the two rows added above lack a date, and they share the single entry for year 0 at the
    // end.
    EXPECT_EQ(statistics.GetYears().back().totals.jumps, 2);

    const std::size_t count = book.GetJumps().size();
    EXPECT_EQ(jumps, static_cast<std::int64_t>(count));
    EXPECT_EQ(freefallTime + book.GetSettings().GetPreviousDelay(), book.GetTotalFreefallTime());
    // The book shows its distances scaled up to the last jump number.
    const double scale = static_cast<double>(book.GetLastNumber()) / static_cast<double>(count);
    // Compared exactly, not within a tolerance, so the order of operations matters: the scale is
    // divided out first and then multiplied. Regrouping could change the last bit. A last number
    // of 200 with 100 jumps in the book would double the distances.
    EXPECT_EQ(static_cast<double>(freefallDistance) * scale, book.GetTotalFreefallDistance());
    EXPECT_EQ(static_cast<double>(canopyDistance) * scale, book.GetTotalCanopyDistance());

    int monthly = 0;
    for (const CMonthCount& month : statistics.GetMonths()) {
        monthly += month.jumps;
    }
    // The two undated jumps belong to no month.
    EXPECT_EQ(monthly, static_cast<int>(count) - 2);

    for (const CRanking* ranking : {&statistics.GetPlaces(), &statistics.GetAircraft(), &statistics.GetTypes()}) {
        // A jump falls into one of three groups: a name in the top list, a name beyond it, or no
        // name. Together they must cover the book.
        int ranked = ranking->otherJumps + ranking->unnamedJumps;
        for (const CRankedName& name : ranking->top) {
            ranked += name.jumps;
        }
        EXPECT_EQ(ranked, static_cast<int>(count));
    }

    // Every jump on a listed rig is counted on it.
    int onRigs = 0;
    for (const auto& jump : book.GetJumps()) {
        const CEquipmentRef& equipment = jump->GetEquipment();
        // Counted independently of the statistics. A jump whose rig number is not in the list is
        // skipped, just as the statistics give it to no rig.
        if (equipment.GetKind() == CEquipmentRef::Kind::Rig &&
            book.GetSettings().GetEquipments().FindRig(equipment.GetRigNumber()) != nullptr) {
            ++onRigs;
        }
    }
    int logged = 0;
    for (const CRigUsage& rig : statistics.GetRigs()) {
        logged += rig.logged;
        // Also holds for rigs without an inspection date, where the value is -1.
        EXPECT_LE(rig.sinceInspection, rig.logged);
    }
    EXPECT_EQ(logged, onRigs);
}

// Runs the test once for each seed, so the balances are checked on three different books.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedBook, ::testing::Values(1u, 7u, 2024u));

} // namespace
