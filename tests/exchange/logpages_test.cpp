/*
 * Checks how a log book is cut into printable pages: which jumps fall on a page, how the totals
 * run from page to page, and how a row's values are formatted as text. The fixture fills one book
 * with 20 jumps, and each test passes it to BuildLogPages with its own preferences and options.
 * The expected totals rest on the fixture's starting figures and on 61 seconds of freefall a jump,
 * so a change to either shifts them.
 */
#include "exchange/logpages.h"
#include "exchangetest.h"

#include <gtest/gtest.h>

namespace
{

using namespace exchangetest;

class LogPagesTest : public ExchangeTest
{
protected:
    LogPagesTest()
    {
        // 300 jumps and 15840 seconds are the totals from before jump 1, and the first page brings
        // them forward.
        book.SetPreferences(22.3, 300, 15840);
        book.SetProfile(false, COleDateTime(), false, 0, {u"A 1234", u"D-88"}, {u"Tandem"},
                        {u"Gold Wings", u"Star Crest"});
        AddRigs(book);
        // Jump n is dated April n and ends up in row n - 1 of an unrestricted log. Even jumps have
        // a time and odd ones none; jump 3 has a rig, jump 4 a note of two lines, jump 5 a
        // signature.
        for (int n = 1; n <= 20; ++n) {
            AddJump(book, n,
                    {.date = COleDateTime(2026, 4, n, 0, 0, 0),
                     .timeOfDay = n % 2 == 0 ? std::optional(TimeOfDay(9, 5)) : std::nullopt,
                     .exit = 4000,
                     .open = 1000,
                     .rigNumber = n == 3 ? 1 : 0,
                     .place = u"Gliwice",
                     .noteText = n == 4 ? u"first\r\nsecond" : u"",
                     .signer = n == 5 ? u"Anna Berg, D-123" : u"",
                     .signatureLines = n == 5 ? SignatureLines{{{1, 2}, {30, 40}}} : SignatureLines{}});
        }
    }

    CLogbook book;
};

TEST_F(LogPagesTest, EightJumpsAPageWithTheTotalsCarriedForward)
{
    const LogPages pages = BuildLogPages(book, MetricPreferences(), {.name = u"Jan Kowalski"});
    EXPECT_EQ(pages.name, u"Jan Kowalski");
    EXPECT_EQ(pages.licenses, u"A 1234, D-88");
    EXPECT_EQ(pages.ratings, u"Tandem");
    EXPECT_EQ(pages.awards, u"Gold Wings, Star Crest");
    EXPECT_EQ(pages.altitudeUnit, u"m");
    // The loop below indexes three pages, so a wrong count must end the test here.
    ASSERT_EQ(pages.pages.size(), 3u);

    // Each page starts from what the one before carried forward: 8 * 61 = 488 seconds, so page 2
    // begins with 308 jumps and 16328 seconds.
    const struct
    {
        int first, last, rows;
        LogPageTotals brought, page, carried;
    } expected[] = {
        {1, 8, 8, {300, 15840}, {8, 8 * 61}, {308, 15840 + 8 * 61}},
        {9, 16, 8, {308, 15840 + 8 * 61}, {8, 8 * 61}, {316, 15840 + 16 * 61}},
        {17, 20, 4, {316, 15840 + 16 * 61}, {4, 4 * 61}, {320, 15840 + 20 * 61}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const LogPage& page = pages.pages[i];
        EXPECT_EQ(page.firstNumber, expected[i].first);
        EXPECT_EQ(page.lastNumber, expected[i].last);
        EXPECT_EQ(static_cast<int>(page.rows.size()), expected[i].rows);
        EXPECT_EQ(page.broughtForward.jumps, expected[i].brought.jumps);
        EXPECT_EQ(page.broughtForward.freefallSeconds, expected[i].brought.freefallSeconds);
        EXPECT_EQ(page.thisPage.jumps, expected[i].page.jumps);
        EXPECT_EQ(page.thisPage.freefallSeconds, expected[i].page.freefallSeconds);
        EXPECT_EQ(page.carriedForward.jumps, expected[i].carried.jumps);
        EXPECT_EQ(page.carriedForward.freefallSeconds, expected[i].carried.freefallSeconds);
    }
    // The last page carries forward what the home screen shows.
    EXPECT_EQ(pages.pages.back().carriedForward.freefallSeconds, book.GetTotalFreefallTime());
}

TEST_F(LogPagesTest, RowsInDisplayUnitsWithTheirSignature)
{
    const LogPages pages = BuildLogPages(book, ImperialPreferences(), {});
    EXPECT_EQ(pages.altitudeUnit, u"ft");
    const std::vector<LogPageRow>& rows = pages.pages[0].rows;
    EXPECT_EQ(rows[1].date, u"04/02/2026");
    EXPECT_EQ(rows[1].time, u"09:05"); // zero-padded, as 10:30 beside it
    EXPECT_EQ(rows[0].time, u"");
    // 4000 m is 13123.4 ft and 1000 m is 3280.8 ft, both rounded to whole feet.
    EXPECT_EQ(rows[0].exit, u"13,123");
    EXPECT_EQ(rows[0].open, u"3,281");
    EXPECT_EQ(rows[0].delay, u"61 s");
    EXPECT_EQ(rows[2].equipment, u"[1] Javelin, Sabre2 150, PD 143");
    EXPECT_EQ(rows[3].note, u"first\r\nsecond");
    EXPECT_TRUE(rows[4].isSigned);
    EXPECT_EQ(rows[4].signer, u"Anna Berg, D-123");
    EXPECT_EQ(rows[4].ink, (SignatureLines{{{1, 2}, {30, 40}}}));
    EXPECT_FALSE(rows[3].isSigned);
}

TEST_F(LogPagesTest, ARangeBringsForwardTheJumpsBeforeIt)
{
    // Jumps 1 to 4 lie before the range but still count: 300 + 4 = 304. The ten jumps in it fill
    // one page with 5 to 12 and leave 13 and 14 for the second.
    const LogPages pages = BuildLogPages(book, MetricPreferences(), {.range = CJumpRange::Numbers(5, 14)});
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages[0].firstNumber, 5);
    EXPECT_EQ(pages.pages[0].broughtForward.jumps, 304);
    EXPECT_EQ(pages.pages[0].broughtForward.freefallSeconds, 15840 + 4 * 61);
    EXPECT_EQ(pages.pages[1].firstNumber, 13);
    EXPECT_EQ(pages.pages[1].lastNumber, 14);
    EXPECT_EQ(pages.pages[1].carriedForward.jumps, 314);

    // A range without jumps gives no page at all, not a blank one.
    EXPECT_TRUE(BuildLogPages(book, MetricPreferences(), {.range = CJumpRange::Numbers(50, 60)}).pages.empty());
    EXPECT_EQ(BuildLogPages(book, MetricPreferences(), {.jumpsPerPage = 5}).pages.size(), 4u);
}

} // namespace
