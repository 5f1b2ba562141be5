/*
 * Checks the fake clock, time zone and platform services, and then the real time zone and locale,
 * which read the process environment. The fakes are set through their public fields and need
 * nothing from the machine. The environment tests change TZ, LC_ALL and LC_TIME for the whole
 * process, so they save the old values first and put them back at the end. Checks that need
 * installed zone or locale data are left out where it is absent.
 */
#include "platform/core/fakeservices.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <string>
#include <utility>

using namespace platform;

TEST(FakeClock, LocalTimeFollowsOffsetAcrossMidnight)
{
    CFakeClock clock;
    clock.utc = {2008, 12, 31, 23, 0, 0, 0};
    // 330 minutes are 5:30 hours, so 23:00 on 31 December becomes 04:30 on 1 January; the carry
    // has to run through day, month and year.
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
        // Only one answer is queued. The first question takes it, and the second, finding none
        // left, gets No.
        fake.messages.answers.push_back(MessageResult::Yes);
        EXPECT_EQ(&Profile(), &fake.profile);
        EXPECT_EQ(MessageBox().Show(u"Delete?", MessageIcon::Question, MessageButtons::YesNo), MessageResult::Yes);
        EXPECT_EQ(MessageBox().Show(u"Again?", MessageIcon::Question, MessageButtons::YesNo), MessageResult::No);
        ASSERT_EQ(fake.messages.shown.size(), 2u);
        Profile().WriteString(u"General", u"LastFile", u"/tmp/a.vtz");
        // The fake keeps section and name joined by a backslash as one key.
        EXPECT_EQ(fake.profile.strings.at(u"General\\LastFile"), u"/tmp/a.vtz");
    }
    // The fake is gone with its block, and the value written to it went with it, so the lookup
    // gives the default.
    EXPECT_EQ(Profile().GetString(u"General", u"LastFile", u"none"), u"none");
}

TEST(TimeZone, EuropeanSummerTimeChangesAtOneUtcOnTheLastSundays)
{
    CFakeTimeZone zone;
    zone.standardMinutes = 60;
    zone.europeanSummerTime = true;
    // 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
    struct Case
    {
        std::int64_t utcSeconds;
        int offset;
    };
    // The pairs one second apart pin the change itself: the first second of the new period already
    // has the new offset, 60 + 60 = 120 minutes in summer.
    const Case cases[] = {
        {1711846799, 60},  // 2024-03-31 00:59:59 UTC
        {1711846800, 120}, // 2024-03-31 01:00:00 UTC
        {1718452800, 120}, // 2024-06-15 12:00 UTC
        {1729990799, 120}, // 2024-10-27 00:59:59 UTC
        {1729990800, 60},  // 2024-10-27 01:00:00 UTC
        {1704110400, 60},  // 2024-01-01 12:00 UTC
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone.UtcOffsetAt(c.utcSeconds), c.offset) << c.utcSeconds;
    }
    zone.europeanSummerTime = false;
    EXPECT_EQ(zone.UtcOffsetAt(1718452800), 60);
}

TEST(TimeZone, SystemRulesGiveTheOffsetOfThatInstant)
{
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin") ||
        !std::filesystem::exists("/usr/share/zoneinfo/America/Chicago")) {
        GTEST_SKIP() << "no time-zone data installed";
    }
    const char* saved = std::getenv("TZ");
    // Copied, because later setenv calls may invalidate the pointer from getenv. After this, saved
    // is only compared with null, which still tells an unset TZ from an empty one.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    EXPECT_EQ(TimeZone().UtcOffsetAt(1718452800), 120); // June
    EXPECT_EQ(TimeZone().UtcOffsetAt(1704110400), 60);  // January
    ::setenv("TZ", "America/Chicago", 1);
    ::tzset();
    EXPECT_EQ(TimeZone().UtcOffsetAt(1477256178), -300); // 2016-10-23, daylight time
    if (saved != nullptr) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The program and the command line take the short date pattern from one place: the date format
// of the environment's locale, ISO for the C locale.
TEST(EnvironmentLocale, TheDatePatternComesFromTheEnvironmentsLocale)
{
    struct Format
    {
        std::u16string_view strftime;
        std::u16string_view pattern;
    };
    // %D and %F are shorthands that have to be spelled out. A weekday has no place in the pattern
    // and is dropped, though the space after it stays; a lone percent sign is kept.
    for (const Format& f : {Format{u"%d.%m.%Y", u"dd.MM.yyyy"}, Format{u"%m/%d/%y", u"MM/dd/yy"},
                            Format{u"%e/%m/%Y", u"d/MM/yyyy"}, Format{u"%D", u"MM/dd/yy"}, Format{u"%F", u"yyyy-MM-dd"},
                            Format{u"%Y\u5E74%m\u6708%d\u65E5", u"yyyy\u5E74MM\u6708dd\u65E5"},
                            Format{u"%a %d", u" dd"}, Format{u"%", u"%"}}) {
        EXPECT_EQ(DatePatternOfStrftime(f.strftime), f.pattern);
    }

    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    // LC_ALL outranks LC_TIME, so both have to be controlled, and LC_ALL must be unset before
    // LC_TIME can have an effect.
    const std::optional<std::string> all = saved("LC_ALL");
    const std::optional<std::string> time = saved("LC_TIME");
    ::unsetenv("LC_TIME");
    for (const char* c : {"C", "POSIX", "C.UTF-8"}) {
        ::setenv("LC_ALL", c, 1);
        EXPECT_EQ(EnvironmentDatePattern(), u"yyyy-MM-dd") << c;
        EXPECT_EQ(Locale().ShortDatePattern(), u"yyyy-MM-dd") << c;
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    // Only tells whether the German locale is installed, so it is freed at once; without it the
    // two checks are passed over.
    if (const locale_t german = ::newlocale(LC_TIME_MASK, "de_DE.UTF-8", nullptr)) {
        ::freelocale(german);
        EXPECT_EQ(EnvironmentDatePattern(), u"dd.MM.yyyy");
        EXPECT_EQ(Locale().ShortDatePattern(), u"dd.MM.yyyy");
    }
    ::setenv("LC_TIME", "xx_NOWHERE", 1);
    // A locale the system does not know gives no pattern at all, not the ISO one used for the C
    // locale.
    EXPECT_EQ(EnvironmentDatePattern(), std::nullopt);
    for (const auto& [name, value] : {std::pair{"LC_ALL", all}, std::pair{"LC_TIME", time}}) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
}
