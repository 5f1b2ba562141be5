#include "model/bookfile.h"

#include "model/logbookreader.h"
#include "model/logbookwriter.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "xml/parallelgzipsink.h"
#include "xml/savefile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

// The extension, ".vtl" say, ignoring case.
bool HasExtension(std::u16string_view path, std::u16string_view extension)
{
    if (path.size() < extension.size()) {
        return false;
    }
    const std::u16string_view ext = path.substr(path.size() - extension.size());
    return std::equal(ext.begin(), ext.end(), extension.begin(), [](char16_t ch, char16_t wanted) {
        return (ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch) == wanted;
    });
}

bool HasPlainExtension(std::u16string_view path)
{
    return HasExtension(path, u".vtl");
}

// Only a log book's name has a backup of its own: "season.csv" shares "season.bak" with the
// book "season.vtz" it was exported from, and opening that copy under the table's name would let
// the next save replace the table with a book.
bool HasLogbookExtension(std::u16string_view path)
{
    return HasExtension(path, u".vtz") || HasPlainExtension(path);
}

FileResult Refusal(std::u16string_view path, FileProblem problem, unsigned messageId = 0, int systemError = 0)
{
    return FileOutcome(path, problem, messageId, systemError);
}

// Problems of the content, where an older copy may still be whole.
bool IsDamage(FileProblem problem)
{
    switch (problem) {
    case FileProblem::ReadFailed:
    case FileProblem::Damaged:
    case FileProblem::TooLarge:
    case FileProblem::NotALogbook:
    case FileProblem::ParserError:
        return true;
    default:
        return false;
    }
}

SaveStart Refused(FileResult result)
{
    return SaveStart{false, std::move(result)};
}

} // namespace

