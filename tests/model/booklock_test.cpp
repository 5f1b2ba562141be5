// Guarding one book against two programs: the lock beside it says who has it open, a lock left by
// a process that is gone is taken over, a second program asks before it opens a book in use, and
// no save replaces a file that another program wrote since it was read.

#include "bookchange.h"
#include "filedbook.h"
#include "generator.h"
#include "model/booklock.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"
#include "together.h"
#include "xml/fileio.h"
#include "xml/savefile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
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

// Another program holding the lock of a book: a child process that takes it and waits to be told
// to end (or is killed, leaving its lock file behind).
class CHolder
{
public:
    explicit CHolder(const std::string& book)
    {
        int ready[2];
        int quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            CBookLock lock;
            LockHolder holder;
            const char taken = lock.Acquire(book, false, holder) == CBookLock::Outcome::Taken ? 't' : 'f';
            (void)!::write(ready[1], &taken, 1);
            char go;
            (void)!::read(quit[0], &go, 1);
            lock.Release();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        m_quit = quit[1];
        char taken = 0;
        m_taken = ::read(ready[0], &taken, 1) == 1 && taken == 't';
        ::close(ready[0]);
    }
    ~CHolder()
    {
        if (m_pid > 0) {
            (void)!::write(m_quit, "q", 1);
            Wait();
        }
        ::close(m_quit);
    }
    CHolder(const CHolder&) = delete;
    CHolder& operator=(const CHolder&) = delete;

    bool HasTaken() const { return m_taken; }
    pid_t GetPid() const { return m_pid; }
    // Dies without releasing anything, as a crashed program does.
    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        Wait();
    }

private:
    void Wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_quit = -1;
    bool m_taken = false;
};

class BookLock : public testfiles::ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        book = (folder / "Jumps.vtz").string();
        lockFile = (folder / ".Jumps.vtz.lock").string();
    }

    // A book of a few jumps at path, written by a program of its own.
    void WriteBook(const std::string& path, int jumps = 3)
    {
        CFiledBook writer;
        GeneratorOptions options;
        options.jumps = jumps;
        GenerateLogbook(writer, options);
        ASSERT_TRUE(writer.file.SaveAs(Utf8ToUtf16(path)));
    }

    platform::CFakePlatform fake;
    std::string book;
    std::string lockFile;
};

TEST_F(BookLock, SaysWhoHoldsTheBookAndGoesWithItsHolder)
{
    LockHolder holder;
    {
        CBookLock lock;
        ASSERT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::Taken);
        EXPECT_EQ(ReadBytes(lockFile).substr(0, std::to_string(::getpid()).size() + 1),
                  std::to_string(::getpid()) + "\n");

        // Another book object of this program: the lock is already its own.
        CBookLock again;
        EXPECT_EQ(again.Acquire(book, false, holder), CBookLock::Outcome::HeldHere);
        EXPECT_FALSE(again.IsHeld());
    }
    EXPECT_FALSE(fs::exists(lockFile));

    CHolder other(book);
    ASSERT_TRUE(other.HasTaken());
    CBookLock lock;
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::HeldElsewhere);
    EXPECT_EQ(holder.processId, other.GetPid());
    EXPECT_EQ(holder.host, CBookLock::HostName());
    EXPECT_LE(holder.since, before);
    EXPECT_GT(holder.since, before - 60);
    // Taking it over is for locks nobody holds: beside a live holder it is a claim of our own, and
    // the holder keeps its lock.
    EXPECT_EQ(lock.Acquire(book, true, holder), CBookLock::Outcome::Joined);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(holder.processId, other.GetPid());
    CBookLock third;
    LockHolder named;
    EXPECT_EQ(third.Acquire(book, false, named), CBookLock::Outcome::HeldElsewhere);
    EXPECT_EQ(named.processId, other.GetPid());
    lock.Release();
    EXPECT_TRUE(fs::exists(lockFile));
    EXPECT_EQ(third.Acquire(book, false, named), CBookLock::Outcome::HeldElsewhere);
}

TEST_F(BookLock, TheLockOfAProcessThatIsGoneIsTakenOver)
{
    CHolder crashed(book);
    ASSERT_TRUE(crashed.HasTaken());
    crashed.Kill();
    ASSERT_TRUE(fs::exists(lockFile)); // its file stays, its lock does not

    CBookLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::Taken);
    EXPECT_FALSE(holder.IsKnown());
}

