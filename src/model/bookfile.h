#pragma once

// A log book's file: where the book came from and goes to, the lock that keeps other programs from
// writing it meanwhile, and the reading and writing themselves. The book (logbook.h) is the
// document; this is the only part of the model that opens, saves or locks a file.
//
// A save writes, compresses, syncs and renames on a worker thread, so that a window stays
// responsive. The worker owns a snapshot of the book taken when the save starts and never touches
// the book itself, which may change meanwhile.

#include "model/booklock.h"
#include "model/fileresult.h"
#include "model/logbook.h"
#include "xml/fileio.h"
#include "xml/savefile.h"
#include "xml/xmlsink.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// How a book is opened with respect to other programs that may have it open.
enum class FileAccess
{
    Unguarded, // no lock is taken or looked at (readers that never save, tests)
    Exclusive, // takes the lock beside the book; a lock another program holds refuses (Locked)
    Anyway,    // opens although another program holds the lock, which then stays theirs
    ReadOnly   // takes no lock; the book is never saved over its file
};

// What becomes of the damaged file a book read from its backup replaces on its first save.
enum class DamagedFile
{
    Ask,    // nothing is saved over it: the save is refused with DamagedOnDisk
    Keep,   // it stays beside the book under the name DamagedOnDisk gave (DamagedPathOf)
    Discard // the jumper chose to let it go
};

struct SaveOptions
{
    // Take the lock of a new file the book is saved to (File New, Save As).
    bool lock = false;
    // The user agreed to replace a file another program changed since it was read or saved here.
    bool replaceChanged = false;
    DamagedFile damaged = DamagedFile::Ask;
};

// What became of asking for a save on the worker: it runs, or it was refused before anything was
// written, for the reason given.
struct SaveStart
{
    bool started = false;
    FileResult refusal; // when not started
};

class CBookFile
{
public:
    // An open between its start and its end: what BeginOpen found, and then what Read read.
    class COpening
    {
    public:
        COpening(COpening&&) noexcept = default;
        COpening& operator=(COpening&&) noexcept = default;
        ~COpening();

        // Reads the file, on any thread: touches neither the book nor its file. progress, when
        // given, is told how far it is and may stop it (Cancelled). Does nothing when BeginOpen
        // refused already.
        void Read(const ReadProgress* progress = nullptr) noexcept;

    private:
        friend class CBookFile;
        COpening() = default;

        std::u16string name;
        std::string file;
        bool fromBackup = false;
        FileAccess access = FileAccess::Unguarded;
        CBookLock lock;
        bool ownLock = false;
        // Set when the open has its outcome already (refused, or read); clear means it still reads.
        bool decided = false;
        // A failure that leaves the book without its file (anything but a lock or memory refusal).
        bool detach = false;
        FileResult result;
        CLogbookContent content;
        fileio::FileIdentity identity;
    };

    // The sink a document is written to, on the temporary file open as fd; called on the worker.
    using SinkFactory = std::function<std::unique_ptr<IXmlSink>(bool gzip, int fd)>;
    // The file that replaces the book on disk, for the path as named.
    using SaveFileFactory = std::function<std::unique_ptr<CSaveFile>(const std::string& path)>;

    // The descriptor's own sink, compressed on every core for gzip (CParallelGzipSink).
    static std::unique_ptr<IXmlSink> DefaultSink(bool gzip, int fd);
    static std::unique_ptr<CSaveFile> DefaultSaveFile(const std::string& path);

    // The book (not owned) must outlive this.
    explicit CBookFile(CLogbook& book, SinkFactory sinks = DefaultSink, SaveFileFactory saveFiles = DefaultSaveFile);
    ~CBookFile();
    CBookFile(const CBookFile&) = delete;
    CBookFile& operator=(const CBookFile&) = delete;

    CLogbook& GetBook() { return m_book; }
    const CLogbook& GetBook() const { return m_book; }

