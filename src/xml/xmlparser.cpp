#include "xml/xmlparser.h"

#include "platform/core/textconv.h"
#include "xml/xmlsource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

namespace
{

// Twice zlib's read-ahead, so that gzread inflates straight into the chunk.
constexpr std::size_t kChunkSize = 128 * 1024;

// Byte classes of the state machine; each state scans up to a byte of its stop class.
enum : unsigned char
{
    kSpace = 1,    // TAB, LF, CR, blank
    kTagStop = 2,  // ends a tag name or the gap after a value: W, '/', '>'
    kTextStop = 4, // ends a text run: '<', LF, CR
    kNameStop = 8  // ends an attribute name: '=', '>'
};

// Built at compile time and combined with |=, because a byte can belong to several classes: LF is
// a space, a tag stop and a text stop. TAB and blank are no text stops, so they stay inside a text
// run.
constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    for (const unsigned char c : {'\t', '\n', '\r', ' '}) {
        table[c] |= kSpace | kTagStop;
    }
    table['/'] |= kTagStop;
    table['>'] |= kTagStop | kNameStop;
    table['='] |= kNameStop;
    table['<'] |= kTextStop;
    table['\n'] |= kTextStop;
    table['\r'] |= kTextStop;
    return table;
}();

inline bool Is(char c, unsigned char cls)
{
    // The cast keeps bytes from 0x80 up as indexes 128 to 255; a signed char would index before
    // the table.
    return (kClass[static_cast<unsigned char>(c)] & cls) != 0;
}

// Returns length when the chunk holds no stop byte. The states take that as a sign to wait for the
// next chunk.
inline std::ptrdiff_t SkipTo(const char* data, std::ptrdiff_t position, std::ptrdiff_t length, unsigned char stop)
{
    while (position < length && !Is(data[position], stop)) {
        ++position;
    }
    return position;
}

inline std::ptrdiff_t FindByte(const char* data, std::ptrdiff_t position, std::ptrdiff_t length, char byte)
{
    // Most values and names are short: a call of memchr costs more than looking at a few bytes.
    for (const std::ptrdiff_t near = std::min(length, position + 24); position < near; ++position) {
        if (data[position] == byte) {
            return position;
        }
    }
    const void* found = std::memchr(data + position, byte, static_cast<std::size_t>(length - position));
    return found == nullptr ? length : static_cast<const char*>(found) - data;
}

// Names are a few bytes: compared in place, without a call of memcmp.
inline bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Stands in for a missing handler so that a parse never calls through a null pointer.
CXmlHandler& AcceptingHandler()
{
    static CXmlHandler handler;
    return handler;
}

