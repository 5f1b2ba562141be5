// A save that fails or is cut short never costs the jumper the log book on disk: the old file stays
// byte for byte, no temporary file is left behind, and the book stays modified so that the next
// save tries again.

#include "bookchange.h"
#include "faultyfiles.h"
#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"
#include "xml/fileio.h"
#include "xml/gzipmember.h"
#include "xml/parallelgzipsink.h"
#include "xml/savefile.h"
#include "xml/xmlsink.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <random>
#include <sched.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using platform::Utf8ToUtf16;

using testfiles::ReadBytes;
using testfiles::WriteBytes;

// Takes the first limit bytes and refuses everything after them, as a full disk does; counts
// what it took so that a test can learn the size of a complete save.
class CCutSink final : public IXmlSink
{
public:
    CCutSink(std::unique_ptr<IXmlSink> inner, std::size_t limit, bool failClose, std::size_t* taken)
        : m_inner(std::move(inner)), m_limit(limit), m_failClose(failClose), m_taken(taken)
    {}
    bool Write(const char* data, std::size_t length) override
    {
        const std::size_t room = m_limit - std::min(m_limit, *m_taken);
        const std::size_t part = std::min(room, length);
        if (part > 0 && !m_inner->Write(data, part)) {
            return false;
        }
        *m_taken += part;
        return part == length;
    }
    bool Close() override { return m_inner->Close() && !m_failClose; }

private:
    std::unique_ptr<IXmlSink> m_inner;
    std::size_t m_limit;
    bool m_failClose;
    std::size_t* m_taken;
};

// Where the cut is made: in the document the writer produces, or in the file bytes under the
// compressor (the compressed stream of a .vtz file).
enum class Cut
{
    Document,
    File
};

class CFaultyLogbook : public CFiledBook
{
public:
    CFaultyLogbook() : CFiledBook([this](bool gzip, int fd) { return CreateSink(gzip, fd); }) {}

    Cut level = Cut::Document;
    std::size_t limit = std::string::npos;
    bool failClose = false;
    std::size_t taken = 0;

private:
    std::unique_ptr<IXmlSink> CreateSink(bool gzip, int fd)
    {
        taken = 0;
        if (level == Cut::Document) {
            std::unique_ptr<IXmlSink> sink = CBookFile::DefaultSink(gzip, fd);
            return sink ? std::make_unique<CCutSink>(std::move(sink), limit, failClose, &taken) : nullptr;
        }
        std::unique_ptr<IXmlSink> file = CreateDescriptorSink(fd);
        if (!file) {
            return nullptr;
        }
        auto cut = std::make_unique<CCutSink>(std::move(file), limit, failClose, &taken);
        if (!gzip) {
            return cut;
        }
        return std::make_unique<CParallelGzipSink>(std::move(cut));
    }
};

// Unoptimised and sanitized builds run the same checks on smaller books, to stay within minutes.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int kBookScale = 5;
#else
constexpr int kBookScale = 1;
#endif

GeneratorOptions SmallBook()
{
    GeneratorOptions options;
    options.jumps = 4;
    options.importPercent = 25;
    options.profilePoints = 3;
    options.signedPercent = 50;
    options.inkLines = 2;
    options.inkPoints = 3;
    return options;
}

GeneratorOptions LargeBook()
{
    GeneratorOptions options;
    // At least a few of the gzip sink's pieces.
    options.jumps = std::max(1000 / kBookScale, 400);
    options.seed = 1980;
    return options;
}

// A folder per test; on a memory file system when there is one, because the sweeps below sync
// thousands of files.
class SaveFaults : public testfiles::ScratchFolderTest
{
protected:
    SaveFaults()
        : ScratchFolderTest(fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                            : fs::temp_directory_path())
    {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        target = folder / "Jumps.vtz";
        backup = folder / "Jumps.bak";
    }

    // Writes the old file at the target with a plain book, opens it in book and changes it, as
    // the jumper would before an automatic save. Returns the old file's bytes.
    std::string Prepare(CFiledBook& book, const GeneratorOptions& options, const fs::path& at)
    {
        CFiledBook old;
        GenerateLogbook(old, options);
        EXPECT_TRUE(old.file.SaveAs(Utf8ToUtf16(at.string())));
        EXPECT_TRUE(book.file.Open(Utf8ToUtf16(at.string())));
        const CJump* first = book.GetAt(0);
        EXPECT_TRUE(book.RemoveJump(first));
        return ReadBytes(at);
    }

