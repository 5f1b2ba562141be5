// What a file to import holds, told by its content, and where a choice of files goes.

#include "testfiles.h"
#include "track/importfile.h"
#include "track/trackimport.h"
#include "tracktest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using tracktest::Fixture;

// Adds nothing to the base; it only gives these tests a suite name of their own.
class ImportFiles : public tracktest::ScratchFolder
{
};

TEST_F(ImportFiles, TheKindComesFromTheContentNotTheName)
{
    // Names and contents are at odds in several rows: a recording called fs1.txt, a table called
    // semicolons.dat, a picture called binary.csv. The header decides, with no data row needed, as
    // bom.csv and TRACK.CSV show. A numbered table without a date column is Other, and so is a
    // $FLYS file whose columns are BARO and not GNSS.
    const struct
    {
        const char* name;
        // A string and not a char pointer, because the binary case has NULs inside: its length of
        // 16 is given, or the text would end after 8 bytes.
        std::string bytes;
        ImportFileKind kind;
    } cases[] = {
        {"fs1.txt",
         "time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,heading,cAcc,gpsFix,numSV\n"
         ",(deg),(deg),(m),(m/s),(m/s),(m/s),(m),(m),(m/s),(deg),(deg),,\n"
         "2016-10-23T20:56:18.80Z,52.1,18.2,120.5,0.1,0.2,0.0,3.1,4.2,0.5,90,1.0,3,9\n",
         ImportFileKind::Track},
        {"TRACK.CSV",
         "$FLYS,1\n$VAR,FIRMWARE_VER,v2023.09.22\n$COL,GNSS,time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,numSV\n"
         "$UNIT,GNSS,,deg,deg,m,m/s,m/s,m/s,m,m,m/s,\n$DATA\n",
         ImportFileKind::Track},
        {"semicolons.dat", "Jump #;Date;Exit altitude;DZ\r\n7;12.4.2026;4000;Gliwice\r\n", ImportFileKind::Table},
        {"tabs.csv", "No.\tDate\tDropzone\tNotes\n8\t2026-04-12\tKlatovy\tsunset\n", ImportFileKind::Table},
        {"bom.csv", "\xEF\xBB\xBFNumber,Date,Place\r\n", ImportFileKind::Table},
        {"empty.csv", "", ImportFileKind::Other},
        {"binary.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ImportFileKind::Other},
        {"numbers.csv", "1,2,3\r\n4,5,6\r\n", ImportFileKind::Other},
        {"no-date.csv", "Number,Place,Aircraft\r\n1,Eloy,Otter\r\n", ImportFileKind::Other},
        {"SENSOR.CSV", "$FLYS,1\n$COL,BARO,time,pressure,temperature\n$DATA\n", ImportFileKind::Other},
    };
    for (const auto& c : cases) {
        testfiles::WriteBytes(folder / c.name, c.bytes);
        EXPECT_EQ(RecogniseImportFile(folder / c.name), c.kind) << c.name;
    }
    // A file that is not there gives Other, not an exception, so a choice may hold a path that has
    // since gone.
    EXPECT_EQ(RecogniseImportFile(folder / "missing.csv"), ImportFileKind::Other);
}

TEST_F(ImportFiles, APipeIsRefusedWithoutWaitingForAWriter)
{
    const std::filesystem::path pipe = folder / "TRACK.CSV";
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does, so code that simply opened the path would hang this test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(RecogniseImportFile(pipe), ImportFileKind::Other);
    // The analysis is called directly as well, since it has to refuse the pipe by itself and not
    // rely on the kind found before.
    const CTrackAnalysis analysis = AnalyseImportFile({pipe, ImportFileKind::Other});
    EXPECT_FALSE(analysis.read);
    EXPECT_NE(analysis.message.find("cannot be opened"), std::string::npos) << analysis.message;
}

TEST_F(ImportFiles, ATableHeaderLongerThanARecordingsIsStillSeen)
{
    // A spreadsheet's own columns first, the date far into the line.
    std::string header = "Number";
    // The columns put 2446 characters before the date: 6 for Number, 150 times 14 for the fixed
    // text and 340 digits. The row has 151 commas in all, so its date falls under the header's
    // 152nd column, Date.
    for (int i = 0; i < 150; ++i) {
        header += ",Extra column " + std::to_string(i);
    }
    testfiles::WriteBytes(folder / "wide.csv", header + ",Date\r\n1" + std::string(150, ',') + ",2026-04-12\r\n");
    EXPECT_EQ(RecogniseImportFile(folder / "wide.csv"), ImportFileKind::Table);
}

TEST_F(ImportFiles, AFolderGivesItsRecordingsAndTablesInPathOrder)
{
    std::filesystem::create_directories(folder / "24-08-10");
    std::filesystem::copy_file(Fixture("base.csv"), folder / "24-08-10" / "12-05-07.CSV");
    testfiles::WriteBytes(folder / "CONFIG.TXT", "; FlySight configuration\nModel: 6\n");
    testfiles::WriteBytes(folder / "jumps.csv", "Number,Date\r\n1,2026-04-12\r\n");
    const std::vector<CImportFile> files = CollectImportFiles({folder});
    // CONFIG.TXT is left out, and the folder 24-08-10 sorts before jumps.csv since digits come
    // before letters.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, folder / "24-08-10" / "12-05-07.CSV");
    EXPECT_EQ(files[0].kind, ImportFileKind::Track);
    EXPECT_EQ(files[1].path, folder / "jumps.csv");
    EXPECT_EQ(files[1].kind, ImportFileKind::Table);
}

// A table dropped with the folder it sits in, or reached through a link, is one file.
TEST_F(ImportFiles, AFileReachedTwiceComesOnce)
{
    const std::filesystem::path recording = folder / "card" / "24-08-10" / "12-05-07.CSV";
    std::filesystem::create_directories(recording.parent_path());
    std::filesystem::copy_file(Fixture("base.csv"), recording);
    const std::filesystem::path table = folder / "export" / "jumps.csv";
    std::filesystem::create_directories(table.parent_path());
    testfiles::WriteBytes(table, "Number,Date\r\n1,2026-04-12\r\n");
    const std::filesystem::path link = folder / "link.txt";
    std::filesystem::create_symlink(table, link);
    const struct
    {
        std::vector<std::filesystem::path> chosen;
        // The first spelling met is the one kept, as it was given: the path with .. in it comes
        // back unchanged, though table is the same file.
        std::vector<std::filesystem::path> files;
        ImportRoute route;
    } cases[] = {
        {{table, folder / "export"}, {table}, ImportRoute::Table},
        {{folder / "export", table}, {table}, ImportRoute::Table},
        {{table, table}, {table}, ImportRoute::Table},
        {{table, link}, {table}, ImportRoute::Table},
        {{folder / "export" / ".." / "export" / "jumps.csv", table},
         {folder / "export" / ".." / "export" / "jumps.csv"},
         ImportRoute::Table},
        {{folder / "card", recording}, {recording}, ImportRoute::Tracks},
        {{folder}, {recording, table}, ImportRoute::Mixed}, // the link found beside them is the table again
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<CImportFile> files = CollectImportFiles(cases[i].chosen);
        std::vector<std::filesystem::path> paths;
        for (const CImportFile& file : files) {
            paths.push_back(file.path);
        }
        EXPECT_EQ(paths, cases[i].files) << "case " << i;
        EXPECT_EQ(ChooseImportRoute(files), cases[i].route) << "case " << i;
    }
}

TEST(ImportRoutes, RecordingsTogetherATableAlone)
{
    // No such files are made here, so the route follows from the kinds and paths given. An empty
    // choice and a lone photo go to Tracks; a table together with a file of another kind is Mixed,
    // even when that is no recording; the spellings ./jumps.csv and card/../jumps.csv both reduce
    // to jumps.csv and count as one table.
    const CImportFile track{"a.CSV", ImportFileKind::Track};
    const CImportFile table{"jumps.csv", ImportFileKind::Table};
    const CImportFile other{"photo.jpg", ImportFileKind::Other};
    const struct
    {
        std::vector<CImportFile> files;
        ImportRoute route;
    } cases[] = {
        {{}, ImportRoute::Tracks},
        {{track, track}, ImportRoute::Tracks},
        {{track, other}, ImportRoute::Tracks}, // the review names what is no recording
        {{other}, ImportRoute::Tracks},
        {{table}, ImportRoute::Table},
        {{table, {"other.csv", ImportFileKind::Table}}, ImportRoute::SeveralTables},
        {{table, table}, ImportRoute::Table}, // the same file chosen twice
        {{table, {"./jumps.csv", ImportFileKind::Table}, {"card/../jumps.csv", ImportFileKind::Table}},
         ImportRoute::Table},
        {{track, table}, ImportRoute::Mixed},
        {{table, other}, ImportRoute::Mixed},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ChooseImportRoute(cases[i].files), cases[i].route) << "case " << i;
    }
}

} // namespace
