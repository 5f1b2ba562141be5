/*
 * Runs the CSV cell parsers over tables of literal texts, one row per text with the values it must
 * give. A table loop parses the row, compares the returned success flag with the row's marker for
 * a refusal, then checks the output argument. Dates, offsets, numbers and durations start that
 * output at a known value, so a refused text that still writes to it fails the test. A wrong
 * success flag is a fatal failure: it ends that test, and the later rows are not run.
 */
#include "exchange/csvvalues.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{

std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

struct DateCase
{
    std::u16string text;
    // Empty when the caller has no order to give; the text must then settle day and month by
    // itself or be refused.
    std::optional<DateOrder> order;
    int year, month, day; // year 0: refused
    int hour = -1;        // -1: no time of day
    int minute = -1;
};

// With no order given, a slashed date is settled by range: 13/4/2026 can only be 13 April, as
// there is no month 13. Dots are read day first, so 05.10.2008 is 5 October although 10 May would
// fit as well.
TEST(CsvValues, Dates)
{
    using enum DateOrder;
    const DateCase cases[] = {
        {u"2026-04-12", {}, 2026, 4, 12},
        {u"2026/4/2", {}, 2026, 4, 2},
        {u"12.4.2026", {}, 2026, 4, 12},
        {u"05.10.2008", {}, 2008, 10, 5},
        {u"13/4/2026", {}, 2026, 4, 13},
        {u"4/13/2026", {}, 2026, 4, 13},
        {u"4/4/2026", {}, 2026, 4, 4},
        {u"4/5/2026", DayFirst, 2026, 5, 4},
        {u"4/5/2026", MonthFirst, 2026, 4, 5},
        {u"4/5/2026", {}, 0, 0, 0},          // either way a date: never guessed
        {u"13/4/2026", MonthFirst, 0, 0, 0}, // does not fit the order given
        {u"12-04-2026", DayFirst, 2026, 4, 12},
        {u"12 Apr 2026", {}, 2026, 4, 12},
        {u"12-Apr-2026", {}, 2026, 4, 12},
        {u"April 12, 2026", {}, 2026, 4, 12},
        {u"12. Sept 2026", {}, 2026, 9, 12},
        {u"2026-04-12 14:30", {}, 2026, 4, 12, 14, 30},
        {u"2026-04-12T14:30:00Z", {}, 2026, 4, 12, 14, 30},
        {u"4/13/2026 2:30 PM", {}, 2026, 4, 13, 14, 30},
        {u"2026-02-30", {}, 0, 0, 0},
        {u"1899-12-31", {}, 0, 0, 0},
        {u"12/4/26", DayFirst, 0, 0, 0}, // two-digit years would need a guess at the century
        {u"2026-04", {}, 0, 0, 0},
        {u"yesterday", {}, 0, 0, 0},
        {u"", {}, 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        CsvDate date;
        // No row expects the year 2000, so finding it after a refusal shows that the date was not
        // touched.
        date.date = COleDateTime(2000, 1, 1, 0, 0, 0);
        const bool read = ParseCsvDate(c.text, c.order, date);
        ASSERT_EQ(read, c.year != 0) << Narrow(c.text);
        if (!read) {
            EXPECT_EQ(date.date.GetYear(), 2000) << "left unchanged: " << Narrow(c.text);
            continue;
        }
        EXPECT_EQ(date.date.GetYear(), c.year) << Narrow(c.text);
        EXPECT_EQ(date.date.GetMonth(), c.month) << Narrow(c.text);
        EXPECT_EQ(date.date.GetDay(), c.day) << Narrow(c.text);
        // A date without a clock part must leave the time empty, not at midnight, which would be a
        // real time of 0:00.
        ASSERT_EQ(date.time.has_value(), c.hour >= 0) << Narrow(c.text);
        if (date.time) {
            EXPECT_EQ(date.time->GetHour(), c.hour) << Narrow(c.text);
            EXPECT_EQ(date.time->GetMinute(), c.minute) << Narrow(c.text);
        }
    }
}

// A hint tells what one text reveals about the order of its column. Dotted and year-first dates
// give None because they are read without an order, as the Dates table shows; slashes and dashes
// with both numbers up to 12 are ambiguous unless the two are equal.
TEST(CsvValues, DateOrderHints)
{
    EXPECT_EQ(GetDateOrderHint(u"13/4/2026"), DateOrderHint::DayFirst);
    EXPECT_EQ(GetDateOrderHint(u"4/13/2026 10:00"), DateOrderHint::MonthFirst);
    EXPECT_EQ(GetDateOrderHint(u"4/5/2026"), DateOrderHint::Ambiguous);
    EXPECT_EQ(GetDateOrderHint(u"04-05-2026"), DateOrderHint::Ambiguous);
    EXPECT_EQ(GetDateOrderHint(u"5/5/2026"), DateOrderHint::None); // reads the same either way
    EXPECT_EQ(GetDateOrderHint(u"2026-04-05"), DateOrderHint::None);
    EXPECT_EQ(GetDateOrderHint(u"4.5.2026"), DateOrderHint::None);
}

// The hour may have one digit but the minutes need two, so 7:05 is read and 7:5 refused. With am
// or pm the hour 12 is the special case: 12:15 am is 0:15 and 12:15pm stays 12:15. Digits without
// a separator, such as 1430, are refused.
TEST(CsvValues, TimesOfDay)
{
    const struct
    {
        std::u16string text;
        int hour, minute; // -1: refused
    } cases[] = {
        {u"14:30", 14, 30},    {u"7:05", 7, 5},    {u"14:30:59", 14, 30}, {u"2:30 PM", 14, 30}, {u"12:15 am", 0, 15},
        {u"12:15pm", 12, 15},  {u"14.30", 14, 30}, {u"14h30", 14, 30},    {u"24:00", -1, -1},   {u"12:60", -1, -1},
        {u"13:00 PM", -1, -1}, {u"7:5", -1, -1},   {u"1430", -1, -1},     {u"", -1, -1},        {u"1:2:3:4", -1, -1},
    };
    for (const auto& c : cases) {
        COleDateTime time(2000, 1, 1, 0, 0, 0);
        ASSERT_EQ(ParseCsvTime(c.text, time), c.hour >= 0) << Narrow(c.text);
        if (c.hour >= 0) {
            EXPECT_EQ(time.GetHour(), c.hour) << Narrow(c.text);
            EXPECT_EQ(time.GetMinute(), c.minute) << Narrow(c.text);
        }
    }
}

// A bare "2" is refused while "+2" and "UTC+2" give 120: a sign has to be there unless the text is
// just Z or UTC. The sign covers the minutes too, so -03:30 is -(3 * 60 + 30) = -210.
TEST(CsvValues, UtcOffsets)
{
    const struct
    {
        std::u16string text;
        std::optional<int> minutes;
    } cases[] = {
        {u"+02:00", 120}, {u"+0200", 120}, {u"+2", 120},      {u"-03:30", -210}, {u"Z", 0},
        {u"UTC", 0},      {u"UTC+2", 120}, {u"GMT -5", -300}, {u"+14:00", 840},  {u"+00:00", 0},
        {u"2", {}},       {u"+19", {}},    {u"+02:60", {}},   {u"+2:3", {}},     {u"", {}},
    };
    for (const auto& c : cases) {
        // 999 is not the offset of any row, so the same comparison below covers both the parsed
        // value and the untouched one.
        std::int16_t minutes = 999;
        ASSERT_EQ(ParseCsvUtcOffset(c.text, minutes), c.minutes.has_value()) << Narrow(c.text);
        EXPECT_EQ(minutes, c.minutes.value_or(999)) << Narrow(c.text);
    }
    // What the formatter writes must be read back as the same offset. -30 is the delicate value:
    // its hour part is zero, so the sign would get lost if it were taken from the hour number.
    for (int offset : {120, -210, 0, -30, 840}) {
        std::int16_t back = 0;
        const std::u16string text = FormatCsvUtcOffset(static_cast<std::int16_t>(offset));
        ASSERT_TRUE(ParseCsvUtcOffset(text, back)) << Narrow(text);
        EXPECT_EQ(back, offset);
    }
    EXPECT_EQ(FormatCsvUtcOffset(-210), u"-03:30");
    EXPECT_EQ(FormatCsvUtcOffset(0), u"+00:00");
}

TEST(CsvValues, Numbers)
{
    const struct
    {
        std::u16string text;
        bool thousandsOnly;
        std::optional<double> value;
    } cases[] = {
        {u"4000", false, 4000},
        {u"55.23", false, 55.23},
        {u"55,23", false, 55.23},
        {u"-3.5", false, -3.5},
        {u"1,234.5", false, 1234.5},
        {u"1.234,5", false, 1234.5},
        {u"1,234,567", false, 1234567},
        {u"13 000", false, 13000},
        {u"13'000", false, 13000},
        {u"4.000", false, 4.0},
        {u"4.000", true, 4000},
        {u"13,000", true, 13000},
        {u"0.500", true, 0.5},
        {u"3962.4", true, 3962.4},
        {u"1,23,4", false, {}},
        {u"12a", false, {}},
        {u"", false, {}},
        {u".5", false, {}},
        {u"1.2.3,4", false, {}},
        {u"inf", false, {}},
        {u"1e5", false, {}},
    };
    for (const auto& c : cases) {
        double value = -1;
        ASSERT_EQ(ParseCsvNumber(c.text, value, c.thousandsOnly), c.value.has_value()) << Narrow(c.text);
        EXPECT_DOUBLE_EQ(value, c.value.value_or(-1)) << Narrow(c.text);
    }
}

// Two parts are minutes and seconds here, not hours and minutes: 1:05 is 65, and 1:02:05 is 3600 +
// 120 + 5 = 3725. A plain number may exceed 59, but seconds after a colon may not. Fractions are
// rounded, 45.4 to 45 and 45.5 to 46.
TEST(CsvValues, Durations)
{
    const struct
    {
        std::u16string text;
        int seconds; // -1: refused
    } cases[] = {
        {u"45", 45},   {u"45 s", 45}, {u"45sec", 45}, {u"45.4", 45},       {u"45.5", 46},
        {u"1:05", 65}, {u"0:45", 45}, {u"75", 75},    {u"1:02:05", 3725},  {u"1:60", -1},
        {u"1:5", -1},  {u"-5", -1},   {u"abc", -1},   {u"1:00:00:00", -1},
    };
    for (const auto& c : cases) {
        // The start value equals the table's mark for a refusal, so the last check also proves
        // that a refused text leaves the output alone.
        int seconds = -1;
        ASSERT_EQ(ParseCsvDuration(c.text, seconds), c.seconds >= 0) << Narrow(c.text);
        EXPECT_EQ(seconds, c.seconds) << Narrow(c.text);
    }
}

TEST(CsvValues, Flags)
{
    for (std::u16string yes : {u"Yes", u"TRUE", u"1", u"x", u"Signed", u"\u2713"}) {
        // Starts at the opposite of the expected answer, so a parser that reports success without
        // writing the flag fails. The && reads the flag after the call has returned.
        bool flag = false;
        EXPECT_TRUE(ParseCsvFlag(yes, flag) && flag) << Narrow(yes);
    }
    for (std::u16string no : {u"No", u"false", u"0", u"-"}) {
        bool flag = true;
        EXPECT_TRUE(ParseCsvFlag(no, flag) && !flag) << Narrow(no);
    }
    bool flag = true;
    EXPECT_FALSE(ParseCsvFlag(u"maybe", flag));
    EXPECT_TRUE(flag);
}

} // namespace