    // The size of a complete save at the cut's level, learnt from a save into another folder;
    // afterwards the book is back at its file with the same change as Prepare made.
    std::size_t CompleteSize(CFaultyLogbook& book, Cut level, const fs::path& at, std::string* written = nullptr)
    {
        const fs::path probe = folder / "probe";
        fs::create_directory(probe);
        book.level = level;
        book.limit = std::string::npos;
        EXPECT_TRUE(book.file.SaveAs(Utf8ToUtf16((probe / at.filename()).string())));
        const std::size_t size = book.taken;
        if (written != nullptr) {
            *written = ReadBytes(probe / at.filename());
        }
        fs::remove_all(probe);
        EXPECT_TRUE(book.file.Open(Utf8ToUtf16(at.string())));
        const CJump* first = book.GetAt(0);
        EXPECT_TRUE(book.RemoveJump(first));
        return size;
    }

    // The state after a failed save: the old file as it was, at most a complete backup of it
    // beside it, nothing else in the folder, and the book still modified with its path.
    ::testing::AssertionResult Untouched(const CFiledBook& book, const fs::path& at, const std::string& old) const
    {
        const fs::path bak = at.parent_path() / (at.stem().string() + ".bak");
        if (ReadBytes(at) != old) {
            return ::testing::AssertionFailure() << at.filename() << " changed";
        }
        for (const std::string& name : Entries(at.parent_path())) {
            if (name != at.filename() && name != bak.filename()) {
                return ::testing::AssertionFailure() << "left behind: " << name;
            }
        }
        if (fs::exists(bak) && ReadBytes(bak) != old) {
            return ::testing::AssertionFailure() << "the backup is not a complete copy";
        }
        if (!book.IsModified() || book.file.GetPath() != Utf8ToUtf16(at.string())) {
            return ::testing::AssertionFailure() << "the book forgot its path or its changes";
        }
        return ::testing::AssertionSuccess();
    }

    platform::CFakePlatform fake;
    fs::path target;
    fs::path backup;
};

struct CutCase
{
    const char* name;
    const char* file;
    Cut level;
};

const CutCase kCuts[] = {
    {"gzip document", "Jumps.vtz", Cut::Document},
    {"gzip stream", "Jumps.vtz", Cut::File},
    {"plain file", "Jumps.vtl", Cut::File},
};

// --- cut short ------------------------------------------------------------------------------------

TEST_F(SaveFaults, EveryCutOfASmallBookKeepsTheOldFile)
{
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.name);
        fs::create_directory(folder / c.name);
        const fs::path at = folder / c.name / c.file;
        CFaultyLogbook book;
        const std::string old = Prepare(book, SmallBook(), at);
        const std::size_t size = CompleteSize(book, c.level, at);
        ASSERT_GT(size, 500u);

        for (std::size_t limit = 0; limit < size; ++limit) {
            book.limit = limit;
            ASSERT_FALSE(book.file.Save()) << "cut after " << limit << " of " << size;
            ASSERT_TRUE(Untouched(book, at, old)) << "cut after " << limit << " of " << size;
        }
        // Every byte arrived but the file did not close (a failed sync).
        book.limit = size;
        book.failClose = true;
        ASSERT_FALSE(book.file.Save());
        ASSERT_TRUE(Untouched(book, at, old));

        // The sizes above were real cuts: with room for all of it the same save succeeds.
        book.failClose = false;
        ASSERT_TRUE(book.file.Save());
        EXPECT_FALSE(book.IsModified());
        CFiledBook reopened;
        ASSERT_TRUE(reopened.file.Open(Utf8ToUtf16(at.string())));
        EXPECT_EQ(reopened.GetJumps().size(), book.GetJumps().size());
        EXPECT_EQ(ReadBytes(at.parent_path() / "Jumps.bak"), old);
        std::printf("[ cuts     ] %s: every cut of %zu bytes and a failed close refused, old file kept\n", c.name,
                    size);
    }
}

