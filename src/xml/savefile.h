#pragma once

// Replaces a file by a new version in one step, like QSaveFile: the bytes go to a temporary file
// beside the real file, written through the descriptor that created it, synced, and renamed over
// the file only once complete. Until Commit the old file stays as it was; a save that is given up
// (or a CSaveFile destroyed without Commit) leaves nothing behind.
//
// Writing the bytes and committing them are separate steps, so the writing can be done anywhere
// (another thread included) between Open and Commit.

#include "xml/fileio.h"

#include <string>
#include <string_view>
#include <sys/types.h>

enum class SaveFileError
{
    None,
    NotRegular,      // the target is a folder, a device or a pipe: never replaced
    CreateFailed,    // no temporary file beside the target (a read-only folder, a full disk)
    WriteFailed,     // closing or syncing the temporary file failed
    RenameFailed,    // the temporary file could not take the target's place
    Changed,         // another program replaced the target since it was read (GuardCommit)
    ReadFailed,      // CopyFileSafely: the source could not be read
    TargetNotRegular // CopyFileSafely: the target is a folder, a device or a pipe
};

class CSaveFile
{
public:
    // Keeps the target's permissions, owner and group, or those of a new file for a new one.
    static constexpr int kTargetMode = -1;

    // path as the user named it. With followLinks a symbolic link keeps pointing at the file it
    // names and that file is replaced; otherwise the link itself is.
    explicit CSaveFile(const std::filesystem::path& path, bool followLinks = true, int mode = kTargetMode);
    virtual ~CSaveFile();
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    // The file that Commit replaces.
    const std::string& GetTarget() const { return m_target; }
    // Checks the target and creates the temporary file; false with the reason on failure.
    bool Open();
    // The temporary file, open for writing; -1 before Open and after Commit.
    int GetDescriptor() const { return m_fd; }
    // Syncs and closes the temporary file, renames it over the target and syncs the folder. When
    // false the target is untouched and the temporary file removed.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();
    // Makes Commit check, immediately before the rename, that the target is still the file
    // identified by unchanged (or no file at all), and refuse with Changed otherwise. With lockFd
    // (a book's lock file, -1 for none) the check and the rename hold one of its bytes exclusive,
    // so that two programs that both have the book open never replace it at once.
    void GuardCommit(const fileio::FileIdentity& unchanged, int lockFd);

    SaveFileError GetError() const { return m_error; }
    int GetSystemError() const { return m_systemError; }
    // After Commit: whether the rename is on the disk. Failed means the new file is in place but
    // may not survive a power cut.
    fileio::FolderSync GetFolderSync() const { return m_folderSync; }
    // The new file as it was committed.
    const fileio::FileIdentity& GetIdentity() const { return m_identity; }

    // The temporary files of target start with this name, followed by six letters or digits.
    static std::string TemporaryPrefix(const std::string& target);
    static bool IsTemporaryName(std::string_view name, std::string_view prefix);

protected:
    // The sync of the folder after the rename; a seam for tests of file systems that fail it.
    virtual fileio::FolderSync SyncFolder(const std::string& folder);

private:
    bool Fail(SaveFileError error, int systemError);

    std::string m_target;
    std::string m_temporary;
    int m_mode;
    int m_fd = -1;
    bool m_guarded = false;
    fileio::FileIdentity m_unchanged;
    int m_commitLock = -1;
    SaveFileError m_error = SaveFileError::None;
    int m_systemError = 0;
    fileio::FolderSync m_folderSync = fileio::FolderSync::Failed;
    fileio::FileIdentity m_identity;
};

// Copies the regular file source over target through a CSaveFile, so an older target is only
// ever replaced by a complete copy; the copy gets the source's permissions, and its owner and group
// where the process may set them. A source that is no regular file is not read (NotRegular); a
// target that is a folder, a device or a pipe is not replaced (TargetNotRegular); target is
// replaced itself, never the file a link names.
SaveFileError CopyFileSafely(const std::string& source, const std::string& target, int& systemError);

// Gives the regular file source a second name, a new file that must not exist yet: a hard link where
// the file system has them (no space needed, the bytes stay exactly as they are), else a complete
// copy through CopyFileSafely.
SaveFileError KeepCopyOf(const std::string& source, const std::string& name, int& systemError);
