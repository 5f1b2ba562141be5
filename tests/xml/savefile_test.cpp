// The save file replaces a file in one step and never anything else: the bytes go through the
// descriptor it created, beside the file a link names, with the file's permissions, and a folder
// that cannot be synced does not turn a replaced file into a failed save.

#include "faultyfiles.h"
#include "testfiles.h"
#include "xml/fileio.h"
#include "xml/savefile.h"
#include "xmltestsupport.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using testfiles::ReadBytes;
using testfiles::WriteBytes;

class SaveFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsCreated()); }

    static std::vector<std::string> Entries(const std::string& in) { return testfiles::Entries(in); }

    static bool Write(CSaveFile& save, const std::string& bytes)
    {
        return fileio::WriteAll(save.GetDescriptor(), bytes.data(), bytes.size());
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat st
        {
        };
        return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    xmltest::CTempFolder folder;
};

TEST_F(SaveFile, ReplacesTheFileOnlyOnCommitAndLeavesNothingElse)
{
    const std::string target = folder.File("Jumps.vtz");
    WriteBytes(target, "old");
    {
        CSaveFile save(target);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(Write(save, "new"));
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_EQ(Entries(fs::path(target).parent_path()).size(), 2u); // the file and its temporary
        ASSERT_TRUE(save.Commit());
        EXPECT_EQ(save.GetFolderSync(), fileio::FolderSync::Synced);
        EXPECT_EQ(save.GetIdentity(), fileio::IdentityOf(target));
    }
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(Entries(fs::path(target).parent_path()), std::vector<std::string>{"Jumps.vtz"});

    // Given up, or simply dropped: the old file stays and the temporary file goes.
    {
        CSaveFile save(target);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(Write(save, "lost"));
        save.Cancel();
    }
    {
        CSaveFile save(target);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(Write(save, "lost"));
    }
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(Entries(fs::path(target).parent_path()), std::vector<std::string>{"Jumps.vtz"});
}

TEST_F(SaveFile, ALinkKeepsPointingAtTheFileItNamesWhichIsReplaced)
{
    // The book lives in a synced folder; the user's folder holds a link to it.
    fs::create_directory(folder.File("synced"));
    fs::create_directory(folder.File("home"));
    const std::string real = folder.File("synced/Jumps.vtz");
    const std::string link = folder.File("home/Jumps.vtz");
    WriteBytes(real, "old");
    fs::create_symlink("../synced/Jumps.vtz", link);

    CSaveFile save(link);
    EXPECT_EQ(fs::path(save.GetTarget()).lexically_normal(), fs::path(real));
    ASSERT_TRUE(save.Open());
    ASSERT_TRUE(Write(save, "new"));
    ASSERT_TRUE(save.Commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(Entries(folder.File("synced")), std::vector<std::string>{"Jumps.vtz"});
    EXPECT_EQ(Entries(folder.File("home")), std::vector<std::string>{"Jumps.vtz"});

    // A link that points nowhere yet names the file to make.
    fs::create_symlink("../synced/New.vtz", folder.File("home/New.vtz"));
    CSaveFile fresh(folder.File("home/New.vtz"));
    ASSERT_TRUE(fresh.Open());
    ASSERT_TRUE(fresh.Commit());
    EXPECT_TRUE(fs::is_regular_file(folder.File("synced/New.vtz")));

    // Without following, the link itself is what is replaced.
    CSaveFile own(link, false);
    ASSERT_TRUE(own.Open());
    ASSERT_TRUE(Write(own, "instead"));
    ASSERT_TRUE(own.Commit());
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), "instead");
    EXPECT_EQ(ReadBytes(real), "new");
}

TEST_F(SaveFile, WritesThroughItsOwnDescriptorEvenWhenTheNameIsSwapped)
{
    const std::string target = folder.File("Jumps.vtz");
    const std::string victim = folder.File("victim");
    WriteBytes(target, "old");
    WriteBytes(victim, "the user's other file");

    CSaveFile save(target);
    ASSERT_TRUE(save.Open());
    // Someone who may write the folder puts a link to another file in the temporary file's place.
    std::string temporary;
    for (const std::string& name : Entries(fs::path(target).parent_path())) {
        if (CSaveFile::IsTemporaryName(name, CSaveFile::TemporaryPrefix(target))) {
            temporary = folder.File(name);
        }
    }
    ASSERT_FALSE(temporary.empty());
    fs::remove(temporary);
    fs::create_symlink(victim, temporary);

    ASSERT_TRUE(Write(save, "new"));
    // The name is no longer the file written: nothing is put in the target's place.
    EXPECT_FALSE(save.Commit());
    EXPECT_EQ(save.GetError(), SaveFileError::WriteFailed);
    EXPECT_EQ(ReadBytes(victim), "the user's other file");
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_FALSE(fs::is_symlink(target));
}

