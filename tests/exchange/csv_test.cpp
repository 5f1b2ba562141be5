/*
 * Checks the CSV layer from raw bytes to records: decoding a file to UTF-8, finding its separator,
 * splitting it into records and writing fields back. Most tests run a table of inputs or pass a
 * literal text through ReadAll and compare fields, faults and starting lines. Faults belong to a
 * single record, so many checks look at the record after the broken one to prove that reading
 * resumed in the right place.
 */
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Next reuses one record, so each is copied before the following call overwrites it. Records with
// a fault come back as well; callers look at fault themselves.
std::vector<CsvRecord> ReadAll(std::string_view text, char separator = ',')
{
    CCsvReader reader(text, separator);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.Next(record)) {
        records.push_back(record);
    }
    return records;
}

struct WriteCase
{
    std::u16string field;
    std::string written;
};

TEST(CsvWriter, QuotesOnlyWhatNeedsIt)
{
    // A field is quoted for the separator, a quote or a line break, and inner quotes are doubled.
    // The semicolon stays bare because the writer separates by comma here. The d in the last row
    // is written \x64, since a plain d after \xB3 would be read as one more hex digit.
    const WriteCase cases[] = {
        {u"plain", "plain"},
        {u"", ""},
        {u"a,b", "\"a,b\""},
        {u"say \"hi\"", "\"say \"\"hi\"\"\""},
        {u"two\r\nlines", "\"two\r\nlines\""},
        {u"lf\nonly", "\"lf\nonly\""},
        {u"semi;colon", "semi;colon"},
        {u"\u0141\u00f3d\u017a", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
    };
    for (const WriteCase& c : cases) {
        std::string out;
        CCsvWriter writer(out);
        writer.Field(c.field);
        EXPECT_EQ(out, c.written);
    }
}

TEST(CsvWriter, RowsEndInCrlfAndFieldsAreSeparated)
{
    std::string out;
    CCsvWriter writer(out, ';');
    writer.Field(u"a;b");
    writer.FieldUtf8("1");
    writer.Field(u"");
    writer.EndRow();
    writer.Field(u"next");
    writer.EndRow();
    // With ';' as separator the first field needs quotes. The empty third field leaves just its
    // separator, and EndRow makes the next field start without one.
    EXPECT_EQ(out, "\"a;b\";1;\r\nnext\r\n");
}

TEST(CsvReader, ReadsWhatTheWriterWrites)
{
    const std::vector<std::vector<std::u16string>> rows = {
        {u"Number", u"Note", u"Place"},
        {u"1", u"first line\r\nsecond \"quoted\" line", u"Zell, am See"},
        {u"2", u"", u""},
    };
    std::string text;
    CCsvWriter writer(text);
    for (const auto& row : rows) {
        for (const auto& field : row) {
            writer.Field(field);
        }
        writer.EndRow();
    }
    const std::vector<CsvRecord> records = ReadAll(text);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].fields[1], "first line\r\nsecond \"quoted\" line");
    EXPECT_EQ(records[1].fields[2], "Zell, am See");
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"2", "", ""}));
    // The note's line break counts: the third record starts on line 4.
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].line, 4);
}

TEST(CsvReader, LineEndsOfEveryKind)
{
    const std::vector<CsvRecord> records = ReadAll("a,b\nc,d\re,f\r\ng,\n");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(records[2].line, 3);
    EXPECT_EQ(records[3].fields, (std::vector<std::string>{"g", ""}));
}

TEST(CsvReader, UnquotedQuotesStayText)
{
    // A quote opens a quoted field only as its first character, so inch marks and nicknames inside
    // a field are kept as they are.
    const std::vector<CsvRecord> records = ReadAll("6'2\" tall,Team \"Red\"\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fault, CsvRecordFault::None);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"6'2\" tall", "Team \"Red\""}));
}

TEST(CsvReader, BrokenQuotingIsAFaultOfItsRecordOnly)
{
    // Text after a closing quote: the record is faulty, the next one reads normally.
    std::vector<CsvRecord> records = ReadAll("1,\"abc\"def,x\r\n2,ok\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fault, CsvRecordFault::TextAfterQuote);
    EXPECT_EQ(records[1].fault, CsvRecordFault::None);
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"2", "ok"}));

    // A quote that never closes would swallow the file: only its own line is lost.
    records = ReadAll("1,a\r\n2,\"never closed\r\n3,b\r\n4,c\r\n");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].fault, CsvRecordFault::UnclosedQuote);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].fields, (std::vector<std::string>{"3", "b"}));
    EXPECT_EQ(records[2].line, 3);
    EXPECT_EQ(records[3].line, 4);
}

