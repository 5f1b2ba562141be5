#pragma once

// Collects the plain text of a note held as paragraph markup: one line per paragraph. Any other
// element's end refuses the note, which then counts as formatted.

#include "xml/xmlparser.h"

#include <string>
#include <string_view>

class CNoteTextReader : public CXmlHandler
{
public:
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CNoteTextReader() override = default;

    const std::u16string& GetText() const { return m_text; }
    int GetParagraphCount() const { return m_paragraphs; }

private:
    std::u16string m_text;
    int m_paragraphs = 0;
};
