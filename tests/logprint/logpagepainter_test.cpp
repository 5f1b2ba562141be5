/*
 * Checks the printed log by drawing it to a PDF and reading that back with the poppler command
 * line tools. A test builds pages from the fixture's book with BuildLogPages, Write turns them
 * into a file, and pdftools then gives its text, page count, paper size or a rendered image. Text
 * checks cover wrapping, shortening and totals, while the signature, which is drawn and not
 * written, is found by counting coloured pixels. The paper choice and the cancelling of a drawing
 * are checked without reading a PDF back.
 */
#include "exchangetest.h"
#include "logprint/logpagepainter.h"
#include "pdftools.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace exchangetest;

class LogPdf : public ExchangeTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and googletest then leaves out the test body, so a
        // machine without the tools reports a skip and not a failure.
        if (!pdftools::Available()) {
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdftoppm) is not installed";
        }
        book.SetPreferences(22.3, 300, 15840);
        book.SetProfile(false, COleDateTime(), false, 0, {u"A 1234", u"D-88"}, {u"Tandem", u"AFF-I"}, {});
        AddRigs(book);
        // Places run by letter, so jump 1 is at "Place A", jump 8 at "Place H" and jump 9 at
        // "Place I", which tells the tests what page a row is on. Jump 2 has letters outside
        // Latin-1 instead. The note of jump 4 has unbroken runs of 60 and 400 letters, which can't
        // be wrapped between words.
        for (int n = 1; n <= 20; ++n) {
            AddJump(book, n,
                    {.date = COleDateTime(2026, 4, n, 0, 0, 0),
                     .exit = 4000,
                     .open = 1000,
                     .rigNumber = n % 3 == 0 ? 1 : 0,
                     .place = n == 2 ? u"\u0141\u00f3d\u017a" : u"Place " + std::u16string(1, u'A' + (n - 1)),
                     .aircraft = u"Pilatus PC-6",
                     .type = u"Belly",
                     .noteText = n == 4 ? std::u16string(60, u'w') + u" end of a very long note " +
                                              std::u16string(400, u'x') + u"\r\nsecond line"
                                        : u"",
                     .signer = n == 5 ? u"Anna Berg, D-123" : u"",
                     .signatureLines = n == 5 ? SignatureLines{{{10, 10}, {60, 50}, {120, 20}}} : SignatureLines{}});
        }
    }

    QString Write(const LogPages& pages, LogPaper paper)
    {
        // Starts as Failed so that the check for Done passes only if MakeLogPdf has set the
        // result.
        LogPrintResult result = LogPrintResult::Failed;
        const QByteArray bytes = MakeLogPdf(pages, paper, QStringLiteral("Log"), {}, result);
        EXPECT_EQ(result, LogPrintResult::Done);
        // The name is the same for each call, so a second Write in a test overwrites the first
        // PDF. The file is closed when the function returns, before a tool opens the path.
        const QString path = dir.filePath(QStringLiteral("log.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // Pixels of the signature ink's blue on the page.
    int InkPixels(const QString& pdf, int page)
    {
        const QString png = dir.filePath(QStringLiteral("page.png"));
        EXPECT_TRUE(pdftools::RenderPage(pdf, page, 50, png));
        // If rendering failed the image is null with a height of 0, so the count is 0, but the
        // failed expectation above has already been recorded.
        const QImage image(png);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Black fails the test for blue, white the one for red, and grey the difference,
                // as its red and blue are equal. A pixel with red 30 and blue 120 counts.
                count += c.blue() > 90 && c.red() < 110 && c.blue() - c.red() > 50 ? 1 : 0;
            }
        }
        return count;
    }

    CLogbook book;
    // Removes itself with the PDF and the PNG when the fixture is destroyed, so no test sees
    // another's files.
    QTemporaryDir dir;
};

