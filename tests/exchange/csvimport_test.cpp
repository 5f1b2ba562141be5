#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "exchange/jumptext.h"
#include "exchangetest.h"
#include "generator.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace exchangetest;
using platform::Utf16ToUtf8;

struct CsvPlannedJump
{
    int line = 0;
    int fileNumber = 0;
    bool renumbered = false;
    std::unique_ptr<CJump> jump;
};

struct CsvRefusedRow
{
    int line = 0;
    std::u16string reason;
};

struct CsvSkippedRow
{
    int line = 0;
    int number = 0;
    std::u16string reason;
};

// A review with its plan sorted as the jumper sees it: the jumps to add (made as they would be
// added), the rows skipped and the rows refused, each in file order.
struct SeenReview : CsvImportReview
{
    SeenReview() = default;
    explicit SeenReview(CsvImportReview review) : CsvImportReview(std::move(review))
    {
        for (const CImportRow& row : plan.rows) {
            switch (row.state) {
            case ImportRowState::Add:
                jumps.push_back({row.line, row.values.number, row.renumbered, MakeJump(row, row.number)});
                break;
            case ImportRowState::Skipped:
                skipped.push_back({row.line, row.values.number, row.reason});
                break;
            case ImportRowState::Refused:
                refused.push_back({row.line, row.reason});
                break;
            }
        }
    }

    std::vector<CsvPlannedJump> jumps;
    std::vector<CsvSkippedRow> skipped;
    std::vector<CsvRefusedRow> refused;
};

class CsvImport : public ExchangeTest
{
protected:
    // Reads the text and reviews it against the book; the read must succeed.
    SeenReview Review(const std::string& csv, const CsvImportAnswers& answers = {})
    {
        std::u16string message;
        EXPECT_TRUE(import.Read(csv, message)) << Utf16ToUtf8(message);
        return SeenReview(import.Review(book, answers));
    }

    static std::vector<int> Numbers(const SeenReview& review)
    {
        std::vector<int> numbers;
        for (const CsvPlannedJump& planned : review.jumps) {
            numbers.push_back(planned.jump->GetNumber());
        }
        return numbers;
    }

    static std::u16string Note(const CJump& jump)
    {
        std::u16string text;
        EXPECT_TRUE(jump.GetNoteText(text));
        return text;
    }

    CLogbook book;
    CCsvImport import;
};

TEST_F(CsvImport, FilesThatHoldNoTableAreRefusedWithAMessage)
{
    // The numbers run from 2 to 99999, then 1, and repeat. The file is ten times over the limit of
    // 100,000 rows named in the message.
    std::string tooMany = "Number,Date\r\n";
    for (int i = 1; i <= 1000000; ++i) {
        tooMany += std::to_string(i % 99999 + 1) + ",2026-04-12\r\n";
    }
    // Each case pairs a file with the exact message for the user. The file without a header starts
    // with a data row, and the broken header is a quote that does not close, which gives the same
    // message.
    const struct
    {
        const char* name;
        std::string bytes;
        std::u16string message;
    } cases[] = {
        {"binary", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10), LoadString(strings::CsvBinary)},
        {"empty", "", LoadString(strings::CsvEmpty)},
        {"blank lines", "\r\n  \r\n", LoadString(strings::CsvEmpty)},
        {"no header", "1,2026-04-12,Gliwice,4000\r\n2,2026-04-13,Gliwice,4000\r\n", LoadString(strings::CsvNoHeader)},
        {"broken header", "\"Number,Date\r\n", LoadString(strings::CsvNoHeader)},
        {"a million rows", tooMany, FormatString(strings::CsvTooManyRows, u"100,000")},
    };
    for (const auto& c : cases) {
        // A new reader for each case: headers left from an earlier file would hide whether a
        // failed Read keeps any.
        CCsvImport reader;
        std::u16string message;
        EXPECT_FALSE(reader.Read(c.bytes, message)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_TRUE(reader.GetHeaders().empty()) << c.name;
        EXPECT_EQ(reader.GetRowCount(), 0) << c.name;
    }
}

