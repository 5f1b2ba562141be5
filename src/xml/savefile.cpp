#include "xml/savefile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A temporary name must stay within the file-name limit even for a long target name.
constexpr std::size_t kMaxTempStem = 200;
constexpr char kRandomPart[] = "XXXXXX";
constexpr std::size_t kRandomLength = sizeof(kRandomPart) - 1;
// The byte of a book's lock file held around the last check and the rename (the claims hold byte 0).
constexpr long long kCommitByte = 1;
// About five seconds of waiting for it, in steps of a millisecond.
constexpr int kCommitLockRounds = 5000;

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool IsRandomCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Gives the new file the owner and group of the one it replaces, so that a save by another user
// (root, say) does not take the book from its owner. Where the process may not give it away, the
// group alone may still be one of its own; where neither is allowed the file stays the process's.
// The mode is set afterwards, as a change of owner may clear its set-id bits.
bool TakeOwnerAndMode(int fd, const struct stat& of, mode_t mode)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) == 0 && (now.st_uid != of.st_uid || now.st_gid != of.st_gid) &&
        ::fchown(fd, of.st_uid, of.st_gid) != 0) {
        (void)!::fchown(fd, static_cast<uid_t>(-1), of.st_gid);
    }
    return ::fchmod(fd, mode) == 0;
}

} // namespace

CSaveFile::CSaveFile(const std::filesystem::path& path, bool followLinks, int mode)
    : m_target(followLinks ? fileio::ResolveLinks(path) : path.native()), m_mode(mode)
{}

CSaveFile::~CSaveFile()
{
    Cancel();
}

bool CSaveFile::Fail(SaveFileError error, int systemError)
{
    m_error = error;
    m_systemError = systemError;
    Cancel();
    return false;
}

std::string CSaveFile::TemporaryPrefix(const std::string& target)
{
    std::string name = fileio::NameOf(target);
    if (name.size() > kMaxTempStem) {
        name.resize(kMaxTempStem);
    }
    return "." + name + ".";
}

bool CSaveFile::IsTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kRandomLength || name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (const char c : name.substr(prefix.size())) {
        if (!IsRandomCharacter(c)) {
            return false;
        }
    }
    return true;
}

bool CSaveFile::Open()
{
    if (m_fd >= 0 || m_target.empty()) {
        return Fail(SaveFileError::CreateFailed, EINVAL);
    }
    m_error = SaveFileError::None;
    m_systemError = 0;
    mode_t mode = m_mode >= 0 ? static_cast<mode_t>(m_mode) : DefaultFileMode();
    struct stat st
    {
    };
    bool keepOwner = false;
    if (::lstat(m_target.c_str(), &st) == 0) {
        // A link in place of the target is replaced itself (the links to follow are followed).
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            return Fail(SaveFileError::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        }
        if (m_mode < 0 && S_ISREG(st.st_mode)) {
            // Replacing the file does not change who owns it or who may read it.
            mode = st.st_mode & 07777;
            keepOwner = true;
        }
    }
    const std::string folder = fileio::FolderOf(m_target);
    std::string pattern = (folder == "/" ? folder : folder + "/") + TemporaryPrefix(m_target) + kRandomPart;
    // The descriptor mkostemp returns is the only way the file is written: a name swapped for a
    // link meanwhile cannot redirect the save.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(SaveFileError::CreateFailed, errno);
    }
    m_fd = fd;
    m_temporary = std::move(pattern);
    if (keepOwner ? !TakeOwnerAndMode(m_fd, st, mode) : ::fchmod(m_fd, mode) != 0) {
        return Fail(SaveFileError::CreateFailed, errno);
    }
    return true;
}

void CSaveFile::GuardCommit(const fileio::FileIdentity& unchanged, int lockFd)
{
    m_guarded = true;
    m_unchanged = unchanged;
    m_commitLock = lockFd;
}

