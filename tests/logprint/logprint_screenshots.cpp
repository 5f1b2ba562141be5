/*
 * Generates one log book, prints it once per paper and renders pages 1 and 2 of each PDF to PNG.
 * Nothing compares the pictures: the checks cover that printing reports Done, that the PDF is
 * written whole and that an image comes out.
 */
#include "exchangetest.h"
#include "generator.h"
#include "logprint/logpagepainter.h"
#include "pdftools.h"
#include "screenshots.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace exchangetest;

// The first pages of a generated log book as PDF, rendered for people to look at:
// <build>/screenshots/logpages-<paper>-<page>.png.
TEST(LogPagePictures, FirstPagesOnBothPapers)
{
    if (!pdftools::Available()) {
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    }
    platform::CFakePlatform fake;
    CLogbook book;
    GenerateLogbook(book, {.jumps = 40, .seed = 7, .profilePoints = 10});
    const struct
    {
        const char* name;
        LogPaper paper;
        CPreferences preferences;
    } papers[] = {{"a4", LogPaper::A4, MetricPreferences()}, {"letter", LogPaper::Letter, ImperialPreferences()}};
    QTemporaryDir dir;
    for (const auto& paper : papers) {
        // Starts as Failed, so a call that left it alone would not pass for a success.
        LogPrintResult result = LogPrintResult::Failed;
        const QByteArray bytes =
            MakeLogPdf(BuildLogPages(book, paper.preferences, {.name = u"Jan Kowalski"}), paper.paper, {}, {}, result);
        ASSERT_EQ(result, LogPrintResult::Done);
        // Both papers use this one name. WriteOnly truncates the file, and the A4 pages are
        // already rendered when the Letter PDF replaces them.
        const QString pdf = dir.filePath(QStringLiteral("log.pdf"));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Flushes the buffered bytes before pdftoppm, a separate process, reads the file.
        file.close();
        for (int page : {1, 2}) {
            const QString png = ScreenshotFolder() +
                                QStringLiteral("/logpages-%1-%2.png").arg(QString::fromLatin1(paper.name)).arg(page);
            EXPECT_TRUE(pdftools::RenderPage(pdf, page, 110, png)) << png.toStdString();
        }
    }
}

} // namespace