TEST_F(CsvImport, EveryUnreadableRowIsRefusedWithItsLineAndReason)
{
    const std::string huge(10 * 1024 * 1024, 'n');
    const std::string csv = "Number,Date,Time,Exit [m],Open [m],Fallrate,Unit,Note\r\n" // line 1
                            "1,2026-04-12,10:00,4000,1000,,,\"two\r\nlines\"\r\n"       // 2-3
                            "2,2026-02-30,,4000,1000,,,\r\n"                            // 4
                            "3,,,4000,1000,,,\r\n"                                      // 5
                            "0,2026-04-12,,4000,1000,,,\r\n"                            // 6
                            "x4,2026-04-12,,4000,1000,,,\r\n"                           // 7
                            "5,2026-04-12,,1000,4000,,,\r\n"                            // 8
                            "6,2026-04-12,,4000,1000,Belly,,\r\n"                       // 9
                            "7,2026-04-12,25:00,4000,1000,,,\r\n"                       // 10
                            "8,2026-04-12,,40000,1000,,,\r\n"                           // 11
                            "9,2026-04-12,,4000,1000,,furlong,\r\n"                     // 12
                            "10,2026-04-12,,4k,1000,,,\r\n"                             // 13
                            "11,2026-04-12,,4000,1000,,,\"abc\"def\r\n"                 // 14
                            "12,2026-04-12,,4000,1000,,,\"" +
                            huge +
                            "\"\r\n"                                        // 15
                            "13,2026-04-12,,4000,1000,,,\"never closed\r\n" // 16
                            "14,2026-04-12,,4000,1000,,,last\r\n";          // 17
    const SeenReview review = Review(csv);
    ASSERT_TRUE(review.IsComplete());
    EXPECT_EQ(Numbers(review), (std::vector<int>{1, 14}));

    const std::vector<CsvRefusedRow> expected = {
        {4, FormatString(strings::CsvBadDate, u"2026-02-30")},
        {5, LoadString(strings::CsvNoDate)},
        {6, FormatString(strings::CsvBadNumber, u"0")},
        {7, FormatString(strings::CsvBadNumber, u"x4")},
        {8, LoadString(strings::CsvOpenAboveExit)},
        {9, FormatString(strings::CsvBadFallrate, u"Belly")},
        {10, FormatString(strings::CsvBadTime, u"25:00")},
        {11, FormatString(strings::CsvOutOfRange, u"Exit [m]", u"40000")},
        {12, FormatString(strings::CsvBadUnit, u"furlong")},
        {13, FormatString(strings::CsvBadValue, u"Exit [m]", u"4k")},
        {14, LoadString(strings::CsvTextAfterQuote)},
        {15, FormatString(strings::CsvFieldTooLong, u"1,048,576")},
        {16, LoadString(strings::CsvUnclosedQuote)},
    };
    ASSERT_EQ(review.refused.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(review.refused[i].line, expected[i].line) << i;
        EXPECT_EQ(review.refused[i].reason, expected[i].reason) << "line " << expected[i].line;
    }
    EXPECT_EQ(Note(*review.jumps[0].jump), u"two\r\nlines");
}

TEST_F(CsvImport, AltitudesWithoutAUnitAskOnce)
{
    const std::string csv = "Jump #,Date,Exit altitude,Deployment\r\n1,2026-04-12,13000,3000\r\n2,2026-04-13,,\r\n";
    SeenReview review = Review(csv);
    EXPECT_TRUE(review.needsUnits);
    EXPECT_FALSE(review.IsComplete());
    EXPECT_TRUE(review.jumps.empty()) << "nothing is read in a unit that was guessed";

    review = Review(csv, {.units = CsvUnit::Feet});
    ASSERT_TRUE(review.IsComplete());
    ASSERT_EQ(review.jumps.size(), 2u);
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetExit(), 3962); // 13000 ft
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetOpen(), 914);

    review = Review(csv, {.units = CsvUnit::Metres});
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetExit(), 13000);
}