TEST_F(BookLock, ALockWrittenOnAnotherHostIsTakenOnlyWhenTheUserSaysSo)
{
    // A synced folder carries the other computer's lock file, but not its lock.
    WriteBytes(lockFile, "4711\nother-laptop\n1223456789\n");
    CBookLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::HeldElsewhere);
    EXPECT_EQ(holder.processId, 4711);
    EXPECT_EQ(holder.host, "other-laptop");
    EXPECT_EQ(holder.since, 1223456789);
    EXPECT_EQ(lock.Acquire(book, true, holder), CBookLock::Outcome::Taken);
    EXPECT_EQ(ReadBytes(lockFile).substr(0, std::to_string(::getpid()).size()), std::to_string(::getpid()));
}

TEST_F(BookLock, ALinkInPlaceOfTheLockIsNeverWrittenThrough)
{
    const fs::path victim = folder / "victim";
    WriteBytes(victim, "kept");
    fs::create_symlink(victim, lockFile);
    CBookLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::Unavailable);
    EXPECT_EQ(ReadBytes(victim), "kept");
}

TEST_F(BookLock, RemovesOnlyTheTemporaryFilesOfItsOwnBook)
{
    const std::vector<std::string> leftovers = {".Jumps.vtz.a1B2c3", ".Jumps.vtz.ZZZZZZ", ".Jumps.bak.x9y8z7"};
    const std::vector<std::string> kept = {".Jumps.vtz.lock", ".Jumps.vtz.abc", ".Other.vtz.a1B2c3",
                                           "Jumps.bak",       "Jumps.vtz",      "notes.txt"};
    for (const std::vector<std::string>* names : {&leftovers, &kept}) {
        for (const std::string& name : *names) {
            WriteBytes(folder / name, "x");
        }
    }
    CBookLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.RemoveLeftovers((folder / "Jumps.bak").string()), 0); // not without the lock
    ASSERT_EQ(lock.Acquire(book, false, holder), CBookLock::Outcome::Taken);
    EXPECT_EQ(lock.RemoveLeftovers((folder / "Jumps.bak").string()), 3);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

// The ways a lock file can be in the way: each makes the lock impossible to take.
struct BlockedLock
{
    const char* what;
    int error;
    // Puts the obstacle in place for the book at book; false to skip (the reason in skip).
    bool (*make)(const std::string& book, const std::string& lockFile, std::string& skip);
    bool asNobody; // the lock is tried by the unprivileged user nobody (permissions do not stop root)
};

constexpr uid_t kNobody = 65534;

const BlockedLock kBlockedLocks[] = {
    {"a dangling link", ELOOP,
     [](const std::string&, const std::string& lockFile, std::string&) {
         fs::create_symlink("/nonexistent/lock", lockFile);
         return true;
     },
     false},
    {"a folder", EISDIR,
     [](const std::string&, const std::string& lockFile, std::string&) {
         fs::create_directory(lockFile);
         return true;
     },
     false},
    {"a pipe", EINVAL,
     [](const std::string&, const std::string& lockFile, std::string&) {
         return ::mkfifo(lockFile.c_str(), 0644) == 0;
     },
     false},
    {"a stale lock of another user", EACCES,
     [](const std::string&, const std::string& lockFile, std::string& skip) {
         // Left by a killed "sudo ventari-cli import": root's file, which the jumper may only read.
         if (::geteuid() != 0) {
             skip = "needs root to leave a lock of another user";
             return false;
         }
         WriteBytes(lockFile, "4711\n" + CBookLock::HostName() + "\n1223456789\n");
         ::chmod(lockFile.c_str(), 0644);
         const fs::path folder = fs::path(lockFile).parent_path();
         for (const fs::path& path : {folder, folder / "Jumps.vtz", folder / "Jumps.bak"}) {
             (void)!::chown(path.c_str(), kNobody, kNobody);
         }
         return true;
     },
     true},
};

