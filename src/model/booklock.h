#pragma once

// The lock beside an open log book, so that a second program opening the same book knows that it
// is in use and by whom. The lock file ".<name>.lock" holds the process id, the host and the time
// it was taken; the lock itself is an flock() on that file, which the system drops when the holder
// dies, so a lock left by a process that is gone is taken over without a question.

#include <cstdint>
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
        HeldHere,      // this process holds it already (another book object of the same program)
        HeldElsewhere, // another program holds it; holder says who
        Unavailable    // no lock can be made there (a read-only folder); the book is used without one
    };

    CBookLock() = default;
    ~CBookLock();
    CBookLock(const CBookLock&) = delete;
    CBookLock& operator=(const CBookLock&) = delete;
    CBookLock(CBookLock&& other) noexcept;
    CBookLock& operator=(CBookLock&& other) noexcept;

    // Locks the book at bookPath (links already followed). With takeOver a lock that no running
    // program of this host holds is taken even when it names another host (the user said so).
    Outcome Acquire(const std::string& bookPath, bool takeOver, LockHolder& holder);
    void Release();

    bool IsHeld() const { return m_fd >= 0; }
    // The book this lock holds; empty when it holds none.
    const std::string& GetBookPath() const { return m_bookPath; }

    // With the lock held: removes the temporary files an interrupted save of this book (or of its
    // backup) left beside it. Returns how many were removed.
    int RemoveLeftovers(const std::string& backupPath) const;

    static std::string LockPathOf(const std::string& bookPath);
    // The name of this host as written into lock files.
    static std::string HostName();

private:
    int m_fd = -1;
    std::string m_bookPath;
    std::string m_lockPath;
};