// Folds only the ASCII letters; other characters must match exactly, so the result does not depend
// on a locale.
bool EqualsIgnoreCase(std::u16string_view text, std::string_view ascii)
{
    if (text.size() != ascii.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i];
        char16_t b = static_cast<unsigned char>(ascii[i]);
        if (a >= u'a' && a <= u'z') {
            a = static_cast<char16_t>(a - u'a' + u'A');
        }
        if (b >= u'a' && b <= u'z') {
            b = static_cast<char16_t>(b - u'a' + u'A');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// -1 unless every byte is a hex digit.
long HexNumber(std::string_view digits)
{
    long value = 0;
    for (const char c : digits) {
        const int digit = HexValue(c);
        if (digit < 0) {
            return -1;
        }
        // AppendEntity passes two or four digits, so the value stays within 0xFFFF and fits one
        // UTF-16 code unit.
        value = value * 16 + digit;
    }
    return value;
}

bool IsScalarValue(std::uint32_t value)
{
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

void AppendCodePoint(std::u16string& out, std::uint32_t value)
{
    if (value < 0x10000) {
        out.push_back(static_cast<char16_t>(value));
    } else {
        // Above 0xFFFF the value becomes a surrogate pair. For U+1F600 the rest is 0xF600: its
        // upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
        value -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    }
}

// What the bytes at a byte of 0x80 or above are in UTF-8.
struct Utf8Sequence
{
    enum Kind
    {
        Character, // a well-formed sequence of length bytes
        Stray,     // a byte that starts no complete sequence: not UTF-8 at all
        Refused    // a complete sequence of a form UTF-8 forbids: overlong, a surrogate, beyond U+10FFFF
    } kind;
    int length;
    std::uint32_t value;
};

Utf8Sequence ReadUtf8(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    const int length = lead < 0xC0   ? 0
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF8 ? 4
                       : lead < 0xFC ? 5
                       : lead < 0xFE ? 6
                                     : 0;
    if (length == 0 || end - p < length) {
        return {Utf8Sequence::Stray, 1, lead};
    }
    std::uint32_t value = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return {Utf8Sequence::Stray, 1, lead};
        }
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    static constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    const bool allowed = value >= kShortest[length] && IsScalarValue(value);
    return {allowed ? Utf8Sequence::Character : Utf8Sequence::Refused, length, value};
}

// The first byte of text that UTF-8 forbids, or npos. Bytes that are no UTF-8 at all pass: they are
// read as Windows-1252, what such bytes are in books that other tools wrote.
inline std::size_t FindRefusedUtf8(std::string_view text)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    for (const auto* p = begin; p < end;) {
        // Nearly every byte of a book is ASCII: eight at a time while they are.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Sequence sequence = ReadUtf8(p, end);
        if (sequence.kind == Utf8Sequence::Refused) {
            return static_cast<std::size_t>(p - begin);
        }
        p += sequence.length;
    }
    return std::string_view::npos;
}

// A byte of 0x80 or above as the Windows-1252 character it is; the five bytes that code page
// leaves free stay the control characters of Latin-1.
char16_t Windows1252(unsigned char byte)
{
    static constexpr char16_t kHigh[32] = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                                           u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
                                           u'\u017D', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                           u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                                           u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
}

// The value of a decimal reference: optional sign, digits up to the first other byte. Large values
// are capped just above the last code point; they are refused either way.
long DecimalReference(std::string_view digits)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        negative = digits[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        // Once the value has passed 0x10FFFF further digits are read but not added, so a reference
        // of any length cannot overflow.
        if (value <= 0x10FFFF) {
            value = value * 10 + (digits[i] - '0');
        }
    }
    // Without a digit the result is 0, which AppendEntity treats like a reference to U+0000.
    return negative ? -value : value;
}

// Appends the character of one entity (the bytes between '&' and ';'); false when that character
// is U+0000, which ends the text.
bool AppendEntity(std::u16string& out, std::string_view entity)
{
    if (entity.size() >= 2 && entity[0] == '#' && entity[1] == 'x') {
        const std::string_view digits = entity.substr(2);
        // Four digits are one UTF-16 code unit as written, so a pair of surrogate references
        // comes back as one character.
        const long value = digits.size() == 2 || digits.size() == 4 ? HexNumber(digits) : -1;
        if (value == 0) {
            return false;
        }
        // The -1 of a wrong digit count or a byte that is no hex digit adds nothing, yet decoding
        // goes on after the ';'.
        if (value > 0) {
            out.push_back(static_cast<char16_t>(value));
        }
        return true;
    }
    if (!entity.empty() && entity[0] == '#') {
        const long value = DecimalReference(entity.substr(1));
        if (value == 0) {
            return false;
        }
        // The sign is tested before the cast, which would turn a negative value into a large
        // unsigned one. A surrogate written in decimal is refused here, whereas the hex form above
        // lets it through.
        if (value < 0 || !IsScalarValue(static_cast<std::uint32_t>(value))) {
            out.push_back(u'?');
        } else {
            AppendCodePoint(out, static_cast<std::uint32_t>(value));
        }
        return true;
    }
    if (entity == "amp") {
        out.push_back(u'&');
    } else if (entity == "lt") {
        out.push_back(u'<');
    } else if (entity == "gt") {
        out.push_back(u'>');
    } else if (entity == "quot") {
        out.push_back(u'"');
    } else if (entity == "apos") {
        out.push_back(u'\'');
    }
    // A name that is none of the five above is dropped without a trace, and decoding goes on
    // behind it.
    return true;
}

// Works on decoded characters, so blanks written as entities count too. A no-break space (U+00A0)
// is not among them.
bool IsTrimmed(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The number without its sign: one '-' first or last when negatives are allowed.
std::string_view SplitSign(std::string_view raw, bool allowNegative, bool& negative)
{
    negative = false;
    if (allowNegative && !raw.empty()) {
        if (raw.front() == '-') {
            negative = true;
            raw.remove_prefix(1);
        } else if (raw.back() == '-') {
            negative = true;
            raw.remove_suffix(1);
        }
    }
    return raw;
}

} // namespace

