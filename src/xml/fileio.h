#pragma once

// The few system calls the readers, the sinks and the save share, made safe once: retried on
// EINTR, never following a name twice where a descriptor will do, and telling a regular file from
// everything else (a folder, a device, a pipe) before any byte is read or written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fileio
{

// What identifies the bytes of a file on disk: the same inode, size and modification time mean
// that nobody has written it since.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1; // -1: no file
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool Exists() const { return size >= 0; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file, or of the file at path (following links); a default identity
// when there is none.
FileIdentity IdentityOf(int fd);
FileIdentity IdentityOf(const std::filesystem::path& path);

// Whether two paths name one file: the same text, or the same inode.
bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

// Why opening for reading failed.
enum class OpenError
{
    None,
    Missing,    // no such file
    NoAccess,   // not allowed to read it
    NotRegular, // a folder, a device, a pipe or a socket
    Failed      // any other reason (see errno)
};

// Opens path for reading without blocking on a pipe or a device, and refuses anything but a
// regular file, checked on the opened descriptor itself. Without followLinks a symbolic link is
// refused too (NotRegular). -1 with the reason on failure.
int OpenRegularForReading(const std::filesystem::path& path, OpenError& error, int& systemError,
                          bool followLinks = true);

// The path with every symbolic link of its last component followed, so that a save replaces the
// file the link points to and keeps the link. A link that points nowhere gives the path it names.
// The path itself when it is no link or the links go round in circles.
std::string ResolveLinks(const std::filesystem::path& path);

// The folder part of path ("." when there is none, "/" for the root) and the name after it.
std::string FolderOf(const std::filesystem::path& path);
std::string NameOf(const std::filesystem::path& path);

// Every byte of data to fd; false on a failure (errno set).
bool WriteAll(int fd, const char* data, std::size_t length);
// fsync; a descriptor that cannot be synced (a pipe, a file system without sync) counts as synced,
// since there is nothing on a disk to lose then.
bool Sync(int fd);
// close(); not retried on EINTR, as the descriptor is gone either way.
bool Close(int fd);

// The result of syncing a folder after a rename.
enum class FolderSync
{
    Synced,
    Unsupported, // the file system cannot sync folders; the rename is as safe as it gets there
    Failed       // the rename happened but may not survive a power cut (errno set)
};
FolderSync SyncFolder(const std::filesystem::path& folder);

// A record lock on one byte of an open file, held by the open file description (not the process), so
// two descriptors of one program exclude each other as two programs do, and the system drops it when
// the holder dies. Converting a held lock is atomic. 0 on success, else the errno: EAGAIN when
// another holds a conflicting lock (and wait is false), EINVAL or ENOLCK where the file system has
// no record locks.
enum class ByteLock
{
    Shared,
    Exclusive,
    None // releases it
};
int LockByte(int fd, long long offset, ByteLock kind, bool wait);

} // namespace fileio
