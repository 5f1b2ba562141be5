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
#include "xml/savefile.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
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
    // Taking it over is for locks nobody holds: a live holder keeps it.
    EXPECT_EQ(lock.Acquire(book, true, holder), CBookLock::Outcome::HeldElsewhere);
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
