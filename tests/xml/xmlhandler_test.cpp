/*
 * Checks how the parser turns raw XML bytes into UTF-16 text, booleans, integers and decimals, and
 * which of these forms a handler sees. The table tests call Decode and the Parse...Text functions
 * directly. The others run a document through CXmlParser with a probe handler whose callbacks
 * query the parser during the call; the callbacks capture locals of the test by reference, so
 * those locals must outlive the parse. Output variables start from a value the input would not
 * give, so a refused or missing value that still writes something shows up.
 */
#include "xml/xmlparser.h"
#include "xml/xmlwriter.h"
#include "xmltestsupport.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using xmltest::CMemorySink;
using xmltest::SinkState;

namespace
{

// Runs a check inside the handler calls, where the current element is visible.
class CProbeHandler : public CXmlHandler
{
public:
    std::function<void(CXmlParser&, std::string_view)> onStart;
    std::function<void(CXmlParser&, std::string_view)> onEnd;

    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        // Calling an empty std::function throws, and the tests set only the callback they need.
        if (onStart) {
            onStart(parser, name);
        }
        // The result does not depend on the callback, which reports through gtest expectations or
        // captured variables instead.
        return true;
    }
    bool OnEndElement(CXmlParser& parser, std::string_view name) override
    {
        if (onEnd) {
            onEnd(parser, name);
        }
        return true;
    }
};

} // namespace

TEST(XmlDecode, TurnsReferencesAndUtf8IntoWideText)
{
    struct Case
    {
        std::string_view raw;
        std::u16string_view text;
    };
    // Hexadecimal references count only with two or four digits here: in the "abcd" row those with
    // one, three and five digits vanish. Decimal ones take any length, stop at the first non-digit
    // and become "?" when negative, past 1114111 (U+10FFFF) or a lone surrogate. D83D and DE00 as
    // two references join into U+1F600. Unknown entities and an unfinished "&c" disappear. A NUL
    // ends the text, whether it is a byte or a reference. Trimming comes after decoding, so
    // "&#x20;a&#x0A;" gives "a".
    const Case cases[] = {
        {"&#x41;", u"A"},
        {"&#65;", u"A"},
        {"&#+65;", u"A"},
        {"&#65abc;", u"A"},
        {"&#x20AC;", u"\u20AC"},
        {"&#300;", u"\u012C"},
        {"&#8364;", u"\u20AC"},
        {"&#128512;", u"\U0001F600"},
        {"&#1114111;", u"\U0010FFFF"},
        {"&#xD83D;&#xDE00;", u"\U0001F600"},
        {"&#55357;", u"?"},
        {"&#1114112;", u"?"},
        {"&#-65;", u"?"},
        {"&#99999999999999999999;", u"?"},
        {"a&#x4;b&#x414;c&#x00041;d", u"abcd"},
        {"&nbsp;", u""},
        {"a&nbsp;b", u"ab"},
        {"a&amp;b&c", u"a&b"},
        {"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xC5\x82", u"\u0142"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        // A byte that starts no complete sequence is its Windows-1252 character; the next byte
        // starts the next character. Nothing is cut.
        {"\xE2\x82\xC3\xA9", u"\u00E2\u201A\u00E9"},
        {"\xC5x", u"\u00C5x"},
        {"\xE2\x82", u"\u00E2\u201A"},
        {"M\xFCnchen-Riem", u"M\u00FCnchen-Riem"},
        {"\x80\x81\x9F\xA0\xFF", u"\u20AC\u0081\u0178\u00A0\u00FF"},
        // Forms UTF-8 forbids stop a parse before any handler reads them (see the parser's tests);
        // read on their own they are bytes of Windows-1252 too, never a character they spell.
        {"\xC0\xAF", u"\u00C0\u00AF"},
        {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        {std::string_view("a\0b", 3), u"a"},
        {"a&#x00;b", u"a"},
        {"  a b \t\r\n", u"a b"},
        {"\v\fa\f", u"a"},
        {"   ", u""},
        {"&#x20;a&#x0A;", u"a"},
    };
    // Decode works without a handler and before any input is fed; with no declaration seen, bytes
    // are read as UTF-8 with the Windows-1252 fallback.
    CXmlParser parser(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw));
        EXPECT_EQ(parser.Decode(c.raw), c.text);
    }
}