TEST(CsvReader, OverlongFieldsAreFaultsAndReadingGoesOn)
{
    const std::string huge(10 * 1024 * 1024, 'x');
    // The second field is quoted and holds a line break between two runs of 10 MiB. Dropping the
    // excess must still follow the quotes, or the second run would be taken for a record of its
    // own.
    for (const std::string& field : {huge, "\"" + huge + "\r\n" + huge + "\""}) {
        const std::string text = "1," + field + ",end\r\n2,next\r\n";
        const std::vector<CsvRecord> records = ReadAll(text);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].fault, CsvRecordFault::FieldTooLong);
        EXPECT_LE(records[0].fields[1].size(), CCsvReader::MaxFieldBytes);
        EXPECT_EQ(records[1].fields, (std::vector<std::string>{"2", "next"}));
    }
}

TEST(CsvReader, TooManyFields)
{
    // MaxFields + 5 commas make MaxFields + 6 fields; the record keeps the first MaxFields and the
    // rest of the line is passed over.
    std::string text(CCsvReader::MaxFields + 5, ',');
    text += "\r\nnext\r\n";
    const std::vector<CsvRecord> records = ReadAll(text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fault, CsvRecordFault::TooManyFields);
    EXPECT_EQ(records[0].fields.size(), CCsvReader::MaxFields);
    EXPECT_EQ(records[1].fields[0], "next");
}

// headerStart is the byte offset at which the header row is to be read.
struct SeparatorCase
{
    std::string text;
    char separator;
    std::size_t headerStart;
};

TEST(CsvSeparator, FromTheHeaderRow)
{
    // Commas inside quotes or in later rows do not count, and a single column falls back to the
    // comma. A sep= line names the separator and is stepped over: "sep=;" and CRLF make 7 bytes,
    // "sep=", a tab and LF make 6. Leading blank lines leave the start at 0.
    const SeparatorCase cases[] = {
        {"Number,Date,Place\r\n", ',', 0},    {"Number;Date;Place\r\n1;2,5;x\r\n", ';', 0},
        {"Number\tDate\tPlace\n", '\t', 0},   {"\"Exit, ft\";Open;Date\n", ';', 0},
        {"\r\n\r\nNumber;Date\n", ';', 0},    {"Number\n", ',', 0},
        {"sep=;\r\nNumber;Date\r\n", ';', 7}, {"sep=\t\nNumber\tDate", '\t', 6},
    };
    for (const SeparatorCase& c : cases) {
        // No case expects 99, so a start that was not set shows up.
        std::size_t start = 99;
        EXPECT_EQ(DetectCsvSeparator(c.text, start), c.separator) << c.text;
        EXPECT_EQ(start, c.headerStart) << c.text;
    }
}

struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::string text;
};

TEST(CsvText, EncodingsSpreadsheetsSaveIn)
{
    // Texts with zero bytes need an explicit length, or the string would end at the first zero: a
    // mark of 2 bytes and five UTF-16 units make 12. The last case is not valid UTF-8 and is read
    // as Windows-1252, where byte 80 is the euro sign.
    const DecodeCase cases[] = {
        {"utf-8", "Place\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n", "Place\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"},
        {"utf-8 with mark", "\xEF\xBB\xBFPlace\r\n", "Place\r\n"},
        {"utf-16 le with mark", std::string("\xFF\xFEP\0l\0\xE4\0\r\0\n\0", 12), "Pl\xC3\xA4\r\n"},
        {"utf-16 be with mark", std::string("\xFE\xFF\0P\0l\0\xE4\0\r\0\n", 12), "Pl\xC3\xA4\r\n"},
        {"utf-16 le without mark", std::string("N\0o\0,\0D\0a\0t\0e\0", 14), "No,Date"},
        {"windows-1252", "M\xFCnchen \x80 \x93x\x94\r\n", "M\xC3\xBCnchen \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D\r\n"},
    };
    for (const DecodeCase& c : cases) {
        std::string text;
        // Starts as a fault so that success has to reset it to None.
        CsvTextFault fault = CsvTextFault::Binary;
        ASSERT_TRUE(DecodeCsvText(c.bytes, text, fault)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(fault, CsvTextFault::None);
    }
}

TEST(CsvText, NoTextIsRefused)
{
    // The same text goes through all four refusals and must come out untouched. A byte order mark
    // followed by blank lines counts as empty, not as binary.
    std::string text = "unchanged";
    CsvTextFault fault = CsvTextFault::None;
    EXPECT_FALSE(DecodeCsvText(std::string("PK\x03\x04\x14\0\0\0\x08\0", 10), text, fault));
    EXPECT_EQ(fault, CsvTextFault::Binary);
    std::string png = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 200; ++i) {
        png += static_cast<char>(i % 32);
    }
    EXPECT_FALSE(DecodeCsvText(png, text, fault));
    EXPECT_EQ(fault, CsvTextFault::Binary);
    EXPECT_FALSE(DecodeCsvText("", text, fault));
    EXPECT_EQ(fault, CsvTextFault::Empty);
    EXPECT_FALSE(DecodeCsvText("\xEF\xBB\xBF\r\n \r\n", text, fault));
    EXPECT_EQ(fault, CsvTextFault::Empty);
    EXPECT_EQ(text, "unchanged");
}

} // namespace
