#include "exchange/csvexport.h"
#include "exchange/logpages.h"
#include "exchangetest.h"

#include <climits>
#include <clocale>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace exchangetest;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text left after the last CRLF would not be in the result, so it is reported here.
    EXPECT_EQ(start, text.size()) << "the last row ends with CRLF";
    return lines;
}

class CsvExport : public ExchangeTest
{
protected:
    CsvExport()
    {
        AddRigs(book);
        AddJump(book, 7,
                {.date = kDay,
                 .timeOfDay = TimeOfDay(14, 30),
                 .exit = 4000,
                 .open = 1000,
                 .windDirection = 270,
                 .windSpeed = 5.0,
                 .rigNumber = 1,
                 .place = u"Zell, am See",
                 .aircraft = u"Pilatus PC-6",
                 .type = u"Belly",
                 .landing = u"Stand-up",
                 .noteText = u"Good exit.\r\nSaid \"wow\".",
                 .signer = u"Anna Berg, D-123",
                 .signatureLines = {{{1, 2}, {3, 4}}}},
                120);
        AddJump(book, 8,
                {.date = COleDateTime(2026, 4, 13, 0, 0, 0),
                 .kind = FallrateKind::Manual,
                 .exit = 3000,
                 .open = 900,
                 .ffTime = 41,
                 .vMax = 55.23,
                 .vAvg = 50.0,
                 .equipmentDescription = u"Borrowed Sabre 170",
                 .malfunction = u"Line twist",
                 .place = u"\u0141\u00f3d\u017a",
                 .size = 3,
                 .points = 12,
                 .team = u"=SUM(A1)"},
                -210);
        CImportRow row;
        row.values = {.date = COleDateTime(2026, 4, 14, 0, 0, 0),
                      .timeOfDay = TimeOfDay(9, 5),
                      .kind = FallrateKind::Import,
                      .exit = 4012,
                      .open = 987,
                      .ffTime = 58,
                      .vMax = 61.5,
                      .vAvg = 52.25};
        row.cpTime = 241;
        std::unique_ptr<CJump> imported = MakeJump(row, 9);
        imported->SetNote(u"<p style=\"margin: 0\"><b>Exit</b> at 4000 m</p><p style=\"margin: 0\">N&ouml;? &amp; "
                          u"&#x263A;</p>");
        book.AddJump(std::move(imported));
    }

    CLogbook book;
};

TEST_F(CsvExport, MetricTable)
{
    const std::vector<std::string> lines = Lines(ExportCsv(book, MetricPreferences(1), {}));
    ASSERT_EQ(lines.size(), 6u); // two notes of two lines
    EXPECT_EQ(lines[0], "Number,Date,Time,UTC Offset,Place,Aircraft,Type,Exit [m],Open [m],Freefall [s],Canopy [s],"
                        "Fallrate,Max Speed [km/h],Avg Speed [km/h],Landing,Landing Size,Points,Team,Malfunction,"
                        "Equipment,Note,Signed,Signer,Wind Direction,Wind Speed [kn]");
    EXPECT_EQ(lines[1], "7,2026-04-12,14:30,+02:00,\"Zell, am See\",Pilatus PC-6,Belly,4000,1000,61,,Standard,,,"
                        "Stand-up,,,,,\"[1] Javelin, Sabre2 150, PD 143\",\"Good exit.");
    EXPECT_EQ(lines[2], "Said \"\"wow\"\".\",Yes,\"Anna Berg, D-123\",270,10");
    EXPECT_EQ(lines[3], "8,2026-04-13,,-03:30,\xC5\x81\xC3\xB3\x64\xC5\xBA,,,3000,900,41,,Manual,199,180,,3,12,"
                        "=SUM(A1),Line twist,Borrowed Sabre 170,,No,,,");
}

TEST_F(CsvExport, ImperialUnitsInTheHeaderAndTheValues)
{
    const std::string text = ExportCsv(book, ImperialPreferences(0), {});
    const std::vector<std::string> lines = Lines(text);
    EXPECT_NE(lines[0].find(",Exit [ft],Open [ft],"), std::string::npos);
    EXPECT_NE(lines[0].find(",Max Speed [ft/s],Avg Speed [ft/s],"), std::string::npos);
    EXPECT_NE(lines[0].find(",Wind Speed [mph]"), std::string::npos);
    // 4000 m and 1000 m in whole feet; 5 m/s of wind in whole mph, as the editor shows it.
    EXPECT_NE(lines[1].find(",13123,3281,61,"), std::string::npos);
    EXPECT_EQ(lines[2].substr(lines[2].rfind(",270,")), ",270,11");
}

