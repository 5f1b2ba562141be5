#pragma once

// A push parser for the log-book document: bytes are fed in chunks, start and end tags are
// handed to element handlers, and values stay raw until a handler reads them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CXmlParser;
class IXmlSource;

class CXmlHandler
{
public:
    // False refuses the element and stops the parse.
    virtual bool OnStartElement(CXmlParser& parser, std::string_view name);
    virtual bool OnEndElement(CXmlParser& parser, std::string_view name);
    virtual ~CXmlHandler() = default;
};

enum class XmlErrorKind
{
    None,
    StartRefused, // a handler refused a start tag and gave no message of its own
    EndRefused,   // the same for an end tag
    Message,      // a handler refused with a message of its own
    Malformed,    // a byte the reader does not accept at that place
    Incomplete,   // the input ended inside a tag or with an element still open
    TokenTooLong, // a name, value or text longer than the token limit
    TooDeep       // an element nested deeper than the depth limit
};

// Why a parse stopped, as found: raw names and values, so that whoever shows it decides the words.
struct XmlError
{
    XmlErrorKind kind = XmlErrorKind::None;
    std::string tag;                                             // raw name of the tag concerned
    std::vector<std::pair<std::string, std::string>> attributes; // StartRefused: raw, in name order
    std::string text;                                            // EndRefused: raw text of the element
    std::uint64_t offset = 0;                                    // input byte where the tag or fault began
    unsigned messageId = 0;                                      // Message: string-table id, 0 for ownText
    std::u16string argument;                                     // Message: the text for "%1"
    std::u16string ownText;                                      // Message: a text of the handler's own

    bool operator==(const XmlError&) const = default;
};

class CXmlParser
{
public:
    enum class Encoding
    {
        Utf8 = 0,
        Latin1 = 1
    };

    // Far above any text or value of a real log book, and small enough that a file made of one
    // endless run of blanks cannot take all memory.
    static constexpr std::size_t kDefaultTokenLimit = std::size_t{64} << 20;
    // A log book nests its elements a few levels deep; elements it does not know may nest as well,
    // but not so deep that a small file of nested tags takes gigabytes.
    static constexpr std::size_t kDefaultDepthLimit = 64;

    explicit CXmlParser(CXmlHandler* root);
    virtual ~CXmlParser() = default;
    CXmlParser(const CXmlParser&) = delete;
    CXmlParser& operator=(const CXmlParser&) = delete;

    void Reset();
    // False when a handler refused an element or the input broke a rule that stops the parse.
    bool Feed(const char* data, int length);
    // True when the whole source was parsed and every element closed; a source that fails stops
    // the parse (the source says why).
    bool Parse(IXmlSource& source);
    bool ParseFile(std::u16string_view path);
    bool ParseGzipFile(std::u16string_view path);
    // The text as UTF-8, whatever a declaration in it says.
    bool ParseString(std::u16string_view text);
    // True when every element fed so far is closed (the end-of-input check of the sources above).
    bool IsComplete() const;
    // The end of the input: records an Incomplete error when IsComplete() is false.
    bool Finish();

    // Longest token (name, value, text) carried from one chunk into the next, counted whole; a
    // longer one stops the parse with TokenTooLong.
    void SetTokenLimit(std::size_t bytes) { m_tokenLimit = bytes; }
    // Most elements open at once; one more stops the parse with TooDeep.
    void SetDepthLimit(std::size_t depth) { m_depthLimit = depth; }

    std::u16string Decode(std::string_view raw) const;

