#include "model/logbook.h"

#include "model/freefalltimes.h"
#include "model/logbookreader.h"
#include "model/logbookwriter.h"
#include "model/preferences.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "xml/parallelgzipsink.h"
#include "xml/savefile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace
{

constexpr char16_t kGeneralSection[] = u"General";
constexpr char16_t kLastFileEntry[] = u"LastFile";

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

} // namespace

void CLogbook::Clear()
{
    EndRunningSave();
    m_path.clear();
    m_file.clear();
    m_onDisk = {};
    m_lock.Release();
    m_readOnly = false;
    m_fromBackup = false;
    ++m_changes;
    m_settings.Reset();
    m_jumps.clear();
    m_totalFreefallTime = 0;
    m_totalFreefallDistance = 0;
    m_totalCanopyDistance = 0;
    ClearHistory();
    NotifyReplaced();
}

std::string CLogbook::BackupPathOf(const std::string& path)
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

FileResult CLogbook::ReadFile(const std::u16string& path, const std::string& file, bool gzip,
                              fileio::FileIdentity* identity)
{
    CLogbookContent content;
    FileResult result = ReadLogbookFile(path, file, gzip, content, identity);
    std::swap(m_settings, content.settings);
    m_jumps.swap(content.jumps);
    return result;
}

FileResult CLogbook::Load(std::u16string_view path, bool fromBackup, FileAccess access)
{
    try {
        std::u16string name(path);
        std::string file = fileio::ResolveLinks(platform::Utf16ToUtf8(path));
        if (file.empty()) {
            Clear();
            return Refusal(name, FileProblem::Missing);
        }
        // The lock is asked for before anything is read: a book in use elsewhere is not even
        // opened unless the user says so.
        CBookLock lock;
        const bool ownLock = m_lock.IsHeld() && fileio::IsSameFile(m_lock.GetBookPath(), file);
        if ((access == FileAccess::Exclusive || access == FileAccess::Anyway) && !ownLock) {
            LockHolder holder;
            const CBookLock::Outcome outcome = lock.Acquire(file, access == FileAccess::Anyway, holder);
            if (outcome == CBookLock::Outcome::HeldElsewhere && access == FileAccess::Exclusive) {
                FileResult result = Refusal(name, FileProblem::Locked);
                result.holder = holder;
                result.lockPath = platform::Utf8ToUtf16(CBookLock::LockPathOf(file));
                return result;
            }
            // Without a lock nothing keeps another program from saving over our changes.
            if (outcome == CBookLock::Outcome::Unavailable) {
                return LockFailure(name, file, lock.GetSystemError(), false);
            }
        }
        // Read beside the open book, which stays as it is until the new one is complete.
        CLogbook loaded(m_preferences);
        fileio::FileIdentity identity;
        const std::string backup = BackupPathOf(file);
        FileResult result =
            loaded.ReadFile(name, fromBackup ? backup : file, fromBackup || !HasPlainExtension(path), &identity);
        if (!result) {
            if (!fromBackup && IsDamage(result.problem) && HasLogbookExtension(path)) {
                result.backup = FindBackup(file);
            }
            Clear();
            return result;
        }
        // Summed beside the open book as well, as they may need memory.
        loaded.RecomputeTotals();
        // From here on nothing can fail: the book takes what was read as a whole.
        Adopt(loaded);
        m_path.swap(name);
        m_file.swap(file);
        // The damaged file is the one on disk that the first save of the backup replaces.
        m_onDisk = fromBackup ? fileio::IdentityOf(m_file) : identity;
        m_readOnly = access == FileAccess::ReadOnly;
        m_fromBackup = fromBackup;
        if (!fromBackup) {
            MarkSaved();
        }
        if (!ownLock) {
            m_lock = std::move(lock);
        }
        try {
            // With the lock held nobody else saves here: what an interrupted save left can go.
            m_lock.RemoveLeftovers(backup);
            platform::Profile().WriteString(kGeneralSection, kLastFileEntry, m_path);
        } catch (const std::bad_alloc&) {
            // The book is open; only the tidying and the remembered name are missing.
        }
        NotifyReplaced();
        return result;
    } catch (const std::bad_alloc&) {
        return Refusal(path, FileProblem::NoMemory, strings::OutOfMemory);
    }
}

