#pragma once

// Comma-separated text as RFC 4180 has it: a field is quoted when it holds the separator, a quote
// or a line break, quotes inside it are doubled, and every row ends with CRLF. Text is UTF-8.

#include <string>
#include <string_view>

class CCsvWriter
{
public:
    // Appends to out, which the caller owns and which must outlive the writer.
    explicit CCsvWriter(std::string& out, char separator = ',');

    void Field(std::u16string_view text);
    // Text already in UTF-8 (numbers, dates).
    void FieldUtf8(std::string_view text);
    void EndRow();

private:
    void BeginField();

    std::string& m_out;
    char m_separator;
    bool m_rowStarted = false;
};
