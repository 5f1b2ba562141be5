// ventari-cli export and the import of a table of jumps, run in the process; the import of
// recordings has its tests beside the track reader.

#include "cli/clicommand.h"
#include "exchange/csvexport.h"
#include "exchangetest.h"
#include "filedbook.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "testfiles.h"
#include "together.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace exchangetest;
using platform::Utf16ToUtf8;

// Runs the commands of ventari-cli inside the test process, on a log book of two jumps in a
// scratch folder. A test passes its arguments to Run, which leaves the status and the text of both
// streams for comparison; the effect on the book is then read from the files, since the commands
// get paths and not the book object. The object in memory serves to work out the expected tables.
// Where locking matters, a second process holds the book, or two imports are started together.
class ExchangeCli : public testfiles::ScratchFolderTest
{
protected:
    // The two jumps share date and heights and differ in number and place, and many tests count on
    // exactly two as the starting state. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        AddJump(book, 1, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Gliwice"});
        AddJump(book, 2, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Klatovy"});
        ASSERT_TRUE(book.file.SaveAs(PathOf("book.vtz")));
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // Both streams are emptied first, so a check after the call sees the text of this command
    // only. The streams keep it until the next call.
    int Run(std::vector<std::string> args)
    {
        out.str({});
        err.str({});
        return RunCli(args, out, err);
    }

    // The book as it is on the disk now.
    std::size_t JumpsOnDisk()
    {
        // A fresh object reads the file, because the fixture's book does not see what a command
        // saved. EXPECT is used and not ASSERT, which returns without a value and so cannot stand
        // in a function that returns a count.
        CFiledBook reread;
        EXPECT_TRUE(reread.file.Open(PathOf("book.vtz")));
        return reread.GetJumps().size();
    }

    // Members are built in this order and destroyed in reverse, so the fake platform is there
    // before the book and outlives it.
    platform::CFakePlatform fake;
    CFiledBook book;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ExchangeCli, ExportWritesTheTableToAFileOrStandardOutput)
{
    // With "-" the table itself goes to standard output, and the comparison below leaves no room
    // for a "Wrote" line that would spoil it.
    EXPECT_EQ(Run({"export", Path("book.vtz"), "--csv", "-", "--units", "m"}), kCliOk);
    EXPECT_EQ(out.str(), ExportCsv(book, MetricPreferences(0), {}));
    EXPECT_TRUE(err.str().empty());

    EXPECT_EQ(Run({"export", Path("book.vtz"), "--csv", Path("out.csv"), "--from", "2", "--excel"}), kCliOk);
    // Without --units the table is expected in imperial units. From 2 with an open end leaves one
    // of the two jumps, hence the singular in the message.
    EXPECT_EQ(testfiles::ReadBytes(folder / "out.csv"),
              ExportCsv(book, ImperialPreferences(0), {.range = CJumpRange::Numbers(2, {}), .forExcel = true}));
    EXPECT_EQ(out.str(), "Wrote 1 jump to " + Path("out.csv") + "\n");
}

TEST_F(ExchangeCli, ExportRefusalsAndUsageErrors)
{
    // Each case holds what follows "export". A line that cannot be understood gives kCliUsage; a
    // well-formed one that fails on the book, the range or the target gives kCliRefused. The range
    // from 10 is such a refusal, as the book ends at jump 2.
    const struct
    {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, kCliUsage},
        {{Path("book.vtz")}, kCliUsage},
        {{Path("book.vtz"), "--csv", "a.csv", "--pdf", "b.pdf"}, kCliUsage},
        {{Path("book.vtz"), "--csv"}, kCliUsage},
        {{Path("book.vtz"), "--csv", "-", "--from", "x"}, kCliUsage},
        {{Path("book.vtz"), "--csv", "-", "--units", "furlong"}, kCliUsage},
        {{Path("book.vtz"), "--pdf", "-"}, kCliUsage},
        {{Path("book.vtz"), "--csv", "-", "--colour"}, kCliUsage},
        {{Path("missing.vtz"), "--csv", "-"}, kCliRefused},
        {{Path("book.vtz"), "--csv", "-", "--from", "10"}, kCliRefused},
        {{Path("book.vtz"), "--csv", Path("no/such/folder/out.csv")}, kCliRefused},
    };
    for (const auto& c : cases) {
        std::vector<std::string> line = {"export"};
        line.insert(line.end(), c.args.begin(), c.args.end());
        // The last argument labels a failure. The first case has none, and back() on an empty
        // vector is undefined, hence the test for empty.
        EXPECT_EQ(Run(line), c.status) << (c.args.empty() ? "" : c.args.back());
        // This holds for the cases with "--csv -" too: a program reading the output gets no part
        // of a table when the command fails.
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }
}

