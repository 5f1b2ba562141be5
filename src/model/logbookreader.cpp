#include "model/logbookreader.h"

#include "model/schema.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "xml/xmlparser.h"
#include "xml/xmlsource.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unistd.h>

namespace
{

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

// The top level of the file: root, settings, log and jump elements, each jump put in number order
// as it comes. Notes whether the document held any element of a log book.
class CTopLevelReader final : public CXmlHandler
{
public:
    explicit CTopLevelReader(CLogbookContent& content) : m_content(content) {}

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        const bool accepted = Accept(parser, name);
        m_found = m_found || accepted;
        return accepted;
    }

    bool FoundLogbook() const { return m_found; }

private:
    bool Accept(CXmlParser& parser, std::string_view name)
    {
        namespace element = schema::element;
        namespace attribute = schema::attribute;

        if (name == element::vtl) {
            std::u16string version;
            // Compared as text, as earlier versions did: 1.10 sorts before 1.2 and is read.
            if (parser.GetAttribute(attribute::version, version) &&
                version <= std::u16string_view(schema::value::version)) {
                parser.SetDocumentRoot();
                return true;
            }
            parser.SetError(strings::UnsupportedVersion, version);
            return false;
        }
        if (name == element::settings) {
            parser.SetHandler(&m_content.settings);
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

    // After the last jump whose number is not greater; from the end, as most jumps come in order.
    CJump* InsertInOrder(std::unique_ptr<CJump> jump)
    {
        CLogbookContent::JumpStore& jumps = m_content.jumps;
        std::size_t at = jumps.size();
        while (at > 0 && jumps[at - 1]->GetNumber() > jump->GetNumber()) {
            --at;
        }
        return jumps.insert(jumps.begin() + static_cast<std::ptrdiff_t>(at), std::move(jump))->get();
    }

    CLogbookContent& m_content;
    bool m_found = false;
};

// The document on its way to the parser. The progress is told how far the file is read and may
// stop it.
class CWatchedSource final : public IXmlSource
{
public:
    CWatchedSource(IXmlSource& inner, const ReadProgress& progress, std::function<std::uint64_t()> reached,
                   std::uint64_t total)
        : m_inner(inner), m_progress(progress), m_reached(std::move(reached)), m_total(total)
    {}

    std::ptrdiff_t Read(char* buffer, std::size_t size) override { return Counted(m_inner.Read(buffer, size)); }
    std::ptrdiff_t Next(const char*& data, char* spare, std::size_t size) override
    {
        return Counted(m_inner.Next(data, spare, size));
    }
    XmlSourceError GetError() const override { return m_stopped ? XmlSourceError::ReadFailed : m_inner.GetError(); }
    int GetSystemError() const override { return m_stopped ? 0 : m_inner.GetSystemError(); }
    std::uint64_t GetErrorOffset() const override { return m_inner.GetErrorOffset(); }
    bool ReadsAhead() const override { return m_inner.ReadsAhead(); }

    bool IsStopped() const { return m_stopped; }

private:
    std::ptrdiff_t Counted(std::ptrdiff_t count)
    {
        if (m_stopped) {
            return -1;
        }
        if (!m_progress(std::min(m_reached(), m_total), m_total)) {
            m_stopped = true;
            return -1;
        }
        return count;
    }

    IXmlSource& m_inner;
    const ReadProgress& m_progress;
    std::function<std::uint64_t()> m_reached;
    std::uint64_t m_total;
    bool m_stopped = false;
};

} // namespace

FileResult FileOutcome(std::u16string_view path, FileProblem problem, unsigned messageId, int systemError)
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

FileResult ReadLogbookFile(const std::u16string& path, const std::string& file, bool gzip, CLogbookContent& content,
                           fileio::FileIdentity* identity, const ReadProgress* progress)
{
    CFileSource source;
    if (!source.Open(file)) {
        return FileOutcome(path, ProblemOf(source.GetError()),
                           source.GetError() == XmlSourceError::NotRegular ? unsigned{strings::NotARegularFile} : 0u,
                           source.GetSystemError());
    }
    if (identity != nullptr) {
        *identity = source.GetIdentity();
    }
    CTopLevelReader reader(content);
    CXmlParser parser(&reader);
    std::optional<CGzipSource> unpacked;
    if (gzip) {
        unpacked.emplace(source);
    }
    // Inflating the next part overlaps parsing the last one.
    CReadAheadSource input(gzip ? static_cast<IXmlSource&>(*unpacked) : source);
    std::optional<CWatchedSource> watched;
    if (progress != nullptr && *progress) {
        // A plain file is read straight through its descriptor, whose position says how far.
        const int fd = source.GetDescriptor();
        std::function<std::uint64_t()> reached = [fd] {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            return at > 0 ? static_cast<std::uint64_t>(at) : std::uint64_t{0};
        };
        if (unpacked) {
            reached = [&unpacked] { return unpacked->GetFileOffset(); };
        }
        watched.emplace(input, *progress, std::move(reached),
                        static_cast<std::uint64_t>(std::max<std::int64_t>(source.GetIdentity().size, 0)));
    }
    const bool parsed = watched ? parser.Parse(*watched) : parser.Parse(input);
    if (watched && watched->IsStopped()) {
        return FileOutcome(path, FileProblem::Cancelled);
    }
    if (parsed) {
        // An empty file, or one without any element of a log book, is no log book: taking it for an
        // empty one would let the next save put it over the backup of the real one.
        return reader.FoundLogbook() ? FileOutcome(path, FileProblem::None)
                                     : FileOutcome(path, FileProblem::NotALogbook, strings::InvalidFile);
    }
    if (input.GetError() != XmlSourceError::None) {
        FileResult result = FileOutcome(path, ProblemOf(input.GetError()), 0, input.GetSystemError());
        result.offset = input.GetErrorOffset();
        return result;
    }
    const XmlError& error = parser.GetError();
    FileResult result = FileOutcome(path, FileProblem::ParserError);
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
    case XmlErrorKind::TooDeep:
        // A document that breaks off or breaks a rule of the markup: damaged, and the reader has
        // no words of its own for it.
        result.problem = FileProblem::Damaged;
        return result;
    }
    result.message = ParserErrorText(parser);
    return result;
}
