#include "model/logbook.h"

#include "buildinfo.h"
#include "model/freefalltimes.h"
#include "model/preferences.h"
#include "model/schema.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "values/versioninfo.h"
#include "xml/parallelgzipsink.h"
#include "xml/savefile.h"
#include "xml/xmlsource.h"
#include "xml/xmlwriter.h"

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
    FileResult result;
    result.path = path;
    result.problem = problem;
    result.messageId = messageId;
    if (messageId != 0) {
        result.message = LoadString(messageId);
    }
    result.systemError = systemError;
    return result;
}

FileProblem ProblemOf(XmlSourceError error)
{
    switch (error) {
    case XmlSourceError::None:
    case XmlSourceError::ReadFailed:
        break;
    case XmlSourceError::Missing:
        return FileProblem::Missing;
    case XmlSourceError::NoAccess:
        return FileProblem::NoAccess;
    case XmlSourceError::NotRegular:
        return FileProblem::NotRegular;
    case XmlSourceError::Damaged:
        return FileProblem::Damaged;
    case XmlSourceError::NoMemory:
        return FileProblem::NoMemory;
    }
    return FileProblem::ReadFailed;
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

// Hands the top level to the book and notes whether the document held any element of a log book.
class CTopLevelReader final : public CXmlHandler
{
public:
    explicit CTopLevelReader(CXmlHandler& book) : m_book(book) {}

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        const bool accepted = m_book.OnStartElement(parser, name);
        m_found = m_found || accepted;
        return accepted;
    }
    bool OnEndElement(CXmlParser& parser, std::string_view name) override { return m_book.OnEndElement(parser, name); }

    bool FoundLogbook() const { return m_found; }

private:
    CXmlHandler& m_book;
    bool m_found = false;
};

std::u16string CreatorText()
{
    CVersionInfo version;
    return std::u16string(schema::value::creatorPrefix) + version.GetProductVersion() +
           schema::value::creatorSeparator + buildinfo::kWebAddress;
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
    CFileSource source;
    if (!source.Open(file)) {
        return Refusal(path, ProblemOf(source.GetError()),
                       source.GetError() == XmlSourceError::NotRegular ? unsigned{strings::NotARegularFile} : 0u,
                       source.GetSystemError());
    }
    if (identity != nullptr) {
        *identity = source.GetIdentity();
    }
    CTopLevelReader reader(*this);
    CXmlParser parser(&reader);
    std::optional<CGzipSource> unpacked;
    if (gzip) {
        unpacked.emplace(source);
    }
    // Inflating the next part overlaps parsing the last one.
    CReadAheadSource input(gzip ? static_cast<IXmlSource&>(*unpacked) : source);
    if (parser.Parse(input)) {
        // An empty file, or one without any element of a log book, is no log book: taking it for an
        // empty one would let the next save put it over the backup of the real one.
        return reader.FoundLogbook() ? Refusal(path, FileProblem::None)
                                     : Refusal(path, FileProblem::NotALogbook, strings::InvalidFile);
    }
    if (input.GetError() != XmlSourceError::None) {
        return Refusal(path, ProblemOf(input.GetError()), 0, input.GetSystemError());
    }
    const XmlError& error = parser.GetError();
    FileResult result = Refusal(path, FileProblem::ParserError);
    result.element = error.tag;
    result.offset = error.offset;
    switch (error.kind) {
    case XmlErrorKind::Message:
        result.messageId = error.messageId != 0 ? error.messageId : strings::ParserError;
        result.problem = error.messageId == strings::UnsupportedVersion ? FileProblem::UnsupportedVersion
                         : error.messageId == strings::InvalidFile      ? FileProblem::NotALogbook
                                                                        : FileProblem::ParserError;
        break;
    case XmlErrorKind::StartRefused:
    case XmlErrorKind::EndRefused:
        result.messageId = strings::ParserError;
        break;
    case XmlErrorKind::TokenTooLong:
        result.problem = FileProblem::TooLarge;
        result.messageId = strings::FileTooLarge;
        result.message = LoadString(strings::FileTooLarge);
        return result;
    case XmlErrorKind::None:
    case XmlErrorKind::Malformed:
    case XmlErrorKind::Incomplete:
        // A document that breaks off or breaks a rule of the markup: damaged, and the reader has
        // no words of its own for it.
        result.problem = FileProblem::Damaged;
        return result;
    }
    result.message = ParserErrorText(parser);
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
            if (lock.Acquire(file, access == FileAccess::Anyway, holder) == CBookLock::Outcome::HeldElsewhere &&
                access == FileAccess::Exclusive) {
                FileResult result = Refusal(name, FileProblem::Locked);
                result.holder = holder;
                return result;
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
    return BackupCopy{name, identity.modifiedSeconds};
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
    std::unique_ptr<CSaveFile> save;
    CBookLock lock;
    bool ownLock = false;
    // The book as it stood when the save started.
    CLogSettings settings;
    std::vector<CJump> jumps;
    std::u16string creator;
    COleDateTime modified;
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
        // A failed backup does not stop the save; only a source that is no file does.
        if (!backup.empty() && CopyFileSafely(file, backup, error) == SaveFileError::NotRegular) {
            problem = FileProblem::NotRegular;
        } else if (!save->Open()) {
            problem =
                save->GetError() == SaveFileError::NotRegular ? FileProblem::NotRegular : FileProblem::WriteFailed;
            systemError = save->GetSystemError();
        } else if (!book.WriteDocument(*this)) {
            problem = FileProblem::WriteFailed;
            systemError = errno;
        } else if (!save->Commit()) {
            problem = FileProblem::WriteFailed;
            systemError = save->GetSystemError();
        }
    } catch (const std::bad_alloc&) {
        problem = FileProblem::NoMemory;
    }
    // The copy goes here, not on the thread that takes the outcome.
    std::vector<CJump>().swap(jumps);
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
    std::unique_ptr<IXmlSink> sink = CreateSink(job.gzip, job.save->GetDescriptor());
    if (!sink) {
        return false;
    }
    CXmlWriter writer(job.gzip ? CXmlWriter::Gzip : CXmlWriter::PlainFile);
    if (!writer.Open(std::move(sink))) {
        return false;
    }
    writer.StartElement(schema::element::vtl, schema::attribute::version, schema::value::version,
                        schema::attribute::creator, job.creator, schema::attribute::mod, FormatIsoUtc(job.modified));
    job.settings.Write(writer);
    writer.StartElement(schema::element::log, schema::attribute::size,
                        IntToText(static_cast<int>(job.jumps.size()), true));
    for (const CJump& jump : job.jumps) {
        jump.Write(writer);
    }
    writer.EndElement();
    return writer.Close();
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
        return Refusal(path, FileProblem::NoAccess, 0, errno);
    }
    if (ownFile && !options.replaceChanged && m_onDisk.Exists()) {
        const fileio::FileIdentity now = fileio::IdentityOf(file);
        if (now.Exists() && now != m_onDisk) {
            return Refusal(path, FileProblem::ChangedOnDisk);
        }
    }
    std::unique_ptr<CSaveJob, SaveJobDeleter> job(new CSaveJob);
    job->ownLock = m_lock.IsHeld() && fileio::IsSameFile(m_lock.GetBookPath(), file);
    if (options.lock && !job->ownLock) {
        LockHolder holder;
        if (job->lock.Acquire(file, false, holder) == CBookLock::Outcome::HeldElsewhere) {
            FileResult result = Refusal(path, FileProblem::Locked);
            result.holder = holder;
            return result;
        }
        job->lock.RemoveLeftovers(BackupPathOf(file));
    }
    // The damaged file a backup was read in place of does not become the backup: the backup is
    // the good copy.
    const std::string backup = BackupPathOf(file);
    if (exists && !backup.empty() && !(ownFile && m_fromBackup)) {
        job->backup = backup;
    }
    job->path = path;
    job->file = file;
    job->gzip = !HasPlainExtension(path);
    job->save = std::move(save);
    job->settings = m_settings;
    job->jumps.reserve(m_jumps.size());
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        job->jumps.push_back(*jump);
    }
    job->creator = CreatorText();
    job->modified = COleDateTime::GetCurrentUtcTime();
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
    default:
        return Refusal(path, FileProblem::WriteFailed, 0, job->systemError);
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