TEST_F(SaveFaults, SampledCutsOfALargeBookKeepTheOldFile)
{
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.name);
        fs::create_directory(folder / c.name);
        const fs::path at = folder / c.name / c.file;
        CFaultyLogbook book;
        const std::string old = Prepare(book, LargeBook(), at);
        std::string written;
        const std::size_t size = CompleteSize(book, c.level, at, &written);

        // The edges of the stream and of the compressor's pieces (in the file: its gzip members),
        // and random places between.
        std::vector<std::size_t> edges;
        if (c.level == Cut::File && at.extension() == ".vtz") {
            for (std::size_t end = 0; end < written.size();) {
                const std::uint32_t member = gzipmember::ReadMemberSize(
                    reinterpret_cast<const unsigned char*>(written.data()) + end, written.size() - end);
                ASSERT_NE(member, 0u);
                end += member;
                edges.push_back(end);
            }
            edges.pop_back();
        } else {
            for (std::size_t end = CParallelGzipSink::kBlockSize; end < size; end += CParallelGzipSink::kBlockSize) {
                edges.push_back(end);
            }
        }
        ASSERT_FALSE(edges.empty()) << "the book fits one piece";
        std::vector<std::size_t> limits = {0, 1, 10, size - 9, size - 1};
        for (std::size_t i = 0; i < edges.size() && i < 3; ++i) {
            limits.insert(limits.end(), {edges[i] - 1, edges[i], edges[i] + 1});
        }
        std::mt19937 random(42);
        for (int i = 0; i < 6; ++i) {
            limits.push_back(random() % size);
        }
        std::size_t tried = 0;
        for (const std::size_t limit : limits) {
            if (limit >= size) {
                continue;
            }
            ++tried;
            book.limit = limit;
            ASSERT_FALSE(book.file.Save()) << "cut after " << limit << " of " << size;
            ASSERT_TRUE(Untouched(book, at, old)) << "cut after " << limit << " of " << size;
        }
        book.limit = size;
        ASSERT_TRUE(book.file.Save());
        EXPECT_NE(ReadBytes(at), old);
        EXPECT_EQ(ReadBytes(at.parent_path() / "Jumps.bak"), old);
        std::printf("[ cuts     ] %s: %zu cuts of %zu bytes refused, old file kept\n", c.name, tried, size);
    }
}

// --- places that cannot be written ------------------------------------------------------------------

