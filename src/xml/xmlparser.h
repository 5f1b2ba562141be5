#pragma once

// A push parser for the log-book document: bytes are fed in chunks, start and end tags are
// handed to element handlers, and values stay raw until a handler reads them.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CXmlParser;

class CXmlHandler
{
public:
    // False refuses the element and stops the parse.
    virtual bool OnStartElement(CXmlParser& parser, std::string_view name);
    virtual bool OnEndElement(CXmlParser& parser, std::string_view name);
    virtual ~CXmlHandler() = default;
};

class CXmlParser
{
public:
    enum Encoding
    {
        Utf8 = 0,
        Latin1 = 1
    };

    explicit CXmlParser(CXmlHandler* root);
    virtual ~CXmlParser() = default;
    CXmlParser(const CXmlParser&) = delete;
    CXmlParser& operator=(const CXmlParser&) = delete;

    void Reset();
    // False when a handler refused an element or the input broke a rule that stops the parse.
    bool Feed(const char* data, int length);
    // True when the whole source was parsed and every element closed.
    bool ParseFile(std::u16string_view path);
    bool ParseGzipFile(std::u16string_view path);
    bool ParseString(std::u16string_view text);
    // True when every element fed so far is closed (the end-of-input check of the sources above).
    bool IsComplete() const;

    std::u16string Decode(std::string_view raw) const;

    // For handlers, during OnStartElement and OnEndElement.
    void SetHandler(CXmlHandler* handler);
    bool GetAttribute(std::string_view name, std::u16string& out) const;
    bool GetAttributeBool(std::string_view name, bool& out) const;
    bool GetAttributeInt(std::string_view name, int& out, bool allowNegative) const;
    bool GetAttributeDouble(std::string_view name, double& out, bool allowNegative) const;
    std::u16string GetText() const;
    bool GetTextInt(int& out, bool allowNegative) const;
    bool GetTextDouble(double& out, bool allowNegative) const;
    void SetError(unsigned stringId);
    void SetError(std::u16string_view text);
    const std::u16string& GetError() const { return m_error; }

private:
    // Private state and helpers are the implementation's; see xmlparser.cpp.
    std::u16string m_error;
    CXmlHandler* m_root;

    enum State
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

    struct AttributeEntry
    {
        std::string name;
        std::string value;
    };

    struct StackEntry
    {
        std::string name;
        CXmlHandler* handler = nullptr;
    };

    bool FeedPart(const char* data, std::ptrdiff_t length);
    void TakeToken(std::string& target, const char* data, std::ptrdiff_t position);
    std::string& AttributeSlot(const std::string& name);
    void SortAttributes();
    const AttributeEntry* FindAttribute(std::string_view name) const;
    void ClearAttributes() { m_attributeCount = 0; }
    CXmlHandler* ResponsibleHandler() const;
    bool OnStartTag();
    bool OnEndTag();

    int m_encoding = Utf8;
    int m_state = Content;
    bool m_firstTag = true;
    bool m_stopped = false;
    std::string m_tagName;
    std::string m_attributeName;
    // In reading order until the start tag is handled, then sorted by name with one entry per
    // name; entries past m_attributeCount are kept for their storage.
    std::vector<AttributeEntry> m_attributes;
    std::size_t m_attributeCount = 0;
    std::string m_text;
    std::string m_carry;
    // Most recent last; entries past m_depth are kept for their storage.
    std::vector<StackEntry> m_stack;
    std::size_t m_depth = 0;
    std::ptrdiff_t m_tokenStart = -1;
};

// The typed conversions of raw values, shared with the readers of typed texts.
bool ParseBoolText(std::string_view raw, bool& out);
bool ParseIntText(std::string_view raw, int& out, bool allowNegative);
bool ParseDoubleText(std::string_view raw, double& out, bool allowNegative);