    // For handlers, during OnStartElement and OnEndElement.
    void SetHandler(CXmlHandler* handler);
    // The top-level element being started is the document's root: nothing but blanks may follow
    // its end tag (a second root or text after it stops the parse as Malformed). Documents
    // without one, and fragments, may hold any number of top-level elements.
    void SetDocumentRoot();
    bool GetAttribute(std::string_view name, std::u16string& out) const;
    bool GetAttributeBool(std::string_view name, bool& out) const;
    bool GetAttributeInt(std::string_view name, int& out, bool allowNegative) const;
    bool GetAttributeDouble(std::string_view name, double& out, bool allowNegative) const;
    std::u16string GetText() const;
    bool GetTextInt(int& out, bool allowNegative) const;
    bool GetTextDouble(double& out, bool allowNegative) const;
    // Refuses with string-table entry stringId, argument taking the place of "%1".
    void SetError(unsigned stringId, std::u16string_view argument = {});
    void SetError(std::u16string_view text);
    const XmlError& GetError() const { return m_error; }

private:
    // Private state and helpers are the implementation's; see xmlparser.cpp.
    XmlError m_error;
    CXmlHandler* m_root;

    enum class State
    {
        Content = 0,
        TagName = 1,
        EndTagName = 2,
        EmptyTagEnd = 3,
        AfterValue = 4,
        BeforeAttribute = 5,
        AttributeName = 6,
        BeforeValue = 7,
        Value = 8,
        Text = 9
    };

    // A name, value or text: a view into the chunk being fed, or its own copy once it was carried
    // over from an earlier chunk or outlives the chunk it was read from.
    struct Token
    {
        std::string_view view;
        std::string own; // storage kept between tokens
        bool owned = false;

        std::string_view Get() const { return owned ? std::string_view(own) : view; }
        void Clear()
        {
            view = {};
            owned = false;
        }
        // The bytes stay readable after the chunk they lie in is gone.
        void Keep()
        {
            if (!owned) {
                own.assign(view);
                owned = true;
            }
        }
    };

    struct AttributeEntry
    {
        Token name;
        Token value;
    };

    struct StackEntry
    {
        std::string name;
        CXmlHandler* handler = nullptr;
    };

    bool FeedPart(const char* data, std::ptrdiff_t length);
    // False (TokenTooLong) when the token was carried over and ends beyond the limit.
    [[nodiscard]] bool TakeToken(Token& target, const char* data, std::ptrdiff_t position);
    bool CarriedTokenFits(std::ptrdiff_t position);
    Token& AttributeSlot(const Token& name);
    const AttributeEntry* FindAttribute(std::string_view name) const;
    void ClearAttributes() { m_attributeCount = 0; }
    CXmlHandler* ResponsibleHandler() const;
    bool OnStartTag();
    bool OnEndTag();
    bool CarryOver(const char* data, std::ptrdiff_t length);
    void KeepTokens();
    void Stop(XmlErrorKind kind, std::uint64_t offset);

    Encoding m_encoding = Encoding::Utf8;
    State m_state = State::Content;
    bool m_firstTag = true;
    bool m_stopped = false;
    // Set while a fragment is parsed: its encoding is that of its feeding, not of a declaration.
    bool m_encodingFixed = false;
    Token m_tagName;
    Token m_attributeName;
    // In reading order, a repeated name once per time it is given; entries past m_attributeCount
    // are kept for their storage.
    std::vector<AttributeEntry> m_attributes;
    std::size_t m_attributeCount = 0;
    Token m_text;
    std::string m_carry;
    // Most recent last; entries past m_depth are kept for their storage.
    std::vector<StackEntry> m_stack;
    std::size_t m_depth = 0;
    std::ptrdiff_t m_tokenStart = -1;
    std::size_t m_tokenLimit = kDefaultTokenLimit;
    std::size_t m_depthLimit = kDefaultDepthLimit;
    bool m_hasRoot = false;
    bool m_rootClosed = false;
    // Bytes fed before the current chunk, and the input offset of the current tag's '<'.
    std::uint64_t m_fed = 0;
    std::uint64_t m_tagOffset = 0;
};

// The typed conversions of raw values, shared with the readers of typed texts.
bool ParseBoolText(std::string_view raw, bool& out);
bool ParseIntText(std::string_view raw, int& out, bool allowNegative);
bool ParseDoubleText(std::string_view raw, double& out, bool allowNegative);