bool CXmlHandler::OnStartElement(CXmlParser&, std::string_view)
{
    return true;
}

bool CXmlHandler::OnEndElement(CXmlParser&, std::string_view)
{
    return true;
}

CXmlParser::CXmlParser(CXmlHandler* root) : m_root(root)
{
    Reset();
}

void CXmlParser::Reset()
{
    m_encoding = Encoding::Utf8;
    m_state = State::Content;
    m_firstTag = true;
    m_stopped = false;
    m_encodingFixed = false;
    m_hasRoot = false;
    m_rootClosed = false;
    m_tagName.Clear();
    m_attributeName.Clear();
    ClearAttributes();
    m_text.Clear();
    m_carry.clear();
    m_depth = 0;
    m_tokenStart = -1;
    m_fed = 0;
    m_tagOffset = 0;
    m_error = XmlError{};
}

bool CXmlParser::Feed(const char* data, int length)
{
    // Once stopped, the parser takes nothing more, so a caller that ignores one false cannot
    // resume in the middle of a broken input. Null data is accepted with length 0.
    if (m_stopped || length < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    const bool fed = FeedPart(data, length);
    // Advanced only after the chunk is done: FeedPart computes offsets in the whole input as m_fed
    // plus the position in the chunk.
    m_fed += static_cast<std::uint64_t>(length);
    if (!fed) {
        m_stopped = true;
        return false;
    }
    return true;
}

void CXmlParser::Stop(XmlErrorKind kind, std::uint64_t offset)
{
    if (m_error.kind == XmlErrorKind::None) {
        m_error.kind = kind;
        m_error.tag = m_tagName.Get();
        m_error.offset = offset;
    }
}

bool CXmlParser::FeedPart(const char* data, std::ptrdiff_t length)
{
    using enum State;
    // A local rather than the member, which the loop would read again after every call of a handler.
    State state = m_state;
    std::ptrdiff_t position = 0;
    while (position < length) {
        const char c = data[position];
        switch (state) {
        case Content: // between tags: line breaks, blanks, '<' or the first byte of a text
            if (m_rootClosed && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                // Nothing but blanks after the root's end tag: no second root, no text.
                Stop(XmlErrorKind::Malformed, m_fed + static_cast<std::uint64_t>(position));
                m_state = state;
                return false;
            }
            if (c == '<') {
                if (!CarriedTokenFits(position)) {
                    m_state = state;
                    return false;
                }
                m_tokenStart = position + 1;
                m_carry.clear();
                m_tagOffset = m_fed + static_cast<std::uint64_t>(position);
                state = TagName;
            } else if (c == ' ') {
                if (m_tokenStart < 0) {
                    m_tokenStart = position;
                }
            } else if (c != '\t' && c != '\n' && c != '\r') {
                if (m_tokenStart < 0) {
                    m_tokenStart = position;
                }
                state = Text;
            }
            break;

        case Text: // 'text' up to '<' or a raw line break, which ends the run
            position = SkipTo(data, position, length, kTextStop);
            if (position == length) {
                continue;
            }
            if (!TakeToken(m_text, data, position)) {
                m_state = state;
                return false;
            }
            if (data[position] == '<') {
                m_tokenStart = position + 1;
                m_tagOffset = m_fed + static_cast<std::uint64_t>(position);
                state = TagName;
            } else {
                state = Content;
            }
            break;

        case TagName: // '<name' up to a blank, '/' or '>'; '</' opens an end tag
            position = SkipTo(data, position, length, kTagStop);
            if (position == length) {
                continue;
            }
            if (data[position] == '/') {
                // Only a '/' right after '<' opens an end tag; a name carried over from the
                // last chunk means the '/' closes an empty-element tag.
                if (m_tokenStart == position && m_carry.empty()) {
                    m_tokenStart = position + 1;
                    state = EndTagName;
                } else {
                    if (!TakeToken(m_tagName, data, position)) {
                        m_state = state;
                        return false;
                    }
                    state = EmptyTagEnd;
                }
            } else if (data[position] == '>') {
                if (!TakeToken(m_tagName, data, position)) {
                    m_state = state;
                    return false;
                }
                const bool accepted = OnStartTag();
                m_tagName.Clear();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            } else {
                if (!TakeToken(m_tagName, data, position)) {
                    m_state = state;
                    return false;
                }
                state = BeforeAttribute;
            }
            break;

        case EndTagName: // '</name' up to '>'
            position = FindByte(data, position, length, '>');
            if (position == length) {
                continue;
            }
            {
                if (!TakeToken(m_tagName, data, position)) {
                    m_state = state;
                    return false;
                }
                const bool accepted = OnEndTag();
                m_tagName.Clear();
                m_text.Clear();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            }
            break;

        case EmptyTagEnd: // '/' inside a tag: only '>' may follow
            if (c != '>') {
                Stop(XmlErrorKind::Malformed, m_fed + static_cast<std::uint64_t>(position));
                m_state = state;
                return false;
            }
            {
                bool accepted;
                if (m_attributeCount == 0) {
                    accepted = OnEndTag();
                } else {
                    accepted = OnStartTag();
                    if (accepted) {
                        ClearAttributes();
                        accepted = OnEndTag();
                    }
                }
                m_tagName.Clear();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            }
            break;

        case AfterValue: // after 'a="v"': a blank, '/' or '>'; anything else is skipped
            position = SkipTo(data, position, length, kTagStop);
            if (position == length) {
                continue;
            }
            if (data[position] == '/') {
                state = EmptyTagEnd;
            } else if (data[position] == '>') {
                const bool accepted = OnStartTag();
                m_tagName.Clear();
                ClearAttributes();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            } else {
                state = BeforeAttribute;
            }
            break;

        case BeforeAttribute: // blanks before an attribute name or '>'
            if (c == '>') {
                const bool accepted = OnStartTag();
                m_tagName.Clear();
                ClearAttributes();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            } else if (!Is(c, kSpace)) {
                m_tokenStart = position;
                state = AttributeName;
            }
            break;

        case AttributeName: // 'name' up to '='; a '>' drops the name
            position = SkipTo(data, position, length, kNameStop);
            if (position == length) {
                continue;
            }
            if (data[position] == '=') {
                if (!TakeToken(m_attributeName, data, position)) {
                    m_state = state;
                    return false;
                }
                state = BeforeValue;
            } else {
                // The carry goes too, or a name split over two chunks would reappear in the next text.
                m_tokenStart = -1;
                m_carry.clear();
                const bool accepted = OnStartTag();
                m_tagName.Clear();
                ClearAttributes();
                state = Content;
                if (!accepted) {
                    m_state = state;
                    return false;
                }
            }
            break;

        case BeforeValue: // anything up to the opening '"'
            position = FindByte(data, position, length, '"');
            if (position == length) {
                continue;
            }
            m_tokenStart = position + 1;
            state = Value;
            break;

        case Value: // 'value' up to the closing '"'
            position = FindByte(data, position, length, '"');
            if (position == length) {
                continue;
            }
            if (!TakeToken(AttributeSlot(m_attributeName), data, position)) {
                m_state = state;
                return false;
            }
            m_attributeName.Clear();
            state = AfterValue;
            break;
        }
        ++position;
    }

    m_state = state;
    return CarryOver(data, length);
}

bool CXmlParser::CarryOver(const char* data, std::ptrdiff_t length)
{
    // Tokens read from this chunk outlive it; a pending token continues at the start of the next.
    KeepTokens();
    if (m_tokenStart < 0) {
        return true;
    }
    if (m_tokenStart < length) {
        const std::size_t part = static_cast<std::size_t>(length - m_tokenStart);
        if (part > m_tokenLimit - std::min(m_tokenLimit, m_carry.size())) {
            Stop(XmlErrorKind::TokenTooLong, m_fed + static_cast<std::uint64_t>(length));
            return false;
        }
        m_carry.append(data + m_tokenStart, part);
    }
    m_tokenStart = 0;
    return true;
}

void CXmlParser::KeepTokens()
{
    m_tagName.Keep();
    m_attributeName.Keep();
    m_text.Keep();
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        m_attributes[i].name.Keep();
        m_attributes[i].value.Keep();
    }
}

