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
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// Rounds for the races with a holder that removes its lock file while we open it, and with one
// that holds the claim byte exclusive for the moment it takes the book.
constexpr int kAttempts = 50;
// Every program with the book open holds this byte shared.
constexpr long long kClaimByte = 0;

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
    struct Opened
    {
        int fd;
        bool created;
    };
    explicit CDescriptor(int fd) : m_fd(fd) {}
    explicit CDescriptor(Opened opened) : m_fd(opened.fd), m_created(opened.created) {}
    ~CDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_fd; }
    // This descriptor made the file.
    bool Created() const { return m_created; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
    bool m_created = false;
};

// Opens the lock file, creating it when there is none, and says whether it made it; -1 with errno.
// O_NOFOLLOW: a link put in the lock's place must not make us write somewhere else.
CDescriptor::Opened OpenLockFile(const std::string& path)
{
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    for (int round = 0; round < kAttempts; ++round) {
        const int made = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        if (made >= 0) {
            return {made, true};
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EEXIST) {
            return {-1, false};
        }
        const int opened = ::open(path.c_str(), kFlags);
        // ENOENT: its last holder removed it between the two; made anew in the next round.
        if (opened >= 0 || (errno != EINTR && errno != ENOENT)) {
            return {opened, false};
        }
    }
    errno = EAGAIN;
    return {-1, false};
}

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

// Without record locks (some network file systems) the holder's process is asked directly.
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
    : m_fd(std::exchange(other.m_fd, -1)), m_textOnly(other.m_textOnly), m_error(other.m_error),
      m_bookPath(std::move(other.m_bookPath)), m_lockPath(std::move(other.m_lockPath))
{
    other.m_bookPath.clear();
    other.m_lockPath.clear();
}

CBookLock& CBookLock::operator=(CBookLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_textOnly = other.m_textOnly;
        m_error = other.m_error;
        m_bookPath = std::move(other.m_bookPath);
        m_lockPath = std::move(other.m_lockPath);
        other.m_bookPath.clear();
        other.m_lockPath.clear();
    }
    return *this;
}

std::string CBookLock::LockPathOf(const std::filesystem::path& bookPath)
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

CBookLock::Outcome CBookLock::Acquire(const std::filesystem::path& bookPath, bool takeOver, LockHolder& holder)
{
    Release();
    holder = LockHolder{};
    m_error = 0;
    // Everything that needs memory is made first: once the lock is taken nothing may fail and leave
    // it held by nobody.
    std::string book = bookPath.native();
    std::string lockPath = LockPathOf(bookPath);
    const std::string ours = HolderText();
    const std::string host = HostName();
    const auto heldBy = [&](const LockHolder& written) {
        holder = written;
        return written.processId == ::getpid() && written.host == host ? Outcome::HeldHere : Outcome::HeldElsewhere;
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        CDescriptor fd(OpenLockFile(lockPath));
        if (fd.Get() < 0) {
            m_error = errno;
            return Outcome::Unavailable;
        }
        const bool created = fd.Created();
        // A lock file made here and not taken does not stay behind.
        const auto unavailable = [&](int error) {
            m_error = error;
            if (created && SameFile(fd.Get(), lockPath)) {
                ::unlink(lockPath.c_str());
            }
            return Outcome::Unavailable;
        };
        struct stat st
        {
        };
        if (::fstat(fd.Get(), &st) != 0) {
            return unavailable(errno);
        }
        if (!S_ISREG(st.st_mode)) {
            return unavailable(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        }
        const int locked = fileio::LockByte(fd.Get(), kClaimByte, fileio::ByteLock::Exclusive, false);
        bool textOnly = false;
        if (locked == EAGAIN) {
            // Somebody has a claim on the book. Named by a process of this host that is gone, it
            // is held by a program that opened it anyway and never wrote its name.
            LockHolder written = ReadHolder(fd.Get());
            if (written.host == host && written.processId > 0 &&
                ::kill(static_cast<pid_t>(written.processId), 0) != 0 && errno == ESRCH) {
                written = LockHolder{};
            }
            if (!takeOver) {
                return heldBy(written);
            }
            // Opened anyway: a claim of our own beside theirs, so that the book stays held when
            // they close it first. Refused only for the moment another takes the byte to itself.
            if (fileio::LockByte(fd.Get(), kClaimByte, fileio::ByteLock::Shared, false) != 0) {
                holder = written;
                ::usleep(2000);
                continue;
            }
            if (!SameFile(fd.Get(), lockPath)) {
                continue;
            }
            holder = written;
            m_fd = fd.Release();
            m_textOnly = false;
            m_bookPath.swap(book);
            m_lockPath.swap(lockPath);
            return Outcome::Joined;
        }
        if (locked != 0) {
            // No record locks here (some network file systems): the holder's own word decides.
            textOnly = true;
            const LockHolder written = ReadHolder(fd.Get());
            if (!takeOver && written.IsKnown() && IsRunningHere(written)) {
                return heldBy(written);
            }
        } else if (!SameFile(fd.Get(), lockPath)) {
            // The holder removed this file after we opened it; the lock is the one at the name now.
            continue;
        } else if (!takeOver) {
            // Nobody here holds it. A lock another host wrote may still be in use there (a synced
            // folder carries the file but not the record lock).
            const LockHolder written = ReadHolder(fd.Get());
            if (written.IsKnown() && written.host != host) {
                holder = written;
                return Outcome::HeldElsewhere;
            }
        }
        if (!WriteHolder(fd.Get(), ours)) {
            return unavailable(errno);
        }
        // Held from here on as every claim is: shared, which refuses anyone who would take the book.
        if (!textOnly) {
            fileio::LockByte(fd.Get(), kClaimByte, fileio::ByteLock::Shared, false);
        }
        m_fd = fd.Release();
        m_textOnly = textOnly;
        m_bookPath.swap(book);
        m_lockPath.swap(lockPath);
        return Outcome::Taken;
    }
    m_error = EAGAIN;
    return Outcome::Unavailable;
}

void CBookLock::Release()
{
    if (m_fd < 0) {
        return;
    }
    // Removed only by the last claim, and while held exclusive, so that nobody takes a file that is
    // about to go away and no program loses the lock it still holds.
    if (SameFile(m_fd, m_lockPath) &&
        (m_textOnly || fileio::LockByte(m_fd, kClaimByte, fileio::ByteLock::Exclusive, false) == 0)) {
        ::unlink(m_lockPath.c_str());
    }
    ::close(m_fd);
    m_fd = -1;
    m_textOnly = false;
    m_bookPath.clear();
    m_lockPath.clear();
}

int CBookLock::RemoveLeftovers(const std::filesystem::path& backupPath) const
{
    if (m_fd < 0) {
        return 0;
    }
    const std::string folder = fileio::FolderOf(m_bookPath);
    const std::string bookPrefix = CSaveFile::TemporaryPrefix(m_bookPath);
    const std::string backupPrefix =
        backupPath.empty() ? std::string() : CSaveFile::TemporaryPrefix(backupPath.native());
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
