/*
 * Checks the date and time values and their texts, from plain civil dates up to ISO and display
 * forms. COleDateTime keeps one number of days from 1899-12-30 whose fraction counts forward even
 * when the number is negative, and many cases here test that turn at the epoch. CDateTimeTz adds
 * an offset in minutes, and the parse and format functions turn both into text and back. Tests
 * that depend on the clock or the locale set up a fake platform or a clock of their own first.
 * Refusal tests also look at what became of the output.
 */
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "values/datetime.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

struct Ymdhms
{
    int year, month, day, hour, minute, second;
};

void ExpectFields(const COleDateTime& v, const Ymdhms& f)
{
    // An invalid value has no fields to compare. The assertion leaves just this helper; the
    // calling test goes on.
    ASSERT_TRUE(v.IsValid());
    EXPECT_EQ(v.GetYear(), f.year);
    EXPECT_EQ(v.GetMonth(), f.month);
    EXPECT_EQ(v.GetDay(), f.day);
    EXPECT_EQ(v.GetHour(), f.hour);
    EXPECT_EQ(v.GetMinute(), f.minute);
    EXPECT_EQ(v.GetSecond(), f.second);
}

COleDateTime Make(const Ymdhms& f)
{
    return COleDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

std::string Narrow(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

} // namespace

// --- Day count ---

// --- Civil dates ---

TEST(CivilDate, DayCountsSince1970)
{
    struct Case
    {
        CCivilDate date;
        std::int64_t days;
    };
    // 1900-02-28 and 1900-03-01 are one day apart, -25509 and -25508, because 1900 was no leap
    // year, while 2000-02-29 has a number of its own. 0001-01-01 lies before the year 100, where
    // COleDateTime begins, so the civil functions must reach further back.
    const Case cases[] = {
        {{1970, 1, 1}, 0},         {{1969, 12, 31}, -1},   {{1899, 12, 30}, -25569}, {{1900, 2, 28}, -25509},
        {{1900, 3, 1}, -25508},    {{2000, 2, 29}, 11016}, {{2000, 3, 1}, 11017},    {{2100, 3, 1}, 47541},
        {{9999, 12, 31}, 2932896}, {{100, 1, 1}, -683003}, {{1, 1, 1}, -719162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DaysFromCivil(c.date), c.days);
        EXPECT_EQ(CivilFromDays(c.days), c.date);
    }
}

TEST(CivilDate, OnlyDaysOfTheMonthExist)
{
    struct Case
    {
        CCivilDate date;
        bool exists;
    };
    // A century year is a leap year only when 400 divides it: 2000 has a 29 February, 1900 and
    // 2100 do not. Months 0, 13 and -1 must be refused too, although they have no length to check
    // a day against.
    const Case cases[] = {
        {{1900, 2, 29}, false}, {{2000, 2, 29}, true},  {{2100, 2, 29}, false}, {{2024, 2, 29}, true},
        {{2023, 2, 29}, false}, {{2024, 4, 31}, false}, {{2024, 12, 31}, true}, {{2024, 0, 1}, false},
        {{2024, 13, 1}, false}, {{2024, 1, 0}, false},  {{2024, 1, 32}, false}, {{2024, -1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.year << '-' << c.date.month << '-' << c.date.day);
        EXPECT_EQ(IsCivilDate(c.date), c.exists);
    }
}

TEST(OleDateTime, DayCountFollowsTheAutomationConvention)
{
    struct Case
    {
        Ymdhms fields;
        double days;
    };
    // Below zero the whole part counts days back and the fraction still counts hours forward:
    // 1899-12-29 06:00 is day -1 and a quarter, stored as -1.25, and 1899-12-28 18:00 is -2.75.
    // The numbers 60 and 61 are adjacent days, 28 February and 1 March 1900.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},       {{1899, 12, 30, 18, 0, 0}, 0.75},
        {{1900, 1, 1, 0, 0, 0}, 2.0},         {{2008, 10, 5, 12, 0, 0}, 39726.5},
        {{1899, 12, 29, 0, 0, 0}, -1.0},      {{1899, 12, 29, 6, 0, 0}, -1.25}, // fraction counts forward
        {{1899, 12, 28, 18, 0, 0}, -2.75},    {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0}, {{1900, 2, 28, 0, 0, 0}, 60.0}, // 1900 has no 29 February
        {{1900, 3, 1, 0, 0, 0}, 61.0},        {{2000, 2, 29, 0, 0, 0}, 36585.0},
        {{2100, 3, 1, 0, 0, 0}, 73110.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const COleDateTime built = Make(c.fields);
        EXPECT_DOUBLE_EQ(built.GetDays(), c.days);
        ExpectFields(COleDateTime(c.days), c.fields);
    }
}

TEST(OleDateTime, BuildsOnlyRealDatesInRange)
{
    struct Case
    {
        Ymdhms fields;
        bool valid;
    };
    // Fields out of range are refused and not carried over: hour 24 does not become midnight of
    // the next day, nor second 60 the next minute. The calendar runs from 100-01-01 to 9999-12-31,
    // and the cases stand on both sides of each end.
    const Case cases[] = {
        {{2008, 2, 29, 0, 0, 0}, true},  {{2008, 2, 30, 10, 0, 0}, false}, {{2007, 2, 29, 0, 0, 0}, false},
        {{1900, 2, 29, 0, 0, 0}, false}, {{2000, 2, 29, 0, 0, 0}, true},   {{2008, 4, 31, 0, 0, 0}, false},
        {{99, 12, 31, 0, 0, 0}, false},  {{100, 1, 1, 0, 0, 0}, true},     {{9999, 12, 31, 23, 59, 59}, true},
        {{10000, 1, 1, 0, 0, 0}, false}, {{2008, 0, 1, 0, 0, 0}, false},   {{2008, 13, 1, 0, 0, 0}, false},
        {{2008, 1, 0, 0, 0, 0}, false},  {{2008, 1, 1, 24, 0, 0}, false},  {{2008, 1, 1, 0, 60, 0}, false},
        {{2008, 1, 1, 0, 0, 60}, false}, {{2008, 1, 1, -1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields.year << "-" << c.fields.month << "-" << c.fields.day << " "
                                        << c.fields.hour << ":" << c.fields.minute << ":" << c.fields.second);
        COleDateTime v;
        // SetDateTime answers 0 for success and 1 for a refusal, the opposite of a bool.
        EXPECT_EQ(
            v.SetDateTime(c.fields.year, c.fields.month, c.fields.day, c.fields.hour, c.fields.minute, c.fields.second),
            c.valid ? 0 : 1);
        EXPECT_EQ(v.GetStatus(), c.valid ? COleDateTime::valid : COleDateTime::invalid);
        if (!c.valid) {
            // An invalid value reports -1 as its year, which no date in the calendar has, and
            // gives no SYSTEMTIME.
            EXPECT_EQ(v.GetYear(), -1);
            SYSTEMTIME st;
            EXPECT_FALSE(v.GetAsSystemTime(st));
        }
    }
}

TEST(OleDateTime, FieldsRoundToTheNearestSecond)
{
    // A day count is a double, and many times, such as 52215 / 86400 for 14:30:15, have no exact
    // binary fraction. Cutting the rest off could show a second too few, so the fields round.
    const double second = 1.0 / 86400;
    // 0.5 days is 43200 seconds: 43200.4 rounds to 12:00:00 and 43200.6 to 12:00:01.
    ExpectFields(COleDateTime(0.5 + 0.4 * second), {1899, 12, 30, 12, 0, 0});
    ExpectFields(COleDateTime(0.5 + 0.6 * second), {1899, 12, 30, 12, 0, 1});
    // Half a second before midnight is already the next day.
    ExpectFields(COleDateTime(39726.0 - 0.4 * second), {2008, 10, 5, 0, 0, 0});
    // Before the epoch the fraction still runs forwards: -1.5 minus a little is later on 1899-12-29.
    ExpectFields(COleDateTime(-1.5 - 0.6 * second), {1899, 12, 29, 12, 0, 1});
}

TEST(OleDateTime, RawCountsOutsideTheCalendarHaveNoFields)
{
    // The days of the calendar run from -657434 to 2958465; the first count lies below them, the
    // others above. 1e300 fits no integer type, so the range has to be checked before the count is
    // turned into whole days.
    for (const double days : {-700000.0, 3000000.0, 1e300}) {
        const COleDateTime v(days);
        EXPECT_EQ(v.GetYear(), -1);
        SYSTEMTIME st;
        EXPECT_FALSE(v.GetAsSystemTime(st));
        EXPECT_EQ(FormatIsoUtc(v), u"");
    }
}

TEST(OleDateTime, SplitGivesAllFieldsOfAValidValue)
{
    const auto fields = COleDateTime(2008, 10, 5, 14, 30, 15).Split();
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->year, 2008);
    EXPECT_EQ(fields->month, 10);
    EXPECT_EQ(fields->day, 5);
    EXPECT_EQ(fields->hour, 14);
    EXPECT_EQ(fields->minute, 30);
    EXPECT_EQ(fields->second, 15);
    // 39726.5 would be a good date, so it is the null status that empties the result; in the next
    // line it is the count itself.
    EXPECT_FALSE(COleDateTime(39726.5, COleDateTime::null).Split().has_value());
    EXPECT_FALSE(COleDateTime(3000000.0).Split().has_value());
}

TEST(OleDateTime, DatePartIsMidnightOfTheDay)
{
    // Taking the day means cutting the count toward zero, which fits both sides of the epoch:
    // about 39726.6 gives 39726, and -1.25 gives -1. Rounding down would give -2, the day before.
    ExpectFields(COleDateTime(2008, 10, 5, 14, 30, 15).GetDatePart(), {2008, 10, 5, 0, 0, 0});
    // Before the epoch the day counts backwards: 1899-12-29 06:00 (-1.25) starts at -1.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).GetDatePart().GetDays(), -1.0);
    // A null value comes back equal to itself, while a count outside the calendar turns into an
    // invalid date.
    const COleDateTime null(39726.5, COleDateTime::null);
    EXPECT_EQ(null.GetDatePart(), null);
    EXPECT_EQ(COleDateTime(3000000.0).GetDatePart().GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, ClockSecondsCountFrom1970)
{
    struct Case
    {
        Ymdhms fields;
        std::int64_t seconds;
    };
    // 2008-10-05 is day 39726 and 1970-01-01 is day 25569, so the third case is 14157 * 86400 +
    // 52215 = 1223217015. For 1899-12-29 06:00 it is -25570 * 86400 + 21600 = -2209226400; scaling
    // the stored -1.25 directly would take the six hours off instead of adding them.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{2008, 10, 5, 14, 30, 15}, 1223217015},
        // The fraction of a day before 1899-12-30 still counts forward from midnight.
        {{1899, 12, 29, 6, 0, 0}, -2209226400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Make(c.fields).GetClockSeconds(), c.seconds);
        ExpectFields(COleDateTime::FromClockSeconds(c.seconds), c.fields);
    }
}

TEST(OleDateTime, SystemTimeConversionIgnoresMilliseconds)
{
    SYSTEMTIME st;
    st.wYear = 2008;
    st.wMonth = 10;
    st.wDay = 5;
    st.wHour = 14;
    st.wMinute = 30;
    st.wSecond = 15;
    st.wMilliseconds = 999;
    const COleDateTime v(st);
    ExpectFields(v, {2008, 10, 5, 14, 30, 15});

    SYSTEMTIME back;
    // Put in beforehand to see whether the call writes the field: 2008-10-05 was a Sunday, which
    // SYSTEMTIME counts as 0, not 6.
    back.wDayOfWeek = 6;
    ASSERT_TRUE(v.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2008);
    EXPECT_EQ(back.wSecond, 15);
    EXPECT_EQ(back.wMilliseconds, 0);
    EXPECT_EQ(back.wDayOfWeek, 6); // not ours to set

    st.wMonth = 2;
    st.wDay = 30;
    EXPECT_FALSE(COleDateTime(st).IsValid());
}

// --- Arithmetic across the epoch, where the stored count changes direction ---

TEST(OleDateTime, DifferenceAndDayArithmeticAcrossTheEpoch)
{
    const COleDateTime before(1899, 12, 29, 21, 0, 0); // -1.875
    const COleDateTime after(1899, 12, 30, 3, 0, 0);   // 0.125
    // The stored counts are -1.875 and 0.125, and their plain difference would be 2 days. The
    // subtraction has to put both on one straight scale first, -0.125 and 0.125, to get the true
    // six hours.
    EXPECT_DOUBLE_EQ((after - before).GetTotalDays(), 0.25);
    EXPECT_DOUBLE_EQ((before - after).GetTotalDays(), -0.25);
    EXPECT_EQ(before + COleDateTimeSpan(0, 6, 0, 0), after);
    EXPECT_EQ(after - COleDateTimeSpan(0, 6, 0, 0), before);
    EXPECT_TRUE(before < after);
    EXPECT_TRUE(after > before);

    // Within the days before the epoch, later times have "smaller" fractions of a larger magnitude.
    const COleDateTime morning(1899, 12, 28, 6, 0, 0);
    const COleDateTime evening(1899, 12, 28, 18, 0, 0);
    // The stored counts are -2.25 for the morning and -2.75 for the evening, so comparing them as
    // plain numbers would turn the order round.
    EXPECT_TRUE(morning < evening);
    EXPECT_DOUBLE_EQ((evening - morning).GetTotalDays(), 0.5);
    // On the straight scale the stored -2.25 is -1.75; plus 3 that is 1.25, which is 1899-12-31
    // 06:00. Adding to the stored count would give 0.75, the evening of the 30th.
    ExpectFields(morning + COleDateTimeSpan(3.0), {1899, 12, 31, 6, 0, 0});
    ExpectFields(COleDateTime(2008, 3, 1, 0, 0, 0) - COleDateTimeSpan(1.0), {2008, 2, 29, 0, 0, 0});

    const COleDateTimeSpan span(-2, -12, 0, 0);
    // A span, unlike a point in time, is linear: -2 days and -12 hours add up to -2.5, and GetDays
    // cuts that toward zero to -2.
    EXPECT_DOUBLE_EQ(span.GetTotalDays(), -2.5);
    EXPECT_EQ(span.GetDays(), -2);
}

TEST(OleDateTime, ArithmeticLeavingTheCalendarIsInvalid)
{
    EXPECT_FALSE((COleDateTime(9999, 12, 31, 23, 59, 59) + COleDateTimeSpan(0, 0, 0, 1)).IsValid());
    EXPECT_FALSE((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1)).IsValid());
    const COleDateTime null(0.0, COleDateTime::null);
    // Null stays null: adding to a value that is not there must not turn it into an invalid date.
    EXPECT_EQ((null + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
}

TEST(OleDateTime, CurrentTimesComeFromTheDeviceClock)
{
    platform::CFakePlatform fake;
    // 23:00 UTC plus 330 minutes is 04:30 on the next day, which here is also the next month and
    // year. Nothing passes the fake to COleDateTime: while it exists, its clock is the one read.
    fake.clock.utc = {2008, 12, 31, 23, 0, 0, 500};
    fake.clock.offsetMinutes = 330;
    ExpectFields(COleDateTime::GetCurrentUtcTime(), {2008, 12, 31, 23, 0, 0});
    ExpectFields(COleDateTime::GetCurrentTime(), {2009, 1, 1, 4, 30, 0});
}

// --- Current offset ---

TEST(UtcOffset, IsLocalMinusUtcInMinutes)
{
    platform::CFakePlatform fake;
    for (const int offset : {0, 120, -300, 330, -210, 840, -720}) {
        fake.clock.offsetMinutes = offset;
        EXPECT_EQ(GetCurrentUtcOffset(), offset);
    }
    // Across midnight and the year's end.
    fake.clock.utc = {2008, 12, 31, 23, 30, 0, 0};
    // UTC reads 23:30 and the local clock 00:30 on the next day. A difference of the clock times
    // without their dates would be -1380.
    fake.clock.offsetMinutes = 60;
    EXPECT_EQ(GetCurrentUtcOffset(), 60);
}

namespace
{

// A clock whose local reading is taken a moment after the UTC one, as on a real device.
class CTickingClock final : public platform::IClock
{
public:
    platform::ClockTime utc;
    platform::ClockTime local;
    platform::ClockTime UtcNow() const override { return utc; }
    platform::ClockTime LocalNow() const override { return local; }
};

} // namespace

TEST(UtcOffset, ReadingsStraddlingAMinuteKeepTheWholeOffset)
{
    CTickingClock clock;
    // The clock is a local object and SetClock is given its address, so it must be withdrawn
    // before the test ends. EXPECT_EQ in the loop does not leave the function, so the reset is
    // reached even after a failure.
    platform::SetClock(&clock);
    struct Case
    {
        platform::ClockTime utc;
        platform::ClockTime local;
        int offset;
    };
    // The two readings are milliseconds apart, so the difference is rounded to whole minutes:
    // 13:59:59.999 less 12:00:00.000 is just under 120 minutes and would be cut to 119. In the
    // second case the hours and minutes alone, 14:01 less 12:00, would give 121; with the seconds
    // it is 120 minutes and 1 ms.
    const Case cases[] = {
        {{2008, 10, 5, 12, 0, 0, 0}, {2008, 10, 5, 13, 59, 59, 999}, 120},
        {{2008, 10, 5, 12, 0, 59, 999}, {2008, 10, 5, 14, 1, 0, 0}, 120},
        {{2008, 10, 5, 12, 0, 0, 0}, {2008, 10, 5, 7, 0, 0, 1}, -300},
        {{2008, 10, 5, 12, 0, 0, 1}, {2008, 10, 5, 6, 59, 59, 999}, -300},
        {{2008, 12, 31, 23, 59, 59, 999}, {2009, 1, 1, 5, 30, 0, 2}, 330},
    };
    for (const Case& c : cases) {
        clock.utc = c.utc;
        clock.local = c.local;
        EXPECT_EQ(GetCurrentUtcOffset(), c.offset);
    }
    platform::SetClock(nullptr);
}

// --- CDateTimeTz ---

TEST(DateTimeTz, DefaultIsNullAtOffsetZero)
{
    const CDateTimeTz v;
    EXPECT_EQ(v.GetValue().GetStatus(), COleDateTime::null);
    EXPECT_EQ(v.GetValue().GetDays(), 0.0);
    EXPECT_EQ(v.GetOffset(), 0);
    EXPECT_EQ(v.GetDatePart().GetStatus(), COleDateTime::null);
    EXPECT_EQ(v.GetTimePart().GetStatus(), COleDateTime::null);
    EXPECT_EQ(v.GetTimePart().GetDays(), 0.0);
    EXPECT_EQ(FormatIsoDateTime(v), u"");
}

TEST(DateTimeTz, ConstructorTakesDateTimeAndTheDeviceOffset)
{
    platform::CFakePlatform fake;
    fake.clock.offsetMinutes = -300;
    // The 23:59:58 is there to be dropped: the constructor takes the day from its first argument
    // and the time of day from the second, whose own day is the epoch.
    const COleDateTime date(2008, 10, 5, 23, 59, 58);
    const COleDateTime time(1899, 12, 30, 14, 30, 15);

    const CDateTimeTz withTime(date, &time);
    ExpectFields(withTime.GetValue(), {2008, 10, 5, 14, 30, 15});
    EXPECT_EQ(withTime.GetOffset(), -300);
    EXPECT_EQ(FormatIsoDateTime(withTime), u"2008-10-05T14:30:15-05");

    const CDateTimeTz dateOnly(date);
    ExpectFields(dateOnly.GetValue(), {2008, 10, 5, 0, 0, 0});

    const CDateTimeTz invalid(COleDateTime(0.0, COleDateTime::null));
    EXPECT_FALSE(invalid.GetValue().IsValid());
}

TEST(DateTimeTz, PartsAndSetNull)
{
    CDateTimeTz v;
    v.Set(COleDateTime(2008, 10, 5, 14, 30, 15), 120);
    ExpectFields(v.GetDatePart(), {2008, 10, 5, 0, 0, 0});
    // The time of day is a value on the epoch day 1899-12-30, so its count is the bare fraction,
    // 52215 / 86400.
    ExpectFields(v.GetTimePart(), {1899, 12, 30, 14, 30, 15});
    EXPECT_DOUBLE_EQ(v.GetTimePart().GetDays(), (14 * 3600 + 30 * 60 + 15) / 86400.0);

    // SetNull changes the status and clears the offset but leaves the day count, so GetDays on a
    // null value is no proof of a date.
    const double days = v.GetValue().GetDays();
    v.SetNull();
    EXPECT_EQ(v.GetValue().GetStatus(), COleDateTime::null);
    EXPECT_EQ(v.GetValue().GetDays(), days);
    EXPECT_EQ(v.GetOffset(), 0);

    // Before the epoch the parts still split the day at its midnight.
    v.Set(COleDateTime(1899, 12, 29, 6, 0, 0), 0);
    EXPECT_DOUBLE_EQ(v.GetDatePart().GetDays(), -1.0);
    // The parts of -1.25 are -1 and +0.25: the time part is positive and cannot simply be the
    // count less its whole part.
    EXPECT_DOUBLE_EQ(v.GetTimePart().GetDays(), 0.25);
}

TEST(DateTimeTz, SetDateAndTimeReportsChangesAndKeepsTheOffset)
{
    const COleDateTime date(2008, 10, 5, 0, 0, 0);
    const COleDateTime time(1899, 12, 30, 14, 30, 15);
    const COleDateTime otherSecond(1899, 12, 30, 14, 30, 40);
    const COleDateTime otherMinute(1899, 12, 30, 14, 31, 15);
    const COleDateTime nextDay(2008, 10, 6, 0, 0, 0);

    struct Case
    {
        const char* name;
        COleDateTime start; // stored value before the call
        COleDateTime date;
        // A pointer, because a missing time is a case of its own: it means midnight, not an
        // unchanged time.
        const COleDateTime* time;
        bool ignoreSeconds;
        bool changed;
        Ymdhms result;
    };
    const COleDateTime at1430(2008, 10, 5, 14, 30, 15);
    const COleDateTime at1430s0(2008, 10, 5, 14, 30, 0);
    // With ignoreSeconds two times are the same if hour and minute agree, so 14:30:40 against a
    // stored 14:30:15 changes nothing and the 15 stays. Once the minute differs the new value is
    // stored with second 0, as 14:31:15 becomes 14:31:00. The last case holds the right day count
    // but is null, so giving it a date counts as a change.
    const Case cases[] = {
        {"same date and time", at1430, date, &time, false, false, {2008, 10, 5, 14, 30, 15}},
        {"other second", at1430, date, &otherSecond, false, true, {2008, 10, 5, 14, 30, 40}},
        {"other second ignored", at1430, date, &otherSecond, true, false, {2008, 10, 5, 14, 30, 15}},
        {"ignored seconds are cleared on change", at1430, date, &otherMinute, true, true, {2008, 10, 5, 14, 31, 0}},
        {"ignored seconds from zero", at1430s0, date, &time, true, false, {2008, 10, 5, 14, 30, 0}},
        {"other day", at1430, nextDay, &time, false, true, {2008, 10, 6, 14, 30, 15}},
        {"no time at midnight", date, date, nullptr, false, false, {2008, 10, 5, 0, 0, 0}},
        {"no time drops the time", at1430, date, nullptr, false, true, {2008, 10, 5, 0, 0, 0}},
        {"from null",
         COleDateTime(date.GetDays(), COleDateTime::null),
         date,
         nullptr,
         false,
         true,
         {2008, 10, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDateTimeTz v;
        v.Set(c.start, -210);
        EXPECT_EQ(v.SetDateAndTime(c.date, c.time, c.ignoreSeconds), c.changed);
        ExpectFields(v.GetValue(), c.result);
        EXPECT_EQ(v.GetOffset(), -210);
    }
}

// --- ISO texts ---

TEST(IsoDateTime, FormatsTheOffsetAsWritten)
{
    struct Case
    {
        int offset;
        const char16_t* text;
    };
    // Whole hours leave out the minutes. For -30 the hours are 0, so the sign must come from the
    // offset and not from the hours. Hours stop at 99: 6039 is 99 * 60 + 99, and 6000 is 99 * 60 +
    // 60. -32768 is more than that form can hold and comes out as -99:99; its positive counterpart
    // does not fit a signed 16-bit number.
    const Case cases[] = {
        {0, u"2008-10-05T14:30:15Z"},
        {120, u"2008-10-05T14:30:15+02"},
        {-300, u"2008-10-05T14:30:15-05"},
        {-210, u"2008-10-05T14:30:15-03:30"},
        {330, u"2008-10-05T14:30:15+05:30"},
        {-30, u"2008-10-05T14:30:15-00:30"},
        {30, u"2008-10-05T14:30:15+00:30"},
        // Two digits each are read back: 100 hours or more keep the rest in the minutes.
        {6039, u"2008-10-05T14:30:15+99:99"},
        {6000, u"2008-10-05T14:30:15+99:60"},
        {-32768, u"2008-10-05T14:30:15-99:99"},
    };
    for (const Case& c : cases) {
        CDateTimeTz v;
        v.Set(COleDateTime(2008, 10, 5, 14, 30, 15), static_cast<std::int16_t>(c.offset));
        EXPECT_EQ(FormatIsoDateTime(v), c.text) << c.offset;
    }
    CDateTimeTz invalid;
    invalid.Set(COleDateTime(2008, 2, 30, 0, 0, 0), 60);
    EXPECT_EQ(FormatIsoDateTime(invalid), u"");
    // Years below 1000 keep four digits.
    invalid.Set(COleDateTime(100, 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(FormatIsoDateTime(invalid), u"0100-01-02T03:04:05Z");
}

TEST(IsoDateTime, ParsesEveryAcceptedForm)
{
    struct Case
    {
        const char16_t* text;
        Ymdhms fields;
        int offset;
    };
    // A sign without digits means offset 0, and Z followed by digits counts like a plus, so Z05 is
    // 300. A fraction is passed over and not rounded: .999 leaves second 15.
    const Case cases[] = {
        {u"2008-10-05T14:30:15Z", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05t14:30:15Z", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05T14:30:15+", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05T14:30:15-", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05T14:30:15+02", {2008, 10, 5, 14, 30, 15}, 120},
        {u"2008-10-05T14:30:15-05", {2008, 10, 5, 14, 30, 15}, -300},
        {u"2008-10-05T14:30:15Z05", {2008, 10, 5, 14, 30, 15}, 300},
        {u"2008-10-05T14:30:15-03:30", {2008, 10, 5, 14, 30, 15}, -210},
        {u"2008-10-05T14:30:15-00:30", {2008, 10, 5, 14, 30, 15}, -30},
        {u"2008-10-05T14:30:15+99:99", {2008, 10, 5, 14, 30, 15}, 6039},
        {u"2008-10-05T14:30:15.250Z", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05T14:30:15.250+", {2008, 10, 5, 14, 30, 15}, 0},
        {u"2008-10-05T14:30:15.250+02", {2008, 10, 5, 14, 30, 15}, 120},
        {u"2008-10-05T14:30:15.999-03:30", {2008, 10, 5, 14, 30, 15}, -210},
        {u"9999-12-31T23:59:59Z", {9999, 12, 31, 23, 59, 59}, 0},
        {u"0100-01-01T00:00:00Z", {100, 1, 1, 0, 0, 0}, 0},
        {u"1899-12-29T06:00:00Z", {1899, 12, 29, 6, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        CDateTimeTz v;
        ASSERT_TRUE(ParseIsoDateTime(c.text, v));
        ExpectFields(v.GetValue(), c.fields);
        EXPECT_EQ(v.GetOffset(), c.offset);
    }
}

TEST(IsoDateTime, RefusesMalformedTextsAndLeavesTheOutput)
{
    const char16_t* const texts[] = {
        u"",
        u"2008-10-05T14:30:15",       // no zone
        u"2008-10-05T14:30:15z",      // lower-case zone
        u"2008-10-05T14:30:15+2",     // length 21
        u"2008-10-05T14:30:15+0200",  // length 24 without a fraction
        u"2008-10-05T14:30:15+02-30", // ':' expected
        u"2008-10-05T14:30:15+0a",    // digit expected
        u"2008-10-05 14:30:15Z",      // separator
        u"2008/10/05T14:30:15Z",      // date separators
        u"2008-10-05T14.30.15Z",      // time separators
        u"2008-10-05T14:30:15,250Z",  // fraction separator
        u"2008-10-05T14:30:15.25xZ",  // fraction digit
        u"2008-10-05T14:30:15.250*",  // zone character
        u"2008-10-05T14:30:15.250+2:0",
        u"2008-02-30T10:00:00Z", // passes the range checks, not the calendar
        u"0099-12-31T00:00:00Z", // year below 100
        u"2008-13-05T14:30:15Z",
        u"2008-00-05T14:30:15Z",
        u"2008-10-00T14:30:15Z",
        u"2008-10-32T14:30:15Z",
        u"2008-10-05T24:00:00Z",
        u"2008-10-05T14:60:15Z",
        u"2008-10-05T14:30:60Z",
        u"2008-10-05T14:30:15+\u0662\u0660", // digits of another script
        u"-008-10-05T14:30:15Z",
    };
    for (const char16_t* text : texts) {
        SCOPED_TRACE(Narrow(text));
        CDateTimeTz v;
        // The output starts with a full value and an odd offset, so a parser that wrote fields
        // before finding the error would show, as with 2008-02-30, which fails late.
        v.Set(COleDateTime(2001, 2, 3, 4, 5, 6), 77);
        EXPECT_FALSE(ParseIsoDateTime(text, v));
        ExpectFields(v.GetValue(), {2001, 2, 3, 4, 5, 6});
        EXPECT_EQ(v.GetOffset(), 77);
    }
}

TEST(IsoUtc, FormatsFieldsAsTheyStand)
{
    EXPECT_EQ(FormatIsoUtc(COleDateTime(2008, 10, 5, 14, 30, 15)), u"2008-10-05T14:30:15Z");
    EXPECT_EQ(FormatIsoUtc(COleDateTime(0.0, COleDateTime::null)), u"");
    EXPECT_EQ(FormatIsoUtc(COleDateTime(2008, 2, 30, 0, 0, 0)), u"");

    SYSTEMTIME st;
    st.wYear = 2008;
    st.wMonth = 1;
    st.wDay = 2;
    st.wHour = 3;
    st.wMinute = 4;
    st.wSecond = 5;
    st.wMilliseconds = 7;
    // Milliseconds take three digits with leading zeros, and are left out together with the point
    // when they are 0.
    EXPECT_EQ(FormatIsoUtcFields(st), u"2008-01-02T03:04:05.007Z");
    st.wMilliseconds = 0;
    EXPECT_EQ(FormatIsoUtcFields(st), u"2008-01-02T03:04:05Z");
}

TEST(IsoUtc, ParsesAndRefuses)
{
    struct Case
    {
        const char16_t* text;
        bool fieldsOk; // the field-level reader checks ranges only
        bool ok;       // the value also needs a real calendar date
        int milliseconds;
    };
    // These readers are stricter on the zone than ParseIsoDateTime but looser on its case: +02 is
    // refused, z is taken. A fraction needs three digits. 2008-02-30 passes the field reader,
    // because ranges alone allow day 30, and fails as a value.
    const Case cases[] = {
        {u"2008-10-05T14:30:15Z", true, true, 0},       {u"2008-10-05T14:30:15z", true, true, 0},
        {u"2008-10-05t14:30:15Z", true, true, 0},       {u"2008-10-05T14:30:15.250Z", true, true, 250},
        {u"2008-10-05T14:30:15.250z", true, true, 250}, {u"9999-12-31T23:59:59Z", true, true, 0},
        {u"2008-02-30T10:00:00Z", true, false, 0},      {u"2008-10-05T14:30:15", false, false, 0},
        {u"2008-10-05T14:30:15+02", false, false, 0},   {u"2008-10-05T14:30:15.25Z", false, false, 0},
        {u"2008-10-05T14:30:15.250+", false, false, 0}, {u"2008-10-05T14:30:15X250Z", false, false, 0},
        {u"0099-01-01T00:00:00Z", false, false, 0},     {u"2008-10-05T24:00:00Z", false, false, 0},
        {u"2008-10-05T14:30:15ZZ", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        SYSTEMTIME st;
        // No accepted text can give year 1, since years below 100 are refused, so it marks an
        // untouched output.
        st.wYear = 1;
        EXPECT_EQ(ParseIsoUtcFields(c.text, st), c.fieldsOk);
        if (c.fieldsOk) {
            EXPECT_EQ(st.wMilliseconds, c.milliseconds);
        } else {
            EXPECT_EQ(st.wYear, 1);
        }

        const COleDateTime before(2001, 2, 3, 4, 5, 6);
        COleDateTime v = before;
        EXPECT_EQ(ParseIsoUtc(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v.GetYear(), st.wYear);
            EXPECT_EQ(v.GetDay(), st.wDay);
            EXPECT_EQ(v.GetSecond(), st.wSecond);
        } else {
            EXPECT_EQ(v, before);
        }
    }
}

TEST(IsoTexts, EveryWrittenValueReadsBack)
{
    // Days spread over the whole calendar, before and after the epoch, with varied times.
    std::vector<COleDateTime> values;
    for (int year : {100, 101, 999, 1000, 1582, 1899, 1900, 1970, 2000, 2008, 2038, 2100, 9998, 9999}) {
        for (int month = 1; month <= 12; month += 5) {
            for (int day : {1, 15, 28, 29, 30, 31}) {
                // The step is 12342 + 1234 = 13576 seconds, so each day gets seven times,
                // 00:00:00, 03:46:16 and so on, with changing minutes and seconds.
                for (int t = 0; t < 86400; t += 86400 / 7 + 1234) {
                    const COleDateTime v(year, month, day, t / 3600, t / 60 % 60, t % 60);
                    if (v.IsValid()) {
                        values.push_back(v);
                    }
                }
            }
        }
    }
    // This value and the next stand close to the epoch day on either side, with counts of about
    // -1.99999 and 0.00001.
    values.push_back(COleDateTime(1899, 12, 29, 23, 59, 59));
    values.push_back(COleDateTime(1899, 12, 30, 0, 0, 1));
    values.push_back(COleDateTime(9999, 12, 31, 23, 59, 59));
    // If IsValid turned everything down, the loops below would pass with next to nothing to do. 14
    // years with 16 real days and 7 times give 1568 values, and three more were added above.
    ASSERT_GT(values.size(), 1000u);

    // Two hour digits hold offsets up to 99:59.
    const int offsets[] = {0, 1, -1, 30, -30, 59, 60, -60, 120, -210, -300, 330, 345, 765, 840, -720, 5999, -5999};
    for (const COleDateTime& value : values) {
        for (const int offset : offsets) {
            CDateTimeTz written;
            written.Set(value, static_cast<std::int16_t>(offset));
            const std::u16string text = FormatIsoDateTime(written);
            CDateTimeTz read;
            ASSERT_TRUE(ParseIsoDateTime(text, read)) << Narrow(text);
            ASSERT_EQ(read.GetOffset(), offset) << Narrow(text);
            ASSERT_EQ(FormatIsoDateTime(read), text);
            ASSERT_EQ(read.GetValue(), value) << Narrow(text);
        }
        const std::u16string utc = FormatIsoUtc(value);
        COleDateTime read;
        ASSERT_TRUE(ParseIsoUtc(utc, read)) << Narrow(utc);
        ASSERT_EQ(read, value) << Narrow(utc);

        SYSTEMTIME st;
        ASSERT_TRUE(value.GetAsSystemTime(st));
        // The conversion from COleDateTime gives 0 milliseconds, so other ones are put in by hand
        // and checked through the field functions alone.
        for (const int ms : {0, 1, 10, 100, 500, 999}) {
            st.wMilliseconds = static_cast<std::uint16_t>(ms);
            const std::u16string text = FormatIsoUtcFields(st);
            SYSTEMTIME back;
            ASSERT_TRUE(ParseIsoUtcFields(text, back)) << Narrow(text);
            ASSERT_EQ(FormatIsoUtcFields(back), text);
        }
    }
}

// --- Display texts ---

TEST(DateDisplay, FormatsThroughThePattern)
{
    platform::CFakePlatform fake;
    const COleDateTime october5(2008, 10, 5, 14, 30, 0);
    struct Case
    {
        COleDateTime value;
        const char16_t* pattern;
        const char16_t* text;
    };
    // A pattern that is passed in is taken as written: d gives 5 and dd gives 05, and yy takes the
    // last two digits, so 2000 becomes 00. Characters that are no field stay as they are.
    const Case cases[] = {
        {october5, u"d.M.yyyy", u"5.10.2008"},
        {october5, u"dd/MM/yy", u"05/10/08"},
        {october5, u"yyyy-MM-dd", u"2008-10-05"},
        {october5, u"M/d/yyyy yyyy", u"10/5/2008 2008"},
        {COleDateTime(2000, 1, 2, 0, 0, 0), u"yy", u"00"},
        {COleDateTime(2000, 1, 2, 0, 0, 0), u"M/d", u"1/2"},
        {COleDateTime(2000, 1, 2, 0, 0, 0), u"MM/dd", u"01/02"},
        {COleDateTime(105, 3, 4, 0, 0, 0), u"yyyy yy", u"0105 yy"}, // yy only without yyyy
        {october5, u"Date: ", u"Date: "},
        {october5, u"DD.mm.YY", u"DD.mm.YY"}, // case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDate(c.value, c.pattern), c.text) << Narrow(c.pattern);
    }
    EXPECT_EQ(FormatDate(COleDateTime(0.0, COleDateTime::null), u"d.M.yyyy"), u"");
}

TEST(DateDisplay, EmptyPatternUsesTheLocale)
{
    platform::CFakePlatform fake;
    const COleDateTime october5(2008, 10, 5, 0, 0, 0);
    // Day and month always take two digits, so that dates line up in lists and on pages.
    EXPECT_EQ(GetShortDatePattern(), u"MM/dd/yyyy");
    // Without a pattern argument the locale's pattern is used with d and M widened to two digits,
    // so 9/2 comes out as 09/02. The year keeps its width, as yy does below.
    EXPECT_EQ(FormatDate(october5), u"10/05/2008");
    EXPECT_EQ(FormatDate(COleDateTime(2026, 9, 2, 0, 0, 0)), u"09/02/2026");
    fake.locale.datePattern = u"d.M.yy";
    EXPECT_EQ(GetShortDatePattern(), u"dd.MM.yy");
    fake.locale.SetGerman();
    EXPECT_EQ(FormatDate(october5), u"05.10.2008");

    // The quotes around literal text belong to the pattern syntax and must not reach the shown
    // date.
    fake.locale.datePattern = u"dd'.'MM'.'yyyy";
    EXPECT_EQ(GetShortDatePattern(), u"dd.MM.yyyy");
    EXPECT_EQ(FormatDate(october5), u"05.10.2008");

    // Without a pattern that shows day, month and year, every date is shown zero-padded as ISO.
    for (const std::optional<std::u16string>& pattern :
         {std::optional<std::u16string>(), std::optional<std::u16string>(u""),
          std::optional<std::u16string>(u"MM/yy")}) {
        fake.locale.datePattern = pattern;
        EXPECT_EQ(GetShortDatePattern(), u"yyyy-MM-dd");
        EXPECT_EQ(FormatDate(october5), u"2008-10-05");
    }
}

TEST(TimeOfDay, ParsesHoursAndMinutes)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        int hour, minute;
    };
    // An empty side of the colon counts as 0, so ":" alone is midnight, but there must be exactly
    // one colon. Leading zeros may be as many as they like. The long numbers near the end are 2^32
    // + 23 and 2^32 + 59: in a 32-bit sum they would pass as 23 and 59, so the size has to be
    // checked before the sum can wrap.
    const Case cases[] = {
        {u"7:5", true, 7, 5},
        {u":", true, 0, 0},
        {u"23:59", true, 23, 59},
        {u"00:00", true, 0, 0},
        {u"12:", true, 12, 0},
        {u":30", true, 0, 30},
        {u"0000000000000000000007:05", true, 7, 5},
        {u"24:00", false, 0, 0},
        {u"12:60", false, 0, 0},
        {u"1:2:3", false, 0, 0},
        {u"12 :00", false, 0, 0},
        {u" 12:00", false, 0, 0},
        {u"1200", false, 0, 0},
        {u"", false, 0, 0},
        {u"-1:00", false, 0, 0},
        {u"12.00", false, 0, 0},
        {u"99999999999999999999:00", false, 0, 0},
        {u"4294967319:00", false, 0, 0}, // 23 after wrapping 32 bits
        {u"00:4294967355", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        int hour = -7;
        int minute = -8;
        EXPECT_EQ(ParseTimeOfDay(c.text, hour, minute), c.ok);
        EXPECT_EQ(hour, c.ok ? c.hour : -7);
        EXPECT_EQ(minute, c.ok ? c.minute : -8);

        // v starts valid and on another day. Success puts it on the epoch day, where 7:05 is 425 /
        // 1440 of a day. Failure makes it null, unlike the two ints above, which keep their
        // contents.
        COleDateTime v(2008, 10, 5, 1, 2, 3);
        EXPECT_EQ(ParseTimeOfDay(c.text, v), c.ok);
        if (c.ok) {
            ExpectFields(v, {1899, 12, 30, c.hour, c.minute, 0});
            EXPECT_DOUBLE_EQ(v.GetDays(), (c.hour * 60 + c.minute) / 1440.0);
        } else {
            EXPECT_EQ(v.GetStatus(), COleDateTime::null);
        }
    }
}
