/*
 * Runs command lines through RunCli inside the test process, with string streams in place of the
 * terminal, and checks the exit status together with what went to each stream. The fixture
 * supplies a scratch folder and a fake platform with a fixed time zone, so converted times do not
 * depend on the machine's own zone. JSON output is parsed back rather than matched as text. Tests
 * of a log book first save an empty one, since import refuses a book that does not exist. One test
 * starts the built program through a shell instead.
 */
#include "cli/clicommand.h"
#include "filedbook.h"
#include "jsontest.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"
#include "tracktest.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace
{

using tracktest::Fixture;
using tracktest::Json;

struct CliRun
{
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunLine(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    CliRun run;
    run.status = RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

Json ParseJson(const std::string& text)
{
    Json json;
    EXPECT_TRUE(tracktest::JsonReader(text).Parse(json)) << text;
    return json;
}

class Cli : public tracktest::ScratchFolder
{
protected:
    // GoogleTest calls just this override, so the base's SetUp has to be run from here. The zone
    // is UTC+1 with an hour more in summer, which turns 12:05 UTC on 10 August into 14:05 local
    // time.
    void SetUp() override
    {
        tracktest::ScratchFolder::SetUp();
        fake.timeZone.standardMinutes = 60;
        fake.timeZone.europeanSummerTime = true;
    }

    // An empty log book on disk.
    std::string MakeBook(const std::string& name = "book.vtz")
    {
        CFiledBook book;
        const std::string path = (folder / name).string();
        EXPECT_TRUE(book.file.SaveAs(platform::Utf8ToUtf16(path)));
        return path;
    }

    platform::CFakePlatform fake;
};

TEST_F(Cli, UsageErrorsExitWithTwo)
{
    // In order: no command, an unknown one, track without a file, an option track does not know,
    // import without inputs, and info with no book and with two. The test makes none of the named
    // books, yet the status is the usage one, so the arguments are judged before a missing file is
    // refused.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"frobnicate"},
        {"track"},
        {"track", "--csv", Fixture("base.csv").string()},
        {"import", "book.vtz"},
        {"info"},
        {"info", "a.vtz", "b.vtz"},
    };
    for (const auto& line : lines) {
        const CliRun run = RunLine(line);
        EXPECT_EQ(run.status, kCliUsage) << (line.empty() ? "(nothing)" : line[0]);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(Cli, HelpAndVersion)
{
    const CliRun help = RunLine({"--help"});
    EXPECT_EQ(help.status, kCliOk);
    // The names come from the command table itself, so a command added there is checked too. The
    // blank after the name keeps it from matching as the start of a longer word.
    for (const CCliCommand& command : GetCliCommands()) {
        EXPECT_NE(help.out.find(std::string("  ") + command.name + " "), std::string::npos) << command.name;
    }
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    const CliRun commandHelp = RunLine({"track", "--help"});
    EXPECT_EQ(commandHelp.status, kCliOk);
    // rfind from position 0 can match at the start only, so comparing with 0 asks whether the text
    // begins with these words.
    EXPECT_EQ(commandHelp.out.rfind("Usage: ventari-cli track FILE|FOLDER...", 0), 0u);
    const CliRun version = RunLine({"--version"});
    EXPECT_EQ(version.status, kCliOk);
    EXPECT_EQ(version.out.rfind("ventari-cli ", 0), 0u);
    EXPECT_TRUE(help.err.empty() && version.err.empty());
}

TEST_F(Cli, TrackJsonHasExactlyTheKeysAndNumbersAsNumbers)
{
    const CliRun run = RunLine({"track", "--json", Fixture("card").string(), Fixture("warm-up.csv").string()});
    EXPECT_EQ(run.status, kCliOk) << run.err;
    const Json json = ParseJson(run.out);
    ASSERT_EQ(json.kind, Json::Array);
    ASSERT_EQ(json.items.size(), 3u); // CONFIG.TXT and the sensor file of the card are no recordings
    // The order counts as well: the loop compares field i with key i, so a new, renamed or moved
    // key has to be changed here too.
    const std::vector<std::string> keys = {"file", "format",     "points",  "skipped",    "jump",
                                           "exit", "deployment", "landing", "freefall_s", "canopy_s",
                                           "vmax", "vavg",       "reason",  "warnings",   "jumps"};
    for (const Json& item : json.items) {
        ASSERT_EQ(item.fields.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(item.fields[i].first, keys[i]);
        }
        EXPECT_EQ(item.Find("points")->kind, Json::Number);
        EXPECT_EQ(item.Find("skipped")->kind, Json::Number);
    }
    const Json& fs1 = json.items[0];
    EXPECT_EQ(fs1.Find("file")->text, Fixture("card/24-08-10/12-05-07.CSV").string());
    EXPECT_EQ(fs1.Find("format")->text, "FlySight 1");
    EXPECT_TRUE(fs1.Find("jump")->boolean);
    const Json* exit = fs1.Find("exit");
    ASSERT_EQ(exit->kind, Json::Object);
    // The exit may lie from 25 to 31; the time below is checked to the minute and stays in UTC,
    // 12:05, where import writes the local 14:0x.
    EXPECT_NEAR(exit->Find("t")->number, 28.0, 3.0);
    EXPECT_EQ(exit->Find("time")->text.rfind("2024-08-10T12:05:", 0), 0u) << exit->Find("time")->text;
    EXPECT_EQ(exit->Find("alt")->kind, Json::Number);
    EXPECT_NEAR(fs1.Find("landing")->Find("alt")->number, 0.0, 2.0);
    // The duration has to agree with the two times printed beside it: with exit at 28.0 and
    // deployment at 70.0, freefall_s may be 41.89 to 42.11.
    EXPECT_NEAR(fs1.Find("freefall_s")->number, fs1.Find("deployment")->Find("t")->number - exit->Find("t")->number,
                0.11);
    EXPECT_EQ(fs1.Find("canopy_s")->kind, Json::Number);
    EXPECT_EQ(fs1.Find("vmax")->kind, Json::Number);
    EXPECT_EQ(fs1.Find("reason")->kind, Json::Null);
    EXPECT_EQ(fs1.Find("warnings")->items.size(), 0u);
    // Every jump in "jumps", the first one also at the top level.
    const Json* jumps = fs1.Find("jumps");
    ASSERT_EQ(jumps->items.size(), 1u);
    EXPECT_EQ(jumps->items[0].fields.size(), keys.size() - 5);
    EXPECT_EQ(jumps->items[0].Find("exit")->Find("t")->number, exit->Find("t")->number);

    EXPECT_EQ(json.items[1].Find("format")->text, "FlySight 2");

    const Json& none = json.items[2];
    EXPECT_FALSE(none.Find("jump")->boolean);
    // Without a jump the keys stay and hold null, so a reader of the JSON finds the same 15 keys
    // for a recording with or without one.
    for (const char* key : {"exit", "deployment", "landing", "freefall_s", "canopy_s", "vmax", "vavg"}) {
        EXPECT_EQ(none.Find(key)->kind, Json::Null) << key;
    }
    EXPECT_EQ(none.Find("reason")->text.rfind("no freefall", 0), 0u);
    EXPECT_EQ(none.Find("jumps")->items.size(), 0u);
}

TEST_F(Cli, TrackJsonListsRefusedFilesWithTheirErrorInValidUtf8)
{
    // A file name that is not UTF-8 (Latin-1 "é"), holding a recording cut short to nothing.
    const std::filesystem::path odd = folder / std::string("caf\xe9.csv");
    testfiles::WriteBytes(odd, "time,lat,lon,hMSL\n");
    const CliRun run =
        RunLine({"track", "--json", Fixture("binary.csv").string(), odd.string(), Fixture("hop-and-pop.csv").string()});
    EXPECT_EQ(run.status, kCliRefused);
    // char may be signed, in which case the byte compares as -23 and not 233; the cast makes the
    // check work on both kinds of platform.
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        ASSERT_NE(static_cast<unsigned char>(run.out[i]), 0xe9u) << "a byte that is no UTF-8 at " << i;
    }
    const Json json = ParseJson(run.out);
    ASSERT_EQ(json.items.size(), 3u);
    EXPECT_EQ(json.items[0].fields.size(), 2u);
    EXPECT_NE(json.items[0].Find("error")->text.find("is a binary file"), std::string::npos);
    // The bad byte is replaced by U+FFFD, written in UTF-8 as ef bf bd, so the name shown is valid
    // text but no longer the name on the disk.
    EXPECT_EQ(json.items[1].Find("file")->text, (folder / "caf\xef\xbf\xbd.csv").string());
    EXPECT_NE(json.items[1].Find("error")->text.find("holds no usable fix"), std::string::npos);
    EXPECT_TRUE(json.items[2].Find("jump")->boolean);
}

TEST_F(Cli, TrackTextAndRefusedInputs)
{
    const CliRun run = RunLine(
        {"track", Fixture("hop-and-pop.csv").string(), Fixture("binary.csv").string(), (folder / "none").string()});
    EXPECT_EQ(run.status, kCliRefused);
    EXPECT_NE(run.out.find("hop-and-pop.csv: FlySight 1, 315 fixes, 0 skipped\n  exit "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  deployment "), std::string::npos);
    EXPECT_NE(run.out.find("  landing "), std::string::npos);
    EXPECT_NE(run.err.find("binary.csv\" is a binary file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("none\" does not exist"), std::string::npos) << run.err;

    // A table of jumps in a folder is for import, not a recording to show.
    testfiles::WriteBytes(folder / "jumps.csv", "Number,Date\r\n1,2026-04-12\r\n");
    const CliRun empty = RunLine({"track", "--json", folder.string()});
    EXPECT_EQ(empty.status, kCliRefused);
    EXPECT_EQ(ParseJson(empty.out).items.size(), 0u) << "still one JSON array";
    EXPECT_NE(empty.err.find("no recording found"), std::string::npos);
}

TEST_F(Cli, ImportAddsSavesWithBackupAndSkipsWhatIsThere)
{
    const std::string book = MakeBook();
    // ride-down.csv can be read but holds no freefall, so it is skipped without spoiling the
    // status; a file that cannot be read as a recording makes the status refused, as
    // ImportRefusals shows.
    const CliRun run = RunLine({"import", book, Fixture("card").string(), Fixture("ride-down.csv").string()});
    EXPECT_EQ(run.status, kCliOk) << run.err;
    EXPECT_NE(run.out.find("added jump 1: 2024-08-10T14:0"), std::string::npos) << run.out; // 12:0x UTC, summer
    EXPECT_NE(run.out.find("added jump 2: 2024-08-10T16:3"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped " + Fixture("ride-down.csv").string() + ": no jump: no freefall"),
              std::string::npos);
    EXPECT_NE(run.out.find("2 jumps added to " + book), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "book.bak")) << "the save keeps a backup";

    // A second object reads the file back, so these checks see what was saved and not what the
    // command held in memory.
    CFiledBook reopened;
    ASSERT_TRUE(reopened.file.Open(platform::Utf8ToUtf16(book)));
    ASSERT_EQ(reopened.GetJumps().size(), 2u);
    EXPECT_EQ(reopened.GetJumps()[1]->GetFallrate().GetKind(), FallrateKind::Import);

    const CliRun again = RunLine({"import", book, Fixture("card").string()});
    EXPECT_EQ(again.status, kCliOk);
    EXPECT_NE(again.out.find("already in the log book as jump 1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("already in the log book as jump 2"), std::string::npos);
    EXPECT_NE(again.out.find("0 jumps added"), std::string::npos);
}

TEST_F(Cli, ImportRefusals)
{
    const CliRun missing = RunLine({"import", (folder / "nobook.vtz").string(), Fixture("base.csv").string()});
    EXPECT_EQ(missing.status, kCliRefused);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos);

    testfiles::WriteBytes(folder / "broken.vtz", "not a log book");
    const CliRun broken = RunLine({"import", (folder / "broken.vtz").string(), Fixture("base.csv").string()});
    EXPECT_EQ(broken.status, kCliRefused);
    EXPECT_FALSE(broken.err.empty());
    // A file that does not open as a log book has to keep its bytes; saving over it would destroy
    // what the user had there.
    EXPECT_EQ(testfiles::ReadBytes(folder / "broken.vtz"), "not a log book");

    // A refused input among good ones: the good ones are added, the status says one was refused.
    const std::string book = MakeBook();
    const CliRun mixed = RunLine({"import", book, Fixture("binary.csv").string(), Fixture("base.csv").string()});
    EXPECT_EQ(mixed.status, kCliRefused);
    EXPECT_NE(mixed.out.find("1 jump added"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("skipped " + Fixture("binary.csv").string()), std::string::npos);
}

TEST_F(Cli, InfoShowsTheHomeScreensStatistics)
{
    const std::string book = MakeBook();
    ASSERT_EQ(RunLine({"import", book, Fixture("hop-and-pop.csv").string(), Fixture("base.csv").string()}).status,
              kCliOk);
    const CliRun text = RunLine({"info", book});
    EXPECT_EQ(text.status, kCliOk) << text.err;
    EXPECT_NE(text.out.find("Number of Jumps: 2\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Freefall Time: "), std::string::npos);
    EXPECT_NE(text.out.find("Freefall Dist. [km]: "), std::string::npos);
    EXPECT_NE(text.out.find("Canopy Dist. [km]: "), std::string::npos);
    // The text writes the month first and the JSON below writes the same day as 2024-07-02, so
    // this is 2 July and not 7 February.
    EXPECT_NE(text.out.find("Last Jump: 07/02/2024"), std::string::npos) << text.out;
    EXPECT_NE(RunLine({"info", "--imperial", book}).out.find("Freefall Dist. [mi]"), std::string::npos);

    const Json json = ParseJson(RunLine({"info", book, "--json"}).out);
    EXPECT_EQ(json.Find("jumps")->number, 2.0);
    EXPECT_EQ(json.Find("last_number")->number, 2.0);
    EXPECT_EQ(json.Find("last_jump")->text, "2024-07-02");
    EXPECT_GT(json.Find("freefall_time_s")->number, 4.0);
    EXPECT_GT(json.Find("canopy_distance_m")->number, 1000.0);
}

TEST_F(Cli, TheProgramsExitStatus)
{
    // system returns a wait status, not the exit code, so it has to be unpacked; -1 means the
    // shell did not exit normally. A shell that cannot find the program exits with 127, which
    // matches none of the numbers below.
    const auto status = [](const std::string& arguments) {
        const int raw = std::system((std::string(VENTARI_CLI) + " " + arguments + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    // The numbers are written out in place of the kCli constants, so changing a constant's value
    // fails here: a caller outside the program sees just the numbers.
    EXPECT_EQ(status("--version"), 0);
    EXPECT_EQ(status("track " + Fixture("base.csv").string()), 0);
    EXPECT_EQ(status("track " + Fixture("binary.csv").string()), 1);
    EXPECT_EQ(status("bogus"), 2);
}

} // namespace

namespace
{

TEST_F(Cli, TrackWritesARecordingsJumpsAsKmlAndGpx)
{
    const std::string kml = (folder / "jumps.kml").string();
    const CliRun written = RunLine({"track", Fixture("two-loads.csv").string(), "--kml", kml});
    EXPECT_EQ(written.status, kCliOk) << written.err;
    EXPECT_EQ(written.out, "Wrote the track of 2 jumps to " + kml + "\n");
    const std::string text = testfiles::ReadBytes(kml);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"), std::string::npos);
    // Each search starts one character after the last hit, so the loops count the occurrences; two
    // jumps need two folders and two exit marks.
    std::size_t folders = 0, exits = 0;
    for (std::size_t at = text.find("<Folder>"); at != std::string::npos; at = text.find("<Folder>", at + 1)) {
        ++folders;
    }
    for (std::size_t at = text.find("<name>Exit</name>"); at != std::string::npos;
         at = text.find("<name>Exit</name>", at + 1)) {
        ++exits;
    }
    EXPECT_EQ(folders, 2u);
    EXPECT_EQ(exits, 2u);
    // The closing tags with their line ends are 11 + 1 + 6 + 1 = 19 characters; finding them last
    // shows that the document was finished.
    EXPECT_EQ(text.substr(text.size() - 19), "</Document>\n</kml>\n");

    const std::string gpx = (folder / "jump.gpx").string();
    EXPECT_EQ(RunLine({"track", Fixture("hop-and-pop.csv").string(), "--gpx", gpx}).status, kCliOk);
    EXPECT_NE(testfiles::ReadBytes(gpx).find("<trkpt lat=\""), std::string::npos);

    // Only one recording at a time, and only one holding a jump.
    EXPECT_EQ(
        RunLine({"track", Fixture("hop-and-pop.csv").string(), Fixture("base.csv").string(), "--gpx", gpx}).status,
        kCliUsage);
    // --gpx without a path is a mistake in the line, hence kCliUsage; the recording without a jump
    // below comes in a correct line, hence kCliRefused.
    EXPECT_EQ(RunLine({"track", Fixture("hop-and-pop.csv").string(), "--gpx"}).status, kCliUsage);
    const CliRun none = RunLine({"track", Fixture("warm-up.csv").string(), "--kml", kml});
    EXPECT_EQ(none.status, kCliRefused);
    EXPECT_NE(none.err.find("no jump: no freefall"), std::string::npos) << none.err;
}

} // namespace