TEST(CsvExportSpeeds, AsTheJumpEditorShowsThem)
{
    struct Case
    {
        const char* name;
        CPreferences preferences;
        double vMax;      // m/s
        double windSpeed; // m/s
        std::string speedText;
        std::string windText;
    };
    const Case cases[] = {
        {"km/h and knots", MetricPreferences(1), 26.3461, 3.5761, "95", "7"}, // 94.846 km/h, 6.95 kn
        {"m/s", MetricPreferences(0), 61.5, 5.0, "62", "10"},                 // halves round up
        {"ft/s and mph", ImperialPreferences(0), 55.23, 5.0, "181", "11"},    // 181.2 ft/s, 11.18 mph
        {"mph", ImperialPreferences(1), 40.0, 5.0, "89", "11"},               // 89.48 mph
        // A light wind that whole units would write as no wind: its tenth, so it stays a wind.
        {"light wind", MetricPreferences(0), 50.0, 0.2, "50", "0.4"}, // 0.39 kn
        {"faint wind", MetricPreferences(0), 50.0, 0.01, "50", "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogbook book;
        AddJump(book, 1,
                {.date = kDay,
                 .kind = FallrateKind::Manual,
                 .exit = 4000,
                 .open = 1000,
                 .ffTime = 60,
                 .vMax = c.vMax,
                 .windDirection = 250,
                 .windSpeed = c.windSpeed});
        const std::vector<std::string> lines = Lines(ExportCsv(book, c.preferences, {}));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find(",Manual," + c.speedText + ","), std::string::npos) << lines[1];
        EXPECT_EQ(lines[1].substr(lines[1].rfind(",250,")), ",250," + c.windText);
    }
}

TEST(CsvExportExtremes, TheLargestStoredAltitudeIsExportedInFeetWhole)
{
    // 2,147,483,647 m is 7,045,550,023 ft: beyond an int, and never a negative altitude.
    CLogbook book;
    AddJump(book, 1, {.date = kDay, .exit = INT_MAX, .open = 1000});
    const std::vector<std::string> lines = Lines(ExportCsv(book, ImperialPreferences(0), {}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(",7045550023,3281,"), std::string::npos) << lines[1];
    const LogPages pages = BuildLogPages(book, ImperialPreferences(0), {});
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(pages.pages[0].rows[0].exit, u"7045550023");
}

TEST_F(CsvExport, ImportedJumpKeepsItsMeasuredValuesAndAFormattedNoteAsText)
{
    const std::vector<std::string> lines = Lines(ExportCsv(book, MetricPreferences(0), {}));
    ASSERT_EQ(lines.size(), 6u); // the formatted note spans two lines
    EXPECT_EQ(lines[4], "9,2026-04-14,09:05,+00:00,,,,4012,987,58,241,Import,62,52,,,,,,,\"Exit at 4000 m");
    EXPECT_EQ(lines[5], "N&ouml;? & \xE2\x98\xBA\",No,,,");
}

TEST_F(CsvExport, NumbersCarryAPointWhateverTheProcessLocale)
{
    // The window toolkit switches the C library to the user's locale, whose decimal may be ','.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    const std::string text = ExportCsv(book, MetricPreferences(1), {});
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_NE(text.find(",Manual,199,180,"), std::string::npos) << text;
    EXPECT_NE(text.find(",270,10\r\n"), std::string::npos);
}

TEST_F(CsvExport, ForExcel)
{
    const std::string text = ExportCsv(book, MetricPreferences(), {.forExcel = true});
    // The byte order mark takes three bytes. The export without the option must not contain it.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ExportCsv(book, MetricPreferences(), {}).find("\xEF\xBB\xBF"), std::string::npos);
    // A text Excel would run as a formula stays a text.
    EXPECT_NE(text.find(",'=SUM(A1),"), std::string::npos);
    EXPECT_EQ(text.find(",=SUM(A1),"), std::string::npos);
    // Offsets and numbers are not texts and stay as they are.
    EXPECT_NE(text.find(",-03:30,"), std::string::npos);
}

TEST_F(CsvExport, Ranges)
{
    // Returns the numbers of the exported jumps. The header is skipped, and a line counts only if
    // it starts with 7, 8 or 9 and a comma, which leaves out the second lines of notes.
    auto numbers = [&](const CJumpRange& range) {
        std::vector<std::string> first;
        const std::vector<std::string> lines = Lines(ExportCsv(book, MetricPreferences(), {.range = range}));
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].empty() && lines[i][0] >= '7' && lines[i][0] <= '9' && lines[i][1] == ',') {
                first.push_back(lines[i].substr(0, 1));
            }
        }
        return first;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(numbers({}), (V{"7", "8", "9"}));
    // Both ends of a range are included, and nullopt leaves that end open.
    EXPECT_EQ(numbers(CJumpRange::Numbers(8, std::nullopt)), (V{"8", "9"}));
    EXPECT_EQ(numbers(CJumpRange::Numbers(std::nullopt, 7)), (V{"7"}));
    EXPECT_EQ(numbers(CJumpRange::Numbers(10, 20)), V{});
    EXPECT_EQ(numbers(CJumpRange::Dates(COleDateTime(2026, 4, 13, 0, 0, 0), COleDateTime(2026, 4, 13, 23, 0, 0))),
              (V{"8"}));
    // The end is midnight at the start of 12 April, yet jump 7 at 14:30 is inside: dates are
    // compared by day, not by time.
    EXPECT_EQ(numbers(CJumpRange::Dates(std::nullopt, COleDateTime(2026, 4, 12, 0, 0, 0))), (V{"7"}));
}

} // namespace