std::string CBookFile::BackupPathOf(const std::string& path)
{
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    if (path.size() == nameStart) {
        return {};
    }
    // Jumps.vtz and Jumps.vtl share Jumps.bak; a name of any other kind keeps all of itself, so that
    // "card" and "bigcard" do not turn into "cbak" and "bigcbak".
    const std::string_view name = std::string_view(path).substr(nameStart);
    const auto endsWith = [name](std::string_view extension) {
        return name.size() > extension.size() &&
               std::equal(extension.rbegin(), extension.rend(), name.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    std::string backup = endsWith(".vtz") || endsWith(".vtl") ? path.substr(0, path.size() - 3) + "bak" : path + ".bak";
    return backup == path ? std::string() : backup;
}

CBookFile::CBookFile(CLogbook& book, SinkFactory sinks, SaveFileFactory saveFiles)
    : m_book(book), m_sinks(std::move(sinks)), m_saveFiles(std::move(saveFiles))
{}

CBookFile::~CBookFile()
{
    EndRunningSave();
}

void CBookFile::Detach() noexcept
{
    m_path.clear();
    m_file.clear();
    m_onDisk = {};
    m_lock.Release();
    m_readOnly = false;
    m_fromBackup = false;
}

void CBookFile::New()
{
    EndRunningSave();
    Detach();
    m_book.Replace(CLogbookContent());
}

CBookFile::COpening::~COpening() = default;

CBookFile::COpening CBookFile::BeginOpen(std::u16string_view path, FileAccess access, bool backup)
{
    EndRunningSave();
    COpening opening;
    opening.fromBackup = backup;
    opening.access = access;
    try {
        opening.name = path;
        opening.file = fileio::ResolveLinks(platform::Utf16ToUtf8(path));
        if (opening.file.empty()) {
            opening.result = Refusal(opening.name, FileProblem::Missing);
            opening.decided = true;
            opening.detach = true;
            return opening;
        }
        // The lock is asked for before anything is read: a book in use elsewhere is not even
        // opened unless the user says so.
        opening.ownLock = m_lock.IsHeld() && fileio::IsSameFile(m_lock.GetBookPath(), opening.file);
        if ((access == FileAccess::Exclusive || access == FileAccess::Anyway) && !opening.ownLock) {
            LockHolder holder;
            const CBookLock::Outcome outcome = opening.lock.Acquire(opening.file, access == FileAccess::Anyway, holder);
            if (outcome == CBookLock::Outcome::HeldElsewhere && access == FileAccess::Exclusive) {
                opening.result = Refusal(opening.name, FileProblem::Locked);
                opening.result.holder = holder;
                opening.result.lockPath = platform::Utf8ToUtf16(CBookLock::LockPathOf(opening.file));
                opening.decided = true;
                return opening;
            }
            // Without a lock nothing keeps another program from saving over our changes.
            if (outcome == CBookLock::Outcome::Unavailable) {
                opening.result = LockFailure(opening.name, opening.file, opening.lock.GetSystemError(), false);
                opening.decided = true;
                return opening;
            }
        }
    } catch (const std::bad_alloc&) {
        opening.result = Refusal(path, FileProblem::NoMemory, strings::OutOfMemory);
        opening.decided = true;
    }
    return opening;
}

void CBookFile::COpening::Read(const ReadProgress* progress) noexcept
{
    if (decided) {
        return;
    }
    decided = true;
    try {
        // Read beside the open book, which stays as it is until the new one is complete.
        const std::string backup = BackupPathOf(file);
        result = ReadLogbookFile(name, fromBackup ? backup : file, fromBackup || !HasPlainExtension(name), content,
                                 &identity, progress);
        if (!result && result.problem != FileProblem::Cancelled) {
            if (!fromBackup && IsDamage(result.problem) && HasLogbookExtension(name)) {
                result.backup = FindBackup(file);
            }
            detach = true;
        }
    } catch (const std::bad_alloc&) {
        result = Refusal(name, FileProblem::NoMemory, strings::OutOfMemory);
        detach = false;
    }
}

FileResult CBookFile::EndOpen(COpening opening)
{
    // A save started while the reading ran belongs to the book that is about to be replaced.
    EndRunningSave();
    opening.Read();
    if (!opening.result) {
        if (opening.detach) {
            New();
        }
        return std::move(opening.result);
    }
    std::string backup;
    try {
        backup = BackupPathOf(opening.file);
    } catch (const std::bad_alloc&) {
        return Refusal(opening.name, FileProblem::NoMemory, strings::OutOfMemory);
    }
    // From here on nothing can fail: the book takes what was read as a whole.
    m_path.swap(opening.name);
    m_file.swap(opening.file);
    // The damaged file is the one on disk that the first save of the backup replaces.
    m_onDisk = opening.fromBackup ? fileio::IdentityOf(m_file) : opening.identity;
    m_readOnly = opening.access == FileAccess::ReadOnly;
    m_fromBackup = opening.fromBackup;
    if (!opening.ownLock) {
        m_lock = std::move(opening.lock);
    }
    // A backup read in place of its file differs from that file.
    m_book.Replace(std::move(opening.content), !opening.fromBackup);
    try {
        // With the lock held nobody else saves here: what an interrupted save left can go.
        m_lock.RemoveLeftovers(backup);
    } catch (const std::bad_alloc&) {
        // The book is open; only the tidying is missing.
    }
    return std::move(opening.result);
}

std::optional<BackupCopy> CBookFile::FindBackup(const std::string& file)
{
    const std::string backup = BackupPathOf(file);
    const fileio::FileIdentity identity = fileio::IdentityOf(backup);
    if (backup.empty() || !identity.Exists()) {
        return std::nullopt;
    }
    CLogbookContent probe;
    const std::u16string name = platform::Utf8ToUtf16(backup);
    if (!ReadLogbookFile(name, backup, true, probe, nullptr)) {
        return std::nullopt;
    }
    return BackupCopy{name, identity.modifiedSeconds, probe.jumps.size()};
}

FileResult CBookFile::Open(std::u16string_view path, FileAccess access)
{
    return EndOpen(BeginOpen(path, access, false));
}

FileResult CBookFile::OpenBackup(std::u16string_view path, FileAccess access)
{
    return EndOpen(BeginOpen(path, access, true));
}

std::unique_ptr<IXmlSink> CBookFile::DefaultSink(bool gzip, int fd)
{
    std::unique_ptr<IXmlSink> file = CreateDescriptorSink(fd);
    if (!gzip || !file) {
        return file;
    }
    // On every core: a single level-9 stream would freeze the program for seconds on a large book.
    return std::make_unique<CParallelGzipSink>(std::move(file));
}

std::unique_ptr<CSaveFile> CBookFile::DefaultSaveFile(const std::string& path)
{
    return std::make_unique<CSaveFile>(path);
}

// A save on its way: everything the worker needs, taken on the calling thread, and what became of
// it. Only the worker touches it between the start of the thread and done.
class CBookFile::CSaveJob
{
public:
    CSaveJob() = default;
    CSaveJob(const CSaveJob&) = delete;
    CSaveJob& operator=(const CSaveJob&) = delete;
    ~CSaveJob()
    {
        if (worker.joinable()) {
            worker.join();
        }
    }

    // Backup, document, commit: the part of a save that takes time.
    void Run() noexcept;

    std::u16string path;
    std::string file;
    bool gzip = true;
    // Where the file is copied before it is replaced; empty for no copy.
    std::string backup;
    // Where the damaged file a backup was read in place of is kept; empty for nowhere.
    std::string aside;
    std::unique_ptr<CSaveFile> save;
    CBookLock lock;
    bool ownLock = false;
    // The book as it stood when the save started, and how it is written.
    CLogbookSnapshot snapshot;
    LogbookStamp stamp;
    SinkFactory sinks;
    std::function<void()> onDone;

    FileProblem problem = FileProblem::None;
    int systemError = 0;
    std::atomic<bool> done{false};
    std::thread worker;
};

void CBookFile::SaveJobDeleter::operator()(CSaveJob* job) const noexcept
{
    delete job;
}

void CBookFile::CSaveJob::Run() noexcept
{
    try {
        int error = 0;
        // No file is replaced before its copy is complete: a backup or a damaged file that cannot
        // be kept stops the save.
        const SaveFileError copied = backup.empty() ? SaveFileError::None : CopyFileSafely(file, backup, error);
        const SaveFileError kept = aside.empty() ? SaveFileError::None : KeepCopyOf(file, aside, error);
        if (copied == SaveFileError::NotRegular) {
            problem = FileProblem::NotRegular;
        } else if (copied != SaveFileError::None) {
            problem = FileProblem::BackupFailed;
            systemError = copied == SaveFileError::TargetNotRegular ? EISDIR : error;
        } else if (kept != SaveFileError::None) {
            problem = FileProblem::DamagedNotKept;
            systemError = error;
        } else if (!save->Open()) {
            problem =
                save->GetError() == SaveFileError::NotRegular ? FileProblem::NotRegular : FileProblem::WriteFailed;
            systemError = save->GetSystemError();
        } else if (!WriteLogbook(snapshot.content, stamp, sinks(gzip, save->GetDescriptor()), gzip)) {
            problem = FileProblem::WriteFailed;
            systemError = errno;
        } else if (!save->Commit()) {
            problem =
                save->GetError() == SaveFileError::Changed ? FileProblem::ChangedOnDisk : FileProblem::WriteFailed;
            systemError = save->GetSystemError();
        }
    } catch (const std::bad_alloc&) {
        problem = FileProblem::NoMemory;
    }
    // The copy goes here, not on the thread that takes the outcome.
    CLogbookContent::JumpStore().swap(snapshot.content.jumps);
    done.store(true, std::memory_order_release);
    if (onDone) {
        try {
            onDone();
        } catch (...) {
            // Whoever waits for the save still sees done.
        }
    }
}

FileResult CBookFile::SaveAs(std::u16string_view path, const SaveOptions& options)
{
    SaveStart start = StartSaveAs(path, options);
    return start.started ? FinishSave() : std::move(start.refusal);
}

SaveStart CBookFile::StartSaveAs(std::u16string_view pathView, const SaveOptions& options, std::function<void()> onDone)
{
    // Copied first: the path may be the book's own, which finishing a running save rewrites.
    const std::u16string path(pathView);
    if (m_save) {
        FinishSave();
    }
    const std::string target = platform::Utf16ToUtf8(path);
    if (target.empty()) {
        return Refused(Refusal(path, FileProblem::WriteFailed));
    }
    std::unique_ptr<CSaveFile> save = m_saveFiles(target);
    const std::string file = save->GetTarget();
    const bool ownFile = HasPath() && fileio::IsSameFile(file, m_file);
    if (ownFile && m_readOnly) {
        return Refused(Refusal(path, FileProblem::ReadOnly));
    }
    struct stat st
    {
    };
    const bool exists = ::lstat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return Refused(Refusal(path, FileProblem::NotRegular, strings::NotARegularFile));
    }
    // A file we may not write stays as it is, although replacing it by rename would be possible.
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        FileResult result = Refusal(path, FileProblem::NoAccess, 0, errno);
        if (result.systemError == EROFS) {
            AddSystemReason(result);
        }
        return Refused(std::move(result));
    }
    const bool checkUnchanged = ownFile && !options.replaceChanged && m_onDisk.Exists();
    if (checkUnchanged) {
        const fileio::FileIdentity now = fileio::IdentityOf(file);
        if (now.Exists() && now != m_onDisk) {
            return Refused(Refusal(path, FileProblem::ChangedOnDisk));
        }
    }
    // The damaged file a backup was read in place of is replaced only as the jumper decides.
    const bool overDamaged = exists && ownFile && m_fromBackup;
    std::string aside;
    if (overDamaged && options.damaged == DamagedFile::Ask) {
        FileResult result = Refusal(path, FileProblem::DamagedOnDisk);
        result.aside = platform::Utf8ToUtf16(DamagedPathOf(file));
        return Refused(std::move(result));
    }
    if (overDamaged && options.damaged == DamagedFile::Keep) {
        aside = DamagedPathOf(file);
        if (aside.empty()) {
            return Refused(Refusal(path, FileProblem::DamagedNotKept));
        }
    }
    std::unique_ptr<CSaveJob, SaveJobDeleter> job(new CSaveJob);
    job->ownLock = m_lock.IsHeld() && fileio::IsSameFile(m_lock.GetBookPath(), file);
    if (options.lock && !job->ownLock) {
        LockHolder holder;
        const CBookLock::Outcome outcome = job->lock.Acquire(file, false, holder);
        if (outcome == CBookLock::Outcome::HeldElsewhere) {
            FileResult result = Refusal(path, FileProblem::Locked);
            result.holder = holder;
            result.lockPath = platform::Utf8ToUtf16(CBookLock::LockPathOf(file));
            return Refused(std::move(result));
        }
        if (outcome == CBookLock::Outcome::Unavailable) {
            return Refused(LockFailure(path, file, job->lock.GetSystemError(), true));
        }
        job->lock.RemoveLeftovers(BackupPathOf(file));
    }
    // Checked once more immediately before the rename, under the lock: another program may have
    // saved the book while this one wrote.
    if (checkUnchanged) {
        save->GuardCommit(m_onDisk, job->lock.IsHeld() ? job->lock.GetDescriptor()
                                    : job->ownLock     ? m_lock.GetDescriptor()
                                                       : -1);
    }
    // The damaged file a backup was read in place of does not become the backup: the backup is
    // the good copy.
    const std::string backup = BackupPathOf(file);
    if (exists && !backup.empty() && !overDamaged) {
        job->backup = backup;
    }
    job->aside = std::move(aside);
    job->path = path;
    job->file = file;
    job->gzip = !HasPlainExtension(path);
    job->save = std::move(save);
    job->snapshot = m_book.Snapshot();
    job->stamp = StampNow();
    job->sinks = m_sinks;
    job->onDone = std::move(onDone);
    CSaveJob& running = *job;
    m_save = std::move(job);
    try {
        running.worker = std::thread([&running] { running.Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the save is done here, as it was before there were workers.
        running.Run();
    }
    return SaveStart{true, {}};
}

SaveStart CBookFile::StartSave(const SaveOptions& options, std::function<void()> onDone)
{
    if (m_save) {
        FinishSave();
    }
    if (m_path.empty() || !m_book.IsModified()) {
        return Refused(Refusal(m_path, FileProblem::Unchanged));
    }
    return StartSaveAs(std::u16string(m_path), options, std::move(onDone));
}

bool CBookFile::IsSaving() const
{
    return m_save != nullptr;
}

bool CBookFile::IsSaveDone() const
{
    return m_save != nullptr && m_save->done.load(std::memory_order_acquire);
}

FileResult CBookFile::FinishSave()
{
    if (!m_save) {
        return Refusal(m_path, FileProblem::Unchanged);
    }
    if (m_save->worker.joinable()) {
        m_save->worker.join();
    }
    const std::unique_ptr<CSaveJob, SaveJobDeleter> job = std::move(m_save);
    const std::u16string& path = job->path;
    switch (job->problem) {
    case FileProblem::None:
        break;
    case FileProblem::NotRegular:
        return Refusal(path, FileProblem::NotRegular, strings::NotARegularFile);
    case FileProblem::NoMemory:
        return Refusal(path, FileProblem::NoMemory, strings::OutOfMemory);
    case FileProblem::ChangedOnDisk:
        return Refusal(path, FileProblem::ChangedOnDisk);
    case FileProblem::BackupFailed:
    case FileProblem::DamagedNotKept: {
        FileResult result = Refusal(path, job->problem, 0, job->systemError);
        const std::u16string copy =
            platform::Utf8ToUtf16(job->problem == FileProblem::BackupFailed ? job->backup : job->aside);
        result.aside = job->problem == FileProblem::DamagedNotKept ? copy : std::u16string();
        result.message =
            FormatString(job->problem == FileProblem::BackupFailed ? strings::BackupNotMade : strings::DamagedNotKept,
                         copy, SystemErrorText(job->systemError));
        return result;
    }
    default: {
        FileResult result = Refusal(path, FileProblem::WriteFailed, 0, job->systemError);
        AddSystemReason(result);
        return result;
    }
    }
    CSaveFile& save = *job->save;
    FileResult result = Refusal(path, FileProblem::None);
    if (save.GetFolderSync() == fileio::FolderSync::Failed) {
        result.problem = FileProblem::NotDurable;
        result.systemError = save.GetSystemError();
    }
    m_path = path;
    m_file = job->file;
    m_onDisk = save.GetIdentity();
    // The file holds the book as it stood at the start; a step made since and not taken back
    // leaves it modified, and one that replaced those steps leaves no step saved.
    m_book.MarkSaved(job->snapshot.step);
    m_readOnly = false;
    m_fromBackup = false;
    if (job->lock.IsHeld()) {
        m_lock = std::move(job->lock);
    } else if (!job->ownLock) {
        m_lock.Release();
    }
    return result;
}

void CBookFile::EndRunningSave()
{
    if (m_save) {
        FinishSave();
    }
}

FileResult CBookFile::Save(const SaveOptions& options)
{
    SaveStart start = StartSave(options);
    return start.started ? FinishSave() : std::move(start.refusal);
}

std::u16string CBookFile::ResolveMediaPath(std::u16string_view name) const
{
    std::u16string local(name);
    std::replace(local.begin(), local.end(), u'\\', u'/');
    if (m_path.empty() || name.empty()) {
        return local;
    }
    const std::size_t slash = m_path.rfind(u'/');
    if (slash == std::u16string::npos) {
        return local;
    }
    return m_path.substr(0, slash + 1) + local;
}