bool CXmlParser::CarriedTokenFits(std::ptrdiff_t position)
{
    // Only the part in this chunk is left to count: the carried part was counted chunk by chunk.
    if (m_carry.empty() || m_tokenStart < 0) {
        return true;
    }
    const std::size_t part = static_cast<std::size_t>(position - m_tokenStart);
    if (part > m_tokenLimit - std::min(m_tokenLimit, m_carry.size())) {
        Stop(XmlErrorKind::TokenTooLong, m_fed + static_cast<std::uint64_t>(position));
        return false;
    }
    return true;
}

bool CXmlParser::TakeToken(Token& target, const char* data, std::ptrdiff_t position)
{
    if (!CarriedTokenFits(position)) {
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(m_tokenStart < 0 ? position : m_tokenStart);
    const std::size_t count = static_cast<std::size_t>(position) - start;
    if (m_carry.empty()) {
        target.view = std::string_view(data + start, count);
        target.owned = false;
    } else {
        target.own.swap(m_carry);
        target.own.append(data + start, count);
        target.owned = true;
        m_carry.clear();
    }
    m_tokenStart = -1;
    if (m_encoding == Encoding::Utf8) {
        const std::string_view token = target.Get();
        const std::size_t refused = FindRefusedUtf8(token);
        if (refused != std::string_view::npos) {
            // The token ends at position; a carried one began in an earlier chunk.
            Stop(XmlErrorKind::Malformed,
                 m_fed + static_cast<std::uint64_t>(position) - token.size() + static_cast<std::uint64_t>(refused));
            return false;
        }
    }
    return true;
}

CXmlParser::Token& CXmlParser::AttributeSlot(const Token& name)
{
    if (m_attributeCount == m_attributes.size()) {
        m_attributes.emplace_back();
    }
    AttributeEntry& fresh = m_attributes[m_attributeCount];
    // The name's own copy is reused by the next name, so an owned one is copied.
    if (name.owned) {
        fresh.name.own.assign(name.own);
        fresh.name.owned = true;
    } else {
        fresh.name.view = name.view;
        fresh.name.owned = false;
    }
    fresh.value.Clear();
    ++m_attributeCount;
    return fresh.value;
}

const CXmlParser::AttributeEntry* CXmlParser::FindAttribute(std::string_view name) const
{
    // A tag has a few attributes: a scan beats putting them in order. From the end, as a repeated
    // name keeps its last value.
    for (std::size_t i = m_attributeCount; i-- > 0;) {
        if (SameName(m_attributes[i].name.Get(), name)) {
            return &m_attributes[i];
        }
    }
    return nullptr;
}

// The handler set for the innermost open element, or the root handler when none is open. It is
// asked before a start tag is pushed and before an end tag is popped, so a start goes to the
// parent's handler and an end to the element's own.
CXmlHandler* CXmlParser::ResponsibleHandler() const
{
    CXmlHandler* handler = m_depth > 0 ? m_stack[m_depth - 1].handler : m_root;
    return handler != nullptr ? handler : &AcceptingHandler();
}

bool CXmlParser::OnStartTag()
{
    const std::string_view tagName = m_tagName.Get();
    if (m_firstTag) {
        m_firstTag = false;
        if (tagName == "?xml") {
            std::u16string encoding;
            if (GetAttribute("encoding", encoding)) {
                if (m_encodingFixed) {
                    // A fragment's bytes are what it was fed as; a declaration inside cannot change that.
                } else if (EqualsIgnoreCase(encoding, "UTF-8")) {
                    m_encoding = Encoding::Utf8;
                } else if (EqualsIgnoreCase(encoding, "ISO-8859-1")) {
                    m_encoding = Encoding::Latin1;
                }
            }
            return true;
        }
    }

    if (m_depth >= m_depthLimit) {
        Stop(XmlErrorKind::TooDeep, m_tagOffset);
        return false;
    }
    CXmlHandler* handler = ResponsibleHandler();
    if (m_depth == m_stack.size()) {
        m_stack.emplace_back();
    }
    // Siblings mostly share their name: the entry often holds it already.
    if (!SameName(m_stack[m_depth].name, tagName)) {
        m_stack[m_depth].name.assign(tagName);
    }
    m_stack[m_depth].handler = handler;
    ++m_depth;

    const bool accepted = handler->OnStartElement(*this, tagName);
    if (!accepted && m_error.kind == XmlErrorKind::None) {
        Stop(XmlErrorKind::StartRefused, m_tagOffset);
        // In name order, a repeated name once with its last value.
        std::vector<std::pair<std::string, std::string>>& attributes = m_error.attributes;
        attributes.reserve(m_attributeCount);
        for (std::size_t i = 0; i < m_attributeCount; ++i) {
            attributes.emplace_back(m_attributes[i].name.Get(), m_attributes[i].value.Get());
        }
        std::stable_sort(attributes.begin(), attributes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        auto kept = attributes.begin();
        for (auto run = attributes.begin(); run != attributes.end();) {
            auto next = run + 1;
            while (next != attributes.end() && next->first == run->first) {
                ++next;
            }
            if (kept != next - 1) {
                *kept = std::move(*(next - 1));
            }
            ++kept;
            run = next;
        }
        attributes.erase(kept, attributes.end());
    }
    return accepted;
}

bool CXmlParser::OnEndTag()
{
    CXmlHandler* handler = ResponsibleHandler();
    const std::string_view tagName = m_tagName.Get();
    const bool accepted = handler->OnEndElement(*this, tagName);
    // A mismatched end tag closes nothing; the element stays open and the parse fails at the end.
    if (m_depth > 0 && SameName(m_stack[m_depth - 1].name, tagName)) {
        --m_depth;
    }
    m_rootClosed = m_rootClosed || (m_hasRoot && m_depth == 0);
    if (!accepted && m_error.kind == XmlErrorKind::None) {
        Stop(XmlErrorKind::EndRefused, m_tagOffset);
        m_error.text = m_text.Get();
    }
    return accepted;
}

bool CXmlParser::Parse(IXmlSource& source)
{
    Reset();
    const std::unique_ptr<char[]> spare(new char[kChunkSize]);
    for (;;) {
        const char* chunk = nullptr;
        const std::ptrdiff_t count = source.Next(chunk, spare.get(), kChunkSize);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return Finish();
        }
        if (!Feed(chunk, static_cast<int>(count))) {
            return false;
        }
    }
}

bool CXmlParser::ParseFile(std::u16string_view path)
{
    CFileSource file;
    if (!file.Open(platform::Utf16ToUtf8(path))) {
        // Without this the error and state of an earlier parse would still be there after a file
        // that could not be opened.
        Reset();
        return false;
    }
    return Parse(file);
}

bool CXmlParser::ParseGzipFile(std::u16string_view path)
{
    CFileSource file;
    if (!file.Open(platform::Utf16ToUtf8(path))) {
        Reset();
        return false;
    }
    // Reads through file, so it is declared after it and destroyed before it.
    CGzipSource gzip(file);
    return Parse(gzip);
}

bool CXmlParser::ParseString(std::u16string_view text)
{
    // An empty text counts as parsed and leaves the state of the last parse as it is.
    if (text.empty()) {
        return true;
    }
    // UTF-8 carries every character of the wide text through the parse.
    const std::string bytes = platform::Utf16ToUtf8(text);
    if (bytes.empty()) {
        return false;
    }
    Reset();
    // Set after Reset, which clears it. The bytes are UTF-8 now, so a declaration in the text that
    // says ISO-8859-1 must not change how they are decoded.
    m_encodingFixed = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Feed takes an int, so a longer text goes in as several chunks of at most INT_MAX bytes.
        const std::size_t part = std::min<std::size_t>(bytes.size() - done, INT_MAX);
        if (!Feed(bytes.data() + done, static_cast<int>(part))) {
            return false;
        }
        done += part;
    }
    return Finish();
}

