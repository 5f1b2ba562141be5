/*
 * Pins the exact output of conversions between numbers and text with tables of inputs and expected
 * results. File texts keep '.' and no grouping whatever the locale, while display texts take both
 * separators from the platform locale. Tests of display texts create a CFakePlatform first and
 * change its locale between calls, so they also prove that separators are looked up on each call
 * rather than cached. Durations are checked in both directions, including the limits of int.
 */
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "values/numbers.h"

#include <climits>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Turns UTF-16 into UTF-8 so that a test case's text can be used as a trace message.
std::string Narrow(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

} // namespace

TEST(Separators, ComeFromTheLocaleWithFallBacks)
{
    platform::CFakePlatform fake;
    EXPECT_EQ(GetDecimalSeparator(), u'.');
    EXPECT_EQ(GetThousandSeparator(), u",");
    fake.locale.SetGerman();
    EXPECT_EQ(GetDecimalSeparator(), u',');
    EXPECT_EQ(GetThousandSeparator(), u".");

    // Resetting means the locale has no answer. Coming from the German values, the expected '.'
    // and "," can only be the built-in fallbacks.
    fake.locale.decimal.reset();
    fake.locale.thousands.reset();
    EXPECT_EQ(GetDecimalSeparator(), u'.');
    EXPECT_EQ(GetThousandSeparator(), u",");

    // A decimal separator must be exactly one character. Both the empty text and ",," fall back to
    // '.'; the first character of ",," is not used.
    fake.locale.decimal = u"";
    EXPECT_EQ(GetDecimalSeparator(), u'.');
    fake.locale.decimal = u",,";
    EXPECT_EQ(GetDecimalSeparator(), u'.');

    // Unlike a missing value, an empty thousands separator is a valid answer and turns grouping
    // off, so no fallback applies. The no-break space comes back as a plain space.
    fake.locale.thousands = u"";
    EXPECT_EQ(GetThousandSeparator(), u"");
    fake.locale.thousands = u"\u00A0";
    EXPECT_EQ(GetThousandSeparator(), u" ");
    fake.locale.thousands = u"'";
    EXPECT_EQ(GetThousandSeparator(), u"'");
}

TEST(FileTexts, BoolAndInt)
{
    EXPECT_EQ(BoolToText(true), u"true");
    EXPECT_EQ(BoolToText(false), u"false");
    // Zero gives an empty text unless the second argument asks for it.
    EXPECT_EQ(IntToText(0, false), u"");
    EXPECT_EQ(IntToText(0, true), u"0");
    EXPECT_EQ(IntToText(-5, false), u"-5");
    EXPECT_EQ(IntToText(INT_MAX, false), u"2147483647");
    // INT_MIN has no positive counterpart in int, so negating it before producing digits would
    // overflow.
    EXPECT_EQ(IntToText(INT_MIN, false), u"-2147483648");
}

TEST(FileTexts, DoubleTrimsTrailingZeros)
{
    struct Case
    {
        double value;
        bool emitZero;
        const char16_t* text;
    };
    // At least one digit stays after the point, so 3.0 does not shrink to "3". Magnitudes up to
    // 1e-8 count as zero and lose their sign, and no exponent appears even for 1e20, which is
    // beyond a 64-bit integer.
    const Case cases[] = {
        {2.5, false, u"2.5"},
        {3.0, false, u"3.0"},
        {100.0, false, u"100.0"},
        {0.1, false, u"0.1"},
        {-2.75, false, u"-2.75"},
        {1234567.125, false, u"1234567.125"},
        {0.000000001, false, u""},
        {0.000000001, true, u"0.0"},
        {0.0, false, u""},
        {0.0, true, u"0.0"},
        {1e-8, false, u""}, // at the threshold still zero
        {1.5e-8, false, u"0.000000015"},
        {-1e-9, false, u""},
        {-1e-9, true, u"0.0"},
        {0.12345678901234, false, u"0.12345678901234"},
        {1e20, false, u"100000000000000000000.0"},
    };
    platform::CFakePlatform fake;
    fake.locale.SetGerman(); // file texts ignore the user's separators
    for (const Case& c : cases) {
        EXPECT_EQ(DoubleToText(c.value, c.emitZero), c.text) << c.value;
    }
}

TEST(FileTexts, DoubleIgnoresTheProcessLocale)
{
    // A window toolkit may switch the C library's numeric locale; the file must still carry '.'.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Locale names differ between systems, so two spellings are tried. A failed setlocale changes
    // nothing, hence the skip needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    const std::u16string text = DoubleToText(2.5, false);
    // The locale is process-wide, so it is put back before the check, and later tests run with the
    // previous one.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, u"2.5");
}

