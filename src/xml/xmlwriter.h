#pragma once

// Writes the log-book document as one line of UTF-8 XML, element by element, to a plain or gzip
// sink. End tags need no name: the writer keeps the stack of open elements.

#include "xml/xmlsink.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CXmlWriter
{
public:
    enum SinkKind
    {
        PlainFile = 0,
        Gzip = 1
    };

    explicit CXmlWriter(int sinkKind);
    virtual ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    // Creates the file at path (UTF-8 on this system) and writes the prolog.
    bool Open(std::u16string_view path);
    // Writes the prolog to a sink the caller made (tests, in-memory output). Without the prolog
    // the writer makes a fragment: elements for another writer's document (WriteMarkup).
    bool Open(std::unique_ptr<IXmlSink> sink, bool prolog = true);

    // Ends every open element and closes the sink. True when every byte since Open reached the
    // sink and closing it succeeded; false also when the writer was not open.
    bool Close();
    bool IsOpen() const { return m_sink != nullptr; }
    // False as soon as any byte failed to reach the sink.
    bool IsGood() const { return m_good; }

    void StartElement(const char* name);
    void StartElement(const char* name, const char* attr1, std::u16string_view value1);
    void StartElement(const char* name, const char* attr1, std::u16string_view value1, const char* attr2,
                      std::u16string_view value2);
    void StartElement(const char* name, const char* attr1, std::u16string_view value1, const char* attr2,
                      std::u16string_view value2, const char* attr3, std::u16string_view value3);
    void EndElement();
    // Markup another writer made as a fragment, put in at this place as it stands.
    void WriteMarkup(std::string_view markup);

    void WriteElement(const char* name, std::u16string_view text);
    void WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1);
    void WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1,
                      const char* attr2, std::u16string_view value2);
    void WriteElement(const char* name, std::u16string_view text, const char* attr1, std::u16string_view value1,
                      const char* attr2, std::u16string_view value2, const char* attr3, std::u16string_view value3);

private:
    struct Attribute
    {
        const char* name;
        std::u16string_view value;
    };

    void WriteStart(const char* name, const Attribute* attributes, int count, bool push);
    void WriteComplete(const char* name, std::u16string_view text, const Attribute* attributes, int count);
    bool PutByte(char byte);
    bool PutBytes(const char* data, std::size_t length);
    void PutEscaped(std::u16string_view text);
    bool Flush();

    int m_sinkKind;
    std::unique_ptr<IXmlSink> m_sink;
    std::vector<std::string> m_open; // most recent last
    std::string m_buffer;
    bool m_good = true;
};
