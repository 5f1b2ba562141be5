#include "model/booklock.h"

#include "xml/fileio.h"
#include "xml/savefile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// A few rounds for the race with a holder that removes its lock file while we open it.
constexpr int kAttempts = 5;

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

LockHolder ReadHolder(int fd)
{
    char buffer[512];
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    LockHolder holder;
    if (got <= 0) {
        return holder;
    }
    const std::string_view text(buffer, static_cast<std::size_t>(got));
    std::string_view lines[3];
    std::size_t start = 0;
    for (std::string_view& line : lines) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            break;
        }
        line = text.substr(start, end - start);
        start = end + 1;
    }
    const auto number = [](std::string_view digits) {
        long long value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9' || value > LLONG_MAX / 10 - 9) {
                return 0LL;
            }
            value = value * 10 + (c - '0');
        }
        return value;
    };
    holder.processId = static_cast<long>(number(lines[0]));
    holder.host = std::string(lines[1]);
    holder.since = number(lines[2]);
    return holder;
}

std::string HolderText()
{
    return std::to_string(::getpid()) + "\n" + CBookLock::HostName() + "\n" +
           std::to_string(static_cast<long long>(std::time(nullptr))) + "\n";
}

bool WriteHolder(int fd, const std::string& text)
{
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && fileio::WriteAll(fd, text.data(), text.size());
}

// Closes the descriptor unless it is handed on, also when an exception leaves the scope.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool SameFile(int fd, const std::string& path)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Without flock (some network file systems) the holder's process is asked directly.
bool IsRunningHere(const LockHolder& holder)
{
    if (holder.host != CBookLock::HostName() || holder.processId <= 0) {
        return holder.IsKnown();
    }
    return ::kill(static_cast<pid_t>(holder.processId), 0) == 0 || errno == EPERM;
}

} // namespace

CBookLock::~CBookLock()
{
    Release();
}

CBookLock::CBookLock(CBookLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_bookPath(std::move(other.m_bookPath)),
      m_lockPath(std::move(other.m_lockPath))
{
    other.m_bookPath.clear();
    other.m_lockPath.clear();
}

CBookLock& CBookLock::operator=(CBookLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_bookPath = std::move(other.m_bookPath);
        m_lockPath = std::move(other.m_lockPath);
        other.m_bookPath.clear();
        other.m_lockPath.clear();
    }
    return *this;
}

std::string CBookLock::LockPathOf(const std::string& bookPath)
{
    return JoinPath(fileio::FolderOf(bookPath), "." + fileio::NameOf(bookPath) + ".lock");
}

std::string CBookLock::HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

CBookLock::Outcome CBookLock::Acquire(const std::string& bookPath, bool takeOver, LockHolder& holder)
{
    Release();
    holder = LockHolder{};
    // Everything that needs memory is made first: once the lock is taken nothing may fail and leave
    // it held by nobody.
    std::string book = bookPath;
    std::string lockPath = LockPathOf(bookPath);
    const std::string ours = HolderText();
    const std::string host = HostName();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int opened;
        do {
            // O_NOFOLLOW: a link put in the lock's place must not make us write somewhere else.
            opened = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
        } while (opened < 0 && errno == EINTR);
        if (opened < 0) {
            return Outcome::Unavailable;
        }
        CDescriptor fd(opened);
        struct stat st
        {
        };
        if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return Outcome::Unavailable;
        }
        int locked;
        do {
            locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        const int lockError = locked == 0 ? 0 : errno;
        if (locked != 0 && lockError == EWOULDBLOCK) {
            holder = ReadHolder(fd.Get());
            return holder.processId == ::getpid() && holder.host == host ? Outcome::HeldHere : Outcome::HeldElsewhere;
        }
        if (locked != 0) {
            // No flock here: the holder's own word decides.
            const LockHolder written = ReadHolder(fd.Get());
            if (!takeOver && written.IsKnown() && IsRunningHere(written)) {
                holder = written;
                return written.processId == ::getpid() && written.host == host ? Outcome::HeldHere
                                                                               : Outcome::HeldElsewhere;
            }
        } else if (!SameFile(fd.Get(), lockPath)) {
            // The holder removed this file after we opened it; the lock is the one at the name now.
            continue;
        } else if (!takeOver) {
            // Nobody here holds it. A lock another host wrote may still be in use there (a synced
            // folder carries the file but not the flock).
            const LockHolder written = ReadHolder(fd.Get());
            if (written.IsKnown() && written.host != host) {
                holder = written;
                return Outcome::HeldElsewhere;
            }
        }
        if (!WriteHolder(fd.Get(), ours)) {
            return Outcome::Unavailable;
        }
        m_fd = fd.Release();
        m_bookPath.swap(book);
        m_lockPath.swap(lockPath);
        return Outcome::Taken;
    }
    return Outcome::Unavailable;
}

void CBookLock::Release()
{
    if (m_fd < 0) {
        return;
    }
    // Removed while still locked, so that nobody takes a file that is about to go away.
    if (SameFile(m_fd, m_lockPath)) {
        ::unlink(m_lockPath.c_str());
    }
    ::close(m_fd);
    m_fd = -1;
    m_bookPath.clear();
    m_lockPath.clear();
}

int CBookLock::RemoveLeftovers(const std::string& backupPath) const
{
    if (m_fd < 0) {
        return 0;
    }
    const std::string folder = fileio::FolderOf(m_bookPath);
    const std::string bookPrefix = CSaveFile::TemporaryPrefix(m_bookPath);
    const std::string backupPrefix = backupPath.empty() ? std::string() : CSaveFile::TemporaryPrefix(backupPath);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!CSaveFile::IsTemporaryName(name, bookPrefix) &&
            (backupPrefix.empty() || !CSaveFile::IsTemporaryName(name, backupPrefix))) {
            continue;
        }
        const std::string path = JoinPath(folder, std::string(name));
        struct stat st
        {
        };
        // Only plain files of our own: nothing another user put there.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == self &&
            ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}
