#pragma once

// Reading comma-separated text: the bytes of a file turned into UTF-8 text (UTF-8 with or without
// a byte-order mark, UTF-16 with a mark, or the Windows code page older spreadsheets save in),
// the separator recognised from the header row, and records read one at a time with the line
// they start on. A record that breaks the quoting rules or holds an absurdly long field is
// returned with its fault, and reading goes on with the next record.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class CsvTextFault
{
    None,
    Empty,  // no bytes, or only blank lines
    Binary, // NUL bytes or control characters: not a text file
};

// Turns the file's bytes into UTF-8 text without a byte-order mark. False, with the fault, when
// they are no text at all.
bool DecodeCsvText(std::string_view bytes, std::string& text, CsvTextFault& fault);

// The separator of the first row: the most frequent of ',', ';' and tab outside quotes (',' on a
// tie). A first line "sep=;" as spreadsheets write it names the separator; headerStart is then
// set past it, otherwise to 0.
char DetectCsvSeparator(std::string_view text, std::size_t& headerStart);

enum class CsvRecordFault
{
    None,
    UnclosedQuote,  // a quoted field that never ends; reading goes on with the next line
    TextAfterQuote, // something other than a separator or a line end after a closing quote
    FieldTooLong,
    TooManyFields,
};

struct CsvRecord
{
    int line = 0; // 1-based line the record starts on
    std::vector<std::string> fields;
    CsvRecordFault fault = CsvRecordFault::None;

    // Every field empty or blank: a spacer line of a spreadsheet.
    bool IsBlank() const;
};

class CCsvReader
{
public:
    static constexpr std::size_t MaxFieldBytes = std::size_t{1} << 20;
    static constexpr std::size_t MaxFields = 1000;

    // text must outlive the reader; firstLine is the line number of text's first character.
    CCsvReader(std::string_view text, char separator, int firstLine = 1);

    // The next record; false at the end of the text.
    bool Next(CsvRecord& record);

private:
    bool AtLineEnd() const;
    void SkipLineEnd();
    void SkipToNextLine(std::size_t from, int line);
    void ReadQuoted(CsvRecord& record, std::string& field, bool& keep);
    void ReadPlain(std::string& field, bool& keep);

    std::string_view m_text;
    char m_separator;
    std::size_t m_pos = 0;
    int m_line;
};