TEST(Rounding, ModesDecimalsAndTolerance)
{
    struct Case
    {
        double value;
        RoundMode mode;
        int decimals;
        double result;
    };
    // Halves go away from zero. Values within a small tolerance of a step count as being on it:
    // 2.2999999999 rounded down to one decimal gives 2.3, not 2.2. The tolerance also matters for
    // 1.005, whose nearest double lies just below the half yet must give 1.01.
    const Case cases[] = {
        {2.25, RoundMode::Nearest, 1, 2.3},
        {-2.25, RoundMode::Nearest, 1, -2.3},
        {2.24, RoundMode::Nearest, 1, 2.2},
        {2.21, RoundMode::Up, 1, 2.3},
        {-2.21, RoundMode::Up, 1, -2.3}, // away from zero
        {2.29, RoundMode::Down, 1, 2.2},
        {-2.29, RoundMode::Down, 1, -2.2}, // towards zero
        {2.2999999999, RoundMode::Down, 1, 2.3},
        {2.2000000001, RoundMode::Up, 1, 2.2},
        {2.5, RoundMode::Nearest, 0, 3.0},
        {-2.5, RoundMode::Nearest, 0, -3.0},
        {2.4, RoundMode::Up, 0, 3.0},
        {2.9, RoundMode::Down, 0, 2.0},
        {1.005, RoundMode::Nearest, 2, 1.01},
        {1234.5678, RoundMode::Nearest, 3, 1234.568},
        {2.25, static_cast<RoundMode>(3), 1, 2.25}, // no rounding
        {-2.27, static_cast<RoundMode>(-1), 1, -2.27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mode " << static_cast<int>(c.mode) << " decimals "
                                        << c.decimals);
        // Results such as 2.3 have no exact binary form, so a few units in the last place are
        // allowed.
        EXPECT_DOUBLE_EQ(RoundValue(c.value, c.mode, c.decimals), c.result);
    }
    // Near-zero values collapse to zero before the mode matters; otherwise rounding 1e-9 up to two
    // decimals would give 0.01.
    for (const int mode : {0, 1, 2, 7}) {
        EXPECT_EQ(RoundValue(1e-9, static_cast<RoundMode>(mode), 2), 0.0);
        EXPECT_EQ(RoundValue(-1e-9, static_cast<RoundMode>(mode), 0), 0.0);
    }
}

