/*
 * Runs the command line's export and import through their argument lists and checks the exit
 * status, both output streams and the files left behind. The in-process tests share a fixture that
 * saves a two-jump book into a temporary folder and clears its two string streams before each run,
 * so an assertion sees the output of the latest run alone. The commands get a path, not the
 * fixture's book object, so the effect of an import is judged by opening the file again. The last
 * test starts the built program as a separate process, to cover start-up without a display and the
 * real exit code.
 */
#include "cli/exchangecli.h"
#include "exchange/csvexport.h"
#include "exchangetest.h"
#include "generator.h"
#include "pdftools.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace exchangetest;
using platform::Utf16ToUtf8;

class ExchangeCli : public ExchangeTest
{
protected:
    // Jump numbers 1 and 2 are taken before every test, which the import tests build on: a table
    // row numbered 2 collides, and 3 is the next free number. A failed save is fatal here, so the
    // test body does not run on a missing book.
    void SetUp() override
    {
        AddJump(book, 1, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Gliwice"});
        AddJump(book, 2, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Klatovy"});
        ASSERT_TRUE(book.SaveAs(platform::Utf8ToUtf16(Path("book.vtz"))));
    }

    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    // The byte count is passed on and the file is not opened in text mode, so embedded zero bytes
    // and CRLF line ends reach the disk unchanged. A failed open leaves only this helper; the
    // calling test goes on.
    void Write(const char* name, const std::string& bytes) const
    {
        QFile file(QString::fromStdString(Path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A file that can't be opened reads as an empty string, so a missing export shows up as a
    // failed comparison with the expected table.
    std::string Read(const char* name) const
    {
        QFile file(QString::fromStdString(Path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    int Export(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return cli::RunExport(args, out, err);
    }

    int Import(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return cli::RunCsvImport(args, out, err);
    }

    // The book as it is on the disk now.
    std::size_t JumpsOnDisk()
    {
        // A fresh object is needed: the fixture's book keeps its two jumps in memory whatever an
        // import writes to the file. The check inside is not fatal because a function that returns
        // a value can't use the ASSERT macros.
        CLogbook reread;
        EXPECT_TRUE(reread.Open(platform::Utf8ToUtf16(Path("book.vtz"))));
        return reread.GetJumps().size();
    }

    // Deletes its folder when it is destroyed. Being declared first, it outlives the book and the
    // streams.
    QTemporaryDir dir;
    CLogbook book;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ExchangeCli, ExportWritesTheTableToAFileOrStandardOutput)
{
    EXPECT_EQ(Export({Path("book.vtz"), "--csv", "-", "--units", "m"}), cli::ExitDone);
    // The expected text comes from the exporter itself, so this pins which preferences and options
    // the arguments select, not the CSV format.
    EXPECT_EQ(out.str(), ExportCsv(book, MetricPreferences(0), {}));
    EXPECT_TRUE(err.str().empty());

    // With no upper end, the range from 2 holds jump 2 alone, hence "1 jump" in the summary.
    // Without --units the table is expected in imperial units. The summary goes to standard output
    // only when the table goes to a file; with "-" the output must be the bare table.
    EXPECT_EQ(Export({Path("book.vtz"), "--csv", Path("out.csv"), "--from", "2", "--excel"}), cli::ExitDone);
    EXPECT_EQ(Read("out.csv"),
              ExportCsv(book, ImperialPreferences(0), {.range = CJumpRange::Numbers(2, {}), .forExcel = true}));
    EXPECT_EQ(out.str(), "Wrote 1 jump to " + Path("out.csv") + "\n");
}

TEST_F(ExchangeCli, ExportWritesPdfPages)
{
    if (!pdftools::Available()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    EXPECT_EQ(Export({Path("book.vtz"), "--pdf", Path("out.pdf"), "--name", "Jan Kowalski", "--paper", "letter"}),
              cli::ExitDone);
    const QString pdf = QString::fromStdString(Path("out.pdf"));
    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdftools::Info(pdf, QStringLiteral("Page size")).contains(QStringLiteral("letter")));
    EXPECT_TRUE(pdftools::Text(pdf).contains(QStringLiteral("Jan Kowalski")));
}

TEST_F(ExchangeCli, ExportRefusalsAndUsageErrors)
{
    // Usage errors are argument lists that can't be accepted as written, such as two formats at
    // once, an option without its value or a PDF sent to standard output. Refusals are well-formed
    // requests that fail on the data or the disk: no such book, a range starting at 10 in a book
    // of two jumps, a folder that does not exist.
    const struct
    {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, cli::ExitUsage},
        {{Path("book.vtz")}, cli::ExitUsage},
        {{Path("book.vtz"), "--csv", "a.csv", "--pdf", "b.pdf"}, cli::ExitUsage},
        {{Path("book.vtz"), "--csv"}, cli::ExitUsage},
        {{Path("book.vtz"), "--csv", "-", "--from", "x"}, cli::ExitUsage},
        {{Path("book.vtz"), "--csv", "-", "--units", "furlong"}, cli::ExitUsage},
        {{Path("book.vtz"), "--pdf", "-"}, cli::ExitUsage},
        {{Path("book.vtz"), "--csv", "-", "--colour"}, cli::ExitUsage},
        {{Path("missing.vtz"), "--csv", "-"}, cli::ExitRefused},
        {{Path("book.vtz"), "--csv", "-", "--from", "10"}, cli::ExitRefused},
        {{Path("book.vtz"), "--csv", Path("no/such/folder/out.csv")}, cli::ExitRefused},
    };
    for (const auto& c : cases) {
        // The first case has no arguments, and back() on an empty vector is undefined, so it is
        // labelled with an empty text.
        EXPECT_EQ(Export(c.args), c.status) << (c.args.empty() ? "" : c.args.back());
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }
}

const std::string kTable = "Jump #;Date;Exit altitude;Deployment;DZ;Jumpmaster\r\n"
                           "2;4/5/2026;13000;3000;Eloy;Tom\r\n"
                           "3;6/5/2026;13000;3000;Eloy;\r\n"
                           "4;2026-02-30;13000;3000;Eloy;\r\n";

TEST_F(ExchangeCli, ImportRefusesWithEveryQuestionUnlessAnOptionAnswersIt)
{
    Write("table.csv", kTable);
    EXPECT_EQ(Import({Path("book.vtz"), Path("table.csv")}), cli::ExitRefused);
    // One run must list all three open questions, each with the option that answers it, so that a
    // user needs only one more attempt.
    const std::string questions = err.str();
    EXPECT_NE(questions.find(Utf16ToUtf8(FormatString(strings::CsvAskColumn, u"Jumpmaster"))), std::string::npos);
    EXPECT_NE(questions.find("--map \"Jumpmaster=COLUMN\""), std::string::npos);
    EXPECT_NE(questions.find(Utf16ToUtf8(LoadString(strings::CsvAskUnits))), std::string::npos);
    EXPECT_NE(questions.find("--units m or --units ft"), std::string::npos);
    EXPECT_NE(questions.find("--date-order dmy or --date-order mdy"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(JumpsOnDisk(), 2u);

    const std::vector<std::string> answered = {
        Path("book.vtz"), Path("table.csv"), "--units", "ft", "--date-order", "dmy", "--map", "Jumpmaster=Signer"};
    // Read as day before month, 6/5/2026 becomes 2026-05-06; the other order would give
    // 2026-06-05.
    std::vector<std::string> dry = answered;
    dry.push_back("--dry-run");
    EXPECT_EQ(Import(dry), cli::ExitDone);
    EXPECT_EQ(out.str(), "Would add 1 jump to " + Path("book.vtz") +
                             ":\n"
                             "  3  2026-05-06  Eloy  (line 3)\n"
                             "Skipped 1 row whose number is in the log book already (--duplicates after-last adds "
                             "them after the last):\n"
                             "  line 2: jump 2\n"
                             "Refused 1 row:\n"
                             "  line 4: " +
                             Utf16ToUtf8(FormatString(strings::CsvBadDate, u"2026-02-30")) + "\n");
    EXPECT_EQ(JumpsOnDisk(), 2u) << "a dry run adds nothing";

    std::vector<std::string> afterLast = answered;
    afterLast.insert(afterLast.end(), {"--duplicates", "after-last"});
    EXPECT_EQ(Import(afterLast), cli::ExitDone);
    // Jump 3 keeps its number, so the table's jump 2 is placed after it as 4. The row with the bad
    // date stays out, which makes 2 + 2 = 4 jumps on the disk.
    EXPECT_NE(out.str().find("  4 (2 in the table)  2026-05-04  Eloy  (line 2)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(Utf16ToUtf8(LoadString(strings::CsvOneSignedUnsigned))), std::string::npos);
    EXPECT_EQ(JumpsOnDisk(), 4u);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("book.bak")))) << "the save keeps its backup";
}

TEST_F(ExchangeCli, ImportRefusalsAndUsageErrors)
{
    Write("table.csv", kTable);
    // The length is given because the literal starts with a zero byte; without it the string, and
    // so the file, would be empty.
    Write("binary.csv", std::string("\0\1\2\3PK", 6));
    const struct
    {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{Path("book.vtz")}, cli::ExitUsage},
        {{Path("book.vtz"), Path("table.csv"), "--units", "yards"}, cli::ExitUsage},
        {{Path("book.vtz"), Path("table.csv"), "--date-order", "ymd"}, cli::ExitUsage},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Jumpmaster"}, cli::ExitUsage},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Nobody=Signer"}, cli::ExitUsage},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Jumpmaster=Shoe size"}, cli::ExitUsage},
        {{Path("book.vtz"), Path("missing.csv")}, cli::ExitRefused},
        {{Path("book.vtz"), Path("binary.csv")}, cli::ExitRefused},
        {{Path("missing.vtz"), Path("table.csv")}, cli::ExitRefused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Import(c.args), c.status) << c.args.back();
        EXPECT_FALSE(err.str().empty()) << c.args.back();
    }
    // All cases share one book file, so a single check after the loop shows that none of them
    // added a jump.
    EXPECT_EQ(JumpsOnDisk(), 2u);
}

TEST(ExchangeCliProgram, RunsFromAShellWithoutAScreen)
{
    platform::CFakePlatform fake;
    QTemporaryDir dir;
    CLogbook book;
    GenerateLogbook(book, {.jumps = 20, .seed = 3, .profilePoints = 10});
    const QString path = dir.filePath(QStringLiteral("book.vtz"));
    ASSERT_TRUE(book.SaveAs(path.toStdU16String()));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the test runner's environment. A platform plug-in or display set there
    // would hide a program that can't start without a screen, so both are removed while the rest
    // is kept.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VENTARI_CLI_EXCHANGE),
                  {QStringLiteral("export"), path, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("out.pdf"))});
    // False also when the program could not be started, so the exit code below is read only from a
    // finished run.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), cli::ExitDone);
    EXPECT_EQ(process.readAllStandardError(), QByteArray()) << "nothing but the result on a command line";
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));

    // The same process object keeps the reduced environment for the second start.
    process.start(QStringLiteral(VENTARI_CLI_EXCHANGE), {QStringLiteral("frobnicate")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), cli::ExitUsage);
    EXPECT_TRUE(process.readAllStandardError().contains("usage: ventari-cli export"));
}

} // namespace