TEST_F(ExchangeCli, AnExportNeverReplacesALogBookOrAnythingButARegularFile)
{
    namespace fs = std::filesystem;
    const std::string bookBytes = testfiles::ReadBytes(folder / "book.vtz");
    // A log book under the name of a table, so the refusal has to come from the content and not
    // from the ending of the name.
    fs::copy_file(folder / "book.vtz", folder / "copy.csv");
    ASSERT_TRUE(book.file.SaveAs(PathOf("plain.vtl")));
    const std::string plainBytes = testfiles::ReadBytes(folder / "plain.vtl");
    // Two more ways to the same book: the symbolic link leads there by path, the hard link is the
    // same file under a second name. Writing through either would destroy the jumps.
    fs::create_symlink(folder / "book.vtz", folder / "link.csv");
    fs::create_hard_link(folder / "book.vtz", folder / "hard.csv");
    fs::create_directory(folder / "folder.csv");
    // Opening a FIFO for writing normally blocks until a reader comes, and there is none here. The
    // kind of file has to be found out before such an open, or the test would hang.
    ASSERT_EQ(::mkfifo((folder / "fifo.csv").c_str(), 0600), 0);
    const struct
    {
        const char* target;
        unsigned message;
    } cases[] = {
        {"book.vtz", strings::ExportOverLogbook},     {"copy.csv", strings::ExportOverLogbook},
        {"plain.vtl", strings::ExportOverLogbook},    {"link.csv", strings::ExportOverLogbook},
        {"hard.csv", strings::ExportOverLogbook},     {"folder.csv", strings::ExportNotARegularFile},
        {"fifo.csv", strings::ExportNotARegularFile},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"--csv", "--pdf"}) {
            // The pages are refused before the program that draws them is started.
            ASSERT_EQ(::setenv("VENTARI_PROGRAM", "/bin/true", 1), 0);
            // /bin/true ends with 0 and prints nothing, so the refusal and its text must come from
            // the command itself. The status is kept in a variable so that the environment is
            // restored before a check can fail.
            const int status = Run({"export", Path("book.vtz"), kind, Path(c.target)});
            ::unsetenv("VENTARI_PROGRAM");
            EXPECT_EQ(status, kCliRefused) << c.target << " " << kind;
            EXPECT_EQ(err.str(), "ventari-cli: " +
                                     Utf16ToUtf8(FormatString(c.message, platform::Utf8ToUtf16(Path(c.target)))) + "\n")
                << c.target;
            EXPECT_TRUE(out.str().empty());
        }
    }
    EXPECT_EQ(testfiles::ReadBytes(folder / "book.vtz"), bookBytes);
    EXPECT_EQ(testfiles::ReadBytes(folder / "copy.csv"), bookBytes);
    EXPECT_EQ(testfiles::ReadBytes(folder / "plain.vtl"), plainBytes);
    // The kind of each target is checked as well as its content: an export that writes a new file
    // and renames it over the target would leave a regular file in place of the link or the FIFO.
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.csv"));
    EXPECT_TRUE(fs::is_directory(folder / "folder.csv"));
    EXPECT_EQ(JumpsOnDisk(), 2u);
}

TEST_F(ExchangeCli, AnExportFollowsALinkAndReplacesAnEarlierExport)
{
    namespace fs = std::filesystem;
    // This is neither a log book nor a special file, so unlike the targets of the test before it
    // may be overwritten.
    testfiles::WriteBytes(folder / "old.csv", "Number,Date\r\n1,2020-01-01\r\n");
    // The relative target is resolved from the folder of the link, not from the folder the test
    // runs in.
    fs::create_symlink("old.csv", folder / "link.csv");
    ASSERT_EQ(Run({"export", Path("book.vtz"), "--csv", Path("link.csv"), "--units", "m"}), kCliOk) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_EQ(testfiles::ReadBytes(folder / "old.csv"), ExportCsv(book, MetricPreferences(0), {}));
    // The full listing also shows that no temporary file and no backup of the old table stay
    // behind.
    EXPECT_EQ(testfiles::Entries(folder), (std::vector<std::string>{"book.vtz", "link.csv", "old.csv"}));
}

TEST_F(ExchangeCli, AStandardOutputThatCannotBeWrittenIsReported)
{
    // A stream that takes no byte, as a full disk behind standard output.
    struct CFull final : std::streambuf
    {
        // An ostream writes single characters through overflow and blocks through xsputn. Both
        // have to fail, or a part of the table would seem to be written.
        int overflow(int) override { return traits_type::eof(); }
        std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    } full;
    std::ostream stuck(&full);
    err.str({});
    // RunCli is called directly because Run always passes the fixture's own string stream, which
    // takes everything. For the same reason err is emptied by hand above.
    EXPECT_EQ(RunCli({"export", Path("book.vtz"), "--csv", "-"}, stuck, err), kCliRefused);
    EXPECT_EQ(err.str(), "ventari-cli: " + Utf16ToUtf8(LoadString(strings::ExportStandardOutput)) + "\n");
}

TEST_F(ExchangeCli, AFailedWriteSaysWhy)
{
    EXPECT_EQ(Run({"export", Path("book.vtz"), "--csv", Path("no/such/folder/out.csv")}), kCliRefused);
    // The message is built from two texts: the outer one names the target, and the reason that the
    // folder is missing is put into it.
    EXPECT_EQ(err.str(), "ventari-cli: " +
                             Utf16ToUtf8(FormatString(strings::ExportWriteErrorBecause,
                                                      platform::Utf8ToUtf16(Path("no/such/folder/out.csv")),
                                                      LoadString(strings::ExportNoFolder))) +
                             "\n");
}