    // No file, and an empty book with default settings, modified, no history.
    void New();
    // Reads the file at path (plain XML for ".vtl", gzip otherwise) into the book. On failure the
    // book is left empty and without a file, and the result says why; when the file is damaged and
    // its backup copy opens, the result names the backup. Two failures leave the open book as it
    // was: a lock held by another program (nothing is read then) and memory running out. When it
    // reads, the history starts anew.
    FileResult Open(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Reads the backup copy of the file at path in its place. The book keeps path, is modified,
    // and its first save over the damaged file asks (DamagedOnDisk) and never makes it the backup.
    FileResult OpenBackup(std::u16string_view path, FileAccess access = FileAccess::Unguarded);
    // Open or OpenBackup in three parts, so that the reading can run beside the windows: BeginOpen
    // asks for the lock (and finishes a running save), COpening::Read reads on any thread, EndOpen
    // hands what was read to the book. Open is the three in a row. An open that was stopped
    // (Cancelled) leaves the open book as it was.
    COpening BeginOpen(std::u16string_view path, FileAccess access, bool backup);
    FileResult EndOpen(COpening opening);
    // Writes the book to path, after copying any existing file to its backup name. The file is
    // replaced only once the new one is complete on disk; on failure it is left as it was and the
    // path and modified flag do not change. The book's own file is not replaced when another
    // program changed it meanwhile (ChangedOnDisk) unless options allow it. The history stays; the
    // book is unmodified at the step it was saved at.
    FileResult SaveAs(std::u16string_view path, const SaveOptions& options = {});
    // SaveAs(GetPath()) when a file is open and the book modified; problem Unchanged otherwise.
    FileResult Save(const SaveOptions& options = {});

    // SaveAs(path, options) with the writing, compressing, syncing and renaming on the worker:
    // returns at once, started or refused by the checks SaveAs makes before it writes. onDone,
    // when given, is called on the worker once it has finished; FinishSave then takes the outcome.
    // A save still running is finished first, so two saves never run at once.
    SaveStart StartSaveAs(std::u16string_view path, const SaveOptions& options = {}, std::function<void()> onDone = {});
    // StartSaveAs(GetPath()) when a file is open and the book modified; refused Unchanged otherwise.
    SaveStart StartSave(const SaveOptions& options = {}, std::function<void()> onDone = {});
    // A save was started and not yet finished.
    bool IsSaving() const;
    // The worker of the running save is done, so FinishSave returns at once.
    bool IsSaveDone() const;
    // Waits for the running save and takes its outcome as SaveAs does. The book counts as saved at
    // the step its snapshot was taken at: a change made during the save leaves it modified, and
    // taking that change back leaves it unmodified. Problem Unchanged when no save was started.
    FileResult FinishSave();

    // The backup name of a book: for a .vtz or .vtl book its extension replaced by "bak"
    // (Jumps.bak), for any other name the name with ".bak" added; empty for a folder's path.
    static std::string BackupPathOf(const std::string& path);

    bool HasPath() const { return !m_path.empty(); }
    const std::u16string& GetPath() const { return m_path; }
    // Opened read-only: saved only to another file.
    bool IsReadOnly() const { return m_readOnly; }
    // Read from the backup copy and not saved since: the file at the path is the damaged one.
    bool IsFromBackup() const { return m_fromBackup; }

    // The full path of a picture or video named in a jump, taken relative to the book's folder.
    // Names made on the handheld may use '\' as separator.
    std::u16string ResolveMediaPath(std::u16string_view name) const;

private:
    class CSaveJob;
    // Defined beside the job, so that this header need not know it.
    struct SaveJobDeleter
    {
        void operator()(CSaveJob* job) const noexcept;
    };

    // Finishes a running save before the book is replaced; its outcome shows only in the book.
    void EndRunningSave();
    // The backup copy of file when it exists and opens.
    static std::optional<BackupCopy> FindBackup(const std::string& file);
    // Forgets the file: no path, no lock.
    void Detach() noexcept;

    CLogbook& m_book;
    SinkFactory m_sinks;
    SaveFileFactory m_saveFiles;
    std::u16string m_path;
    // The file the path names once links are followed: where saves go, and where the lock is.
    std::string m_file;
    // The file on disk as it was read or last written here.
    fileio::FileIdentity m_onDisk;
    CBookLock m_lock;
    bool m_readOnly = false;
    bool m_fromBackup = false;
    std::unique_ptr<CSaveJob, SaveJobDeleter> m_save;
};