TEST_F(LogPdf, PagesHoldTheRowsTheHeaderAndTheTotals)
{
    const QString pdf = Write(BuildLogPages(book, MetricPreferences(), {.name = u"Jan Kowalski"}), LogPaper::A4);
    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_TRUE(pdftools::Info(pdf, QStringLiteral("Page size")).contains(QStringLiteral("A4")));

    const QString first = pdftools::Text(pdf, 1, 1);
    // The escaped bytes are the UTF-8 form of jump 2's place. Its plain "d" is written \x64
    // because a "d" right after \xB3 would be read as another hex digit.
    for (const char* expected : {"Jan Kowalski", "Jumps 1 to 8", "Licenses: A 1234, D-88", "Ratings: Tandem, AFF-I",
                                 "Exit [m]", "Place A", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "Place H", "4,000", "61 s",
                                 "[1] Javelin", "Anna Berg, D-123", "end of a very long note", "Page 1 of 3"}) {
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.toStdString();
    }
    EXPECT_FALSE(first.contains(QStringLiteral("Place I"))) << "eight jumps a page";
    // The very long note wraps, also inside its long words, and is cut short where its lines run out.
    EXPECT_TRUE(first.contains(QChar(0x2026))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("second line")));
    // The 400 letters must be broken into lines shorter than 100, or the run would show up here in
    // one piece.
    EXPECT_FALSE(first.contains(QString(100, u'x'))) << "no line runs into the signature";

    // Brought forward, this page, carried forward: jumps and freefall time.
    const QString second = pdftools::Text(pdf, 2, 2);
    // 15840 seconds are 4:24:00, and eight jumps of 61 seconds add 8:08, which gives 4:32:08. The
    // pattern allows any white space, since the gaps between columns depend on the text
    // extraction.
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Brought forward\\s+308\\s+4:32:08"))))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("This page\\s+8\\s+0:08:08"))));
    EXPECT_TRUE(second.contains(QRegularExpression(QStringLiteral("Carried forward\\s+316\\s+4:40:16"))));
    const QString last = pdftools::Text(pdf, 3, 3);
    EXPECT_TRUE(last.contains(QStringLiteral("Jumps 17 to 20")));
    // All 20 jumps add 1220 seconds, or 20:20, to 4:24:00.
    EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("Carried forward\\s+320\\s+4:44:20"))));
    EXPECT_TRUE(last.contains(QStringLiteral("Page 3 of 3")));
}

TEST_F(LogPdf, SignatureInkIsDrawnInItsBox)
{
    const QString pdf = Write(BuildLogPages(book, MetricPreferences(), {}), LogPaper::A4);
    // Only a lower bound, as the exact number of pixels depends on how the renderer smooths the
    // thin line.
    EXPECT_GT(InkPixels(pdf, 1), 20) << "jump 5 is signed";
    EXPECT_EQ(InkPixels(pdf, 2), 0) << "nobody signed jumps 9 to 16";
}

TEST_F(LogPdf, LetterPaperAndImperialUnits)
{
    // Jumps 3 to 10 are exactly eight, so they fit one page. Jumps 1 and 2 come before it and make
    // the totals brought forward 302 and 4:24:00 + 2:02 = 4:26:02.
    const QString pdf =
        Write(BuildLogPages(book, ImperialPreferences(), {.range = CJumpRange::Numbers(3, 10)}), LogPaper::Letter);
    EXPECT_TRUE(pdftools::Info(pdf, QStringLiteral("Page size")).contains(QStringLiteral("letter")));
    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    const QString text = pdftools::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Exit [ft]")));
    EXPECT_TRUE(text.contains(QStringLiteral("13,123")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jumps 3 to 10")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Brought forward\\s+302\\s+4:26:02"))));
}

TEST_F(LogPdf, FiveDigitJumpNumbersAreShownWhole)
{
    // 88888 is neither the first nor the last jump of the range, so it can't be found in a heading
    // such as "Jumps 10000 to 99999" and has to come from its row.
    for (int number : {10000, 88888, 99999}) {
        AddJump(book, number, {.date = COleDateTime(2026, 6, 1, 0, 0, 0), .exit = 4000, .open = 1000});
    }
    const QString pdf =
        Write(BuildLogPages(book, MetricPreferences(), {.range = CJumpRange::Numbers(10000, 99999)}), LogPaper::A4);
    const QString text = pdftools::Text(pdf);
    for (const char* number : {"10000", "88888", "99999"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(number))) << number << "\n" << text.toStdString();
    }
}

