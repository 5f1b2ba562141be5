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
#include <cerrno>
#include <climits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace
{

constexpr char16_t kGeneralSection[] = u"General";
constexpr char16_t kLastFileEntry[] = u"LastFile";

bool HasPlainExtension(std::u16string_view path)
{
    if (path.size() < 4) {
        return false;
    }
    const std::u16string_view ext = path.substr(path.size() - 4);
    constexpr char16_t kPlain[] = u".vtl";
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t ch = ext[i];
        if (ch >= u'A' && ch <= u'Z') {
            ch = static_cast<char16_t>(ch - u'A' + u'a');
        }
        if (ch != kPlain[i]) {
            return false;
        }
    }
    return true;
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
    if (path.size() < nameStart + 3) {
        return {};
    }
    std::string backup = path.substr(0, path.size() - 3) + "bak";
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
            if (!fromBackup && IsDamage(result.problem)) {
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
    return Load(path, false, access);
}

FileResult CLogbook::OpenBackup(std::u16string_view path, FileAccess access)
{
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

bool CLogbook::WriteDocument(bool gzip, int fd)
{
    std::unique_ptr<IXmlSink> sink = CreateSink(gzip, fd);
    if (!sink) {
        return false;
    }
    CXmlWriter writer(gzip ? CXmlWriter::Gzip : CXmlWriter::PlainFile);
    if (!writer.Open(std::move(sink))) {
        return false;
    }
    writer.StartElement(schema::element::vtl, schema::attribute::version, schema::value::version,
                        schema::attribute::creator, CreatorText(), schema::attribute::mod,
                        FormatIsoUtc(COleDateTime::GetCurrentUtcTime()));
    m_settings.Write(writer);
    writer.StartElement(schema::element::log, schema::attribute::size,
                        IntToText(static_cast<int>(m_jumps.size()), true));
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        jump->Write(writer);
    }
    writer.EndElement();
    return writer.Close();
}

FileResult CLogbook::SaveAs(std::u16string_view path, const SaveOptions& options)
{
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
    CBookLock lock;
    const bool ownLock = m_lock.IsHeld() && fileio::IsSameFile(m_lock.GetBookPath(), file);
    if (options.lock && !ownLock) {
        LockHolder holder;
        if (lock.Acquire(file, false, holder) == CBookLock::Outcome::HeldElsewhere) {
            FileResult result = Refusal(path, FileProblem::Locked);
            result.holder = holder;
            return result;
        }
        lock.RemoveLeftovers(BackupPathOf(file));
    }
    // The damaged file a backup was read in place of does not become the backup: the backup is
    // the good copy.
    const std::string backup = BackupPathOf(file);
    if (exists && !backup.empty() && !(ownFile && m_fromBackup)) {
        int error = 0;
        // A failed backup does not stop the save; only a source that is no file does.
        if (CopyFileSafely(file, backup, error) == SaveFileError::NotRegular) {
            return Refusal(path, FileProblem::NotRegular, strings::NotARegularFile);
        }
    }
    if (!save->Open()) {
        return save->GetError() == SaveFileError::NotRegular
                   ? Refusal(path, FileProblem::NotRegular, strings::NotARegularFile)
                   : Refusal(path, FileProblem::WriteFailed, 0, save->GetSystemError());
    }
    if (!WriteDocument(!HasPlainExtension(path), save->GetDescriptor())) {
        return Refusal(path, FileProblem::WriteFailed, 0, errno);
    }
    if (!save->Commit()) {
        return Refusal(path, FileProblem::WriteFailed, 0, save->GetSystemError());
    }
    FileResult result = Refusal(path, FileProblem::None);
    if (save->GetFolderSync() == fileio::FolderSync::Failed) {
        result.problem = FileProblem::NotDurable;
        result.systemError = save->GetSystemError();
    }
    m_path = path;
    m_file = file;
    m_onDisk = save->GetIdentity();
    MarkSaved();
    m_readOnly = false;
    m_fromBackup = false;
    if (lock.IsHeld()) {
        m_lock = std::move(lock);
    } else if (!ownLock) {
        m_lock.Release();
    }
    platform::Profile().WriteString(kGeneralSection, kLastFileEntry, m_path);
    return result;
}

std::u16string CLogbook::GetLastFile()
{
    return platform::Profile().GetString(kGeneralSection, kLastFileEntry, u"");
}

FileResult CLogbook::Save(const SaveOptions& options)
{
    if (m_path.empty() || !IsModified()) {
        return Refusal(m_path, FileProblem::Unchanged);
    }
    const std::u16string path = m_path;
    return SaveAs(path, options);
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