// Runs body in a child process (a mount or a user of its own stays there) and returns what it
// reports. The test process has no threads at this point: the sinks join theirs on every save.
std::string InChild(const std::function<std::string()>& body)
{
    int report[2];
    if (::pipe(report) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return "no fork";
    }
    if (child == 0) {
        ::close(report[0]);
        const std::string out = body();
        (void)!::write(report[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string lines;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        lines.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? lines : lines + " [child failed]";
}

// Permissions do not stop root. As root the save runs as the unprivileged user "nobody", who is
// given the folder first; as anyone else it runs as that user.
std::string SaveAsOrdinaryUser(CFiledBook& book, const fs::path& folder)
{
    if (::geteuid() != 0) {
        return book.file.Save() ? "saved" : "refused";
    }
    return InChild([&book, &folder] {
        constexpr uid_t kNobody = 65534;
        std::error_code ignored;
        for (const fs::path& path : fs::recursive_directory_iterator(folder, ignored)) {
            (void)!::chown(path.c_str(), kNobody, kNobody);
        }
        if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
            ::setuid(kNobody) != 0) {
            return std::string("skip: cannot become an ordinary user");
        }
        return std::string(book.file.Save() ? "saved" : "refused");
    });
}

TEST_F(SaveFaults, AReadOnlyFolderKeepsTheOldFile)
{
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    const fs::path at = locked / "Jumps.vtz";
    CFiledBook book;
    const std::string old = Prepare(book, SmallBook(), at);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string outcome = SaveAsOrdinaryUser(book, folder);
    if (outcome.rfind("skip", 0) == 0) {
        GTEST_SKIP() << outcome << "; the failing sinks cover the same path";
    }
    EXPECT_EQ(outcome, "refused");
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(Untouched(book, at, old));
    EXPECT_FALSE(fs::exists(locked / "Jumps.bak"));
}

TEST_F(SaveFaults, AReadOnlyFileIsNotReplaced)
{
    CFiledBook book;
    const std::string old = Prepare(book, SmallBook(), target);
    fs::permissions(target, fs::perms::owner_read);
    const std::string outcome = SaveAsOrdinaryUser(book, folder);
    if (outcome.rfind("skip", 0) == 0) {
        GTEST_SKIP() << outcome;
    }
    EXPECT_EQ(outcome, "refused");
    EXPECT_TRUE(Untouched(book, target, old));
}

TEST_F(SaveFaults, AFolderInPlaceOfTheFileStaysAsItWas)
{
    CFiledBook book;
    GenerateLogbook(book, SmallBook());
    for (const char* name : {"Jumps.vtz", "Jumps.vtl"}) {
        SCOPED_TRACE(name);
        const fs::path at = folder / name;
        fs::create_directory(at);
        WriteBytes(at / "inside", "kept");
        const FileResult result = book.file.SaveAs(Utf8ToUtf16(at.string()));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.problem, FileProblem::NotRegular);
        EXPECT_TRUE(fs::is_directory(at));
        EXPECT_EQ(ReadBytes(at / "inside"), "kept");
        EXPECT_EQ(Entries(at), std::vector<std::string>{"inside"});
        EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
        EXPECT_FALSE(book.file.HasPath());
        EXPECT_TRUE(book.IsModified());
        fs::remove_all(at);
    }
}

// --- the file being replaced --------------------------------------------------------------------------

TEST_F(SaveFaults, ADeviceOrAPipeInPlaceOfTheBookIsNeitherBackedUpNorReplaced)
{
    // The book was a file when it was opened; now its name leads to something that has no end (a
    // backup of it would fill the disk) or waits for a writer (the save would hang).
    struct Case
    {
        const char* what;
        void (*make)(const fs::path& at);
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFiledBook book;
        Prepare(book, SmallBook(), target);
        fs::remove(target);
        c.make(target);
        const FileResult result = book.file.Save();
        EXPECT_FALSE(result);
        EXPECT_EQ(result.problem, FileProblem::NotRegular);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"Jumps.vtz"});
        EXPECT_TRUE(book.IsModified());
        fs::remove(target);
    }
}

TEST_F(SaveFaults, ABookBehindALinkIsSavedWhereTheLinkPoints)
{
    // The book lives in a synced folder; the jumper opens it through a link at home.
    fs::create_directory(folder / "synced");
    fs::create_directory(folder / "home");
    const fs::path real = folder / "synced" / "Jumps.vtz";
    const fs::path link = folder / "home" / "Jumps.vtz";
    CFiledBook book;
    const std::string old = Prepare(book, SmallBook(), real);
    fs::create_symlink(real, link);
    ASSERT_TRUE(book.file.Open(Utf8ToUtf16(link.string())));
    const CJump* first = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(first));

    ASSERT_TRUE(book.file.Save());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_NE(ReadBytes(real), old);
    EXPECT_EQ(ReadBytes(folder / "synced" / "Jumps.bak"), old);
    EXPECT_EQ(Entries(folder / "synced"), (std::vector<std::string>{"Jumps.bak", "Jumps.vtz"}));
    EXPECT_EQ(Entries(folder / "home"), std::vector<std::string>{"Jumps.vtz"});
    // The jumper's own name for the book stays.
    EXPECT_EQ(book.file.GetPath(), Utf8ToUtf16(link.string()));
    CFiledBook reopened;
    ASSERT_TRUE(reopened.file.Open(Utf8ToUtf16(link.string())));
    EXPECT_EQ(reopened.GetJumps().size(), book.GetJumps().size());
}