CJump* CLogbook::InsertInOrder(std::unique_ptr<CJump> jump)
{
    return m_jumps
        .insert(m_jumps.begin() + static_cast<std::ptrdiff_t>(OrderedPosition(jump->GetNumber())), std::move(jump))
        ->get();
}

std::size_t CLogbook::OrderedPosition(int number) const
{
    // From the end, as most jumps come in order: after the last one that is not greater.
    std::size_t at = m_jumps.size();
    while (at > 0 && m_jumps[at - 1]->GetNumber() > number) {
        --at;
    }
    return at;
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

bool CLogbook::OnStartElement(CXmlParser& parser, std::string_view name)
{
    namespace element = schema::element;
    namespace attribute = schema::attribute;

    if (name == element::vtl) {
        std::u16string version;
        // Compared as text, as earlier versions did: 1.10 sorts before 1.2 and is read.
        if (parser.GetAttribute(attribute::version, version) &&
            version <= std::u16string_view(schema::value::version)) {
            return true;
        }
        parser.SetError(strings::UnsupportedVersion, version);
        return false;
    }
    if (name == element::settings) {
        parser.SetHandler(&m_settings);
        return true;
    }
    if (name == element::log) {
        return true;
    }
    if (name == element::jump) {
        int number = 0;
        std::u16string tsText;
        std::u16string modText;
        CDateTimeTz date;
        COleDateTime modified;
        // Without an error text of our own the parser names the tag and its attributes.
        if (!parser.GetAttributeInt(attribute::n, number, false) || !parser.GetAttribute(attribute::ts, tsText) ||
            !parser.GetAttribute(attribute::mod, modText) || !ParseIsoDateTime(tsText, date) ||
            !ParseIsoUtc(modText, modified)) {
            return false;
        }
        parser.SetHandler(InsertInOrder(std::make_unique<CJump>(number, date, modified)));
        return true;
    }
    parser.SetError(strings::InvalidFile);
    return false;
}