TEST_F(SaveFile, KeepsThePermissionsOfTheFileItReplaces)
{
    struct Case
    {
        const char* name;
        bool exists;
        mode_t mode;
    };
    const mode_t umask = ::umask(022);
    for (const Case& c :
         {Case{"private.vtz", true, 0600}, Case{"shared.vtz", true, 0664}, Case{"new.vtz", false, 0644}}) {
        SCOPED_TRACE(c.name);
        const std::string target = folder.File(c.name);
        if (c.exists) {
            WriteBytes(target, "old");
            ::chmod(target.c_str(), c.mode);
        }
        CSaveFile save(target);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(save.Commit());
        EXPECT_EQ(ModeOf(target), c.mode);
    }
    ::umask(umask);
}

TEST_F(SaveFile, NeverReplacesAFolderADeviceOrAPipe)
{
    fs::create_directory(folder.File("folder.vtz"));
    ASSERT_EQ(::mkfifo(folder.File("pipe.vtz").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.File("zero.vtz"));
    for (const char* name : {"folder.vtz", "pipe.vtz", "zero.vtz"}) {
        SCOPED_TRACE(name);
        CSaveFile save(folder.File(name));
        EXPECT_FALSE(save.Open());
        EXPECT_EQ(save.GetError(), SaveFileError::NotRegular);
    }
    EXPECT_EQ(Entries(folder.File("")), (std::vector<std::string>{"folder.vtz", "pipe.vtz", "zero.vtz"}));
}

TEST_F(SaveFile, AFolderThatCannotBeSyncedDoesNotUndoTheRename)
{
    for (const fileio::FolderSync outcome : {fileio::FolderSync::Unsupported, fileio::FolderSync::Failed}) {
        const std::string target = folder.File("Jumps.vtz");
        WriteBytes(target, "old");
        CSyncFailingSaveFile save(target, outcome);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(Write(save, "new"));
        EXPECT_TRUE(save.Commit());
        EXPECT_EQ(save.GetFolderSync(), outcome);
        EXPECT_EQ(save.GetSystemError(), outcome == fileio::FolderSync::Failed ? EIO : 0);
        EXPECT_EQ(ReadBytes(target), "new");
    }
}

TEST_F(SaveFile, TemporaryNamesAreTheTargetsOwn)
{
    const std::string prefix = CSaveFile::TemporaryPrefix("/logs/Jumps.vtz");
    EXPECT_EQ(prefix, ".Jumps.vtz.");
    EXPECT_TRUE(CSaveFile::IsTemporaryName(".Jumps.vtz.a1B2c3", prefix));
    for (const char* other : {".Jumps.vtz.lock", ".Jumps.vtz.a1B2c", ".Jumps.vtz.a1B2c3d", ".Jumps.vtz.a1B2-3",
                              "Jumps.vtz.a1B2c3", ".Jumps.vtl.a1B2c3"}) {
        EXPECT_FALSE(CSaveFile::IsTemporaryName(other, prefix)) << other;
    }
    // A long name is cut so that its temporary name still fits the file system.
    EXPECT_EQ(CSaveFile::TemporaryPrefix("/logs/" + std::string(250, 'j')).size(), 202u);
}

TEST_F(SaveFile, CopiesOnlyRegularFilesAndGivesTheCopyTheirPermissions)
{
    const std::string book = folder.File("Jumps.vtz");
    const std::string backup = folder.File("Jumps.bak");
    WriteBytes(book, "licences and signatures");
    ::chmod(book.c_str(), 0600);
    WriteBytes(backup, "older");
    ::chmod(backup.c_str(), 0644);
    int error = 0;
    ASSERT_EQ(CopyFileSafely(book, backup, error), SaveFileError::None);
    EXPECT_EQ(ReadBytes(backup), "licences and signatures");
    EXPECT_EQ(ModeOf(backup), 0600u);

    // A backup name that is a link is replaced itself, never the file it points to.
    const std::string elsewhere = folder.File("elsewhere");
    WriteBytes(elsewhere, "not a backup");
    fs::remove(backup);
    fs::create_symlink(elsewhere, backup);
    ASSERT_EQ(CopyFileSafely(book, backup, error), SaveFileError::None);
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(ReadBytes(elsewhere), "not a backup");

    // The source of a copy is never a device or a pipe: reading one would not end.
    fs::create_symlink("/dev/zero", folder.File("zero.vtz"));
    ASSERT_EQ(::mkfifo(folder.File("pipe.vtz").c_str(), 0600), 0);
    for (const char* name : {"zero.vtz", "pipe.vtz"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CopyFileSafely(folder.File(name), folder.File("copy.bak"), error), SaveFileError::NotRegular);
        EXPECT_FALSE(fs::exists(folder.File("copy.bak")));
    }
}

} // namespace