TEST_F(SaveFaults, TheBackupOfABookHasTheBooksPermissions)
{
    CFiledBook book;
    Prepare(book, SmallBook(), target);
    // An older backup that anyone may read, beside a book that only its owner may.
    WriteBytes(backup, "older");
    fs::permissions(backup,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(book.file.Save());
    EXPECT_EQ(fs::status(backup).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Puts a link to another file of the user in the temporary file's place between its creation and
// the first byte written, as anyone who may write the book's folder could.
class CSwappingLogbook : public CFiledBook
{
public:
    CSwappingLogbook() : CFiledBook([this](bool gzip, int fd) { return CreateSink(gzip, fd); }) {}

    fs::path victim;

private:
    std::unique_ptr<IXmlSink> CreateSink(bool gzip, int fd)
    {
        const fs::path folder = victim.parent_path();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (CSaveFile::IsTemporaryName(name, ".Jumps.vtz.")) {
                fs::remove(entry.path());
                fs::create_symlink(victim, entry.path());
            }
        }
        return CBookFile::DefaultSink(gzip, fd);
    }
};

TEST_F(SaveFaults, ASwappedTemporaryNameNeverRedirectsTheSave)
{
    CSwappingLogbook book;
    const std::string old = Prepare(book, SmallBook(), target);
    book.victim = folder / "victim";
    WriteBytes(book.victim, "the jumper's other file");
    const FileResult result = book.file.Save();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.problem, FileProblem::WriteFailed);
    EXPECT_EQ(ReadBytes(book.victim), "the jumper's other file");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(book.IsModified());
}

// A file system that cannot sync folders, or fails to after the rename.
class CSyncFailingLogbook : public CFiledBook
{
public:
    CSyncFailingLogbook()
        : CFiledBook(CBookFile::DefaultSink,
                     [this](const std::string& path) { return std::make_unique<CSyncFailingSaveFile>(path, outcome); })
    {}

    fileio::FolderSync outcome = fileio::FolderSync::Synced;
};

TEST_F(SaveFaults, AFolderThatCannotBeSyncedNeverTurnsASaveIntoAFailure)
{
    struct Case
    {
        fileio::FolderSync outcome;
        FileProblem problem;
    };
    for (const Case& c : {Case{fileio::FolderSync::Unsupported, FileProblem::None},
                          Case{fileio::FolderSync::Failed, FileProblem::NotDurable}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        CSyncFailingLogbook book;
        const std::string old = Prepare(book, SmallBook(), target);
        book.outcome = c.outcome;
        const FileResult result = book.file.Save();
        // The new file is in place: the save succeeded, and only says whether it is safe yet.
        EXPECT_TRUE(result);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_FALSE(book.IsModified());
        EXPECT_NE(ReadBytes(target), old);
        CFiledBook reopened;
        EXPECT_TRUE(reopened.file.Open(Utf8ToUtf16(target.string())));
        EXPECT_EQ(reopened.GetJumps().size(), book.GetJumps().size());
    }
}

// --- a full disk -------------------------------------------------------------------------------------

// Mounts a small memory file system over mountPoint, visible to this process only.
bool MountSmallFileSystem(const fs::path& mountPoint, std::string& reason)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        // An ordinary user may still own a user namespace of its own.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            reason = "no mount namespace: " + std::string(std::strerror(errno));
            return false;
        }
        WriteBytes("/proc/self/setgroups", "deny");
        WriteBytes("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        WriteBytes("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("ventari", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        reason = "no tmpfs mount: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

// Fills the file system but for about free bytes.
void FillAllBut(const fs::path& filler, std::size_t free)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string page(4096, 'f');
    std::size_t written = 0;
    for (ssize_t put; (put = ::write(fd, page.data(), page.size())) > 0;) {
        written += static_cast<std::size_t>(put);
    }
    (void)!::ftruncate(fd, static_cast<off_t>(written - std::min(written, free)));
    ::close(fd);
}

// Runs body in a child process with a small memory file system of its own mounted at folder/disk;
// its report, or "skip" with the reason when no such mount can be had.
std::string OnSmallDisk(const fs::path& folder, const std::function<std::string(const fs::path& disk)>& body)
{
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    return InChild([&disk, &body] {
        std::string reason;
        if (!MountSmallFileSystem(disk, reason)) {
            return "skip " + reason;
        }
        return body(disk);
    });
}

TEST_F(SaveFaults, AFullDiskKeepsTheOldFile)
{
    // The mount exists only in the child: it runs the saves with more and more room left on the
    // disk and reports each outcome, until one save fits.
    const std::string lines = OnSmallDisk(folder, [this](const fs::path& disk) {
        const fs::path at = disk / "Jumps.vtz";
        GeneratorOptions options = SmallBook();
        options.jumps = 40;
        CFiledBook book;
        const std::string old = Prepare(book, options, at);
        std::string out = "old " + std::to_string(old.size()) + "\n";
        for (std::size_t free = 0; free <= 64 * 1024; free += 2048) {
            fs::remove(disk / "Jumps.bak");
            FillAllBut(disk / "filler", free);
            const bool saved = book.file.Save().Succeeded();
            fs::remove(disk / "filler");
            if (saved) {
                CFiledBook reopened;
                const bool whole = reopened.file.Open(Utf8ToUtf16(at.string())) &&
                                   reopened.GetJumps().size() == book.GetJumps().size() &&
                                   ReadBytes(disk / "Jumps.bak") == old;
                return out + "saved " + std::to_string(free) + (whole ? " whole\n" : " broken\n");
            }
            const ::testing::AssertionResult kept = Untouched(book, at, old);
            out += "failed " + std::to_string(free) + (kept ? " kept" : std::string(" ") + kept.message()) + "\n";
        }
        return out;
    });
    if (lines.rfind("skip ", 0) == 0) {
        GTEST_SKIP() << lines << "; the failing sinks cover a full disk";
    }

    std::istringstream in(lines);
    int failed = 0;
    std::string saved = "never";
    for (std::string word, rest; in >> word && std::getline(in, rest);) {
        if (word == "failed") {
            ++failed;
            EXPECT_EQ(rest.substr(rest.find_last_of(' ')), " kept") << word << rest;
        } else if (word == "saved") {
            saved = rest.substr(1, rest.find(' ', 1) - 1);
            EXPECT_EQ(rest.substr(rest.find_last_of(' ')), " whole") << word << rest;
        }
    }
    std::printf("[ full disk] %d saves refused and the old file kept; saved with %s bytes free\n", failed,
                saved.c_str());
    // The disk was full for some saves and had room for the last one.
    EXPECT_GT(failed, 0) << lines;
    EXPECT_NE(saved, "never") << lines;
}

// --- the backup ----------------------------------------------------------------------------------------

TEST_F(SaveFaults, ABackupThatCannotBeMadeStopsTheSaveAndSaysWhy)
{
    struct Case
    {
        const char* what;
        void (*make)(const fs::path& at);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(target);
        CFiledBook book;
        const std::string old = Prepare(book, SmallBook(), target);
        c.make(backup);
        const FileResult result = book.file.Save();
        EXPECT_EQ(result.problem, FileProblem::BackupFailed);
        // About the backup, not the book.
        EXPECT_EQ(result.message, u"The backup copy " + Utf8ToUtf16(backup.string()) +
                                      u" could not be made, so the log book was not replaced. It is a folder, a "
                                      u"device or a pipe, not a file.");
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_TRUE(book.IsModified());
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"Jumps.bak", "Jumps.vtz"}));
        fs::remove(backup);
    }
}