bool CXmlParser::IsComplete() const
{
    // Input that ends inside a tag is cut short, even when no element is open.
    return m_depth == 0 && (m_state == State::Content || m_state == State::Text);
}

bool CXmlParser::Finish()
{
    if (IsComplete()) {
        return true;
    }
    if (m_error.kind == XmlErrorKind::None) {
        // Named after the tag being read, or else the innermost element left open.
        m_error.kind = XmlErrorKind::Incomplete;
        m_error.tag =
            !m_tagName.Get().empty() || m_depth == 0 ? std::string(m_tagName.Get()) : m_stack[m_depth - 1].name;
        m_error.offset = m_fed;
    }
    return false;
}

std::u16string CXmlParser::Decode(std::string_view raw) const
{
    std::u16string out;
    out.reserve(raw.size());
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* const end = p + raw.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead == '&') {
            const void* semicolon = std::memchr(p + 1, ';', static_cast<std::size_t>(end - p - 1));
            if (semicolon == nullptr) {
                break;
            }
            const auto* close = static_cast<const unsigned char*>(semicolon);
            const std::string_view entity(reinterpret_cast<const char*>(p + 1),
                                          static_cast<std::size_t>(close - p - 1));
            p = close + 1;
            if (!AppendEntity(out, entity)) {
                break;
            }
            continue;
        }
        if (lead < 0x80 || m_encoding == Encoding::Latin1) {
            if (lead == 0) {
                break;
            }
            out.push_back(lead);
            ++p;
            continue;
        }

        // Refused forms stopped the parse; what starts no sequence is the Windows-1252 it was written in.
        const Utf8Sequence sequence = ReadUtf8(p, end);
        if (sequence.kind == Utf8Sequence::Character) {
            AppendCodePoint(out, sequence.value);
        } else {
            out.push_back(Windows1252(lead));
        }
        p += sequence.kind == Utf8Sequence::Character ? sequence.length : 1;
    }

    std::size_t first = 0;
    std::size_t last = out.size();
    while (first < last && IsTrimmed(out[first])) {
        ++first;
    }
    while (last > first && IsTrimmed(out[last - 1])) {
        --last;
    }
    if (first > 0 || last < out.size()) {
        return out.substr(first, last - first);
    }
    return out;
}

