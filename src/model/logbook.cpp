#include "model/logbook.h"

#include "buildinfo.h"
#include "model/preferences.h"
#include "model/schema.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "values/versioninfo.h"
#include "xml/xmlwriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char16_t kGeneralSection[] = u"General";
constexpr char16_t kLastFileEntry[] = u"LastFile";

// A temporary name must stay within the file-name limit even for a long target name.
constexpr std::size_t kMaxTempStem = 200;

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

// Index just past the folder part of path ("" when there is none, "/" kept for the root).
std::size_t FileNameStart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t start = FileNameStart(path);
    if (start == 0) {
        return ".";
    }
    return start == 1 ? std::string("/") : path.substr(0, start - 1);
}

// The backup takes the place of the last three characters of the name. Empty when that would
// reach into the folder part or name the file itself, so that the backup can never overwrite
// another folder's file or the file being saved.
std::string BackupPathOf(const std::string& path)
{
    const std::size_t nameStart = FileNameStart(path);
    if (path.size() < nameStart + 3) {
        return {};
    }
    std::string backup = path.substr(0, path.size() - 3) + "bak";
    return backup == path ? std::string() : backup;
}

bool FileExists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A uniquely named file beside the target that disappears again unless it was renamed over the
// target. Keeps the target's permissions so that replacing it does not change who may read it.
class CTempFile
{
public:
    explicit CTempFile(const std::string& target)
    {
        const std::size_t nameStart = FileNameStart(target);
        std::string name = target.substr(nameStart);
        if (name.size() > kMaxTempStem) {
            name.resize(kMaxTempStem);
        }
        std::string pattern = target.substr(0, nameStart) + "." + name + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            return;
        }
        struct stat st
        {
        };
        const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : DefaultFileMode();
        const bool good = ::fchmod(fd, mode) == 0;
        if (::close(fd) != 0 || !good) {
            ::unlink(pattern.c_str());
            return;
        }
        m_path = std::move(pattern);
    }
    ~CTempFile()
    {
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    bool IsCreated() const { return !m_path.empty(); }
    const std::string& GetPath() const { return m_path; }

    // Replaces target by the temporary file; afterwards there is nothing left to remove.
    bool RenameTo(const std::string& target)
    {
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            return false;
        }
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
};

bool CopyInto(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool good = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            good = got == 0;
            break;
        }
        for (ssize_t done = 0; good && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            good = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!good) {
            break;
        }
    }
    good = ::fsync(out) == 0 && good;
    good = ::close(out) == 0 && good;
    ::close(in);
    return good;
}

// Copies the existing file to its backup name; the older backup is replaced only by a complete copy.
void MakeBackup(const std::string& path)
{
    const std::string backup = BackupPathOf(path);
    if (backup.empty() || !FileExists(path)) {
        return;
    }
    CTempFile temp(backup);
    if (temp.IsCreated() && CopyInto(path, temp.GetPath()) && temp.RenameTo(backup)) {
        SyncFolder(FolderOf(backup));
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
    m_settings.Reset();
    m_jumps.clear();
    m_totalFreefallTime = 0;
    m_totalFreefallDistance = 0;
    m_totalCanopyDistance = 0;
    ClearHistory();
    NotifyReplaced();
}

bool CLogbook::Open(std::u16string_view path)
{
    platform::CWaitCursor wait;
    Clear();
    CTopLevelReader reader(*this);
    CXmlParser parser(&reader);
    bool parsed = HasPlainExtension(path) ? parser.ParseFile(path) : parser.ParseGzipFile(path);
    // An empty file, or one without any element of a log book, is no log book: taking it for an
    // empty one would let the next save put it over the backup of the real one.
    if (parsed && !reader.FoundLogbook()) {
        parser.SetError(strings::InvalidFile);
        parsed = false;
    }
    if (!parsed) {
        Clear();
        if (!parser.GetError().empty()) {
            platform::MessageBox().Show(parser.GetError(), platform::MessageIcon::Error, platform::MessageButtons::Ok);
        }
        return false;
    }
    RecomputeTotals();
    m_path = path;
    MarkSaved();
    platform::Profile().WriteString(kGeneralSection, kLastFileEntry, m_path);
    NotifyReplaced();
    return true;
}

std::unique_ptr<IXmlSink> CLogbook::CreateSink(bool gzip, const std::string& path)
{
    return gzip ? CreateGzipFileSink(path) : CreatePlainFileSink(path);
}

bool CLogbook::WriteDocument(bool gzip, const std::string& path)
{
    std::unique_ptr<IXmlSink> sink = CreateSink(gzip, path);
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

bool CLogbook::SaveAs(std::u16string_view path)
{
    platform::CWaitCursor wait;
    const std::string target = platform::Utf16ToUtf8(path);
    if (target.empty()) {
        return false;
    }
    MakeBackup(target);

    // A file we may not write stays as it is, although replacing it by rename would be possible.
    if (FileExists(target) && ::access(target.c_str(), W_OK) != 0) {
        return false;
    }
    CTempFile temp(target);
    if (!temp.IsCreated() || !WriteDocument(!HasPlainExtension(path), temp.GetPath()) || !temp.RenameTo(target)) {
        return false;
    }
    // Without this the rename itself may be lost on a power cut; the next save tries again.
    if (!SyncFolder(FolderOf(target))) {
        return false;
    }
    m_path = path;
    MarkSaved();
    platform::Profile().WriteString(kGeneralSection, kLastFileEntry, m_path);
    return true;
}

std::u16string CLogbook::GetLastFile()
{
    return platform::Profile().GetString(kGeneralSection, kLastFileEntry, u"");
}

bool CLogbook::Save()
{
    if (m_path.empty() || !IsModified()) {
        return false;
    }
    const std::u16string path = m_path;
    return SaveAs(path);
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
    m_totalFreefallTime += sign * jump.GetFreefallTime(m_settings);
    m_totalFreefallDistance += sign * jump.GetFreefallDistance();
    m_totalCanopyDistance += sign * jump.GetCanopyDistance();
}

void CLogbook::RecomputeTotals()
{
    m_totalFreefallTime = 0;
    m_totalFreefallDistance = 0;
    m_totalCanopyDistance = 0;
    for (const std::unique_ptr<CJump>& jump : m_jumps) {
        AddShares(*jump, 1);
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
        parser.SetError(FormatString(strings::UnsupportedVersion, version));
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
