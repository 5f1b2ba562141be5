/*
 * Checks that string ids give the right texts and that placeholders are filled in a single pass,
 * so text put in is not searched for placeholders again.
 */
#include "buildinfo.h"
#include "resources/stringtable.h"

#include <gtest/gtest.h>

TEST(StringTable, FormatsPlaceholdersAsWholeTexts)
{
    EXPECT_EQ(FormatString(strings::ValueBetween, u"0", u"99999"), u"Please enter a value between 0 and 99999.");
    // A placeholder inside a replacement stays as it is.
    EXPECT_EQ(FormatString(strings::ParserError, u"Open Tag: %2", u"x"), u"Parser error: Open Tag: %2");
    // The lock text below gets %3 as its second replacement; it must survive although the text has
    // a third placeholder of its own.
    EXPECT_EQ(FormatString(strings::DeleteJump, u"17"), u"Do you want to delete jump number 17?");
    // Three of them, each once, in the order the text wants them.
    EXPECT_EQ(FormatString(strings::LockHolderText, u"4711", u"%3", u"10/5/2008 14:03"),
              u"another Ventari (process 4711 on %3, since 10/5/2008 14:03)");
}

TEST(StringTable, VersionMessageEndsWithSupportAddress)
{
    EXPECT_EQ(FormatString(strings::UnsupportedVersion, u"1.3"),
              std::u16string(u"The file version (1.3) can not be processed. Please install an actual version of "
                             u"Ventari or contact ") +
                  buildinfo::kSupportEmail + u".");
}

TEST(StringTable, UnknownIdIsEmpty)
{
    // An unknown id gives an empty text instead of failing, even with a replacement at hand.
    EXPECT_TRUE(LoadString(4011).empty());
    EXPECT_TRUE(FormatString(1, u"x").empty());
}

TEST(StringTable, RatingsLimitNamesItsNumber)
{
    EXPECT_EQ(LoadString(strings::MaxRatings), u"Max. 4 ratings are allowed.");
}
