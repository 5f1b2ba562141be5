#pragma once

// A push parser for the log-book document: bytes are fed in chunks, start and end tags are
// handed to element handlers, and values stay raw until a handler reads them.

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

    // (filled in by the implementation)
};

// The typed conversions of raw values, shared with the readers of typed texts.
bool ParseBoolText(std::string_view raw, bool& out);
bool ParseIntText(std::string_view raw, int& out, bool allowNegative);
bool ParseDoubleText(std::string_view raw, double& out, bool allowNegative);