TEST_F(SaveFaults, AFullOrReadOnlyDiskStopsTheSaveAndSaysWhy)
{
    const std::string lines = OnSmallDisk(folder, [this](const fs::path& disk) {
        const fs::path at = disk / "Jumps.vtz";
        const fs::path bak = disk / "Jumps.bak";
        // An old file much larger than the new one: there is room for the new book but not for the
        // copy of the old one.
        GeneratorOptions options = SmallBook();
        options.jumps = 40;
        CFiledBook book;
        const std::string old = Prepare(book, options, at);
        while (book.GetJumps().size() > 2) {
            const CJump* jump = book.GetAt(0);
            book.RemoveJump(jump);
        }
        const std::string earlier = "the earlier backup";
        std::string out = "old " + std::to_string(old.size()) + "\n";
        for (std::size_t free = 0; free <= old.size() + 8192; free += 1024) {
            WriteBytes(bak, earlier);
            FillAllBut(disk / "filler", free);
            const FileResult result = book.file.Save();
            fs::remove(disk / "filler");
            if (result) {
                out += "saved " + std::to_string(free) + (ReadBytes(bak) == old ? " whole\n" : " without-backup\n");
                break;
            }
            const bool kept = ReadBytes(at) == old && ReadBytes(bak) == earlier && book.IsModified();
            out += "failed " + std::to_string(free) + " " + std::to_string(static_cast<int>(result.problem)) +
                   (kept ? " kept " : " changed ") + platform::Utf16ToUtf8(result.message) + "\n";
        }
        // A lock file made for a save that cannot be made does not stay behind.
        FillAllBut(disk / "filler", 0);
        const FileResult refused = book.file.SaveAs(Utf8ToUtf16((disk / "New.vtz").string()), {.lock = true});
        fs::remove(disk / "filler");
        out += std::string("newlock ") + (refused ? "saved" : "refused") +
               (fs::exists(disk / ".New.vtz.lock") ? " left\n" : " gone\n");
        // A medium that became read-only.
        testfiles::ChangeBook(book);
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return out + "readonly skipped\n";
        }
        const FileResult result = book.file.Save();
        out += "readonly " + std::string(ReadBytes(at) == old || !result ? "kept " : "changed ") +
               platform::Utf16ToUtf8(result.message) + "\n";
        return out;
    });
    if (lines.rfind("skip ", 0) == 0) {
        GTEST_SKIP() << lines << "; the failing sinks cover a full disk";
    }
    std::istringstream in(lines);
    int inBand = 0;
    bool saved = false;
    for (std::string word, rest; in >> word && std::getline(in, rest);) {
        if (word == "failed") {
            EXPECT_NE(rest.find(" kept "), std::string::npos) << rest;
            EXPECT_NE(rest.find("There is not enough space on the disk."), std::string::npos) << rest;
            if (rest.find("backup copy") != std::string::npos) {
                ++inBand;
            }
        } else if (word == "saved") {
            saved = true;
            EXPECT_NE(rest.find(" whole"), std::string::npos) << rest;
        } else if (word == "newlock") {
            EXPECT_EQ(rest, " refused gone");
        } else if (word == "readonly") {
            EXPECT_EQ(rest, " kept The medium is read-only.");
        }
    }
    std::printf("[ full disk] %d saves stopped for want of room for the backup, old file and earlier backup kept\n",
                inBand);
    // Some saves had room for the new file but not for the backup, and one had room for both.
    EXPECT_GT(inBand, 0) << lines;
    EXPECT_TRUE(saved) << lines;
    EXPECT_NE(lines.find("\nnewlock "), std::string::npos) << lines;
    EXPECT_NE(lines.find("\nreadonly "), std::string::npos) << lines;
}