TEST_F(CsvImport, UnitsFromTheHeaderOrAUnitColumnNeedNoAnswer)
{
    SeenReview review = Review("No.,Date,Exit (ft),Open [m]\r\n1,12.4.2026,\"13,000\",1000\r\n");
    ASSERT_TRUE(review.IsComplete());
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetExit(), 3962);
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetOpen(), 1000);

    review = Review("Nr;Date;Exit;Open;Units\r\n1;2026-04-12;13000;3000;ft\r\n2;2026-04-13;4000;1000;m\r\n");
    ASSERT_TRUE(review.IsComplete());
    ASSERT_EQ(review.jumps.size(), 2u);
    EXPECT_EQ(review.jumps[0].jump->GetFallrate().GetExit(), 3962);
    EXPECT_EQ(review.jumps[1].jump->GetFallrate().GetExit(), 4000);

    // A row without its unit waits for the answer like a file without a unit column.
    review = Review("Nr;Date;Exit;Units\r\n1;2026-04-12;13000;ft\r\n2;2026-04-13;4000;\r\n");
    EXPECT_TRUE(review.needsUnits);
}

TEST_F(CsvImport, DateOrderIsAskedWhenNoDateTellsIt)
{
    const std::string ambiguous = "Jump,Date,Place\r\n1,4/5/2026,A\r\n2,6/7/2026,B\r\n";
    SeenReview review = Review(ambiguous);
    EXPECT_TRUE(review.needsDateOrder);
    EXPECT_TRUE(review.jumps.empty());

    review = Review(ambiguous, {.dateOrder = DateOrder::DayFirst});
    ASSERT_EQ(review.jumps.size(), 2u);
    EXPECT_EQ(review.jumps[0].jump->GetDate(), COleDateTime(2026, 5, 4, 0, 0, 0));
    review = Review(ambiguous, {.dateOrder = DateOrder::MonthFirst});
    EXPECT_EQ(review.jumps[0].jump->GetDate(), COleDateTime(2026, 4, 5, 0, 0, 0));

    // One date of the file settles it, and the review says which line.
    review = Review("Jump,Date\r\n1,4/5/2026\r\n2,13/5/2026\r\n");
    EXPECT_FALSE(review.needsDateOrder);
    EXPECT_EQ(review.dateOrderFound, DateOrder::DayFirst);
    EXPECT_EQ(review.dateOrderLine, 3);
    EXPECT_EQ(review.jumps[0].jump->GetDate(), COleDateTime(2026, 5, 4, 0, 0, 0));

    // Dates that contradict each other are asked about, and the rows that do not fit the answer refused.
    const std::string mixed = "Jump,Date\r\n1,13/5/2026\r\n2,5/13/2026\r\n3,1/2/2026\r\n";
    review = Review(mixed);
    EXPECT_TRUE(review.needsDateOrder);
    review = Review(mixed, {.dateOrder = DateOrder::MonthFirst});
    EXPECT_EQ(Numbers(review), (std::vector<int>{2, 3}));
    ASSERT_EQ(review.refused.size(), 1u);
    EXPECT_EQ(review.refused[0].line, 2);
    EXPECT_EQ(review.refused[0].reason, FormatString(strings::CsvBadDate, u"13/5/2026"));
}

