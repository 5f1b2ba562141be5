/*
 * Turns the raw bytes of a table into UTF-8 text, picks its separator and cuts the text into
 * records. Decoding comes first, since the separator search and the reader compare single bytes
 * and need one encoding. The separator search also yields the offset where the header starts; the
 * reader begins at the start of the view it is given, so that offset has to be applied before. The
 * reader keeps one position and one line number, which its helpers move forward together. A broken
 * record carries a fault, and the position still ends at a line start or the end of the text.
 */
#include "exchange/csvreader.h"

#include "platform/core/textconv.h"

#include <algorithm>
#include <array>

namespace
{

// Bounds the UTF-16 guess and the control-character count, so their cost does not grow with the
// file. The NUL search and the UTF-8 check still cover the whole text.
constexpr std::size_t kSniffBytes = 64 * 1024;

// The Windows code page 1252 from 0x80 to 0x9F; the rest of the page is Latin-1. Its five holes
// keep their C1 code.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Strict check, because a failure is what sends the text to code page 1252. An é stored there as
// 0xE9 looks like a three-byte lead, but a following comma (0x2C) is no continuation byte, so the
// text is rejected.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > bytes.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC,
            // the euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values past the end of Unicode and surrogates. C0 80 decodes to
        // 0, below the two-byte minimum of 0x80.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string FromCp1252(std::string_view bytes)
{
    std::u16string wide;
    wide.reserve(bytes.size());
    for (char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F need the table: 0x80 is entry 0, U+20AC, while 0xE9 is already U+00E9.
        wide += byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
    }
    return platform::Utf16ToUtf8(wide);
}

std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    // Units are copied in order, so surrogate pairs stay together; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        wide += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return platform::Utf16ToUtf8(wide);
}

// UTF-16 without a mark shows as a NUL in every other byte of plain text.
bool LooksLikeUtf16(std::string_view bytes, bool& bigEndian)
{
    // Counted in whole pairs, so the indexes below stay inside the text even when its length is
    // odd.
    const std::size_t pairs = std::min(bytes.size(), kSniffBytes) / 2;
    if (pairs < 2) {
        return false;
    }
    std::size_t evenNul = 0;
    std::size_t oddNul = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        evenNul += bytes[2 * i] == '\0' ? 1 : 0;
        oddNul += bytes[2 * i + 1] == '\0' ? 1 : 0;
    }
    // Text in Latin script: nearly every high byte NUL, nearly no low one.
    if (oddNul * 10 >= pairs * 9 && evenNul * 10 < pairs) {
        bigEndian = false;
        return true;
    }
    if (evenNul * 10 >= pairs * 9 && oddNul * 10 < pairs) {
        bigEndian = true;
        return true;
    }
    return false;
}

// A NUL anywhere, or more than one control character in a hundred, is no spreadsheet text.
bool LooksBinary(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) {
        return true;
    }
    const std::string_view sniff = text.substr(0, kSniffBytes);
    std::size_t controls = 0;
    for (char ch : sniff) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\f' && ch != '\v') || byte == 0x7F) {
            ++controls;
        }
    }
    // In 100 bytes one control character passes (100 > 100 is false) and two do not. Empty text
    // passes too, and the caller then reports it as empty rather than binary.
    return controls * 100 > sniff.size();
}

bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
    });
}