// Runs body in a child process, as nobody when asNobody; the child's exit status, or -1.
int InChild(bool asNobody, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BookLock, ALockThatCannotBeTakenRefusesTheBookWithItsReason)
{
    for (const BlockedLock& c : kBlockedLocks) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteBook(book);
        std::string skip;
        if (!c.make(book, lockFile, skip)) {
            std::printf("[ skipped  ] %s: %s\n", c.what, skip.c_str());
            continue;
        }
        const std::vector<std::string> before = Entries();
        const int status = InChild(c.asNobody, [&] {
            CBookLock lock;
            LockHolder holder;
            if (lock.Acquire(book, false, holder) != CBookLock::Outcome::Unavailable) {
                return 1;
            }
            if (lock.GetSystemError() != c.error) {
                return 2;
            }
            // Opened anyway gets no further: without a lock no other program is kept out.
            CFiledBook logbook;
            for (const FileAccess access : {FileAccess::Exclusive, FileAccess::Anyway}) {
                const FileResult result = logbook.file.Open(Utf8ToUtf16(book), access);
                if (result.problem != FileProblem::LockFailed || logbook.file.HasPath()) {
                    return 3;
                }
                // The message names the lock file.
                if (result.message.find(Utf8ToUtf16(lockFile)) == std::u16string::npos ||
                    result.lockPath != Utf8ToUtf16(lockFile)) {
                    return 4;
                }
            }
            // Read-only needs no lock.
            if (!logbook.file.Open(Utf8ToUtf16(book), FileAccess::ReadOnly)) {
                return 5;
            }
            // Nor is a book saved to a place whose lock cannot be taken.
            CFiledBook unguarded;
            if (!unguarded.file.Open(Utf8ToUtf16(book))) {
                return 6;
            }
            testfiles::ChangeBook(unguarded);
            const FileResult saved = unguarded.file.SaveAs(Utf8ToUtf16(book), {.lock = true});
            return saved.problem == FileProblem::LockFailed ? 0 : 7;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Entries(), before);
    }
}

TEST_F(BookLock, ALockFileMadeForALockThatFailsIsRemoved)
{
    // A name too long for a lock file beside it: nothing can be made, and nothing is left.
    const std::string longBook = (folder / (std::string(250, 'j') + ".vtz")).string();
    WriteBook(longBook);
    CBookLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(longBook, false, holder), CBookLock::Outcome::Unavailable);
    EXPECT_EQ(lock.GetSystemError(), ENAMETOOLONG);
    CFiledBook logbook;
    const FileResult result = logbook.file.Open(Utf8ToUtf16(longBook), FileAccess::Exclusive);
    EXPECT_EQ(result.problem, FileProblem::LockFailed);
    EXPECT_NE(result.message.find(u"The name is too long"), std::u16string::npos);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(BookLock, AProgramThatOpenedAnywayKeepsTheBookHeldAfterTheFirstOneCloses)
{
    WriteBook(book);
    auto first = std::make_unique<CHolder>(book);
    ASSERT_TRUE(first->HasTaken());
    CFiledBook anyway;
    ASSERT_TRUE(anyway.file.Open(Utf8ToUtf16(book), FileAccess::Anyway));

    // The first program closes the book: its lock file stays, as the second still has the book.
    first.reset();
    ASSERT_TRUE(fs::exists(lockFile));
    CFiledBook third;
    const FileResult refused = third.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive);
    EXPECT_EQ(refused.problem, FileProblem::Locked);
    // The first one named in the file is gone; the book is held by somebody not named.
    EXPECT_FALSE(refused.holder.IsKnown());

    // The last one to close removes it, and the book is free again.
    anyway.file.New();
    EXPECT_FALSE(fs::exists(lockFile));
    EXPECT_TRUE(third.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive));
}

// Another program saves the book after this one checked it and while it writes.
class CRacedLogbook : public CFiledBook
{
public:
    CRacedLogbook() : CFiledBook([this](bool gzip, int fd) { return CreateSink(gzip, fd); }) {}

    std::string book;
    std::string theirs;

private:
    std::unique_ptr<IXmlSink> CreateSink(bool gzip, int fd)
    {
        if (!theirs.empty()) {
            const std::string temporary = book + ".theirs";
            WriteBytes(temporary, theirs);
            fs::rename(temporary, book);
        }
        return CBookFile::DefaultSink(gzip, fd);
    }
};

TEST_F(BookLock, TheBookIsCheckedOnceMoreImmediatelyBeforeItIsReplaced)
{
    for (const FileAccess access : {FileAccess::Unguarded, FileAccess::Exclusive, FileAccess::Anyway}) {
        SCOPED_TRACE(static_cast<int>(access));
        WriteBook(book);
        const std::string other = (folder / "Other.vtz").string();
        WriteBook(other, 7);
        CRacedLogbook logbook;
        logbook.book = book;
        ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), access));
        logbook.theirs = ReadBytes(other);
        testfiles::ChangeBook(logbook);
        const FileResult result = logbook.file.Save();
        EXPECT_EQ(result.problem, FileProblem::ChangedOnDisk);
        EXPECT_EQ(ReadBytes(book), logbook.theirs);
        EXPECT_TRUE(logbook.IsModified());
        // Theirs replaced only when the jumper says so.
        logbook.theirs.clear();
        ASSERT_TRUE(logbook.file.Save({.replaceChanged = true}));
        CFiledBook reopened;
        ASSERT_TRUE(reopened.file.Open(Utf8ToUtf16(book)));
        EXPECT_EQ(reopened.GetJumps().size(), 3u);
        logbook.file.New();
    }
}

