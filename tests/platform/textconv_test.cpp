/*
 * Checks the conversions between UTF-8 and UTF-16: well-formed text survives both ways, and
 * ill-formed input gives U+FFFD.
 */
#include "platform/core/textconv.h"

#include <gtest/gtest.h>

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

TEST(TextConv, RoundTripsEveryPlane)
{
    const std::u16string samples[] = {u"", u"Jump", u"Müller", u"Łódź", u"€ 20", u"Прыжок", u"\U0001F600 ok"};
    for (const auto& text : samples) {
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    }
    EXPECT_EQ(Utf16ToUtf8(u"€"), "\xE2\x82\xAC");
}

TEST(TextConv, IllFormedInputBecomesReplacementCharacter)
{
    struct Case
    {
        std::string utf8;
        std::u16string expected;
    };
    // C0 can never start a character, so C0 AF counts as two errors, whereas the encoded surrogate
    // ED A0 80 counts as one.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"}, // truncated
        {"\xC3"
         "A",
         u"\uFFFDA"},                  // broken by an ASCII byte, which survives
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong lead is refused
        {"\xED\xA0\x80", u"\uFFFD"},   // encoded surrogate
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
    }
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