TEST_F(CsvImport, ColumnsThatMatchNothingAreKeptInTheNoteUntilTheUserDecides)
{
    const std::string csv = "Jump,Date,Jumpmaster,Date,Place,Notes\r\n1,2026-04-12,Tom,2026-01-01,Eloy,Hop\r\n"
                            "2,2026-04-13,,2026-01-02,Eloy,\r\n";
    SeenReview review = Review(csv);
    EXPECT_EQ(review.undecided, (std::vector<int>{2, 3}));
    EXPECT_TRUE(review.IsComplete()) << "nothing of a migrated log blocks it";
    EXPECT_TRUE(review.headers[2].inNote);
    EXPECT_TRUE(review.headers[3].inNote);
    EXPECT_FALSE(review.headers[1].inNote);
    EXPECT_TRUE(review.headers[3].taken);
    EXPECT_EQ(review.headers[3].column, CsvColumn::Date);
    ASSERT_EQ(review.jumps.size(), 2u);
    EXPECT_EQ(review.jumps[0].jump->GetDate(), COleDateTime(2026, 4, 12, 0, 0, 0));
    // Under the jump's own note, header by header; an empty cell adds no line.
    EXPECT_EQ(Note(*review.jumps[0].jump), u"Hop\r\nJumpmaster: Tom\r\nDate: 2026-01-01");
    EXPECT_EQ(Note(*review.jumps[1].jump), u"Date: 2026-01-02");

    // A damaged header's control characters stay out of every note, or the book's own export would
    // no longer read as text.
    review = Review("Jump,Date,Place,Jump\x01\x18master\r\n1,2026-04-12," + std::string(300, 'E') + ",T\x02om\r\n");
    ASSERT_EQ(review.jumps.size(), 1u);
    EXPECT_EQ(Note(*review.jumps[0].jump), u"Jumpmaster: Tom");

    // Kept in the note by choice, even a column that names one of ours.
    review = Review(csv, {.keptInNote = {4}});
    ASSERT_EQ(review.jumps.size(), 2u);
    EXPECT_EQ(review.jumps[0].jump->GetPlace(), u"");
    EXPECT_EQ(Note(*review.jumps[0].jump), u"Hop\r\nJumpmaster: Tom\r\nDate: 2026-01-01\r\nPlace: Eloy");

    CsvImportAnswers answers;
    answers.assignments[2] = CsvColumn::Signer;
    answers.assignments[3] = std::nullopt;
    review = Review(csv, answers);
    EXPECT_TRUE(review.IsComplete());
    EXPECT_EQ(Note(*review.jumps[0].jump), u"Hop\r\n" + FormatString(strings::CsvSignedBy, u"Tom"));
    EXPECT_EQ(review.jumps[0].jump->GetPlace(), u"Eloy");

    // The user may read a matched column as something else, and the date column as another one.
    answers.assignments[1] = std::nullopt;
    answers.assignments[3] = CsvColumn::Date;
    review = Review(csv, answers);
    EXPECT_EQ(review.jumps[0].jump->GetDate(), COleDateTime(2026, 1, 1, 0, 0, 0));

    answers.assignments[3] = std::nullopt;
    review = Review(csv, answers);
    EXPECT_FALSE(review.hasDateColumn);
    EXPECT_FALSE(review.IsComplete());
    ASSERT_EQ(review.refused.size(), 2u);
    EXPECT_EQ(review.refused[0].reason, LoadString(strings::CsvNoDateColumn));
}

TEST_F(CsvImport, NumbersInTheBookAreSkippedOrAddedAfterTheLast)
{
    AddJump(book, 5);
    const std::string csv = "Number,Date\r\n5,2026-04-12\r\n6,2026-04-12\r\n,2026-04-13\r\n6,2026-04-14\r\n";
    SeenReview review = Review(csv);
    EXPECT_EQ(Numbers(review), (std::vector<int>{6, 7}));
    ASSERT_EQ(review.skipped.size(), 2u);
    EXPECT_EQ(review.skipped[0].line, 2);
    EXPECT_EQ(review.skipped[0].number, 5);
    EXPECT_EQ(review.skipped[1].line, 5);
    EXPECT_FALSE(review.jumps[1].renumbered) << "a row without a number was never numbered";

    review = Review(csv, {.duplicates = ImportNumbers::AfterLast});
    EXPECT_EQ(Numbers(review), (std::vector<int>{7, 6, 8, 9}));
    EXPECT_TRUE(review.jumps[0].renumbered);
    EXPECT_EQ(review.jumps[0].fileNumber, 5);
    EXPECT_TRUE(review.skipped.empty());
}

TEST_F(CsvImport, ARowOfAJumpTheBookHoldsIsSkippedWhateverItsNumber)
{
    // A recording's jump, to the second.
    AddJump(book, 7,
            {.date = COleDateTime(2026, 4, 12, 0, 0, 0),
             .timeOfDay = COleDateTime(1899, 12, 30, 10, 2, 32),
             .exit = 4000,
             .open = 1000},
            120);
    const SeenReview review = Review("Date,Time,UTC Offset,Exit [m]\r\n"
                                     "2026-04-12,10:02,+02:00,4030\r\n" // its minute, 30 m apart
                                     "2026-04-12,10:02,+02:00,4040\r\n" // another jump on the minute
                                     "2026-04-12,08:02,+00:00,3990\r\n" // the same instant in UTC
                                     "2026-04-12,10:03,+02:00,4000\r\n" // the next minute
                                     "2026-04-12,,+02:00,4000\r\n");    // no time at all
    EXPECT_EQ(Numbers(review), (std::vector<int>{8, 9, 10}));
    ASSERT_EQ(review.skipped.size(), 2u);
    EXPECT_EQ(review.skipped[0].line, 2);
    EXPECT_EQ(review.skipped[0].reason, FormatString(strings::ImportInBookAs, u"7"));
    EXPECT_EQ(review.skipped[1].line, 4);
    EXPECT_EQ(review.plan.Count(ImportSkip::SameJump), 2u);
}