TEST_F(ExchangeCli, PdfPagesWithoutTheProgramAreRefusedWithWhereItWasLookedFor)
{
    // Nothing creates this file, so starting it must fail, and the message has to show the full
    // path that was tried.
    const std::string missing = Path("no-such-program");
    ASSERT_EQ(::setenv("VENTARI_PROGRAM", missing.c_str(), 1), 0);
    EXPECT_EQ(Run({"export", Path("book.vtz"), "--pdf", Path("out.pdf")}), kCliRefused);
    EXPECT_NE(err.str().find(missing + ", which could not be started"), std::string::npos) << err.str();
    // The program's own refusal comes back as its exit status.
    ASSERT_EQ(::setenv("VENTARI_PROGRAM", "/bin/false", 1), 0);
    // /bin/false can be started but ends with 1, so this takes the other way to a refusal: the
    // program ran and reported failure.
    EXPECT_EQ(Run({"export", Path("book.vtz"), "--pdf", Path("out.pdf")}), kCliRefused);
    ::unsetenv("VENTARI_PROGRAM");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
}

const std::string kTable = "Jump #;Date;Exit altitude;Deployment;DZ;Jumpmaster\r\n"
                           "2;4/5/2026;13000;3000;Eloy;Tom\r\n"
                           "3;6/5/2026;13000;3000;Eloy;\r\n"
                           "4;2026-02-30;13000;3000;Eloy;\r\n";