void CXmlParser::SetDocumentRoot()
{
    m_hasRoot = m_hasRoot || m_depth == 1;
}

// Replaces the handler of the innermost open element, which then receives that element's children
// and its end. Outside any element, or with null, nothing changes. After the end tag the parent's
// handler is in charge again.
void CXmlParser::SetHandler(CXmlHandler* handler)
{
    if (m_depth > 0 && handler != nullptr) {
        m_stack[m_depth - 1].handler = handler;
    }
}

bool CXmlParser::GetAttribute(std::string_view name, std::u16string& out) const
{
    const AttributeEntry* entry = FindAttribute(name);
    if (entry == nullptr) {
        return false;
    }
    out = Decode(entry->value.Get());
    return true;
}

bool CXmlParser::GetAttributeBool(std::string_view name, bool& out) const
{
    const AttributeEntry* entry = FindAttribute(name);
    return entry != nullptr && ParseBoolText(entry->value.Get(), out);
}

bool CXmlParser::GetAttributeInt(std::string_view name, int& out, bool allowNegative) const
{
    const AttributeEntry* entry = FindAttribute(name);
    return entry != nullptr && ParseIntText(entry->value.Get(), out, allowNegative);
}

bool CXmlParser::GetAttributeDouble(std::string_view name, double& out, bool allowNegative) const
{
    const AttributeEntry* entry = FindAttribute(name);
    return entry != nullptr && ParseDoubleText(entry->value.Get(), out, allowNegative);
}