TEST_F(CsvImport, FallrateKindComesFromTheFileOrItsFreefallTime)
{
    const std::string csv = "Number,Date,Exit [m],Open [m],Freefall,Canopy [s],Fallrate,Max Speed [m/s],Avg Speed "
                            "[m/s]\r\n"
                            "1,2026-04-12,4000,1000,,,,,\r\n"
                            "2,2026-04-12,4000,1000,1:05,,,55.5,50\r\n"
                            "3,2026-04-12,4000,1000,99,,vertical,,\r\n"
                            "4,2026-04-12,4012,987,58,241,Import,61.5,52.25\r\n"
                            "5,2026-04-12,4000,1000,61,,Standard,,\r\n";
    const SeenReview review = Review(csv);
    ASSERT_EQ(review.jumps.size(), 5u);
    const CLogSettings& settings = book.GetSettings();
    const CJumpFallrate& standard = review.jumps[0].jump->GetFallrate();
    EXPECT_EQ(standard.GetKind(), FallrateKind::Standard);
    EXPECT_EQ(review.jumps[0].jump->GetFreefallTime(settings), 61);

    const CJumpFallrate& manual = review.jumps[1].jump->GetFallrate();
    EXPECT_EQ(manual.GetKind(), FallrateKind::Manual);
    EXPECT_EQ(manual.GetFfTime(), 65);
    EXPECT_DOUBLE_EQ(manual.GetVMax(), 55.5);

    EXPECT_EQ(review.jumps[2].jump->GetFallrate().GetKind(), FallrateKind::Vertical);
    EXPECT_EQ(review.jumps[2].jump->GetFallrate().GetFfTime(), 0) << "a preset computes its time";

    const CJumpFallrate& imported = review.jumps[3].jump->GetFallrate();
    EXPECT_EQ(imported.GetKind(), FallrateKind::Import);
    EXPECT_EQ(imported.GetExit(), 4012);
    EXPECT_EQ(imported.GetOpen(), 987);
    EXPECT_EQ(imported.GetFfTime(), 58);
    EXPECT_EQ(imported.GetCpTime(), 241);
    EXPECT_DOUBLE_EQ(imported.GetVAvg(), 52.25);
    EXPECT_EQ(review.jumps[4].jump->GetFallrate().GetKind(), FallrateKind::Standard);
}

TEST_F(CsvImport, SignedJumpsComeBackUnsignedWithTheSignerInTheNote)
{
    const std::string csv = "Number,Date,Note,Signed,Signer\r\n"
                            "1,2026-04-12,\"Good exit.\r\nStable.\",Yes,\"Anna Berg, D-123\"\r\n"
                            "2,2026-04-12,,yes,\r\n"
                            "3,2026-04-12,Solo,No,\r\n"
                            "4,2026-04-12,,perhaps,\r\n";
    const SeenReview review = Review(csv);
    ASSERT_EQ(review.jumps.size(), 3u);
    EXPECT_EQ(review.signedCount, 2);
    for (const CsvPlannedJump& planned : review.jumps) {
        EXPECT_FALSE(planned.jump->IsSigned());
    }
    EXPECT_EQ(Note(*review.jumps[0].jump),
              u"Good exit.\r\nStable.\r\n" + FormatString(strings::CsvSignedBy, u"Anna Berg, D-123"));
    EXPECT_EQ(Note(*review.jumps[1].jump), LoadString(strings::CsvSignedNoName));
    EXPECT_EQ(Note(*review.jumps[2].jump), u"Solo");
    ASSERT_EQ(review.refused.size(), 1u);
    EXPECT_EQ(review.refused[0].reason, FormatString(strings::CsvBadValue, u"Signed", u"perhaps"));
}

