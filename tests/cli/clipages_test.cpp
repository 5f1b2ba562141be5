// ventari-cli export --pdf as a shell runs it: the command line has the program draw the pages
// headless, and what it wrote is read back with poppler-utils.

#include "exchange/logpages.h"
#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "pdftools.h"
#include "platform/core/fakeservices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs the command line tool as a separate process on a generated log book and checks the PDF it
// leaves behind. The book is saved to a temporary folder first, since the other process can only
// read it from the disk. BuildLogPages works out the page count in this process, and the tool's
// message, the PDF's own data and the page text are each compared with it. The same QProcess, with
// the same environment, is then started again for an export that must be refused.
TEST(CliPages, ExportPdfRunsTheProgramHeadlessAndReportsItsResult)
{
    if (!pdftools::Available()) {
        GTEST_SKIP() << "poppler-utils is not installed, so the pages cannot be read back";
    }
    platform::CFakePlatform fake;
    QTemporaryDir dir;
    CPreferences preferences;
    // Has to agree with --units m in the command below, because the pages counted here stand for
    // those the other process draws.
    preferences.Set(CPreferences::Metric, 0, 0);
    CFiledBook book;
    GenerateLogbook(book, {.jumps = 20, .seed = 3, .profilePoints = 10});
    const QString path = dir.filePath(QStringLiteral("book.vtz"));
    ASSERT_TRUE(book.file.SaveAs(path.toStdU16String()));
    const LogPages expected = BuildLogPages(book, preferences, {});
    ASSERT_GT(expected.pages.size(), 1u);

    // No screen and a home of its own, to see that nothing is written there.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these three variables Qt is told of no platform plugin and no display, so the run
    // succeeds only if the program manages without a screen.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // XDG_CONFIG_HOME lies inside this home, so the one check on the home folder further down
    // covers settings written under either variable.
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("VENTARI_PROGRAM"), QStringLiteral(VENTARI_PROGRAM));
    process.setProcessEnvironment(environment);
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    process.start(QStringLiteral(VENTARI_CLI),
                  {QStringLiteral("export"), path, QStringLiteral("--pdf"), pdf, QStringLiteral("--units"),
                   QStringLiteral("m"), QStringLiteral("--name"), QStringLiteral("Jan Kowalski"),
                   QStringLiteral("--paper"), QStringLiteral("letter")});
    // Waits at most a minute. A timeout ends the test here, before an exit code is read that would
    // mean nothing yet.
    ASSERT_TRUE(process.waitForFinished(60000));
    // An exit code has a meaning only after a normal exit, so a crash is told apart first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray()) << "nothing but the result on a command line";
    EXPECT_EQ(process.readAllStandardOutput(),
              QStringLiteral("Wrote 20 jumps on %1 pages to %2\n").arg(expected.pages.size()).arg(pdf).toUtf8());

    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QString::number(expected.pages.size()));
    EXPECT_TRUE(pdftools::Info(pdf, QStringLiteral("Page size")).contains(QStringLiteral("letter")));
    const QString text = pdftools::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Kowalski")));
    EXPECT_TRUE(text.contains(QString::fromStdU16String(book.GetJumps().front()->GetPlace())));
    // One arg call replaces both %1, so with 3 pages this looks for "Page 3 of 3", which stands on
    // the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(expected.pages.size()))) << text.toStdString();
    // QDir::Hidden is needed because .config starts with a dot and would otherwise not be counted.
    EXPECT_TRUE(
        QDir(dir.filePath(QStringLiteral("home"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the headless program writes no settings";

    // A refusal of the program comes back with its reason and status, and no file.
    process.start(QStringLiteral(VENTARI_CLI),
                  {QStringLiteral("export"), path, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("none.pdf")),
                   QStringLiteral("--from"), QStringLiteral("900")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("is in the range"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

} // namespace