TEST(XmlDecode, DeclaredLatin1TakesEveryByteAsOneCharacter)
{
    CXmlParser parser(nullptr);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    // The declaration has to be fed first, because it switches the encoding that Decode uses
    // afterwards. C3 A9 then stays two characters instead of becoming U+00E9, while references can
    // still name characters outside Latin-1.
    ASSERT_TRUE(parser.Feed(declaration.data(), static_cast<int>(declaration.size())));
    EXPECT_EQ(parser.Decode("\xE9\xC3\xA9&#x20AC;\xFF"), u"\u00E9\u00C3\u00A9\u20AC\u00FF");
    // The explicit length carries the NUL into the view; a plain literal would end before it, and
    // the cut at the NUL would go untested.
    EXPECT_EQ(parser.Decode(std::string_view("\xE9\0x", 3)), u"\u00E9");
}

// Every UTF-16 code unit but U+0000, lone surrogates included, comes back as it was written.
TEST(XmlDecode, ReadsBackEveryCharacterTheWriterWrites)
{
    // The x at each end keeps the trimming of white space away from the characters under test.
    std::u16string text = u"x";
    // The counter is wider than a code unit: a char16_t would wrap from FFFF to 0 and the loop
    // would not end. Counting upwards also puts DBFF right before DC00, which together form the
    // valid pair U+10FC00; the other surrogates stay lone.
    for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        text += static_cast<char16_t>(unit);
    }
    text += u"\U0001F600\U0010FFFFx";

    SinkState state;
    CXmlWriter writer(CXmlWriter::PlainFile);
    ASSERT_TRUE(writer.Open(std::make_unique<CMemorySink>(state)));
    // The same text goes out as content and as an attribute value, so the escaping of both places
    // is covered.
    writer.WriteElement("t", text, "v", text);
    ASSERT_TRUE(writer.Close());

    CProbeHandler handler;
    std::u16string value;
    std::u16string content;
    // The attribute is read at the start tag and the content at the end tag, when all of the text
    // has arrived. Both are copied into locals for the checks after the parse.
    handler.onStart = [&](CXmlParser& parser, std::string_view) { parser.GetAttribute("v", value); };
    handler.onEnd = [&](CXmlParser& parser, std::string_view) { content = parser.GetText(); };
    CXmlParser parser(&handler);
    parser.Reset();
    ASSERT_TRUE(parser.Feed(state.bytes.data(), static_cast<int>(state.bytes.size())));
    EXPECT_TRUE(parser.IsComplete());
    // EXPECT_EQ would print both strings of more than 65,000 units on a failure.
    EXPECT_TRUE(value == text);
    EXPECT_TRUE(content == text);
}

TEST(XmlTypedValues, Booleans)
{
    struct Case
    {
        std::string_view raw;
        bool accepted;
        bool value;
    };
    // Words match exactly, with no trimming and no other case. An empty text is accepted and means
    // false.
    const Case cases[] = {
        {"true", true, true},   {"1", true, true},       {"wahr", true, true},    {"false", true, false},
        {"0", true, false},     {"falsch", true, false}, {"", true, false},       {"TRUE", false, false},
        {"True", false, false}, {" true", false, false}, {"true ", false, false}, {"yes", false, false},
        {"2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw));
        // Both starting values are needed: from false alone, a refusal that wrongly stored false
        // would go unnoticed.
        for (const bool before : {false, true}) {
            bool out = before;
            EXPECT_EQ(ParseBoolText(c.raw, out), c.accepted);
            EXPECT_EQ(out, c.accepted ? c.value : before);
        }
    }
}

TEST(XmlTypedValues, Integers)
{
    struct Case
    {
        std::string_view raw;
        bool allowNegative;
        bool accepted;
        int value;
    };
    // One minus may stand before or after the digits, and only if negatives are allowed. An empty
    // text is 0. The magnitude 2147483648 is refused without a sign but accepted with one, as
    // INT_MIN, so the range check has to take the sign into account. Leading zeros do not count
    // towards overflow.
    const Case cases[] = {
        {"5", false, true, 5},
        {"0", false, true, 0},
        {"", false, true, 0},
        {"-5", true, true, -5},
        {"5-", true, true, -5},
        {"-5", false, false, 0},
        {"5-", false, false, 0},
        {"5-5", true, false, 0},
        {"--5", true, false, 0},
        {"-5-", true, false, 0},
        {" 5", true, false, 0},
        {"5 ", false, false, 0},
        {"+5", true, false, 0},
        {"1e3", false, false, 0},
        {"1.0", false, false, 0},
        {"&#x35;", false, false, 0},
        {"2147483647", false, true, INT_MAX},
        {"2147483648", false, false, 0},
        {"-2147483648", true, true, INT_MIN},
        {"2147483648-", true, true, INT_MIN},
        {"-2147483649", true, false, 0},
        {"99999999999999999999", false, false, 0},
        {"-99999999999999999999", true, false, 0},
        {"00000000000000000000042", false, true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw) + (c.allowNegative ? " negative allowed" : ""));
        int out = 77;
        EXPECT_EQ(ParseIntText(c.raw, out, c.allowNegative), c.accepted);
        EXPECT_EQ(out, c.accepted ? c.value : 77);
    }
}

