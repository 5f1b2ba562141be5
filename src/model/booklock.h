#pragma once

// The lock beside an open log book, so that a second program opening the same book knows that it
// is in use and by whom. The lock file ".<name>.lock" holds the process id, the host and the time
// it was taken. The lock itself is a record lock on the file's first byte that every program with
// the book open holds shared (its claim): a program takes the book only when it can hold that byte
// exclusive for a moment, so any claim refuses it, and the file is removed only by the last claim.
// The system drops a claim when its holder dies, so a lock left by a process that is gone is taken
// over without a question.

#include <cstdint>
#include <filesystem>
#include <string>

struct LockHolder
{
    long processId = 0;
    std::string host;
    std::int64_t since = 0; // seconds since 1970, UTC; 0 when not known

    bool IsKnown() const { return processId > 0 || !host.empty(); }
};

class CBookLock
{
public:
    enum class Outcome
    {
        Taken,         // this lock holds the book now
        Joined,        // takeOver: another program holds it (holder says who), and this lock holds a
                       // claim beside it, so the book stays held while either has it open
        HeldHere,      // this process holds it already (another book object of the same program)
        HeldElsewhere, // another program holds it; holder says who
        Unavailable    // no lock can be made or used there (GetSystemError says why)
    };

    CBookLock() = default;
    ~CBookLock();
    CBookLock(const CBookLock&) = delete;
    CBookLock& operator=(const CBookLock&) = delete;
    CBookLock(CBookLock&& other) noexcept;
    CBookLock& operator=(CBookLock&& other) noexcept;

    // Locks the book at bookPath (links already followed). With takeOver (the user chose to open it
    // anyway) a lock that no running program of this host holds is taken even when it names another
    // host, and a lock a running program holds is joined.
    Outcome Acquire(const std::filesystem::path& bookPath, bool takeOver, LockHolder& holder);
    // Removes the lock file unless another program still holds a claim on it.
    void Release();
    // Why the last Acquire gave Unavailable (an errno: ELOOP for a link, EISDIR for a folder or
    // another special file, EACCES, ENAMETOOLONG, ENOSPC, EROFS, ...).
    int GetSystemError() const { return m_error; }
    // The lock file's descriptor, for the save's last check and rename (CSaveFile::GuardCommit); -1
    // when none is held.
    int GetDescriptor() const { return m_fd; }

    bool IsHeld() const { return m_fd >= 0; }
    // The book this lock holds; empty when it holds none.
    const std::string& GetBookPath() const { return m_bookPath; }

    // With the lock held: removes the temporary files an interrupted save of this book (or of its
    // backup) left beside it. Returns how many were removed.
    int RemoveLeftovers(const std::filesystem::path& backupPath) const;

    static std::string LockPathOf(const std::filesystem::path& bookPath);
    // The name of this host as written into lock files.
    static std::string HostName();

private:
    int m_fd = -1;
    // The file system has no record locks: the file's text is all there is.
    bool m_textOnly = false;
    int m_error = 0;
    std::string m_bookPath;
    std::string m_lockPath;
};
