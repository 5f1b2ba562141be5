/*
 * Turns element calls into XML text, gathers it in a 64 KiB buffer and passes it to a sink. Open
 * must succeed before anything is written; start tags push their names on m_open, and end tags pop
 * them, so elements close in the reverse order of opening. Most writing calls return nothing: a
 * failed sink write clears m_good, later output is dropped, and Close returns false. A caller that
 * needs to know whether the document was saved must therefore call Close itself and not leave it
 * to the destructor.
 */
#include "xml/xmlwriter.h"

#include "platform/core/textconv.h"

#include <cstring>

namespace
{

constexpr std::size_t kBufferSize = 64 * 1024;
// The longest form one character can take: "&#xHHHH;".
constexpr std::size_t kMaxEscapedLength = 8;
constexpr char kProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

CXmlWriter::CXmlWriter(int sinkKind) : m_sinkKind(sinkKind) {}

CXmlWriter::~CXmlWriter()
{
    Close();
}

bool CXmlWriter::Open(std::u16string_view path)
{
    // Tested before a sink is created, because creating a plain file would already truncate
    // whatever is at the path.
    if (m_sink != nullptr) {
        return false;
    }
    const std::string narrow = platform::Utf16ToUtf8(path);
    // Any kind other than Gzip gives a plain file.
    std::unique_ptr<IXmlSink> sink = m_sinkKind == Gzip ? CreateGzipFileSink(narrow) : CreatePlainFileSink(narrow);
    if (sink == nullptr) {
        return false;
    }
    return Open(std::move(sink));
}

bool CXmlWriter::Open(std::unique_ptr<IXmlSink> sink, bool prolog)
{
    if (m_sink != nullptr || sink == nullptr) {
        return false;
    }
    m_sink = std::move(sink);
    m_open.clear();
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    // Must be set before the prolog is written: a failure left from an earlier document would make
    // PutBytes return false.
    m_good = true;
    // The prolog goes out at once so that a sink that takes nothing fails the open.
    if (prolog && (!PutBytes(kProlog, sizeof(kProlog) - 1) || !Flush())) {
        // Releases the sink, so that the writer can be opened again after the failure.
        Close();
        return false;
    }
    return true;
}

bool CXmlWriter::Close()
{
    if (m_sink == nullptr) {
        return false;
    }
    // Elements still open get their end tags, innermost first, so even an early Close leaves the
    // tags balanced.
    while (!m_open.empty()) {
        EndElement();
    }
    const bool flushed = Flush();
    // The sink is closed even after a failed flush. The result combines all three: the last flush,
    // the earlier writes and the close.
    const bool closed = m_sink->Close();
    m_sink.reset();
    m_buffer.clear();
    return flushed && m_good && closed;
}

void CXmlWriter::StartElement(const char* name)
{
    WriteStart(name, nullptr, 0, true);
}

void CXmlWriter::StartElement(const char* name, const char* attr1, std::u16string_view value1)
{
    const Attribute attributes[] = {{attr1, value1}};
    WriteStart(name, attributes, 1, true);
}

void CXmlWriter::StartElement(const char* name, const char* attr1, std::u16string_view value1, const char* attr2,
                              std::u16string_view value2)
{
    const Attribute attributes[] = {{attr1, value1}, {attr2, value2}};
    WriteStart(name, attributes, 2, true);
}

void CXmlWriter::StartElement(const char* name, const char* attr1, std::u16string_view value1, const char* attr2,
                              std::u16string_view value2, const char* attr3, std::u16string_view value3)
{
    const Attribute attributes[] = {{attr1, value1}, {attr2, value2}, {attr3, value3}};
    WriteStart(name, attributes, 3, true);
}

// Without an open element this does nothing, so one call too many writes no stray end tag.
void CXmlWriter::EndElement()
{
    if (m_sink == nullptr || m_open.empty()) {
        return;
    }
    PutBytes("</", 2);
    PutBytes(m_open.back().data(), m_open.back().size());
    PutByte('>');
    m_open.pop_back();
}

// The bytes go out unescaped and m_open does not learn of them: a start tag written this way gets
// no end tag from EndElement or Close.
void CXmlWriter::WriteMarkup(std::string_view markup)
{
    if (m_sink != nullptr) {
        PutBytes(markup.data(), markup.size());
    }
}

void CXmlWriter::WriteElement(const char* name, std::u16string_view text)
{
    WriteComplete(name, text, nullptr, 0);
}

void CXmlWriter::WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1)
{
    const Attribute attributes[] = {{attr1, value1}};
    WriteComplete(name, text, attributes, 1);
}

void CXmlWriter::WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1,
                              const char* attr2, std::u16string_view value2)
{
    const Attribute attributes[] = {{attr1, value1}, {attr2, value2}};
    WriteComplete(name, text, attributes, 2);
}

void CXmlWriter::WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1,
                              const char* attr2, std::u16string_view value2, const char* attr3,
                              std::u16string_view value3)
{
    const Attribute attributes[] = {{attr1, value1}, {attr2, value2}, {attr3, value3}};
    WriteComplete(name, text, attributes, 3);
}