// Lines begun inside a stretch of text: LF, CRLF and a lone CR each end one.
int CountLineEnds(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR before an LF is left for the LF to count, so "a\r\nb\rc" gives 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool DecodeCsvText(std::string_view bytes, std::string& text, CsvTextFault& fault)
{
    std::string decoded;
    bool bigEndian = false;
    // Marks are tested before the guess because they settle the encoding, and they are cut off so
    // that they don't become part of the first header's name. On failure text is left as it was;
    // only fault is set.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        decoded = FromUtf16(bytes.substr(2), false);
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
               static_cast<unsigned char>(bytes[1]) == 0xFF) {
        decoded = FromUtf16(bytes.substr(2), true);
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        decoded = std::string(bytes.substr(3));
    } else if (LooksLikeUtf16(bytes, bigEndian)) {
        decoded = FromUtf16(bytes, bigEndian);
    } else {
        decoded = std::string(bytes);
    }

    if (LooksBinary(decoded)) {
        fault = CsvTextFault::Binary;
        return false;
    }
    // Any bytes that are not valid UTF-8 are taken as code page 1252, which gives every byte a
    // character, so this step cannot fail.
    if (!IsValidUtf8(decoded)) {
        decoded = FromCp1252(decoded);
    }
    if (IsBlankText(decoded)) {
        fault = CsvTextFault::Empty;
        return false;
    }
    text = std::move(decoded);
    fault = CsvTextFault::None;
    return true;
}

char DetectCsvSeparator(std::string_view text, std::size_t& headerStart)
{
    headerStart = 0;
    if (text.size() >= 5 && (text.substr(0, 4) == "sep=" || text.substr(0, 4) == "SEP=")) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == 5 || end == std::string_view::npos) {
            const char named = text[4];
            if (end != std::string_view::npos) {
                // Steps over the whole line end, two characters for CRLF, so the header does not
                // begin with a stray LF.
                headerStart = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
            } else {
                headerStart = text.size();
            }
            return named;
        }
    }

    // The first line that is not blank, read as far as its quotes allow.
    std::size_t start = 0;
    while (start < text.size() && (text[start] == '\r' || text[start] == '\n')) {
        ++start;
    }
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            // A doubled quote flips the state twice and leaves it unchanged. In "Date,
            // local";Type;Altitude the comma is inside quotes, so the count is 2 semicolons to 0
            // commas.
            quoted = !quoted;
        } else if (!quoted && (ch == '\r' || ch == '\n')) {
            break;
        } else if (!quoted) {
            commas += ch == ',' ? 1 : 0;
            semicolons += ch == ';' ? 1 : 0;
            tabs += ch == '\t' ? 1 : 0;
        }
    }
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    if (tabs > commas && tabs > semicolons) {
        return '\t';
    }
    return ',';
}

// Also true for a record without fields, which is what an unclosed quote leaves behind, so fault
// has to be looked at before a record is passed over as blank.
bool CsvRecord::IsBlank() const
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return IsBlankText(field); });
}

CCsvReader::CCsvReader(std::string_view text, char separator, int firstLine)
    : m_text(text), m_separator(separator), m_line(firstLine)
{}

// False at the end of the text, which callers test for separately.
bool CCsvReader::AtLineEnd() const
{
    return m_pos < m_text.size() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n');
}

// Must be called with the position on a CR or LF; it reads that character unchecked. CRLF counts
// as one line.
void CCsvReader::SkipLineEnd()
{
    if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
        ++m_pos;
    }
    ++m_pos;
    ++m_line;
}

// Takes the line number from the caller because m_line may already have moved on through quoted
// line breaks that are now being read again.
void CCsvReader::SkipToNextLine(std::size_t from, int line)
{
    const std::size_t end = m_text.find_first_of("\r\n", from);
    m_line = line;
    if (end == std::string_view::npos) {
        m_pos = m_text.size();
        return;
    }
    m_pos = end;
    SkipLineEnd();
}

// Stops on the separator or line end without consuming it, so Next can decide what follows. A
// quote inside an unquoted field is ordinary text.
void CCsvReader::ReadPlain(std::string& field, bool& keep)
{
    const char stops[] = {m_separator, '\r', '\n', '\0'};
    // The length 3 leaves the closing NUL out of the set of stops.
    std::size_t end = m_text.find_first_of(std::string_view(stops, 3), m_pos);
    if (end == std::string_view::npos) {
        end = m_text.size();
    }
    // Once keep is false nothing more is stored, but the position still advances to the end of the
    // field. The size is tested before appending, so the field never grows past the limit here.
    if (keep) {
        if (field.size() + (end - m_pos) > MaxFieldBytes) {
            keep = false;
            field.clear();
            field.shrink_to_fit();
        } else {
            field.append(m_text.substr(m_pos, end - m_pos));
        }
    }
    m_pos = end;
}

