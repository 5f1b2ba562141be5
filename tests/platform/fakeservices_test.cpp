#include "platform/core/fakeservices.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(FakeClock, LocalTimeFollowsOffsetAcrossMidnight)
{
    CFakeClock clock;
    clock.utc = {2008, 12, 31, 23, 0, 0, 0};
    clock.offsetMinutes = 330;
    const ClockTime local = clock.LocalNow();
    EXPECT_EQ(local.year, 2009);
    EXPECT_EQ(local.month, 1);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 4);
    EXPECT_EQ(local.minute, 30);
}

TEST(FakePlatform, InstallsAndRestoresServices)
{
    {
        CFakePlatform fake;
        fake.messages.answers.push_back(MessageResult::Yes);
        EXPECT_EQ(&Profile(), &fake.profile);
        EXPECT_EQ(MessageBox().Show(u"Delete?", MessageIcon::Question, MessageButtons::YesNo), MessageResult::Yes);
        EXPECT_EQ(MessageBox().Show(u"Again?", MessageIcon::Question, MessageButtons::YesNo), MessageResult::No);
        ASSERT_EQ(fake.messages.shown.size(), 2u);
        Profile().WriteString(u"General", u"LastFile", u"/tmp/a.vtz");
        EXPECT_EQ(fake.profile.strings.at(u"General\\LastFile"), u"/tmp/a.vtz");
    }
    EXPECT_EQ(Profile().GetString(u"General", u"LastFile", u"none"), u"none");
}