// '<name a="v" b="w"'; a start tag (push) also gets its '>' and goes on the stack of open elements.
void CXmlWriter::WriteStart(const char* name, const Attribute* attributes, int count, bool push)
{
    if (m_sink == nullptr || name == nullptr) {
        return;
    }
    const std::size_t nameLength = std::strlen(name);
    PutByte('<');
    PutBytes(name, nameLength);
    for (int i = 0; i < count; ++i) {
        // An attribute with a null name is left out together with its value; the others keep their
        // order.
        if (attributes[i].name == nullptr) {
            continue;
        }
        PutByte(' ');
        PutBytes(attributes[i].name, std::strlen(attributes[i].name));
        PutBytes("=\"", 2);
        PutEscaped(attributes[i].value);
        PutByte('"');
    }
    if (push) {
        PutByte('>');
        // The name is copied, so the caller's string need not live until the end tag.
        m_open.emplace_back(name, nameLength);
    }
}

// Writes a whole element without touching m_open. Text "x" gives <a>x</a>, empty text with an
// attribute gives <a b="v"/>, and empty text without attributes gives nothing. The count includes
// attributes with null names, so one of those with empty text still gives <a/>.
void CXmlWriter::WriteComplete(const char* name, std::u16string_view text, const Attribute* attributes, int count)
{
    if (m_sink == nullptr || name == nullptr) {
        return;
    }
    // An element without attributes whose text is empty is left out.
    if (count == 0 && text.empty()) {
        return;
    }
    WriteStart(name, attributes, count, false);
    if (count > 0 && text.empty()) {
        PutBytes("/>", 2);
        return;
    }
    PutByte('>');
    PutEscaped(text);
    PutBytes("</", 2);
    PutBytes(name, std::strlen(name));
    PutByte('>');
}

bool CXmlWriter::PutByte(char byte)
{
    if (m_buffer.size() >= kBufferSize && !Flush()) {
        return false;
    }
    m_buffer.push_back(byte);
    return m_good;
}

bool CXmlWriter::PutBytes(const char* data, std::size_t length)
{
    if (length == 0) {
        return m_good;
    }
    // Flushing first keeps the bytes in order, also for a large run that then bypasses the buffer.
    // With 65530 bytes waiting, 10 more do not fit in 65536: the 65530 go out and the 10 start the
    // next fill.
    if (m_buffer.size() + length > kBufferSize && !Flush()) {
        return false;
    }
    if (length >= kBufferSize) {
        // A large run goes straight to the sink instead of through the buffer.
        if (m_good && !m_sink->Write(data, length)) {
            m_good = false;
        }
        return m_good;
    }
    m_buffer.append(data, length);
    return m_good;
}

// Escapes text and attribute values alike, one UTF-16 unit at a time. Units from 0x100 up become
// four-digit references, so the euro sign U+20AC gives &#x20AC; and U+1F600 gives
// &#xD83D;&#xDE00;, one for each surrogate.
void CXmlWriter::PutEscaped(std::u16string_view text)
{
    if (text.empty()) {
        return;
    }
    // Applies only to a text that is exactly one space; two spaces, or a space among other
    // characters, are written as they are.
    if (text == u" ") {
        PutBytes("&#x20;", 6);
        return;
    }
    for (const char16_t ch : text) {
        // The branches below append without a check of their own, so room for the longest form is
        // made here: from 65529 bytes on, the buffer is flushed first.
        if (m_buffer.size() + kMaxEscapedLength > kBufferSize) {
            Flush();
        }
        if (ch >= 0x20 && ch < 0x80) {
            switch (ch) {
            case u'&':
                m_buffer.append("&amp;", 5);
                break;
            case u'<':
                m_buffer.append("&lt;", 4);
                break;
            case u'>':
                m_buffer.append("&gt;", 4);
                break;
            case u'"':
                m_buffer.append("&quot;", 6);
                break;
            case u'\'':
                m_buffer.append("&apos;", 6);
                break;
            default:
                m_buffer.push_back(static_cast<char>(ch));
                break;
            }
        } else if (ch < 0x20) {
            // Control characters, line breaks and tabs included, become two-digit references: a
            // line feed gives &#x0A;.
            const char reference[] = {'&', '#', 'x', kHexDigits[ch >> 4], kHexDigits[ch & 0xF], ';'};
            m_buffer.append(reference, sizeof(reference));
        } else if (ch < 0x100) {
            // Two bytes of UTF-8, matching the encoding the prolog declares: U+00E9 gives 0xC3
            // 0xA9.
            m_buffer.push_back(static_cast<char>(0xC0 | (ch >> 6)));
            m_buffer.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
            // Surrogates are written one by one; the reader joins the two references again.
            const char reference[] = {'&',
                                      '#',
                                      'x',
                                      kHexDigits[(ch >> 12) & 0xF],
                                      kHexDigits[(ch >> 8) & 0xF],
                                      kHexDigits[(ch >> 4) & 0xF],
                                      kHexDigits[ch & 0xF],
                                      ';'};
            m_buffer.append(reference, sizeof(reference));
        }
    }
}

bool CXmlWriter::Flush()
{
    if (m_sink == nullptr) {
        return false;
    }
    if (!m_buffer.empty()) {
        // After a failure the rest is dropped: the output is lost already and Close reports it.
        if (m_good && !m_sink->Write(m_buffer.data(), m_buffer.size())) {
            m_good = false;
        }
        // Cleared after a failure too, so the buffer does not keep growing while a caller goes on
        // writing to a lost output.
        m_buffer.clear();
    }
    return m_good;
}