std::optional<BackupCopy> CLogbook::FindBackup(const std::string& file) const
{
    const std::string backup = BackupPathOf(file);
    const fileio::FileIdentity identity = fileio::IdentityOf(backup);
    if (backup.empty() || !identity.Exists()) {
        return std::nullopt;
    }
    CLogbook probe(m_preferences);
    const std::u16string name = platform::Utf8ToUtf16(backup);
    if (!probe.ReadFile(name, backup, true, nullptr)) {
        return std::nullopt;
    }
    return BackupCopy{name, identity.modifiedSeconds, probe.m_jumps.size()};
}

// Swapped, not copied: a book too large for memory was refused before this point, and taking it
// must not fail halfway.
static_assert(std::is_nothrow_move_constructible_v<CLogSettings> && std::is_nothrow_move_assignable_v<CLogSettings>);

void CLogbook::Adopt(CLogbook& loaded)
{
    ++m_changes;
    std::swap(m_settings, loaded.m_settings);
    m_jumps.swap(loaded.m_jumps);
    std::swap(m_totalFreefallTime, loaded.m_totalFreefallTime);
    std::swap(m_totalFreefallDistance, loaded.m_totalFreefallDistance);
    std::swap(m_totalCanopyDistance, loaded.m_totalCanopyDistance);
    ClearHistory();
}

FileResult CLogbook::Open(std::u16string_view path, FileAccess access)
{
    EndRunningSave();
    return Load(path, false, access);
}

FileResult CLogbook::OpenBackup(std::u16string_view path, FileAccess access)
{
    EndRunningSave();
    return Load(path, true, access);
}

std::unique_ptr<IXmlSink> CLogbook::CreateSink(bool gzip, int fd)
{
    std::unique_ptr<IXmlSink> file = CreateDescriptorSink(fd);
    if (!gzip || !file) {
        return file;
    }
    // Level 9 on every core: a single stream would freeze the program for seconds on a large book.
    return std::make_unique<CParallelGzipSink>(std::move(file));
}

std::unique_ptr<CSaveFile> CLogbook::CreateSaveFile(const std::string& path)
{
    return std::make_unique<CSaveFile>(path);
}

// A save on its way: everything the worker needs, taken on the calling thread, and what became of
// it. Only the worker touches it between the start of the thread and done.
class CLogbook::CSaveJob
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
    void Run(CLogbook& book) noexcept;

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
    // The book as it stood when the save started.
    CLogbookContent content;
    LogbookStamp stamp;
    std::function<void()> onDone;

    FileProblem problem = FileProblem::None;
    int systemError = 0;
    std::atomic<bool> done{false};
    std::thread worker;
};

void CLogbook::SaveJobDeleter::operator()(CSaveJob* job) const noexcept
{
    delete job;
}

void CLogbook::CSaveJob::Run(CLogbook& book) noexcept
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
        } else if (!book.WriteDocument(*this)) {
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
    CLogbookContent::JumpStore().swap(content.jumps);
    done.store(true, std::memory_order_release);
    if (onDone) {
        try {
            onDone();
        } catch (...) {
            // Whoever waits for the save still sees done.
        }
    }
}

bool CLogbook::WriteDocument(const CSaveJob& job)
{
    return WriteLogbook(job.content, job.stamp, CreateSink(job.gzip, job.save->GetDescriptor()), job.gzip);
}

FileResult CLogbook::SaveAs(std::u16string_view path, const SaveOptions& options)
{
    if (std::optional<FileResult> refusal = StartSaveAs(path, options)) {
        return *std::move(refusal);
    }
    return FinishSave();
}

