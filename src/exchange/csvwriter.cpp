/*
 * Builds rows in the caller's string. Field converts to UTF-8 and hands over to FieldUtf8, which
 * has BeginField place the separator before it quotes and appends.
 */
#include "exchange/csvwriter.h"

#include "platform/core/textconv.h"

CCsvWriter::CCsvWriter(std::string& out, char separator) : m_out(out), m_separator(separator) {}

void CCsvWriter::BeginField()
{
    if (m_rowStarted) {
        m_out += m_separator;
    }
    m_rowStarted = true;
}

void CCsvWriter::Field(std::u16string_view text)
{
    FieldUtf8(platform::Utf16ToUtf8(text));
}

void CCsvWriter::FieldUtf8(std::string_view text)
{
    BeginField();
    const bool quote = text.find_first_of(std::string{m_separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote) {
        m_out += text;
        return;
    }
    m_out += '"';
    for (char ch : text) {
        if (ch == '"') {
            m_out += '"';
        }
        m_out += ch;
    }
    m_out += '"';
}

void CCsvWriter::EndRow()
{
    m_out += "\r\n";
    // The next row's first field then gets no separator in front.
    m_rowStarted = false;
}