// Expects the position on the opening quote and copies the text between quotes piece by piece;
// separators and line breaks in it are content. "a ""b""" becomes a "b".
void CCsvReader::ReadQuoted(CsvRecord& record, std::string& field, bool& keep)
{
    ++m_pos; // the opening quote
    for (;;) {
        const std::size_t quote = m_text.find('"', m_pos);
        if (quote == std::string_view::npos) {
            record.fault = CsvRecordFault::UnclosedQuote;
            return;
        }
        const std::string_view part = m_text.substr(m_pos, quote - m_pos);
        // Line breaks inside quotes never reach SkipLineEnd, so they are counted here to keep
        // later records' line numbers right.
        m_line += CountLineEnds(part);
        if (keep) {
            if (field.size() + part.size() > MaxFieldBytes) {
                keep = false;
                field.clear();
                field.shrink_to_fit();
            } else {
                field.append(part);
            }
        }
        m_pos = quote + 1;
        // Two quotes in a row stand for one quote in the text, and the field goes on; a single one
        // closes it.
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            if (keep) {
                field += '"';
            }
            ++m_pos;
            continue;
        }
        break;
    }
    if (m_pos < m_text.size() && m_text[m_pos] != m_separator && !AtLineEnd()) {
        // "abc"def: the rest is read so that the record still ends where it should.
        if (record.fault == CsvRecordFault::None) {
            record.fault = CsvRecordFault::TextAfterQuote;
        }
        ReadPlain(field, keep);
    }
}

// Each pass reads one field and then looks at the character it stopped on. With ';' as separator,
// 12;"a;b"; at the end of the text gives 12, a;b and an empty field. An empty line gives one empty
// field, while a line end closing the text starts no further record.
bool CCsvReader::Next(CsvRecord& record)
{
    if (m_pos >= m_text.size()) {
        return false;
    }
    record.line = m_line;
    record.fields.clear();
    record.fault = CsvRecordFault::None;
    // Kept so that an unclosed quote can send the reader back to where the record began.
    const std::size_t start = m_pos;
    const int startLine = m_line;

    for (;;) {
        std::string field;
        bool keep = true;
        if (m_text[m_pos] == '"') {
            ReadQuoted(record, field, keep);
            if (record.fault == CsvRecordFault::UnclosedQuote) {
                // The quote swallowed the rest of the file: only the line it opened on is lost.
                record.fields.clear();
                SkipToNextLine(start, startLine);
                return true;
            }
        } else {
            ReadPlain(field, keep);
        }
        // The first fault found is the one reported; later ones don't replace it.
        if (!keep && record.fault == CsvRecordFault::None) {
            record.fault = CsvRecordFault::FieldTooLong;
        }
        // Fields past the limit are read and dropped, so the next record still starts in the right
        // place.
        if (record.fields.size() < MaxFields) {
            record.fields.push_back(std::move(field));
        } else if (record.fault == CsvRecordFault::None) {
            record.fault = CsvRecordFault::TooManyFields;
        }

        // Has to come before the character is read below, since a field may run to the end of the
        // text.
        if (m_pos >= m_text.size()) {
            break;
        }
        if (m_text[m_pos] == m_separator) {
            ++m_pos;
            if (m_pos >= m_text.size()) {
                record.fields.emplace_back(); // a separator at the very end opens an empty field
                break;
            }
            continue;
        }
        // Only a line end is left here, as both field readers stop just at a separator, a line end
        // or the end of the text.
        SkipLineEnd();
        break;
    }
    return true;
}