TEST_F(CsvImport, EquipmentFindsTheRigOfTheBook)
{
    AddRigs(book);
    const std::string csv = "Number,Date,Rig\r\n"
                            "1,2026-04-12,\"[1] Javelin, Sabre2 150, PD 143\"\r\n"
                            "2,2026-04-12,\"Vector, Stiletto 135\"\r\n"
                            "3,2026-04-12,\"[7] Mirage, Katana 120\"\r\n"
                            "4,2026-04-12,Borrowed Sabre 170\r\n";
    const SeenReview review = Review(csv);
    ASSERT_EQ(review.jumps.size(), 4u);
    EXPECT_EQ(review.jumps[0].jump->GetEquipment().GetRigNumber(), 1);
    EXPECT_EQ(review.jumps[1].jump->GetEquipment().GetRigNumber(), 2);
    // A rig this book does not know keeps its text, without a number pointing at another rig.
    EXPECT_EQ(review.jumps[2].jump->GetEquipment().GetKind(), CEquipmentRef::Kind::Description);
    EXPECT_EQ(review.jumps[2].jump->GetEquipment().GetDescription(), u"Mirage, Katana 120");
    EXPECT_EQ(review.jumps[3].jump->GetEquipment().GetDescription(), u"Borrowed Sabre 170");
}

TEST_F(CsvImport, SpreadsheetsOfOtherCountries)
{
    // Semicolons and decimal commas, a tab-separated export, dates with dots, times with AM/PM.
    CsvImportAnswers answers;
    answers.assignments[1] = std::nullopt;
    SeenReview review =
        Review("Nr;Datum;Date;Exit [m];Max Speed [km/h];Wind Speed [kn]\r\n1;x;5.10.2008;4.000;198,8;9,7\r\n", answers);
    ASSERT_EQ(review.jumps.size(), 1u);
    const CJump& jump = *review.jumps[0].jump;
    EXPECT_EQ(jump.GetDate(), COleDateTime(2008, 10, 5, 0, 0, 0));
    EXPECT_EQ(jump.GetFallrate().GetExit(), 4000);
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Standard);
    EXPECT_NEAR(jump.GetWind().GetSpeed(), 9.7 * 0.5144472222222222, 1e-12);

    review = Review("Jump\tDate\tTime\tUTC Offset\tDZ\r\n3\t4/13/2026\t2:30 PM\tUTC-5\tEloy\r\n");
    ASSERT_EQ(review.jumps.size(), 1u);
    EXPECT_EQ(review.jumps[0].jump->GetDateTime().GetValue(), COleDateTime(2026, 4, 13, 14, 30, 0));
    EXPECT_EQ(review.jumps[0].jump->GetDateTime().GetOffset(), -300);
    EXPECT_EQ(review.jumps[0].jump->GetPlace(), u"Eloy");
    EXPECT_EQ(import.GetSeparator(), '\t');
}

TEST_F(CsvImport, RowsWithoutAnOffsetTakeTheOneOfTheirOwnDateAndTime)
{
    // Imported in January in Central Europe: a July jump was made in summer time all the same.
    fake.clock.offsetMinutes = 60;
    fake.timeZone.standardMinutes = 60;
    fake.timeZone.europeanSummerTime = true;
    const SeenReview review = Review("Number,Date,Time\r\n1,2026-07-12,10:00\r\n2,2026-01-12,10:00\r\n"
                                     "3,2026-07-12,\r\n"
                                     // The hour after the change to summer time, and the last before it.
                                     "4,2026-03-29,03:30\r\n5,2026-03-29,01:59\r\n"
                                     // The hour that comes twice at the change back is read as standard time.
                                     "6,2026-10-25,02:30\r\n7,2026-10-25,03:00\r\n");
    ASSERT_EQ(review.jumps.size(), 7u);
    const int offsets[] = {120, 60, 120, 120, 60, 60, 60};
    for (std::size_t i = 0; i < review.jumps.size(); ++i) {
        EXPECT_EQ(review.jumps[i].jump->GetDateTime().GetOffset(), offsets[i]) << "line " << review.jumps[i].line;
    }
    EXPECT_EQ(review.jumps[0].jump->GetDateTime().GetValue(), COleDateTime(2026, 7, 12, 10, 0, 0));

    // A timestamp that names its zone keeps it.
    const SeenReview stamped = Review("Timestamp\r\n2026-07-12T08:30:00Z\r\n2026-07-12 10:30+02:00\r\n");
    ASSERT_EQ(stamped.jumps.size(), 2u);
    EXPECT_EQ(stamped.jumps[0].jump->GetDateTime().GetOffset(), 0);
    EXPECT_EQ(stamped.jumps[0].jump->GetDateTime().GetValue(), COleDateTime(2026, 7, 12, 8, 30, 0));
    EXPECT_EQ(stamped.jumps[1].jump->GetDateTime().GetOffset(), 120);
    EXPECT_TRUE(review.jumps[0].jump->HasTime());
    EXPECT_FALSE(review.jumps[2].jump->HasTime());
}