TEST(XmlTypedValues, Decimals)
{
    struct Case
    {
        // Owns its text, unlike the other tables: two rows are built by concatenation, and a view
        // of such a temporary would dangle.
        std::string raw;
        bool allowNegative;
        bool accepted;
        double value;
    };
    // The point may come first or last, but a comma, an exponent or a second point is refused. A 1
    // with 400 zeros exceeds the range of double and is refused rather than read as infinity.
    const Case cases[] = {
        {"1.5", false, true, 1.5},
        {"100", false, true, 100.0},
        {"0.1", false, true, 0.1},
        {"12345.678901234567", false, true, 12345.678901234567},
        {".5", false, true, 0.5},
        {"5.", false, true, 5.0},
        {"", false, true, 0.0},
        {"-0.25", true, true, -0.25},
        {"0.25-", true, true, -0.25},
        {"-0.25", false, false, 0},
        {"1,5", false, false, 0},
        {"1.5.1", false, false, 0},
        {"1e5", false, false, 0},
        {" 1.5", false, false, 0},
        {"1.5 ", false, false, 0},
        {"-1-", true, false, 0},
        {"1" + std::string(400, '0'), false, false, 0},
        {"-1" + std::string(400, '0'), true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.substr(0, 20) + (c.allowNegative ? " negative allowed" : ""));
        double out = 77.5;
        EXPECT_EQ(ParseDoubleText(c.raw, out, c.allowNegative), c.accepted);
        EXPECT_EQ(out, c.accepted ? c.value : 77.5);
    }
}

TEST(XmlTypedValues, DecimalsReadTheSameBitsAsFromChars)
{
    // The short form of a decimal takes a way of its own; every text must still come out as the
    // correctly rounded double, bit for bit: around 2^53, at 22 and 23 decimals, long digit runs.
    std::vector<std::string> texts = {
        "9007199254740992",
        "9007199254740993",
        "9007199254740993.0",
        "900719925474099.3",
        "0.9007199254740993",
        "1234567890123456789",
        "12345678901234567890",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "1.0000000000000000000001",
        "4.35",
        "0.3",
        "2.675",
        "1" + std::string(25, '0') + ".5",
        "0.000" + std::string(40, '7'),
        "17976931348623157" + std::string(292, '0'),
        "9007199254740995",
        "9999999999999999999",
        "0.9999999999999999999",
        "1844674407370955161.5",
        "18446744073709551615",
        "4503599627370496.5",
        "4503599627370497.5",
        "1234.56999999999994",
        "0.00000000000000000001",
    };
    // The fixed seed and plain remainders give the same texts on every run and with every standard
    // library, so a failure can be repeated.
    std::mt19937_64 random(2008);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        // Ranges from -1 to length, and only 0 to length - 1 matches a digit position. With length
        // 3, the values 0, 1 and 2 put the point before that digit, while -1 and 3 leave a whole
        // number.
        const int point = static_cast<int>(random() % static_cast<unsigned>(length + 2)) - 1;
        for (int at = 0; at < length; ++at) {
            if (at == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    // Ties go to the even neighbour: 9007199254740993 is 2^53 + 1, halfway between two doubles,
    // and becomes 9007199254740992, while 9007199254740995 becomes 9007199254740996.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        double expected = 0.0;
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
        // The reference value counts only if from_chars read the text to its end without an error.
        ASSERT_TRUE(error == std::errc() && end == text.data() + text.size());
        double out = 0.0;
        ASSERT_TRUE(ParseDoubleText(text, out, false));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out), std::bit_cast<std::uint64_t>(expected));
        ASSERT_TRUE(ParseDoubleText("-" + text, out, true));
        // Comparing bits also tells -0.0 from 0.0, which compare equal as doubles: a minus before
        // nothing but zeros must keep its sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out), std::bit_cast<std::uint64_t>(-expected));
    }
}

