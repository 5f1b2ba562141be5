/*
 * Checks that CVersionInfo fetches the version texts at the first getter call and answers from its
 * own copy afterwards. The fake platform is set up before the object, supplies the texts and
 * counts the loads. The getters return the texts as loaded, apart from the file version, which is
 * normalised.
 */
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "values/versioninfo.h"

#include <gtest/gtest.h>

TEST(VersionInfo, LoadsOnceOnFirstUse)
{
    platform::CFakePlatform fake;
    CVersionInfo info;
    EXPECT_EQ(fake.version.loads, 0);
    EXPECT_EQ(info.GetProductVersion(), u"1.2.0");
    EXPECT_EQ(info.GetCompanyName(), u"Corvane");
    EXPECT_EQ(info.GetLegalCopyright(), u"Copyright (C) 2026 Corvane");
    EXPECT_EQ(info.GetFileVersion(), u"1.2.0.5");
    EXPECT_EQ(fake.version.loads, 1);

    // Later changes of the source are not seen: the texts are the program's own and fixed.
    fake.version.data.productVersion = u"9.9";
    EXPECT_EQ(info.GetProductVersion(), u"1.2.0");
    EXPECT_EQ(fake.version.loads, 1);
}

TEST(VersionInfo, MissingVersionDataLeavesEveryTextEmptyAndIsNotRetried)
{
    platform::CFakePlatform fake;
    fake.version.present = false;
    CVersionInfo info;
    EXPECT_EQ(info.GetCompanyName(), u"");
    EXPECT_EQ(info.GetLegalCopyright(), u"");
    EXPECT_EQ(info.GetFileVersion(), u"");
    EXPECT_EQ(info.GetProductVersion(), u"");
    // The failed attempt counts as the one load, so data that turns up later is not fetched.
    fake.version.present = true;
    EXPECT_EQ(info.GetProductVersion(), u"");
    EXPECT_EQ(fake.version.loads, 1);
}

TEST(VersionInfo, FileVersionLosesBlanksAndUsesPoints)
{
    // Blanks go wherever they stand and commas turn into points, so " 3 , 1 " ends as "3.1", while
    // blanks alone leave an empty text.
    const struct
    {
        const char16_t* raw;
        const char16_t* normalised;
    } cases[] = {
        {u"1, 2, 0, 5", u"1.2.0.5"}, {u"2,0", u"2.0"}, {u"1.2.3", u"1.2.3"},
        {u" 3 , 1 ", u"3.1"},        {u"", u""},       {u"   ", u""},
    };
    for (const auto& c : cases) {
        platform::CFakePlatform fake;
        fake.version.data.fileVersion = c.raw;
        CVersionInfo info;
        EXPECT_EQ(info.GetFileVersion(), c.normalised) << platform::Utf16ToUtf8(c.raw);
    }
}

TEST(VersionInfo, EmptyValuesStayEmpty)
{
    platform::CFakePlatform fake;
    // Only the product version is filled, which shows that an empty text does not blank its
    // neighbours.
    fake.version.data = {u"", u"", u"", u"2.0"};
    CVersionInfo info;
    EXPECT_EQ(info.GetCompanyName(), u"");
    EXPECT_EQ(info.GetLegalCopyright(), u"");
    EXPECT_EQ(info.GetFileVersion(), u"");
    EXPECT_EQ(info.GetProductVersion(), u"2.0");
}