std::u16string CXmlParser::GetText() const
{
    return Decode(m_text.Get());
}

bool CXmlParser::GetTextInt(int& out, bool allowNegative) const
{
    return ParseIntText(m_text.Get(), out, allowNegative);
}

bool CXmlParser::GetTextDouble(double& out, bool allowNegative) const
{
    return ParseDoubleText(m_text.Get(), out, allowNegative);
}

void CXmlParser::SetError(unsigned stringId, std::u16string_view argument)
{
    m_error = XmlError{};
    m_error.kind = XmlErrorKind::Message;
    m_error.tag = m_tagName.Get();
    m_error.offset = m_tagOffset;
    m_error.messageId = stringId;
    m_error.argument = argument;
}

void CXmlParser::SetError(std::u16string_view text)
{
    // Must come first, since it resets the whole error and would wipe a text set before it.
    SetError(0);
    m_error.ownText = text;
}

// Matches whole values with exact case; "True" or " true" is refused and leaves out unchanged. An
// empty value counts as false and succeeds.
bool ParseBoolText(std::string_view raw, bool& out)
{
    if (raw.empty() || raw == "false" || raw == "0" || raw == "falsch") {
        out = false;
        return true;
    }
    if (raw == "true" || raw == "1" || raw == "wahr") {
        out = true;
        return true;
    }
    return false;
}