TEST(DisplayNumbers, FixedIntGroupsAndSigns)
{
    platform::CFakePlatform fake;
    fake.locale.SetGerman();
    struct Case
    {
        int value;
        unsigned decimals;
        bool minusAfter;
        const char16_t* text;
    };
    // The integer carries implied decimals: 1234567 with 2 decimals is 12345.67. Short values are
    // padded with zeros, so 5 becomes "0,05". Grouping covers only the integer part, as
    // "214.748,3647" shows, and zero gets no minus in either position.
    const Case cases[] = {
        {1234567, 2, false, u"12.345,67"},
        {-1234567, 2, false, u"-12.345,67"},
        {-1234567, 2, true, u"12.345,67-"},
        {-5, 0, false, u"-5"},
        {-5, 0, true, u"5-"},
        {1000, 0, false, u"1.000"},
        {999, 0, false, u"999"},
        {99999, 2, false, u"999,99"},
        {100000, 2, false, u"1.000,00"},
        {5, 2, false, u"0,05"},
        {-5, 3, false, u"-0,005"},
        {0, 2, false, u"0,00"},
        {0, 0, true, u"0"},
        {123456789, 0, false, u"123.456.789"},
        {INT_MIN, 0, false, u"-2.147.483.648"},
        {INT_MAX, 4, false, u"214.748,3647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixedInt(c.value, c.decimals, c.minusAfter), c.text) << c.value << " decimals " << c.decimals;
    }

    fake.locale.thousands = u"";
    EXPECT_EQ(FormatFixedInt(1000, 0, false), u"1000");
    EXPECT_EQ(FormatFixedInt(1234567, 2, false), u"12345,67");
    fake.locale.thousands = u"\u00A0";
    EXPECT_EQ(FormatFixedInt(1234567, 2, false), u"12 345,67");
    fake.locale.decimal.reset();
    fake.locale.thousands.reset();
    EXPECT_EQ(FormatFixedInt(1234567, 2, false), u"12,345.67");
}

TEST(DisplayNumbers, FixedDoubleRoundsGroupsAndSigns)
{
    platform::CFakePlatform fake;
    fake.locale.SetGerman();
    struct Case
    {
        double value;
        RoundMode mode;
        int decimals;
        bool minusAfter;
        const char16_t* text;
    };
    // Grouping follows rounding, so 999.96 carries to 1000.0 and gains a separator. The sign
    // depends on the digits shown: -0.004 loses it at two decimals but keeps it at three. Mode 9
    // skips the rounding step, yet the text is still cut to the requested decimals by rounding,
    // giving "1.234,57".
    const Case cases[] = {
        {12345.678, RoundMode::Nearest, 2, false, u"12.345,68"},
        {-12345.678, RoundMode::Nearest, 2, true, u"12.345,68-"},
        {-1234.5, RoundMode::Nearest, 0, false, u"-1.235"},
        {1234.01, RoundMode::Up, 1, false, u"1.234,1"},
        {2.2999999999, RoundMode::Down, 1, false, u"2,3"},
        {999.96, RoundMode::Nearest, 1, false, u"1.000,0"},
        {1e6, RoundMode::Down, 0, false, u"1.000.000"},
        {0.0, RoundMode::Nearest, 2, false, u"0,00"},
        {-0.004, RoundMode::Nearest, 2, false, u"0,00"},        // rounds to zero: no sign
        {-0.004, static_cast<RoundMode>(9), 2, false, u"0,00"}, // shown as zero: no sign
        {-0.004, static_cast<RoundMode>(9), 3, false, u"-0,004"},
        {1234.5678, static_cast<RoundMode>(9), 2, false, u"1.234,57"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixedDouble(c.value, c.mode, c.decimals, c.minusAfter), c.text)
            << c.value << " mode " << static_cast<int>(c.mode) << " decimals " << c.decimals;
    }
    fake.locale.decimal.reset();
    fake.locale.thousands.reset();
    EXPECT_EQ(FormatFixedDouble(1234567.891, RoundMode::Nearest, 2, false), u"1,234,567.89");
    EXPECT_EQ(FormatFixedDouble(1234567.891, RoundMode::Nearest, 0, false), u"1,234,568");
}

TEST(Durations, Format)
{
    EXPECT_EQ(FormatDuration(0, false), u"");
    EXPECT_EQ(FormatDuration(0, true), u"0:00:00");
    EXPECT_EQ(FormatDuration(95, false), u"0:01:35");
    // 3725 is 1 * 3600 + 2 * 60 + 5. Minutes and seconds take two digits, while hours are neither
    // padded nor capped at 24 or 99.
    EXPECT_EQ(FormatDuration(3725, false), u"1:02:05");
    EXPECT_EQ(FormatDuration(3600, false), u"1:00:00");
    EXPECT_EQ(FormatDuration(363599, false), u"100:59:59");
    EXPECT_EQ(FormatDuration(INT_MAX, false), u"596523:14:07");
}

TEST(Durations, Parse)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        int seconds;
    };
    // Fields count from the right, seconds first, with at most three; an empty field is 0, so
    // "2::" is 7200. Minutes and seconds stop at 59 even when they lead, which rejects "60" and
    // "60:00". Leading zeros are harmless because the value is limited, not the length.
    const Case cases[] = {
        {u"", true, 0},
        {u"0", true, 0},
        {u"59", true, 59},
        {u"1:05", true, 65},
        {u"1:00:00", true, 3600},
        {u"100:59:59", true, 363599},
        {u"0:01:35", true, 95},
        {u":", true, 0},
        {u"::", true, 0},
        {u"1:", true, 60},
        {u":5", true, 5},
        {u"2::", true, 7200},
        {u"000000000000000000000059", true, 59},
        {u"596523:14:07", true, INT_MAX},
        {u"60", false, 0},
        {u"1:60", false, 0},
        {u"60:00", false, 0},
        {u"1:60:00", false, 0},
        {u"1:00:60", false, 0},
        {u"1:2:3:4", false, 0},
        {u":::", false, 0},
        {u" 1", false, 0},
        {u"1 ", false, 0},
        {u"1: 05", false, 0},
        {u"-1", false, 0},
        {u"+1", false, 0},
        {u"1.5", false, 0},
        {u"\u0661", false, 0},           // a digit of another script
        {u"596523:14:08", false, 0},     // one second more than an int holds
        {u"4294967296:00:00", false, 0}, // would wrap to 0
        {u"99999999999999999999", false, 0},
        {u"99999999999999999999:00", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // No valid duration is negative, so finding -42 afterwards proves that a failed parse
        // leaves the output untouched.
        int out = -42;
        EXPECT_EQ(ParseDuration(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.seconds : -42);
    }
}

TEST(Durations, FormattedTextsParseBack)
{
    // Zero is left out because it formats as an empty text. The step of 997 shares no factor with
    // 60, which varies the seconds, and the range passes 360000 to reach three-digit hours.
    for (int seconds = 1; seconds < 400000; seconds += 997) {
        int out = 0;
        ASSERT_TRUE(ParseDuration(FormatDuration(seconds, false), out)) << seconds;
        ASSERT_EQ(out, seconds);
    }
}

TEST(FindFirstNotOf, ReturnsIndexOrMinusOne)
{
    // The index counts from the start of the text, not from the start position: searching "12a4b"
    // from 3 gives 4. A negative start acts as 0, one past the end finds nothing, and an empty set
    // matches the character at the start position.
    EXPECT_EQ(FindFirstNotOf(u"12a4", u"0123456789", 0), 2);
    EXPECT_EQ(FindFirstNotOf(u"12a4b", u"0123456789", 3), 4);
    EXPECT_EQ(FindFirstNotOf(u"1234", u"0123456789", 0), -1);
    EXPECT_EQ(FindFirstNotOf(u"", u"0123456789", 0), -1);
    EXPECT_EQ(FindFirstNotOf(u"a1", u"0123456789", 5), -1);
    EXPECT_EQ(FindFirstNotOf(u"a1", u"0123456789", -3), 0);
    EXPECT_EQ(FindFirstNotOf(u"abc", u"", 1), 1);
}