// --- owner, group and mode -------------------------------------------------------------------------------

TEST_F(SaveFaults, ASaveKeepsTheOwnerGroupAndModeOfTheBookAndItsBackup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    constexpr uid_t kNobody = 65534;
    const gid_t group = ::getgrnam("nogroup") != nullptr ? ::getgrnam("nogroup")->gr_gid : kNobody;
    CFiledBook book;
    Prepare(book, SmallBook(), target);
    WriteBytes(backup, "older");
    for (const fs::path& path : {target, backup}) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, group), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    }
    ASSERT_TRUE(book.file.Save());
    testfiles::ChangeBook(book);
    ASSERT_TRUE(book.file.Save()); // the backup is now a copy made by this process
    for (const fs::path& path : {target, backup}) {
        SCOPED_TRACE(path.filename().string());
        struct stat st
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// --- killed in the middle -----------------------------------------------------------------------------

// The helper process that reads a book and saves it when told to.
class CSaveChild
{
public:
    CSaveChild(const fs::path& source, const fs::path& target)
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const std::string program = VENTARI_SAVECHILD;
        const std::string from = source.string();
        const std::string to = target.string();
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(from.c_str()),
                              const_cast<char*>(to.c_str()), nullptr};
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_go = input[1];
        m_ready = output[0];
    }
    ~CSaveChild()
    {
        if (m_pid > 0) {
            Kill();
        }
        ::close(m_go);
        ::close(m_ready);
    }
    CSaveChild(const CSaveChild&) = delete;
    CSaveChild& operator=(const CSaveChild&) = delete;

    // Waits until the book is read; false when the child did not get that far.
    bool WaitReady()
    {
        char line[6];
        std::size_t got = 0;
        while (m_pid > 0 && got < sizeof line) {
            const ssize_t part = ::read(m_ready, line + got, sizeof line - got);
            if (part < 0 && errno == EINTR) {
                continue;
            }
            if (part <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(part);
        }
        return got == sizeof line && std::string(line, sizeof line) == "ready\n";
    }
    bool Go() { return ::write(m_go, "g", 1) == 1; }
    // The exit status, or -1 when the child was killed.
    int Wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Kill()
    {
        ::kill(m_pid, SIGKILL);
        return Wait();
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    int m_ready = -1;
};

TEST_F(SaveFaults, AKilledSaveLeavesTheOldFileOrTheNewOne)
{
    using Clock = std::chrono::steady_clock;
    // The new book: read by the child from a file of its own.
    GeneratorOptions options = LargeBook();
    options.jumps = 2000 / kBookScale;
    fs::create_directory(folder / "source");
    const fs::path source = folder / "source" / "new.vtz";
    {
        CFiledBook book;
        GenerateLogbook(book, options);
        ASSERT_TRUE(book.file.SaveAs(Utf8ToUtf16(source.string())));
    }
    // The old book at the target, and the backup an earlier save left.
    std::string old;
    {
        options.seed = 7;
        CFiledBook book;
        GenerateLogbook(book, options);
        ASSERT_TRUE(book.file.SaveAs(Utf8ToUtf16(target.string())));
        old = ReadBytes(target);
    }
    const std::string olderBackup = "an older backup";

    // One complete save gives the new file's bytes and how long a save takes.
    std::string fresh;
    double saveSeconds = 0.0;
    {
        fs::create_directory(folder / "reference");
        CSaveChild child(source, folder / "reference" / "Jumps.vtz");
        ASSERT_TRUE(child.WaitReady());
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(child.Go());
        ASSERT_EQ(child.Wait(), 0);
        saveSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        fresh = ReadBytes(folder / "reference" / "Jumps.vtz");
        ASSERT_NE(fresh, old);
        fs::remove_all(folder / "reference");
    }

    // Kills at random moments from the start of the save to a little past its usual end. The
    // next child reads its book while the current one saves, so every run costs about one save.
    const int kills = 40;
    std::mt19937 random(20081005);
    std::uniform_real_distribution<double> delay(0.0, 1.3 * saveSeconds);
    int keptOld = 0;
    int gotNew = 0;
    std::set<std::string> strays;
    std::unique_ptr<CSaveChild> next = std::make_unique<CSaveChild>(source, target);
    for (int run = 0; run <= kills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        WriteBytes(target, old);
        WriteBytes(backup, olderBackup);
        std::unique_ptr<CSaveChild> child = std::move(next);
        ASSERT_TRUE(child->WaitReady());
        if (run < kills) {
            next = std::make_unique<CSaveChild>(source, target);
        }
        ASSERT_TRUE(child->Go());
        const double wait = delay(random);
        if (run == kills) {
            // The last save runs to its end: with every killed save's leftovers in the folder it
            // still writes the new file and its backup.
            ASSERT_EQ(child->Wait(), 0);
            EXPECT_EQ(ReadBytes(target), fresh);
            EXPECT_EQ(ReadBytes(backup), old);
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        const int status = child->Kill();
        EXPECT_TRUE(status == -1 || status == 0) << status;

        const std::string now = ReadBytes(target);
        const std::string bak = ReadBytes(backup);
        ASSERT_TRUE(now == old || now == fresh) << "target of " << now.size() << " bytes after " << wait << " s";
        ASSERT_TRUE(bak == olderBackup || bak == old) << "backup of " << bak.size() << " bytes after " << wait << " s";
        // The backup is made before the new file replaces the old one.
        ASSERT_TRUE(now == old || bak == old);
        (now == old ? keptOld : gotNew) += 1;

        // A killed process cannot remove its temporary file; it stays, hidden and never read.
        for (const std::string& name : Entries(folder)) {
            if (name.rfind(".Jumps.", 0) == 0) {
                strays.insert(name);
            } else {
                ASSERT_TRUE(name == "Jumps.vtz" || name == "Jumps.bak" || name == "source") << name;
            }
        }
    }
    std::printf("[ kills    ] %d kills, save %.3f s: old file kept %d, new file complete %d, stray temporary files "
                "%zu\n",
                kills, saveSeconds, keptOld, gotNew, strays.size());
    // Some kills landed before the new file was in place, so they did hit the save.
    EXPECT_GT(keptOld, 0);
}

} // namespace