bool ParseIntText(std::string_view raw, int& out, bool allowNegative)
{
    bool negative;
    const std::string_view digits = SplitSign(raw, allowNegative, negative);
    // The magnitude of INT_MIN; anything beyond it cannot be an int either way.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t value = 0;
    for (const char c : digits) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9) {
            return false;
        }
        value = value * 10 + digit;
        if (value > kLimit) {
            return false;
        }
    }
    if (negative) {
        value = -value;
    } else if (value == kLimit) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

namespace
{

// whole / 10^decimals correctly rounded, in integers, for a whole number below 10^19 and at most
// 19 decimals: false when the platform has no 128-bit integers.
bool DivideByPowerOfTen(std::uint64_t whole, int decimals, double& value)
{
#ifdef __SIZEOF_INT128__
    if (whole == 0) {
        value = 0.0;
        return true;
    }
    std::uint64_t divisor = 1;
    for (int i = 0; i < decimals; ++i) {
        divisor *= 10;
    }
    // Shifted so that the quotient has at least 55 bits, two beyond a double's, and a remainder
    // that tells whether anything lies below them.
    const int wholeBits = 64 - std::countl_zero(whole);
    const int divisorBits = 64 - std::countl_zero(divisor);
    const int shift = std::max(0, 55 + divisorBits - wholeBits);
    const unsigned __int128 shifted = static_cast<unsigned __int128>(whole) << shift;
    const auto quotient = static_cast<std::uint64_t>(shifted / divisor);
    const bool sticky = shifted % divisor != 0;
    const int drop = 64 - std::countl_zero(quotient) - 53;
    std::uint64_t mantissa = quotient >> drop;
    const std::uint64_t rest = quotient & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    // To nearest, a tie to even.
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) {
        ++mantissa;
    }
    // mantissa * 2^(drop - shift), put together from its fields: the value is a normal number,
    // between 10^-19 and 10^19.
    int exponent = drop - shift;
    if (mantissa == std::uint64_t{1} << 53) {
        mantissa >>= 1;
        ++exponent;
    }
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    value = std::bit_cast<double>((static_cast<std::uint64_t>(exponent + 52 + 1023) << 52) | (mantissa & kFraction));
    return true;
#else
    (void)whole;
    (void)decimals;
    (void)value;
    return false;
#endif
}

} // namespace

bool ParseDoubleText(std::string_view raw, double& out, bool allowNegative)
{
    bool negative;
    const std::string_view digits = SplitSign(raw, allowNegative, negative);
    // One pass checks the text and gathers its digits as a whole number and a count of decimals;
    // zeros before the first other digit are not among the 19 a whole number holds.
    const char* p = digits.data();
    const char* const end = p + digits.size();
    std::uint64_t whole = 0;
    int significant = 0;
    int decimals = 0;
    bool anyDigit = false;
    bool exact = true; // every digit went into whole
    const auto takeDigits = [&](bool fraction) {
        for (; p < end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) {
                return;
            }
            anyDigit = true;
            if (significant < 19) {
                whole = whole * 10 + digit;
                ++significant;
                decimals += fraction ? 1 : 0;
            } else {
                exact = false;
            }
        }
    };
    const auto skipZeros = [&](bool fraction) {
        for (; p < end && *p == '0'; ++p) {
            anyDigit = true;
            decimals += fraction ? 1 : 0;
        }
    };
    skipZeros(false);
    takeDigits(false);
    if (p < end && *p == '.') {
        ++p;
        if (whole == 0) {
            skipZeros(true);
        }
        takeDigits(true);
    }
    if (p != end) {
        return false;
    }
    // A text of only a sign or a point has no digits and counts as zero.
    if (!anyDigit) {
        out = 0.0;
        return true;
    }
    // Both parts exact in a double: their quotient is the correctly rounded value, the same that
    // from_chars gives. Most texts of a log book go this way, the longer ones of up to 19 digits
    // through integers, and only the rest through from_chars.
    constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double value = 0.0;
    if (exact && whole <= kExactWhole && decimals < static_cast<int>(std::size(kPowersOfTen))) {
        value = static_cast<double>(whole) / kPowersOfTen[decimals];
    } else if (!exact || decimals > 19 || !DivideByPowerOfTen(whole, decimals, value)) {
        const char* const last = digits.data() + digits.size();
        const auto [end, error] = std::from_chars(digits.data(), last, value, std::chars_format::fixed);
        if (error != std::errc() || end != last) {
            return false;
        }
    }
    out = negative ? -value : value;
    return true;
}
