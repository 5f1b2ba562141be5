/*
 * Joins paragraph texts with "\r\n" as each p element ends, and returns false for others.
 */
#include "model/notetextreader.h"

#include "model/schema.h"

bool CNoteTextReader::OnEndElement(CXmlParser& parser, std::string_view name)
{
    if (name != schema::element::p) {
        return false;
    }
    if (!m_text.empty()) {
        m_text += u"\r\n";
    }
    m_text += parser.GetText();
    ++m_paragraphs;
    return true;
}