TEST_F(CsvImport, AddingPutsEveryJumpInAtOnceWithItsTotals)
{
    AddJump(book, 1);
    SeenReview review = Review("Number,Date,Exit [m],Open [m]\r\n3,2026-04-12,4000,1000\r\n2,2026-04-11,2000,"
                               "1000\r\n");
    EXPECT_EQ(book.GetJumps().size(), 1u) << "a review adds nothing";

    const int before = book.GetTotalFreefallTime();
    EXPECT_EQ(ApplyImportPlan(book, review.plan), 2u);
    EXPECT_EQ(review.plan.CountToAdd(), 0u);
    ASSERT_EQ(book.GetJumps().size(), 3u);
    EXPECT_EQ(book.GetJumps()[1]->GetNumber(), 2);
    EXPECT_EQ(book.GetJumps()[2]->GetNumber(), 3);
    EXPECT_EQ(book.GetTotalFreefallTime(), before + 61 + 23);
    EXPECT_TRUE(book.IsModified());
}

struct LooksCase
{
    const char* name;
    std::string bytes;
    bool table;
};

TEST_F(CsvImport, RecognisesALogBookTableByItsHeader)
{
    // Gives the two exports below a data row under their header.
    AddJump(book, 1);
    // A table needs a date among its columns. A track file has a time but no date of a jump, and a
    // number with a place is not enough. The byte order mark of the Excel export must not hide the
    // first header.
    const LooksCase cases[] = {
        {"our export", ExportCsv(book, MetricPreferences(), {}), true},
        {"our export for Excel", ExportCsv(book, MetricPreferences(), {.forExcel = true}), true},
        {"a spreadsheet", "Jump #;Date;DZ\r\n1;12.4.2026;Eloy\r\n", true},
        {"a FlySight track", "time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,gpsFix,numSV\r\n,(deg),(deg),(m)\r\n",
         false},
        {"no date", "Number,Place\r\n1,Eloy\r\n", false},
        {"binary", std::string("\0\1\2\3", 4), false},
        {"a log-book file", "<?xml version=\"1.0\"?><vtl version=\"1.2\">", false},
    };
    for (const LooksCase& c : cases) {
        EXPECT_EQ(LooksLikeLogbookCsv(c.bytes), c.table) << c.name;
    }
}

// ---- round trip

// The speeds and the wind as the jump editor shows them in the preferences' units: a table holds
// them so.
int Shown(double display)
{
    return static_cast<int>(RoundValue(display, RoundMode::Nearest, 0));
}