std::optional<FileResult> CLogbook::StartSaveAs(std::u16string_view pathView, const SaveOptions& options,
                                                std::function<void()> onDone)
{
    // Copied first: the path may be the book's own, which finishing a running save rewrites.
    const std::u16string path(pathView);
    if (m_save) {
        FinishSave();
    }
    const std::string target = platform::Utf16ToUtf8(path);
    if (target.empty()) {
        return Refusal(path, FileProblem::WriteFailed);
    }
    std::unique_ptr<CSaveFile> save = CreateSaveFile(target);
    const std::string file = save->GetTarget();
    const bool ownFile = HasPath() && fileio::IsSameFile(file, m_file);
    if (ownFile && m_readOnly) {
        return Refusal(path, FileProblem::ReadOnly);
    }
    struct stat st
    {
    };
    const bool exists = ::lstat(file.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return Refusal(path, FileProblem::NotRegular, strings::NotARegularFile);
    }
    // A file we may not write stays as it is, although replacing it by rename would be possible.
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        FileResult result = Refusal(path, FileProblem::NoAccess, 0, errno);
        if (result.systemError == EROFS) {
            AddSystemReason(result);
        }
        return result;
    }
    const bool checkUnchanged = ownFile && !options.replaceChanged && m_onDisk.Exists();
    if (checkUnchanged) {
        const fileio::FileIdentity now = fileio::IdentityOf(file);
        if (now.Exists() && now != m_onDisk) {
            return Refusal(path, FileProblem::ChangedOnDisk);
        }
    }
    // The damaged file a backup was read in place of is replaced only as the jumper decides.
    const bool overDamaged = exists && ownFile && m_fromBackup;
    std::string aside;
    if (overDamaged && options.damaged == DamagedFile::Ask) {
        FileResult result = Refusal(path, FileProblem::DamagedOnDisk);
        result.aside = platform::Utf8ToUtf16(DamagedPathOf(file));
        return result;
    }
    if (overDamaged && options.damaged == DamagedFile::Keep) {
        aside = DamagedPathOf(file);
        if (aside.empty()) {
            return Refusal(path, FileProblem::DamagedNotKept);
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
            return result;
        }
        if (outcome == CBookLock::Outcome::Unavailable) {
            return LockFailure(path, file, job->lock.GetSystemError(), true);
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
    job->content.settings = m_settings;
    job->content.jumps.reserve(m_jumps.size());
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        job->content.jumps.push_back(std::make_unique<CJump>(*jump));
    }
    job->stamp = StampNow();
    job->onDone = std::move(onDone);
    CSaveJob& running = *job;
    m_save = std::move(job);
    m_savingAt = m_done;
    try {
        running.worker = std::thread([this, &running] { running.Run(*this); });
    } catch (const std::system_error&) {
        // No thread to be had: the save is done here, as it was before there were workers.
        running.Run(*this);
    }
    return std::nullopt;
}

std::optional<FileResult> CLogbook::StartSave(const SaveOptions& options, std::function<void()> onDone)
{
    if (m_save) {
        FinishSave();
    }
    if (m_path.empty() || !IsModified()) {
        return Refusal(m_path, FileProblem::Unchanged);
    }
    return StartSaveAs(std::u16string(m_path), options, std::move(onDone));
}

bool CLogbook::IsSaving() const
{
    return m_save != nullptr;
}

bool CLogbook::IsSaveDone() const
{
    return m_save != nullptr && m_save->done.load(std::memory_order_acquire);
}

FileResult CLogbook::FinishSave()
{
    if (!m_save) {
        return Refusal(m_path, FileProblem::Unchanged);
    }
    if (m_save->worker.joinable()) {
        m_save->worker.join();
    }
    const std::unique_ptr<CSaveJob, SaveJobDeleter> job = std::move(m_save);
    const std::size_t savedAt = std::exchange(m_savingAt, kNever);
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
    m_savedAt = savedAt;
    m_readOnly = false;
    m_fromBackup = false;
    if (job->lock.IsHeld()) {
        m_lock = std::move(job->lock);
    } else if (!job->ownLock) {
        m_lock.Release();
    }
    platform::Profile().WriteString(kGeneralSection, kLastFileEntry, m_path);
    return result;
}

void CLogbook::EndRunningSave()
{
    if (m_save) {
        FinishSave();
    }
}

std::u16string CLogbook::GetLastFile()
{
    return platform::Profile().GetString(kGeneralSection, kLastFileEntry, u"");
}

FileResult CLogbook::Save(const SaveOptions& options)
{
    if (std::optional<FileResult> refusal = StartSave(options)) {
        return *std::move(refusal);
    }
    return FinishSave();
}

std::size_t CLogbook::ReorderedPosition(std::size_t index) const
{
    const int number = m_jumps[index]->GetNumber();
    std::size_t to = index;
    while (to > 0 && m_jumps[to - 1]->GetNumber() > number) {
        --to;
    }
    if (to != index) {
        return to;
    }
    // Forward only past smaller numbers, and then past equal ones; a jump in order stays.
    std::size_t after = index + 1;
    if (after == m_jumps.size() || m_jumps[after]->GetNumber() >= number) {
        return index;
    }
    while (after < m_jumps.size() && m_jumps[after]->GetNumber() <= number) {
        ++after;
    }
    return after - 1;
}