bool CSaveFile::Commit()
{
    if (m_fd < 0) {
        return Fail(SaveFileError::WriteFailed, EBADF);
    }
    if (!fileio::Sync(m_fd)) {
        return Fail(SaveFileError::WriteFailed, errno);
    }
    m_identity = fileio::IdentityOf(m_fd);
    // The name must still be the file written: one swapped for something else meanwhile is not
    // put in the target's place.
    struct stat named
    {
    };
    if (::lstat(m_temporary.c_str(), &named) != 0 || static_cast<std::uint64_t>(named.st_ino) != m_identity.inode ||
        static_cast<std::uint64_t>(named.st_dev) != m_identity.device) {
        return Fail(SaveFileError::WriteFailed, EEXIST);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (!fileio::Close(fd)) {
        return Fail(SaveFileError::WriteFailed, errno);
    }
    // Another program holds the byte only for its own check and rename; one that never lets it go
    // (stopped, or hung on a network disk) makes this save fail rather than wait for ever. A file
    // system without record locks still gets the check, only not under the lock.
    bool commitLocked = false;
    if (m_guarded && m_commitLock >= 0) {
        int locked = EAGAIN;
        for (int round = 0; round < kCommitLockRounds && locked == EAGAIN; ++round) {
            locked = fileio::LockByte(m_commitLock, kCommitByte, fileio::ByteLock::Exclusive, false);
            if (locked == EAGAIN) {
                ::usleep(1000);
            }
        }
        if (locked == EAGAIN) {
            return Fail(SaveFileError::RenameFailed, EAGAIN);
        }
        commitLocked = locked == 0;
    }
    const auto unlock = [&] {
        if (commitLocked) {
            fileio::LockByte(m_commitLock, kCommitByte, fileio::ByteLock::None, false);
        }
    };
    if (m_guarded) {
        const fileio::FileIdentity now = fileio::IdentityOf(m_target);
        if (now.Exists() && now != m_unchanged) {
            unlock();
            return Fail(SaveFileError::Changed, 0);
        }
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        unlock();
        return Fail(SaveFileError::RenameFailed, error);
    }
    unlock();
    m_temporary.clear();
    // The new file is in place whatever happens now: a failed folder sync is reported as such and
    // never undoes the rename.
    m_folderSync = SyncFolder(fileio::FolderOf(m_target));
    if (m_folderSync == fileio::FolderSync::Failed) {
        m_systemError = errno;
    }
    return true;
}

void CSaveFile::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

fileio::FolderSync CSaveFile::SyncFolder(const std::string& folder)
{
    return fileio::SyncFolder(folder);
}

SaveFileError CopyFileSafely(const std::string& source, const std::string& target, int& systemError)
{
    fileio::OpenError openError;
    const int in = fileio::OpenRegularForReading(source, openError, systemError, false);
    if (in < 0) {
        return openError == fileio::OpenError::NotRegular ? SaveFileError::NotRegular : SaveFileError::ReadFailed;
    }
    struct stat st
    {
    };
    ::fstat(in, &st);
    CSaveFile copy(target, false, static_cast<int>(st.st_mode & 07777));
    if (!copy.Open()) {
        ::close(in);
        systemError = copy.GetSystemError();
        return copy.GetError() == SaveFileError::NotRegular ? SaveFileError::TargetNotRegular : copy.GetError();
    }
    if (!TakeOwnerAndMode(copy.GetDescriptor(), st, st.st_mode & 07777)) {
        systemError = errno;
        ::close(in);
        return SaveFileError::CreateFailed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            systemError = errno;
            ::close(in);
            return SaveFileError::ReadFailed;
        }
        if (got == 0) {
            break;
        }
        if (!fileio::WriteAll(copy.GetDescriptor(), buffer, static_cast<std::size_t>(got))) {
            systemError = errno;
            ::close(in);
            return SaveFileError::WriteFailed;
        }
    }
    ::close(in);
    if (!copy.Commit()) {
        systemError = copy.GetSystemError();
        return copy.GetError();
    }
    systemError = 0;
    return SaveFileError::None;
}

SaveFileError KeepCopyOf(const std::string& source, const std::string& name, int& systemError)
{
    if (::link(source.c_str(), name.c_str()) == 0) {
        fileio::SyncFolder(fileio::FolderOf(name));
        systemError = 0;
        return SaveFileError::None;
    }
    systemError = errno;
    if (systemError == EEXIST || systemError == ENOSPC || systemError == EROFS || systemError == ENOENT) {
        return SaveFileError::CreateFailed;
    }
    struct stat st
    {
    };
    if (::lstat(name.c_str(), &st) == 0) {
        systemError = EEXIST;
        return SaveFileError::CreateFailed;
    }
    return CopyFileSafely(source, name, systemError);
}