TEST_F(BookLock, AReplaceThatAnotherProgramHoldsUpWaitsForItButNotForEver)
{
    WriteBook(book);
    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive));
    const std::string old = ReadBytes(book);
    // Another program in the middle of its own last check and rename, as it holds the lock file's
    // second byte.
    const int other = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(fileio::LockByte(other, 1, fileio::ByteLock::Exclusive, false), 0);

    // It never lets go: the save gives up after a few seconds and keeps the old file.
    testfiles::ChangeBook(logbook);
    const FileResult stuck = logbook.file.Save();
    EXPECT_EQ(stuck.problem, FileProblem::WriteFailed);
    EXPECT_EQ(stuck.systemError, EAGAIN);
    EXPECT_EQ(stuck.message, u"Another program is using the file at this moment. Try again in a moment.");
    EXPECT_EQ(ReadBytes(book), old);
    EXPECT_TRUE(logbook.IsModified());

    // It lets go soon: the save waits for it and then replaces the book.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fileio::LockByte(other, 1, fileio::ByteLock::None, false);
    });
    EXPECT_TRUE(logbook.file.Save());
    release.join();
    ::close(other);
    EXPECT_NE(ReadBytes(book), old);
    EXPECT_FALSE(logbook.IsModified());
}

TEST_F(BookLock, TwoProgramsSavingTheSameBookAtOnceNeverLoseAJump)
{
    // The first takes the book, the second opens it anyway; both add a jump and save at the same
    // moment. Every save that says it succeeded holds its jump, and none replaced the other's.
    constexpr int kRounds = 20;
    int saved = 0;
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(book);
        fs::remove(folder / "Jumps.bak");
        WriteBook(book);
        // The second opens once the first has the book; both save at once.
        std::vector<std::unique_ptr<CFiledBook>> programs(2);
        const std::vector<int> status = testfiles::RunTogether(
            2,
            [&](int i) {
                programs[i] = std::make_unique<CFiledBook>();
                if (!programs[i]->file.Open(Utf8ToUtf16(book), i == 0 ? FileAccess::Exclusive : FileAccess::Anyway)) {
                    return false;
                }
                CDateTimeTz date;
                date.Set(COleDateTime(2008, 6, 1, 10, 0, 0), 60);
                programs[i]->AddJump(std::make_unique<CJump>(100 + i, date, COleDateTime(2008, 6, 1, 12, 0, 0)));
                return true;
            },
            [&](int i) {
                const FileResult result = programs[i]->file.Save();
                return result ? 0 : result.problem == FileProblem::ChangedOnDisk ? 1 : 2;
            });
        for (const int each : status) {
            ASSERT_TRUE(each == 0 || each == 1) << each;
        }
        CFiledBook result;
        ASSERT_TRUE(result.file.Open(Utf8ToUtf16(book)));
        for (int i = 0; i < 2; ++i) {
            if (status[i] == 0) {
                ++saved;
                EXPECT_TRUE(result.IsNumberInUse(100 + i, nullptr)) << "the jump of program " << i << " is lost";
            } else {
                ++refused;
            }
        }
    }
    std::printf("[ saves    ] %d rounds of two programs saving at once: %d saved, %d refused as changed, 0 lost\n",
                kRounds, saved, refused);
}

// --- the log book with its lock ---------------------------------------------------------------------