void CLogbook::AddShares(const CJump& jump, std::int64_t sign)
{
    AddShares(jump, sign, jump.GetFreefallTime(m_settings));
}

void CLogbook::AddShares(const CJump& jump, std::int64_t sign, int freefallTime)
{
    m_totalFreefallTime += sign * freefallTime;
    m_totalFreefallDistance += sign * jump.GetFreefallDistance();
    m_totalCanopyDistance += sign * jump.GetCanopyDistance();
}

void CLogbook::RecomputeTotals()
{
    m_totalFreefallTime = 0;
    m_totalFreefallDistance = 0;
    m_totalCanopyDistance = 0;
    CFreefallTimes freefallTimes(m_settings);
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        AddShares(*jump, 1, freefallTimes.Of(*jump));
    }
}

const CJump* CLogbook::GetAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_jumps.size()) {
        return nullptr;
    }
    return m_jumps[static_cast<std::size_t>(index)].get();
}

const CJump* CLogbook::GetLast() const
{
    return m_jumps.empty() ? nullptr : m_jumps.back().get();
}

int CLogbook::GetLastNumber() const
{
    return m_jumps.empty() ? 0 : m_jumps.back()->GetNumber();
}

COleDateTime CLogbook::GetLastDate() const
{
    if (m_jumps.empty()) {
        return COleDateTime(0.0, COleDateTime::null);
    }
    return m_jumps.back()->GetDate();
}

bool CLogbook::IsNumberInUse(int number, const CJump* except) const
{
    return std::any_of(m_jumps.begin(), m_jumps.end(), [number, except](const std::unique_ptr<CJump>& jump) {
        return jump.get() != except && jump->GetNumber() == number;
    });
}

bool CLogbook::HasUnsigned() const
{
    return std::any_of(m_jumps.begin(), m_jumps.end(),
                       [](const std::unique_ptr<CJump>& jump) { return !jump->IsSigned(); });
}

int CLogbook::CountUnsigned() const
{
    return static_cast<int>(std::count_if(m_jumps.begin(), m_jumps.end(),
                                          [](const std::unique_ptr<CJump>& jump) { return !jump->IsSigned(); }));
}

const CJump* CLogbook::GetUnsignedAt(int index) const
{
    if (index < 0) {
        return nullptr;
    }
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        if (!jump->IsSigned() && index-- == 0) {
            return jump.get();
        }
    }
    return nullptr;
}

int CLogbook::IndexOf(const CJump* jump) const
{
    const auto it = std::find_if(m_jumps.begin(), m_jumps.end(),
                                 [jump](const std::unique_ptr<CJump>& entry) { return entry.get() == jump; });
    return jump == nullptr || it == m_jumps.end() ? -1 : static_cast<int>(it - m_jumps.begin());
}

int CLogbook::GetTotalFreefallTime() const
{
    // Shown as a whole number of seconds; a sum beyond that range shows the nearest end.
    const std::int64_t total = m_totalFreefallTime + m_settings.GetPreviousDelay();
    return static_cast<int>(std::clamp<std::int64_t>(total, INT_MIN, INT_MAX));
}

double CLogbook::ScaledDistance(std::int64_t total, bool inDisplayUnits) const
{
    if (m_jumps.empty()) {
        return 0.0;
    }
    const double metres = static_cast<double>(total) * GetLastNumber() / static_cast<double>(m_jumps.size());
    if (!inDisplayUnits) {
        return metres;
    }
    return m_preferences != nullptr ? m_preferences->DistanceToDisplay(metres) : metres * CPreferences::MilesPerMetre;
}

double CLogbook::GetTotalFreefallDistance(bool inDisplayUnits) const
{
    return ScaledDistance(m_totalFreefallDistance, inDisplayUnits);
}

double CLogbook::GetTotalCanopyDistance(bool inDisplayUnits) const
{
    return ScaledDistance(m_totalCanopyDistance, inDisplayUnits);
}

std::u16string CLogbook::ResolveMediaPath(std::u16string_view name) const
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