TEST_F(ExchangeCli, ATableIsRecognisedAndRefusedWithEveryQuestionUnlessAnOptionAnswersIt)
{
    // Any name: the content says it is a table.
    testfiles::WriteBytes(folder / "jumps.txt", kTable);
    EXPECT_EQ(Run({"import", Path("book.vtz"), Path("jumps.txt")}), kCliRefused);
    // Both questions are expected from one run, each with the options that answer it, so the user
    // need not find them one after the other.
    const std::string questions = err.str();
    EXPECT_EQ(questions.find("Jumpmaster"), std::string::npos) << "a column of no meaning is asked about no more";
    EXPECT_NE(questions.find(Utf16ToUtf8(LoadString(strings::CsvAskUnits))), std::string::npos);
    EXPECT_NE(questions.find("--units m or --units ft"), std::string::npos);
    EXPECT_NE(questions.find("--date-order dmy or --date-order mdy"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(JumpsOnDisk(), 2u);

    // The answers are kept apart from --dry-run and --duplicates, so the runs below differ in that
    // one option only.
    const std::vector<std::string> answered = {
        "import", Path("book.vtz"), Path("jumps.txt"),  "--units", "ft", "--date-order",
        "dmy",    "--map",          "Jumpmaster=Signer"};
    std::vector<std::string> dry = answered;
    dry.push_back("--dry-run");
    EXPECT_EQ(Run(dry), kCliOk);
    // With dmy, 6/5/2026 is the 6th of May, and the report shows it month first as 05/06/2026. The
    // whole text is compared, so every row of the table must turn up once: as added, skipped or
    // refused.
    EXPECT_EQ(out.str(), "Would add 1 jump to " + Path("book.vtz") +
                             ":\n"
                             "  3  05/06/2026  Eloy  (line 3)\n"
                             "Skipped 1 row whose number is in the log book already (--duplicates after-last adds "
                             "them after the last):\n"
                             "  line 2: jump 2\n"
                             "Refused 1 row:\n"
                             "  line 4: " +
                             Utf16ToUtf8(FormatString(strings::CsvBadDate, u"2026-02-30")) + "\n");
    EXPECT_EQ(JumpsOnDisk(), 2u) << "a dry run adds nothing";

    std::vector<std::string> afterLast = answered;
    afterLast.insert(afterLast.end(), {"--duplicates", "after-last"});
    EXPECT_EQ(Run(afterLast), kCliOk);
    // Jump 3 of the table is added under its own number, which makes it the last one; the row
    // numbered 2 follows as 4. Its date 4/5/2026 is the 4th of May, shown as 05/04/2026.
    EXPECT_NE(out.str().find("  4 (2 in the table)  05/04/2026  Eloy  (line 2)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(Utf16ToUtf8(LoadString(strings::CsvOneSignedUnsigned))), std::string::npos);
    EXPECT_EQ(JumpsOnDisk(), 4u);
    EXPECT_TRUE(std::filesystem::exists(folder / "book.bak")) << "the save keeps its backup";
}

TEST_F(ExchangeCli, ColumnsThatMatchNothingAreKeptInTheNotesUnlessMappedOrLeftOut)
{
    // The unit in the header and the date with the year first answer both questions, so the cases
    // below need no other option than --map.
    testfiles::WriteBytes(folder / "other.csv", "Date/Time,Rig,Jumpmaster,Exit [m],Canopy\r\n"
                                                "2026-07-12 10:30,Javelin,Tom,4000,Sabre2\r\n");
    // The tail is the command line's own addition to the shared text: it names the option for
    // either choice, with the column already filled in.
    const std::string notice = Utf16ToUtf8(FormatString(strings::CsvKeptInNote, u"Jumpmaster")) +
                               " --map \"Jumpmaster=COLUMN\" reads it as a column, --map \"Jumpmaster=\" leaves "
                               "it out.\n";
    // The canopy names the equipment, which the rig gives already.
    const std::string taken = Utf16ToUtf8(FormatString(strings::CsvTakenKeptInNote, u"Canopy", u"Equipment"));
    // One flag serves for both notices, because each case that maps Jumpmaster also leaves Canopy
    // out. The note is compared as a whole: two kept columns give two lines, joined by a carriage
    // return and line feed.
    const struct
    {
        std::vector<std::string> options;
        bool told;
        std::u16string note;
    } cases[] = {
        {{}, true, u"Jumpmaster: Tom\r\nCanopy: Sabre2"},
        {{"--map", "Jumpmaster=", "--map", "Canopy="}, false, u""},
        {{"--map", "Jumpmaster=Signer", "--map", "Canopy="}, false, FormatString(strings::CsvSignedBy, u"Tom")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> line = {"import", Path("book.vtz"), Path("other.csv")};
        line.insert(line.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Run(line), kCliOk) << err.str();
        // Comparing with the flag checks both directions: the notice must be there when columns
        // are kept, and must be missing once the options settle them.
        EXPECT_EQ(out.str().find(notice) != std::string::npos, c.told) << out.str();
        EXPECT_EQ(out.str().find(taken) != std::string::npos, c.told) << out.str();
        CFiledBook reread;
        ASSERT_TRUE(reread.file.Open(PathOf("book.vtz")));
        ASSERT_EQ(reread.GetJumps().size(), 3u);
        const CJump& added = *reread.GetJumps().back();
        EXPECT_EQ(added.GetEquipment().GetDescription(), u"Javelin");
        std::u16string note;
        EXPECT_TRUE(added.GetNoteText(note));
        EXPECT_EQ(note, c.note);
        // Back to the two jumps the book had, for the next case.
        const CJump* last = reread.GetJumps().back();
        // This is the jump that "added" refers to, so all checks on it have to come before the
        // removal. Without the removal and the save the next case would start with three jumps and
        // fail on the size.
        ASSERT_TRUE(reread.RemoveJump(last));
        ASSERT_TRUE(reread.file.Save());
    }
}

TEST_F(ExchangeCli, AnExportReadBackByTheImportGivesTheSameJumps)
{
    ASSERT_EQ(Run({"export", Path("book.vtz"), "--csv", Path("out.csv"), "--units", "m"}), kCliOk);
    CFiledBook empty;
    // The import needs a book that exists, so an empty one is saved first.
    ASSERT_TRUE(empty.file.SaveAs(PathOf("other.vtz")));
    // No option is given, so the exported table must itself say which units and which date order
    // it uses. Otherwise the import would stop and ask.
    EXPECT_EQ(Run({"import", Path("other.vtz"), Path("out.csv")}), kCliOk) << err.str();
    CFiledBook other;
    ASSERT_TRUE(other.file.Open(PathOf("other.vtz")));
    ASSERT_EQ(other.GetJumps().size(), 2u);
    EXPECT_EQ(other.GetJumps()[1]->GetPlace(), u"Klatovy");
    // The height must be the 4000 that SetUp gave it, which fails if the import takes the unit of
    // the table for another one.
    EXPECT_EQ(other.GetJumps()[1]->GetFallrate().GetExit(), 4000);
}

TEST_F(ExchangeCli, ImportRefusalsAndUsageErrors)
{
    testfiles::WriteBytes(folder / "table.csv", kTable);
    // The same content under another name still counts as a second table. The case that names
    // table.csv twice beside it expects the count 2 and not 3, since a file named again is not
    // counted again.
    testfiles::WriteBytes(folder / "second.csv", kTable);
    // The length is given because the text begins with a zero byte; without it the string would
    // end there and be empty.
    testfiles::WriteBytes(folder / "binary.csv", std::string("\0\1\2\3PK", 6));
    const std::string recording = std::string(VENTARI_TRACK_FIXTURES) + "/base.csv";
    // The message is a part of the expected text, enough to tell one reason from another where the
    // status is the same.
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{Path("book.vtz")}, kCliUsage, "name the log book"},
        {{Path("book.vtz"), Path("table.csv"), "--units", "yards"}, kCliUsage, "--units takes m or ft"},
        {{Path("book.vtz"), Path("table.csv"), "--date-order", "ymd"}, kCliUsage, "--date-order takes"},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Jumpmaster"}, kCliUsage, "--map takes"},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Nobody=Signer"}, kCliUsage, "no column \"Nobody\""},
        {{Path("book.vtz"), Path("table.csv"), "--map", "Jumpmaster=Shoe size"}, kCliUsage, "no column of a log"},
        {{Path("book.vtz"), Path("table.csv"), "--colour"}, kCliUsage, "unknown option"},
        {{Path("book.vtz"), recording, "--units", "ft"}, kCliUsage, "are for a table of jumps"},
        {{Path("book.vtz"), Path("missing.csv")}, kCliRefused, "does not exist"},
        {{Path("book.vtz"), Path("binary.csv")}, kCliRefused, "is a binary file"},
        {{Path("missing.vtz"), Path("table.csv")}, kCliRefused, "does not exist"},
        {{Path("book.vtz"), Path("table.csv"), Path("second.csv")},
         kCliRefused,
         Utf16ToUtf8(FormatString(strings::ImportSeveralTables, u"2"))},
        {{Path("book.vtz"), Path("table.csv"), Path("second.csv"), Path("table.csv")},
         kCliRefused,
         Utf16ToUtf8(FormatString(strings::ImportSeveralTables, u"2"))},
        {{Path("book.vtz"), Path("table.csv"), recording},
         kCliRefused,
         Utf16ToUtf8(LoadString(strings::ImportTableWithOthers))},
    };
    for (const auto& c : cases) {
        std::vector<std::string> line = {"import"};
        line.insert(line.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(line), c.status) << c.message;
        // A file that is neither kind is reported as the recordings are, among what was skipped.
        EXPECT_NE((err.str() + out.str()).find(c.message), std::string::npos) << err.str() << out.str();
    }
    // None of the cases may add a jump, including those that name a good table next to the bad
    // argument.
    EXPECT_EQ(JumpsOnDisk(), 2u);
}

TEST_F(ExchangeCli, AMissingBookIsMadeWithNewAndThenTakesTheImport)
{
    testfiles::WriteBytes(folder / "table.csv", kTable);
    const std::string fresh = Path("fresh.vtz");
    // An import does not create the book it is to fill, so a mistyped name cannot start a second
    // log book. The refusal gives the command that makes one, with the path filled in.
    EXPECT_EQ(Run({"import", fresh, Path("table.csv")}), kCliRefused);
    EXPECT_NE(err.str().find("does not exist. Make one with 'ventari-cli new " + fresh + "'"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("File New"), std::string::npos);

    EXPECT_EQ(Run({"new", fresh}), kCliOk);
    EXPECT_EQ(out.str(), "Made the empty log book " + fresh + "\n");
    CFiledBook made;
    ASSERT_TRUE(made.file.Open(PathOf("fresh.vtz")));
    EXPECT_TRUE(made.GetJumps().empty());
    // The settings a new book of the program starts with.
    const CLogbook defaults;
    // The new file is compared with a default CLogbook and not with fixed values, so the test
    // still holds when the defaults change.
    for (int preset = 0; preset < 3; ++preset) {
        EXPECT_EQ(made.GetSettings().GetFallrateSpeed(preset), defaults.GetSettings().GetFallrateSpeed(preset));
    }
    for (const auto keyword : {CLogSettings::Keyword::Video, CLogSettings::Keyword::Night, CLogSettings::Keyword::Coach,
                               CLogSettings::Keyword::Reserve}) {
        EXPECT_EQ(made.GetSettings().GetKeyword(keyword), defaults.GetSettings().GetKeyword(keyword));
    }
    EXPECT_EQ(made.GetSettings().GetEquipments().GetInspectionCycle(),
              defaults.GetSettings().GetEquipments().GetInspectionCycle());

    EXPECT_EQ(
        Run({"import", fresh, Path("table.csv"), "--units", "ft", "--date-order", "dmy", "--map", "Jumpmaster=Signer"}),
        kCliOk)
        << err.str();
    CFiledBook filled;
    ASSERT_TRUE(filled.file.Open(PathOf("fresh.vtz")));
    // The book was empty, so the row numbered 2 meets no duplicate here and comes in with jump 3.
    // The row with the 30th of February is refused: two of three.
    EXPECT_EQ(filled.GetJumps().size(), 2u);

    // A book that is there is never replaced; names and arguments that are no book are usage errors.
    const std::uintmax_t size = std::filesystem::file_size(folder / "fresh.vtz");
    EXPECT_EQ(Run({"new", fresh}), kCliRefused);
    EXPECT_NE(err.str().find("already exists; nothing was changed"), std::string::npos) << err.str();
    EXPECT_EQ(std::filesystem::file_size(folder / "fresh.vtz"), size);
    EXPECT_EQ(Run({"new", Path("book.vtz")}), kCliRefused);
    EXPECT_EQ(JumpsOnDisk(), 2u);
    // In turn: no name, a name without the ending of a log book, two names, and an option. The
    // first element is spelled out to give the list its type; the others are only braces and take
    // it from there.
    for (const std::vector<std::string>& line : {std::vector<std::string>{"new"},
                                                 {"new", Path("jumps")},
                                                 {"new", Path("a.vtz"), Path("b.vtz")},
                                                 {"new", "--force"}}) {
        EXPECT_EQ(Run(line), kCliUsage) << line.size();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "jumps"));
    // With two names not even the first may be made: the arguments are checked before anything is
    // written.
    EXPECT_FALSE(std::filesystem::exists(folder / "a.vtz"));
}

// Another program with the book open: the lock holder holds its lock until its input closes.
class LockHolder
{
public:
    // Starts the holder with one pipe as its input and one as its output, and returns only after
    // it has answered "ready" or failed to. If a pipe cannot be made, no process is started and
    // IsReady stays false, so a test has to check it before relying on the lock.
    explicit LockHolder(const std::string& book)
    {
        int input[2], output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The child must not keep the writing end of its own input. With that copy open it would
        // never see the end of the input, and the destructor would wait for it forever.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // posix_spawn takes pointers to writable characters, so the arguments are local strings
        // that stay alive during the call.
        std::string program = VENTARI_LOCKHOLDER, path = book;
        char* argv[] = {program.data(), path.data(), nullptr};
        const bool started = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        char answer[8] = {};
        // The answer is six bytes, the line end included. This process has closed its copy of the
        // writing end, so a child that ends without an answer gives an end of file here instead of
        // a read that blocks.
        m_ready = started && ::read(output[0], answer, 6) == 6 && std::string(answer, 6) == "ready\n";
        ::close(output[0]);
    }
    // The order matters: closing the input is what tells the holder to end, and only then can
    // waiting for it return. Once the destructor is done the process is gone, so the next line of
    // a test can count on that.
    ~LockHolder()
    {
        ::close(m_input);
        // The test for a positive number keeps out -1, for which waitpid would wait for any child
        // of the test process.
        if (m_pid > 0) {
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool IsReady() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_ready = false;
};

TEST_F(ExchangeCli, ATableIsNotAddedToABookAnotherProgramHasOpen)
{
    // The year comes first and there are no heights, so the table raises no question and only the
    // lock can stop the import.
    testfiles::WriteBytes(folder / "table.csv", "Number,Date,Place\r\n7,2026-04-12,Eloy\r\n");
    const std::string before = testfiles::ReadBytes(folder / "book.vtz");
    {
        // The inner block sets how long the book is held: the holder ends at its closing brace,
        // before the import that must succeed.
        const LockHolder program(Path("book.vtz"));
        ASSERT_TRUE(program.IsReady());
        // Its next save would overwrite what the command line added.
        EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv")}), kCliRefused);
        // The expected text stops at the process number, which differs from run to run.
        EXPECT_NE(err.str().find(Path("book.vtz") + ": The log book is open in another Ventari (process "),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(testfiles::ReadBytes(folder / "book.vtz"), before);
        // A dry run changes nothing, so it needs no lock.
        EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv"), "--dry-run"}), kCliOk) << err.str();
    }
    EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv")}), kCliOk) << err.str();
    EXPECT_EQ(JumpsOnDisk(), 3u);
}

TEST_F(ExchangeCli, ABookIsRefusedWhileAProgramThatOpenedItAnywayStillHasIt)
{
    testfiles::WriteBytes(folder / "table.csv", "Number,Date,Place\r\n7,2026-04-12,Eloy\r\n");
    // Held by a pointer so that this holder can be ended in the middle of the test, while the
    // second one still has the book open.
    auto first = std::make_unique<LockHolder>(Path("book.vtz"));
    ASSERT_TRUE(first->IsReady());
    CFiledBook second;
    // FileAccess::Anyway opens the book although the first program holds the lock, so for a while
    // two programs have it.
    ASSERT_TRUE(second.file.Open(PathOf("book.vtz"), FileAccess::Anyway));
    // The first program closes the book; the second still has it, and its next save would
    // overwrite what the command line added.
    first.reset();
    EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv")}), kCliRefused);
    // The lock names the program that is gone: the one left is not known by name, but what stops
    // the command is said.
    EXPECT_NE(err.str().find(Path("book.vtz") + ": The log book is open in another program: close it there first."),
              std::string::npos)
        << err.str();
    EXPECT_EQ(JumpsOnDisk(), 2u);
    // Starting a new book lets go of the file, and the import that was just refused now goes
    // through.
    second.file.New();
    EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv")}), kCliOk) << err.str();
    EXPECT_EQ(JumpsOnDisk(), 3u);
}

TEST_F(ExchangeCli, ALockOfAnotherHostSaysHowToGoOn)
{
    testfiles::WriteBytes(folder / "table.csv", "Number,Date,Place\r\n7,2026-04-12,Eloy\r\n");
    // The lock file sits beside the book, named after it with a dot in front and .lock behind. Its
    // second line is the host that the message has to quote.
    testfiles::WriteBytes(folder / ".book.vtz.lock", "4711\nother-laptop\n1223456789\n");
    EXPECT_EQ(Run({"import", Path("book.vtz"), Path("table.csv")}), kCliRefused);
    EXPECT_NE(err.str().find("The lock was written on other-laptop. If the log book is no longer open there, remove "
                             "the lock file " +
                             Path(".book.vtz.lock") + "."),
              std::string::npos)
        << err.str();
    EXPECT_EQ(JumpsOnDisk(), 2u);
}

// For each state of the lock file, five rounds set up the same book and let two imports run at
// once, each with a jump of its own. An import may be refused, but one that reports success must
// have its jump in the file afterwards. Without working locks both could read the two old jumps,
// and the later save would drop what the earlier one added.
TEST_F(ExchangeCli, TwoImportsAtOnceNeverLoseAJump)
{
    namespace fs = std::filesystem;
    constexpr uid_t kNobody = 65534;
    struct Variant
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. It also
        // tells the variants apart: the check after the rounds compares it with that of the first.
        void (*make)(const fs::path& lock);
        bool asNobody; // a lock of another user stops only an ordinary user
    };
    const Variant variants[] = {
        {"a lock that works", [](const fs::path&) {}, false},
        {"a dangling link", [](const fs::path& lock) { fs::create_symlink("/nonexistent/lock", lock); }, false},
        {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }, false},
        {"a stale lock of another user",
         [](const fs::path& lock) {
             testfiles::WriteBytes(lock, "4711\nsomewhere\n1223456789\n");
             ::chmod(lock.c_str(), 0644);
         },
         true},
    };
    const std::string initial = testfiles::ReadBytes(folder / "book.vtz");
    const fs::path lock = folder / ".book.vtz.lock";
    constexpr int kRounds = 5;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        // Only root can give files away and change the user. Just this variant is passed over,
        // with a note, so the others still run for an ordinary user.
        if (v.asNobody && ::geteuid() != 0) {
            std::printf("[ skipped  ] %s: needs root to leave a lock of another user\n", v.what);
            continue;
        }
        int added = 0;
        int refused = 0;
        for (int round = 0; round < kRounds; ++round) {
            std::error_code ignored;
            // The lock of the round before may be a file, a link or a folder, and remove_all takes
            // any of them. It has to go before the variant makes its own, as creating a link where
            // something exists throws an exception.
            fs::remove_all(lock, ignored);
            testfiles::WriteBytes(folder / "book.vtz", initial);
            v.make(lock);
            // The numbers do not repeat over the rounds and avoid jumps 1 and 2 of the book: round
            // 0 uses 100 and 101, round 4 uses 108 and 109. Neither import can be turned down as a
            // duplicate.
            const int numbers[2] = {100 + 2 * round, 101 + 2 * round};
            for (int i = 0; i < 2; ++i) {
                testfiles::WriteBytes(folder / ("t" + std::to_string(i) + ".csv"),
                                      "Number,Date,Place\r\n" + std::to_string(numbers[i]) + ",2026-04-12,Eloy\r\n");
            }
            // Everything but the lock goes to the user the imports will run as, so the foreign
            // lock is the one obstacle left. The folder is included, because a save has to create
            // files in it.
            if (v.asNobody) {
                for (const fs::path& path : fs::directory_iterator(folder)) {
                    if (path != lock) {
                        (void)!::chown(path.c_str(), kNobody, kNobody);
                    }
                }
                (void)!::chown(folder.c_str(), kNobody, kNobody);
            }
            // Both get ready, then import at the same moment.
            const std::vector<int> status = testfiles::RunTogether(
                2,
                [&](int) {
                    // The user is changed last: after setuid the process no longer has the right
                    // to change its groups. In the other variants there is nothing to prepare and
                    // the first condition is enough.
                    return !v.asNobody ||
                           (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
                },
                [&](int i) {
                    // Each import writes to streams of its own, and only its status comes back to
                    // the checks below.
                    std::ostringstream childOut;
                    std::ostringstream childErr;
                    return RunCli({"import", Path("book.vtz"), Path(("t" + std::to_string(i) + ".csv").c_str())},
                                  childOut, childErr);
                });
            for (const int each : status) {
                ASSERT_TRUE(each == kCliOk || each == kCliRefused) << each;
            }
            // Every jump an import said it added is in the book.
            CFiledBook reread;
            ASSERT_TRUE(reread.file.Open(PathOf("book.vtz")));
            // The two jumps the book is restored with in each round; every import that reports
            // success adds one.
            std::size_t expected = 2;
            for (int i = 0; i < 2; ++i) {
                if (status[i] == kCliOk) {
                    ++expected;
                    ++added;
                    EXPECT_TRUE(reread.IsNumberInUse(numbers[i], nullptr))
                        << "round " << round << ": jump " << numbers[i] << " lost";
                } else {
                    ++refused;
                }
            }
            // The exact size also catches the opposite mistake: a jump in the book although its
            // import said it was refused.
            EXPECT_EQ(reread.GetJumps().size(), expected) << "round " << round;
        }
        std::printf("[ imports  ] %s: %d rounds, %d added, %d refused, 0 lost\n", v.what, kRounds, added, refused);
        if (v.make != variants[0].make) {
            // A lock that cannot be taken is a refusal, never a save without one.
            EXPECT_EQ(added, 0);
        }
    }
}

TEST_F(ExchangeCli, ControlCharactersAreShownEscapedAndTheTableKeepsThem)
{
    // An ESC that would clear the screen, a carriage return, a C1 control (CSI) and a DEL.
    CFiledBook texts;
    // The hexadecimal escape ends before the bracket, which is no hexadecimal digit, so the place
    // holds the single character ESC followed by the visible text "[2J".
    AddJump(texts, 1, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Eloy\x1B[2J\r\u009B\x7F"});
    const std::string name = Path("texts\x1B[2J.vtz");
    ASSERT_TRUE(texts.file.SaveAs(platform::Utf8ToUtf16(name)));
    // What the user should see instead: a backslash, the letter u and four digits, all of them
    // printable.
    const std::string shownName = Path("texts\\u001B[2J.vtz");
    // A recording whose name holds an ESC.
    std::filesystem::copy_file(std::string(VENTARI_TRACK_FIXTURES) + "/base.csv", folder / "rec\x1B[2J.csv");
    testfiles::WriteBytes(folder / "table.csv", "Number,Date,Place\r\n7,2026-04-12,Klatovy\r\n");
    // A lock of another host, whose name would clear the screen.
    testfiles::WriteBytes(folder / ".book.vtz.lock", "1\nfar\x1B[2Jaway\n1700000000\n");

    EXPECT_EQ(Run({"export", name, "--csv", "-", "--units", "m"}), kCliOk);
    EXPECT_EQ(out.str(), ExportCsv(texts, MetricPreferences(0), {}));
    // U+009B takes two bytes in UTF-8, C2 and 9B. In a table for other programs they must arrive
    // unchanged, although the same bytes may not appear in a message.
    EXPECT_NE(out.str().find("Eloy\x1B[2J\r\xC2\x9B\x7F"), std::string::npos) << "data stays as it is";

    // The cases bring the characters in by different ways: the target of an export, the name of a
    // book, a file that is missing, a recording and the host in a lock file.
    const struct
    {
        std::vector<std::string> args;
        std::string shown; // in standard output or error
        std::string raw;   // never there
    } cases[] = {
        {{"export", name, "--csv", Path("out\x1B[2J.csv")}, "to " + Path("out\\u001B[2J.csv"), "\x1B"},
        {{"export", Path("book.vtz"), "--csv", name}, shownName + " is a log book", "\x1B"},
        {{"info", Path("no\rsuch.vtz")}, "no\\u000Dsuch.vtz", "\r"},
        {{"import", name, Path("rec\x1B[2J.csv"), "--dry-run"}, "(" + Path("rec\\u001B[2J.csv") + ")", "\x1B"},
        {{"import", Path("book.vtz"), Path("table.csv")}, "far\\u001B[2Jaway", "\x1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The status is left aside, since some cases succeed and others are refused. For the same
        // reason both streams are joined before the search.
        Run(c.args);
        const std::string shown = out.str() + err.str();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(shown.find(c.raw), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
    }
}

// A table named again, or together with the folder it sits in, is the one table.
TEST_F(ExchangeCli, ATableNamedTwiceIsOneTable)
{
    std::filesystem::create_directory(folder / "export");
    testfiles::WriteBytes(folder / "export" / "table.csv", "Number,Date,Place\r\n7,2026-04-12,Eloy\r\n");
    const std::string table = Path("export/table.csv");
    // The second name is the same path, then the folder around it, then a detour over "..", so
    // comparing the names as text would not be enough. A table counted twice would be refused as
    // several tables. The dry run leaves the book alone, so each pass starts from the same two
    // jumps.
    for (const std::string& again : {table, Path("export"), Path("export/../export/table.csv")}) {
        EXPECT_EQ(Run({"import", Path("book.vtz"), table, again, "--dry-run"}), kCliOk) << again << ": " << err.str();
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with these words.
        EXPECT_EQ(out.str().rfind("Would add 1 jump to ", 0), 0u) << again << ": " << out.str();
    }
}

TEST_F(ExchangeCli, ADryRunOfRecordingsAddsNothing)
{
    const std::string recording = std::string(VENTARI_TRACK_FIXTURES) + "/base.csv";
    EXPECT_EQ(Run({"import", Path("book.vtz"), recording, "--dry-run"}), kCliOk) << err.str();
    // The book ends at jump 2, so the recording would become jump 3.
    EXPECT_NE(out.str().find("would add jump 3: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("1 jump would be added to " + Path("book.vtz")), std::string::npos) << out.str();
    EXPECT_EQ(JumpsOnDisk(), 2u);
    // A save leaves a backup, as the import of a table shows above, so a missing one means that
    // the book was not written at all.
    EXPECT_FALSE(std::filesystem::exists(folder / "book.bak"));
}

// ventari-cli merge: the other book's jumps come in; a jump changed differently in both waits
// for --conflict, and the book stays as it was until then.
TEST_F(ExchangeCli, MergeTakesTheOtherBooksJumpsAndAsksOnAConflict)
{
    CFiledBook other;
    // The other book starts from the same file, so jumps 1 and 2 are common to both and only jump
    // 3 is new to the merge.
    ASSERT_TRUE(other.file.Open(PathOf("book.vtz")));
    AddJump(other, 3, {.date = kDay, .exit = 4000, .open = 1000, .place = u"Eloy"});
    ASSERT_TRUE(other.file.SaveAs(PathOf("other.vtz")));

    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz"), "--dry-run"}), kCliOk) << err.str();
    EXPECT_EQ(JumpsOnDisk(), 2u);
    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz")}), kCliOk) << err.str();
    EXPECT_NE(out.str().find("1 jump, 0 changes from " + Path("other.vtz") + " merged"), std::string::npos)
        << out.str();
    EXPECT_EQ(JumpsOnDisk(), 3u);
    // Merged again, nothing new comes in.
    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz")}), kCliOk) << err.str();
    EXPECT_EQ(JumpsOnDisk(), 3u);

    // Jump 3 given another place in each book.
    const auto placeOf3 = [this](const char* name, std::u16string place) {
        CFiledBook copy;
        ASSERT_TRUE(copy.file.Open(PathOf(name)));
        CJumpEdit edit = CJumpEdit::Of(*copy.GetAt(2));
        edit.place = std::move(place);
        ASSERT_TRUE(copy.ChangeJump(copy.GetAt(2), edit));
        ASSERT_TRUE(copy.file.Save());
    };
    placeOf3("book.vtz", u"Mine");
    placeOf3("other.vtz", u"Theirs");
    // Taken after both books were changed, so the comparisons below show that a refused merge
    // leaves the file the same byte for byte.
    const std::string before = testfiles::ReadBytes(folder / "book.vtz");
    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz")}), kCliRefused);
    EXPECT_NE(out.str().find("conflict: jump 3 place"), std::string::npos) << out.str();
    EXPECT_EQ(testfiles::ReadBytes(folder / "book.vtz"), before);
    {
        // --conflict answers the only open question, so it is the lock that stops this merge. The
        // same command succeeds once the block has ended the holder.
        const LockHolder program(Path("book.vtz"));
        ASSERT_TRUE(program.IsReady());
        EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz"), "--conflict", "theirs"}), kCliRefused);
        EXPECT_EQ(testfiles::ReadBytes(folder / "book.vtz"), before);
    }
    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz"), "--conflict", "theirs"}), kCliOk) << err.str();
    CFiledBook reread;
    ASSERT_TRUE(reread.file.Open(PathOf("book.vtz")));
    ASSERT_EQ(reread.GetJumps().size(), 3u);
    // The size is still 3 and the place is the one from the other book: the conflict was settled
    // inside jump 3 and did not add a second copy.
    EXPECT_EQ(reread.GetAt(2)->GetPlace(), u"Theirs");

    EXPECT_EQ(Run({"merge", Path("book.vtz")}), kCliUsage);
    // "mine" is not among the words the option takes, which makes this a usage error and not a
    // refusal.
    EXPECT_EQ(Run({"merge", Path("book.vtz"), Path("other.vtz"), "--conflict", "mine"}), kCliUsage);
}

} // namespace