TEST_F(BookLock, ABookInUseElsewhereIsOpenedOnlyAsTheUserChooses)
{
    WriteBook(book);
    const std::string other = (folder / "Other.vtz").string();
    WriteBook(other, 5);
    CHolder holder(book);
    ASSERT_TRUE(holder.HasTaken());

    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(other), FileAccess::Exclusive));
    const FileResult locked = logbook.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive);
    EXPECT_EQ(locked.problem, FileProblem::Locked);
    EXPECT_EQ(locked.holder.processId, holder.GetPid());
    // Nothing was read: the open book is as it was, its lock included.
    EXPECT_EQ(logbook.file.GetPath(), Utf8ToUtf16(other));
    EXPECT_EQ(logbook.GetJumps().size(), 5u);
    EXPECT_TRUE(fs::exists(folder / ".Other.vtz.lock"));

    // Read-only: never saved over its file, but to another one.
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), FileAccess::ReadOnly));
    EXPECT_FALSE(fs::exists(folder / ".Other.vtz.lock"));
    EXPECT_TRUE(logbook.file.IsReadOnly());
    testfiles::ChangeBook(logbook);
    const std::string before = ReadBytes(book);
    EXPECT_EQ(logbook.file.Save().problem, FileProblem::ReadOnly);
    EXPECT_EQ(ReadBytes(book), before);
    const std::string copy = (folder / "Copy.vtz").string();
    ASSERT_TRUE(logbook.file.SaveAs(Utf8ToUtf16(copy), {.lock = true}));
    EXPECT_FALSE(logbook.file.IsReadOnly());
    EXPECT_TRUE(fs::exists(folder / ".Copy.vtz.lock"));

    // Anyway: opened and saved, while the lock stays the other program's.
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), FileAccess::Anyway));
    EXPECT_FALSE(fs::exists(folder / ".Copy.vtz.lock"));
    EXPECT_FALSE(logbook.file.IsReadOnly());
    testfiles::ChangeBook(logbook);
    EXPECT_TRUE(logbook.file.Save());
    LockHolder still;
    CBookLock probe;
    EXPECT_EQ(probe.Acquire(book, false, still), CBookLock::Outcome::HeldElsewhere);
    EXPECT_EQ(still.processId, holder.GetPid());

    // Nor is a book in use elsewhere replaced by Save As.
    CFiledBook fresh;
    const FileResult refused = fresh.file.SaveAs(Utf8ToUtf16(book), {.lock = true});
    EXPECT_EQ(refused.problem, FileProblem::Locked);
}

TEST_F(BookLock, OpeningWithTheLockRemovesWhatKilledSavesLeft)
{
    WriteBook(book);
    for (const char* name : {".Jumps.vtz.Ab12Cd", ".Jumps.vtz.xyz789", ".Jumps.bak.QQQQQQ"}) {
        WriteBytes(folder / name, std::string(1000, 'x'));
    }
    CFiledBook unguarded;
    ASSERT_TRUE(unguarded.file.Open(Utf8ToUtf16(book)));
    EXPECT_EQ(Entries().size(), 4u); // nobody knows that no save of another program is running

    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive));
    EXPECT_EQ(Entries(), (std::vector<std::string>{".Jumps.vtz.lock", "Jumps.vtz"}));
    logbook.file.New();
    EXPECT_EQ(Entries(), std::vector<std::string>{"Jumps.vtz"});
}

TEST_F(BookLock, TheLockMovesWithSaveAs)
{
    WriteBook(book);
    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book), FileAccess::Exclusive));
    ASSERT_TRUE(logbook.file.SaveAs(Utf8ToUtf16((folder / "Season.vtz").string()), {.lock = true}));
    EXPECT_TRUE(fs::exists(folder / ".Season.vtz.lock"));
    EXPECT_FALSE(fs::exists(lockFile));
    // Saving the same book again keeps its lock.
    testfiles::ChangeBook(logbook);
    ASSERT_TRUE(logbook.file.Save({.lock = true}));
    EXPECT_TRUE(fs::exists(folder / ".Season.vtz.lock"));
}

TEST_F(BookLock, AFileWrittenElsewhereSinceItWasReadIsNotReplacedUnasked)
{
    WriteBook(book);
    CFiledBook logbook;
    ASSERT_TRUE(logbook.file.Open(Utf8ToUtf16(book)));
    testfiles::ChangeBook(logbook);
    // Our own saves are no change by another program.
    ASSERT_TRUE(logbook.file.Save());
    testfiles::ChangeBook(logbook);
    ASSERT_TRUE(logbook.file.Save());

    // Another program (or a synced folder) writes the book meanwhile.
    WriteBook(book, 7);
    const std::string theirs = ReadBytes(book);
    testfiles::ChangeBook(logbook);
    const FileResult result = logbook.file.Save();
    EXPECT_EQ(result.problem, FileProblem::ChangedOnDisk);
    EXPECT_EQ(ReadBytes(book), theirs);
    EXPECT_TRUE(logbook.IsModified());
    // Another file is no question.
    CFiledBook copy;
    ASSERT_TRUE(copy.file.Open(Utf8ToUtf16(book)));
    EXPECT_EQ(copy.GetJumps().size(), 7u);

    // The user said so.
    ASSERT_TRUE(logbook.file.Save({.replaceChanged = true}));
    EXPECT_FALSE(logbook.IsModified());
    EXPECT_NE(ReadBytes(book), theirs);
    EXPECT_EQ(ReadBytes(folder / "Jumps.bak"), theirs);

    // A book removed meanwhile is written again without a question: nothing of anyone is lost.
    fs::remove(book);
    testfiles::ChangeBook(logbook);
    EXPECT_TRUE(logbook.file.Save());
}

} // namespace