TEST(XmlGetters, AttributesAreDecodedButTypedValuesSeeTheRawBytes)
{
    CProbeHandler handler;
    int starts = 0;
    handler.onStart = [&](CXmlParser& parser, std::string_view name) {
        if (name != "r") {
            return;
        }
        ++starts;
        std::u16string text = u"unchanged";
        EXPECT_TRUE(parser.GetAttribute("x", text));
        EXPECT_EQ(text, u"A");
        int number = 7;
        EXPECT_FALSE(parser.GetAttributeInt("x", number, true));
        // Decoding would trim this value to "5" and make it a valid number, so the refusal shows
        // that the raw " 5" is what gets parsed.
        EXPECT_FALSE(parser.GetAttributeInt("s", number, true));
        EXPECT_FALSE(parser.GetAttributeInt("i", number, false));
        EXPECT_EQ(number, 7);
        EXPECT_TRUE(parser.GetAttributeInt("i", number, true));
        EXPECT_EQ(number, -5);
        double decimal = 2.5;
        EXPECT_TRUE(parser.GetAttributeDouble("d", decimal, false));
        EXPECT_EQ(decimal, 1.5);
        bool flag = true;
        EXPECT_TRUE(parser.GetAttributeBool("b", flag));
        EXPECT_TRUE(flag);
        // An attribute that is present but empty reads as false and succeeds, unlike a missing
        // one, which fails and leaves the flag alone.
        EXPECT_TRUE(parser.GetAttributeBool("e", flag));
        EXPECT_FALSE(flag);

        text = u"unchanged";
        number = 7;
        decimal = 2.5;
        flag = true;
        EXPECT_FALSE(parser.GetAttribute("missing", text));
        EXPECT_FALSE(parser.GetAttributeInt("missing", number, true));
        EXPECT_FALSE(parser.GetAttributeDouble("missing", decimal, true));
        EXPECT_FALSE(parser.GetAttributeBool("missing", flag));
        EXPECT_EQ(text, u"unchanged");
        EXPECT_EQ(number, 7);
        EXPECT_EQ(decimal, 2.5);
        EXPECT_TRUE(flag);
    };
    CXmlParser parser(&handler);
    EXPECT_TRUE(parser.ParseString(u"<r i=\"-5\" d=\"1.5\" b=\"wahr\" x=\"&#x41;\" e=\"\" s=\" 5\"></r>"));
    // Without this count the test would pass even if the callback never ran, since its
    // expectations sit inside it.
    EXPECT_EQ(starts, 1);
}

TEST(XmlGetters, TextIsReadAtTheEndTag)
{
    CProbeHandler handler;
    std::vector<std::string> seen;
    handler.onEnd = [&](CXmlParser& parser, std::string_view name) {
        int number = 7;
        double decimal = 2.5;
        // The getters do not use up the text: all three read the same element within one call.
        const bool isInt = parser.GetTextInt(number, true);
        const bool isDecimal = parser.GetTextDouble(decimal, false);
        seen.push_back(std::string(name) + " [" + platform::Utf16ToUtf8(parser.GetText()) + "] " +
                       (isInt ? std::to_string(number) : "refused") + " " +
                       (isDecimal ? std::to_string(decimal) : "refused"));
    };
    CXmlParser parser(&handler);
    EXPECT_TRUE(parser.ParseString(u"<r><n> 5</n><m>12-</m><d>0.5</d><z></z><w/></r>"));
    // For n, GetText trims to "5" while both typed getters refuse the raw " 5". The 12- of m is an
    // integer because negatives are allowed there, but is refused as a decimal. Empty elements,
    // written either way, read as zero, and so does r, since the text of its children is not
    // counted as its own.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"n [5] refused refused", "m [12-] -12 refused", "d [0.5] refused 0.500000",
                                        "z [] 0 0.000000", "w [] 0 0.000000", "r [] 0 0.000000"}));
}
