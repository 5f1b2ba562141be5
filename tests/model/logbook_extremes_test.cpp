// Files with values at the edge of what they can hold: the totals stay right, the freefall time of
// a tiny speed is found at once, and what such a file holds is saved so that it opens again.

#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "testfiles.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

using platform::Utf8ToUtf16;

std::string Document(const std::string& settings, const std::string& log)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings>" + settings +
           "</settings><log>" + log + "</log></vtl>";
}

std::string Jump(int number, const std::string& ts, const std::string& content)
{
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + ts + "\" mod=\"2008-06-01T12:00:00Z\">" + content +
           "</jump>";
}

class LogbookExtremes : public testfiles::ScratchFolderTest
{
protected:
    std::u16string Write(const std::string& name, const std::string& bytes) const
    {
        testfiles::WriteBytes(folder / name, bytes);
        return PathOf(name);
    }

    platform::CFakePlatform fake;
};

TEST_F(LogbookExtremes, TotalsOfTheLargestValuesDoNotWrapAround)
{
    const std::string manual =
        "<fallrate name=\"Manual\"/><exit>2147483647</exit><open>2147483647</open><ffTime>2147483647</ffTime>";
    const std::string standard = "<fallrate name=\"Standard\"/><exit>2147483647</exit>";
    const std::u16string path =
        Write("large.vtl", Document("<previousDelay>2147483647</previousDelay>",
                                    Jump(1, "2008-06-01T10:00:00Z", manual) + Jump(2, "2008-06-01T11:00:00Z", manual) +
                                        Jump(3, "2008-06-01T12:00:00Z", standard)));
    CLogbook book;
    ASSERT_TRUE(book.Open(path));
    EXPECT_EQ(book.GetTotalFreefallTime(), INT_MAX);
    EXPECT_EQ(book.GetTotalFreefallDistance(false), 2147483647.0);
    EXPECT_EQ(book.GetTotalCanopyDistance(false), 2.0 * 2147483647.0);

    // Taking a jump off leaves the exact rest.
    const CJump* first = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(first));
    const CJump* second = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(second));
    const int standardTime = book.GetAt(0)->GetFreefallTime(book.GetSettings());
    EXPECT_GT(standardTime, 40000000);
    book.SetPreferences(22.3, 0, 0);
    EXPECT_EQ(book.GetTotalFreefallTime(), standardTime);
    EXPECT_EQ(book.GetTotalCanopyDistance(false), 0.0);
}

TEST_F(LogbookExtremes, ATinyCustomSpeedOpensAtOnce)
{
    const std::string custom = "<fallrate name=\"Custom\"/><exit>4000</exit><open>1000</open>";
    const std::u16string path =
        Write("slow.vtl", Document("<fallrates><fallrate name=\"Custom\" speed=\"0.0001\"/></fallrates>",
                                   Jump(1, "2008-06-01T10:00:00Z", custom) + Jump(2, "2008-06-01T11:00:00Z", custom)));
    CLogbook book;
    ASSERT_TRUE(book.Open(path));
    EXPECT_NEAR(book.GetTotalFreefallTime(), 2 * 30000000, 2);
}

TEST_F(LogbookExtremes, AnyOffsetAJumpDateCanHoldOpensAgainAfterSaving)
{
    const std::string standard = "<fallrate name=\"Standard\"/>";
    const std::u16string path =
        Write("offsets.vtl", Document("", Jump(1, "2008-06-01T10:00:00+99:99", standard) +
                                              Jump(2, "2008-06-01T10:00:00-99:99", standard) +
                                              Jump(3, "2008-06-01T10:00:00.250+99:60", standard) +
                                              Jump(4, "2008-06-01T10:00:00-00:99", standard)));
    CLogbook book;
    ASSERT_TRUE(book.Open(path));
    const std::u16string saved = Utf8ToUtf16((folder / "saved.vtl").string());
    ASSERT_TRUE(book.SaveAs(saved));

    CLogbook again;
    ASSERT_TRUE(again.Open(saved));
    ASSERT_EQ(again.GetJumps().size(), 4u);
    const int offsets[] = {6039, -6039, 6000, -99};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again.GetAt(i)->GetDateTime().GetOffset(), offsets[i]) << i;
        EXPECT_TRUE(again.GetAt(i)->GetDateTime().GetValue() == book.GetAt(i)->GetDateTime().GetValue()) << i;
    }
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(LogbookExtremes, ATagWithAHundredThousandAttributesKeepsTheLastOfEachName)
{
    // Names in falling order, each one sorting before all read so far, and the jump's own
    // attributes given twice.
    std::string attributes = "n=\"5\" ts=\"2001-01-01T00:00:00Z\"";
    for (int i = 100000; i > 0; --i) {
        attributes += " a" + std::to_string(1000000 + i) + "=\"" + std::to_string(i) + "\"";
    }
    attributes += " ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\" n=\"7\"";
    const std::u16string path =
        Write("attributes.vtl", Document("", "<jump " + attributes + "><fallrate name=\"Vertical\"/></jump>"));
    CLogbook book;
    ASSERT_TRUE(book.Open(path));
    ASSERT_EQ(book.GetJumps().size(), 1u);
    EXPECT_EQ(book.GetAt(0)->GetNumber(), 7);
    EXPECT_EQ(book.GetAt(0)->GetDateTime().GetOffset(), 120);
    EXPECT_EQ(book.GetAt(0)->GetFallrate().GetKind(), FallrateKind::Vertical);
}

} // namespace
