/*
 * Wraps the POSIX calls for opening, identifying, writing, syncing and locking files. Calls that a
 * signal may interrupt are repeated, except close. Errors come back through errno, an output
 * parameter or the return value, depending on the function. Path helpers work on the text alone,
 * apart from ResolveLinks, which reads the links on disk.
 */
#include "xml/fileio.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fileio
{

namespace
{

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// Device and inode tell which file it is; size and modification time tell whether its content may
// have changed.
FileIdentity IdentityOfStat(const struct stat& st)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return identity;
}

} // namespace

FileIdentity IdentityOf(int fd)
{
    struct stat st
    {
    };
    return fd >= 0 && ::fstat(fd, &st) == 0 ? IdentityOfStat(st) : FileIdentity{};
}

FileIdentity IdentityOf(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link and its target have the same identity. A failure gives a
    // default FileIdentity.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 ? IdentityOfStat(st) : FileIdentity{};
}

bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second)
{
    // The same text, not the same elements: "a//b" and "a/b" are told apart by their inodes.
    if (first.native() == second.native()) {
        // Equal non-empty paths count as the same file without a look at the disk, even if nothing
        // exists there. Differently written paths need both files to exist.
        return !first.empty();
    }
    const FileIdentity a = IdentityOf(first);
    const FileIdentity b = IdentityOf(second);
    return a.Exists() && b.Exists() && a.device == b.device && a.inode == b.inode;
}

// Returns a descriptor the caller must close, or -1 with both error and systemError set. The file
// type is checked on the open descriptor, so the answer holds for the very file that will be read,
// even if the path is replaced meanwhile.
int OpenRegularForReading(const std::filesystem::path& path, OpenError& error, int& systemError, bool followLinks)
{
    error = OpenError::None;
    systemError = 0;
    if (path.empty()) {
        error = OpenError::Missing;
        systemError = ENOENT;
        return -1;
    }
    int fd;
    do {
        // O_NONBLOCK: opening a FIFO without a writer would wait for one forever.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        systemError = errno;
        // With O_NOFOLLOW a link as the last path element fails with ELOOP and so counts as not
        // regular.
        error = systemError == ENOENT || systemError == ENOTDIR ? OpenError::Missing
                : systemError == EACCES || systemError == EPERM ? OpenError::NoAccess
                : systemError == ENXIO || systemError == ELOOP  ? OpenError::NotRegular // a socket, a link
                                                                : OpenError::Failed;
        return -1;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        systemError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        error = OpenError::NotRegular;
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; reading it the ordinary way keeps the read loop simple.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// Follows the chain of links at the end of the path; links among its folders stay as written. A
// target that does not exist is still returned, so a dangling link yields the name it points to.
// If the chain is too long or a link cannot be read, the result is the original path.
std::string ResolveLinks(const std::filesystem::path& file)
{
    const std::string& path = file.native();
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        // Some file systems report size 0 for a link, hence PATH_MAX. The extra byte reveals
        // truncation: a completely filled buffer means the target may be longer than what was
        // read.
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return path;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /data/log pointing to ../old/log
        // becomes /data/../old/log. The root folder gets no second slash.
        if (next.front() != '/') {
            const std::string folder = FolderOf(current);
            next = (folder == "/" ? folder : folder + "/") + next;
        }
        current = std::move(next);
    }
    return path;
}

std::string FolderOf(const std::filesystem::path& file)
{
    // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
    // opened as a folder name.
    const std::string& path = file.native();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::filesystem::path& file)
{
    const std::string& path = file.native();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        // write may take only a part: if 4 of 10 bytes are accepted, the next round offers the
        // remaining 6. After a failure the earlier parts stay written.
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            // A result of 0 sets no errno and could repeat forever, so it is turned into an error.
            errno = EIO;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Sync(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // EINVAL and ENOTSUP mean that this kind of file cannot be synced, which is not counted as a
    // failure.
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool Close(int fd)
{
    // Not repeated after EINTR: Linux has released the descriptor by then, and its number may
    // already belong to another file.
    return ::close(fd) == 0 || errno == EINTR;
}

// Syncing a file does not make its folder entry durable; after creating or renaming a file the
// folder needs its own fsync.
FolderSync SyncFolder(const std::filesystem::path& folder)
{
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return FolderSync::Failed;
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Kept because close may overwrite errno.
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    if (result == 0) {
        return FolderSync::Synced;
    }
    errno = error;
    return error == EINVAL || error == ENOTSUP ? FolderSync::Unsupported : FolderSync::Failed;
}

int LockByte(int fd, long long offset, ByteLock kind, bool wait)
{
    // Zeroed because open file description locks require l_pid to be 0.
    struct flock lock
    {
    };
    lock.l_type = kind == ByteLock::Shared ? F_RDLCK : kind == ByteLock::Exclusive ? F_WRLCK : F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    int result;
    do {
        // These locks belong to the open file description, not the process: two separate opens
        // conflict even within one process, and closing an unrelated descriptor of the file does
        // not drop the lock.
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return 0;
    }
    // A byte held by someone else may be reported as either code; callers need to test only for
    // EAGAIN.
    return errno == EACCES ? EAGAIN : errno;
}

} // namespace fileio