void ExpectSameJump(const CJump& original, const CJump& back, const CLogSettings& settings,
                    const CPreferences& preferences)
{
    SCOPED_TRACE("jump " + std::to_string(original.GetNumber()));
    EXPECT_EQ(back.GetNumber(), original.GetNumber());
    const COleDateTime& a = original.GetDateTime().GetValue();
    const COleDateTime& b = back.GetDateTime().GetValue();
    EXPECT_EQ(b.GetYear(), a.GetYear());
    EXPECT_EQ(b.GetMonth(), a.GetMonth());
    EXPECT_EQ(b.GetDay(), a.GetDay());
    EXPECT_EQ(b.GetHour(), a.GetHour());
    EXPECT_EQ(b.GetMinute(), a.GetMinute());
    EXPECT_EQ(back.GetDateTime().GetOffset(), original.GetDateTime().GetOffset());
    EXPECT_EQ(back.GetPlace(), original.GetPlace());
    EXPECT_EQ(back.GetAircraft(), original.GetAircraft());
    EXPECT_EQ(back.GetType(), original.GetType());
    EXPECT_EQ(back.GetLanding(), original.GetLanding());
    EXPECT_EQ(back.GetSize(), original.GetSize());
    EXPECT_EQ(back.GetPoints(), original.GetPoints());
    EXPECT_EQ(back.GetTeam(), original.GetTeam());
    EXPECT_EQ(back.GetMalfunction(), original.GetMalfunction());

    const CJumpFallrate& f = original.GetFallrate();
    const CJumpFallrate& g = back.GetFallrate();
    EXPECT_EQ(g.GetKind(), f.GetKind());
    EXPECT_EQ(g.GetExit(), f.GetExit());
    EXPECT_EQ(g.GetOpen(), f.GetOpen());
    EXPECT_EQ(g.GetFfTime(), f.GetFfTime());
    EXPECT_EQ(g.GetCpTime(), f.GetCpTime());
    EXPECT_EQ(Shown(preferences.SpeedToDisplay(g.GetVMax())), Shown(preferences.SpeedToDisplay(f.GetVMax())));
    EXPECT_EQ(Shown(preferences.SpeedToDisplay(g.GetVAvg())), Shown(preferences.SpeedToDisplay(f.GetVAvg())));
    EXPECT_EQ(back.GetFreefallTime(settings), original.GetFreefallTime(settings));

    EXPECT_EQ(back.GetWind().GetDirection(), original.GetWind().GetDirection());
    EXPECT_EQ(Shown(preferences.WindToDisplay(back.GetWind().GetSpeed())),
              Shown(preferences.WindToDisplay(original.GetWind().GetSpeed())));
    EXPECT_EQ(back.GetEquipment().GetKind(), original.GetEquipment().GetKind());
    EXPECT_EQ(back.GetEquipment().GetRigNumber(), original.GetEquipment().GetRigNumber());
    EXPECT_EQ(back.GetEquipment().GetDescription(), original.GetEquipment().GetDescription());

    // What a table cannot hold: the ink (the signer moves into the note), profiles and media.
    std::u16string note = GetPlainNote(original);
    if (original.IsSigned()) {
        const std::u16string line = FormatString(strings::CsvSignedBy, original.GetSignature().GetSignerText());
        note = note.empty() ? line : note + u"\r\n" + line;
    }
    std::u16string backNote;
    EXPECT_TRUE(back.GetNoteText(backNote));
    EXPECT_EQ(backNote, note);
    EXPECT_FALSE(back.IsSigned());
    EXPECT_FALSE(back.HasPicture());
}

// The seed fixes the generated book, so a failing case can be repeated.
struct RoundTripCase
{
    const char* name;
    CPreferences preferences;
    bool forExcel;
    std::uint32_t seed;
};

TEST_F(CsvImport, AnExportReadBackGivesTheSameJumps)
{
    const RoundTripCase cases[] = {
        {"metric, m/s", MetricPreferences(0), false, 11},
        {"metric, km/h, for Excel", MetricPreferences(1), true, 12},
        {"imperial, ft/s", ImperialPreferences(0), false, 13},
        {"imperial, mph, for Excel", ImperialPreferences(1), true, 14},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratorOptions options{.jumps = 300, .seed = c.seed, .importPercent = 10, .profilePoints = 20};
        CLogbook original;
        GenerateLogbook(original, options);
        const std::string csv = ExportCsv(original, c.preferences, {.forExcel = c.forExcel});

        // The same settings and rigs, no jumps.
        GenerateLogbook(book, {.jumps = 0, .seed = c.seed});
        CCsvImport reader;
        std::u16string message;
        ASSERT_TRUE(reader.Read(csv, message)) << Utf16ToUtf8(message);
        CsvImportReview review = reader.Review(book, {});
        ASSERT_TRUE(review.IsComplete());
        EXPECT_EQ(review.plan.CountToAdd(), review.plan.rows.size());

        ASSERT_EQ(ApplyImportPlan(book, review.plan), original.GetJumps().size());

        for (std::size_t i = 0; i < original.GetJumps().size(); ++i) {
            ExpectSameJump(*original.GetJumps()[i], *book.GetJumps()[i], book.GetSettings(), c.preferences);
        }
        EXPECT_EQ(book.GetTotalFreefallTime(), original.GetTotalFreefallTime());
        EXPECT_EQ(book.GetTotalFreefallDistance(), original.GetTotalFreefallDistance());
    }
}

} // namespace