TEST_F(LogPdf, HeaderListsTheAwardsAndLongNamesShowTheirStart)
{
    // The fixture sets no awards, so the profile is set again with three of them.
    book.SetProfile(false, COleDateTime(), false, 0, {u"A 1234"}, {u"Tandem"},
                    {u"Gold Wings (1000 jumps)", u"Star Crest", u"4-way bronze 2007"});
    CEquipment rig(3, true);
    rig.Set(true, 0, u"Javelin Odyssey", u"", u"Sabre2", 170, u"", u"PD Optimum Reserve", 176, u"", u"", u"",
            COleDateTime());
    // SetEquipments takes a whole list, so the rigs already in the book are copied and passed
    // along with the new one.
    std::vector<CEquipment> rigs = book.GetSettings().GetEquipments().GetRigs();
    rigs.push_back(rig);
    book.SetEquipments(false, 0, 365, rigs);
    struct Row
    {
        int number;
        std::u16string place;
        std::optional<COleDateTime> time;
    };
    const Row rows[] = {
        {21, u"Skydive Spaceland", TimeOfDay(9, 5)},                     // fits once set a step smaller
        {22, u"Skydive Spaceland Clewiston Florida", TimeOfDay(10, 30)}, // still too long: cut at its end
        {23, u"Eloy", std::nullopt},
    };
    for (const Row& row : rows) {
        AddJump(book, row.number,
                {.date = COleDateTime(2026, 5, 1, 0, 0, 0),
                 .timeOfDay = row.time,
                 .exit = 4000,
                 .open = 1000,
                 .rigNumber = 3,
                 .place = row.place});
    }
    const QString pdf =
        Write(BuildLogPages(book, MetricPreferences(), {.range = CJumpRange::Numbers(21, 23)}), LogPaper::A4);
    const QString text = pdftools::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Awards: Gold Wings (1000 jumps), Star Crest, 4-way bronze 2007")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Licenses: A 1234")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ratings: Tandem")));
    EXPECT_TRUE(text.contains(QStringLiteral("Skydive Spaceland ")) ||
                text.contains(QStringLiteral("Skydive Spaceland\n")))
        << text.toStdString();
    // This is how the place of jump 21 would read if it had been shortened at the normal size.
    EXPECT_FALSE(text.contains(QStringLiteral("Skydive Spacela\u2026"))) << "set smaller, not cut";
    // Jump 22 keeps its start and loses its end: part of the next word may remain before the
    // ellipsis, but "Florida" must be gone.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Skydive Spaceland \\S+\u2026"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Florida")));
    // The rig whole over its lines, starting with its number.
    for (const char* part : {"[3] Javelin Odyssey,", "Sabre2 170, PD", "Optimum Reserve 176"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    }
    for (const char* time : {"09:05", "10:30"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(time))) << time << "\n" << text.toStdString();
    }
}

TEST(LogPaperSize, LetterInTheUnitedStatesAndCanadaA4Elsewhere)
{
    // Needs neither a book nor the PDF tools, so it is a plain TEST and runs where the LogPdf
    // tests are skipped.
    EXPECT_EQ(GetPaperForTerritory(QLocale::UnitedStates), LogPaper::Letter);
    EXPECT_EQ(GetPaperForTerritory(QLocale::Canada), LogPaper::Letter);
    for (QLocale::Territory territory :
         {QLocale::Germany, QLocale::Poland, QLocale::UnitedKingdom, QLocale::Australia, QLocale::AnyTerritory}) {
        // AnyTerritory stands for a locale that names no territory, and it gets A4 too.
        EXPECT_EQ(GetPaperForTerritory(territory), LogPaper::A4) << QLocale::territoryToString(territory).toStdString();
    }
}

TEST_F(LogPdf, CancelledDrawingGivesNoDocument)
{
    const LogPages pages = BuildLogPages(book, MetricPreferences(), {});
    int seen = 0;
    // Starts as Done, the opposite of what is expected, so that Cancelled must come from
    // MakeLogPdf.
    LogPrintResult result = LogPrintResult::Done;
    const QByteArray bytes = MakeLogPdf(
        pages, LogPaper::A4, {},
        [&](int done, int total) {
            EXPECT_EQ(total, 3);
            seen = done;
            // Returning false asks for the drawing to stop. The 20 jumps make three pages, and the
            // callback refuses at the second.
            return done < 2;
        },
        result);
    EXPECT_EQ(result, LogPrintResult::Cancelled);
    // A further call for page 3 would have left 3 here, so the drawing stopped at the refusal. The
    // pages already drawn are dropped, and the caller gets empty bytes rather than a partial
    // document.
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
