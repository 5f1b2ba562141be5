/*
 * Drives the number, duration and time pads with mouse clicks on a device screen over fake
 * platform services, and checks their display text, enabled keys, returned values, layout and
 * colours. Run queues the taps as a modal step, opens the pad, and ends it from inside that step.
 * Expectations within the taps see the open pad; those after Run see the values the pad still
 * holds once closed. A locale has to be set before the pad under test is built, as the tests here
 * do.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "widgets/dlgdurationpad.h"
#include "widgets/dlgnumberpad.h"
#include "widgets/dlgtimepad.h"
#include "widgets/vxbutton.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace
{

// The test framework builds a new fixture for each test, so a locale changed in one test doesn't
// carry over to the next.
class Keypads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen.SetZoom(1);
        screen.show();
    }

    // Opens the pad, lets taps work on it like a user, then ends it with the title line's Done
    // button (or with cancel) and returns what the pad returned.
    int Run(CDlgKeypad& pad, const std::function<void()>& taps, int end = IDOK)
    {
        // Queued first because RunModal blocks until the pad ends; the step runs while the pad is
        // open and closes it as its last act.
        QueueModalStep([&](QWidget&) {
            taps();
            if (end == IDOK) {
                QTest::mouseClick(screen.GetDoneButton(), Qt::LeftButton);
            } else if (end == IDCANCEL) {
                // Escape is sent to a key of the pad rather than to the screen, so the cancel has
                // to work from where a user's focus would be.
                QTest::keyClick(pad.findChild<CVxButton*>(), Qt::Key_Escape);
            } else if (QToolButton* button = screen.GetCommandBar()->FindButton(end)) {
                // Any other end value is taken as a command id and clicked on the command bar,
                // which must hold a button for it.
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        return pad.RunModal();
    }

    // Clicks a key whether it is enabled or not. A click on a disabled key leaves the pad as it
    // is, and several tests rely on that to show that input is refused.
    static void Tap(CDlgKeypad& pad, int id)
    {
        CVxButton* key = pad.GetKey(id);
        // The assertion leaves only Tap, not the calling test, so a missing id is reported and the
        // remaining taps still run.
        ASSERT_NE(key, nullptr) << id;
        QTest::mouseClick(key, Qt::LeftButton);
    }

    // The id must belong to a key of this pad, since the pointer is used without a check.
    static bool Enabled(const CDlgKeypad& pad, int id) { return pad.GetKey(id)->isEnabled(); }

    // Keys of the number pad by their marks: digits, '.' the separator, '-' the sign, '<' back,
    // 'C', '+' and '='.
    static void Type(CDlgNumberPad& pad, std::string_view keys)
    {
        for (char c : keys) {
            switch (c) {
            case '.':
                Tap(pad, CDlgNumberPad::SeparatorId);
                break;
            case '-':
                Tap(pad, CDlgNumberPad::SignId);
                break;
            case '<':
                Tap(pad, CDlgNumberPad::BackId);
                break;
            case 'C':
                Tap(pad, CDlgNumberPad::ClearId);
                break;
            case '+':
                Tap(pad, CDlgNumberPad::AddId);
                break;
            case '=':
                Tap(pad, CDlgNumberPad::EqualsId);
                break;
            default:
                // Everything that isn't a mark lands here, so the string may hold only digits
                // besides the marks: '7' - '0' is 7 and gives FirstDigitId + 7.
                Tap(pad, CDlgNumberPad::FirstDigitId + (c - '0'));
                break;
            }
        }
    }

    // Both ends of the range count, and one disabled key is enough for false.
    static bool DigitsEnabled(const CDlgNumberPad& pad, int from, int to)
    {
        for (int digit = from; digit <= to; ++digit) {
            if (!Enabled(pad, CDlgNumberPad::FirstDigitId + digit)) {
                return false;
            }
        }
        return true;
    }
    // Not the opposite of DigitsEnabled: with 0 to 7 on and 8 and 9 off, both return false for the
    // range 0 to 9. That is why a mixed state is checked with two calls.
    static bool DigitsDisabled(const CDlgNumberPad& pad, int from, int to)
    {
        for (int digit = from; digit <= to; ++digit) {
            if (Enabled(pad, CDlgNumberPad::FirstDigitId + digit)) {
                return false;
            }
        }
        return true;
    }

    // Declared before the screen, so the fake services are there when the screen is built and
    // outlive it when the fixture is destroyed.
    CFakePlatform fake;
    CDeviceScreen screen;
};

// ---- number pad ----

TEST_F(Keypads, NumberPadStartsFreshAndTakesNoMoreDecimalsThanAllowed)
{
    CDlgNumberPad pad(nullptr, u"Custom Fallrate", 0, 2, false);
    EXPECT_EQ(Run(pad,
                  [&] {
                      // An untouched pad shows zero with all its decimals; the first typed digit
                      // replaces this text instead of joining it.
                      EXPECT_EQ(pad.GetDisplayText(), u"0.00");
                      EXPECT_EQ(screen.GetTitleLabel()->text(), QStringLiteral("Custom Fallrate"));
                      EXPECT_TRUE(screen.GetDoneButton()->isVisibleTo(screen.GetSurface()));
                      Type(pad, "1.5");
                      EXPECT_EQ(pad.GetDisplayText(), u"1.5");
                      // The scaled value counts in units of the last allowed decimal, typed or
                      // not: with two decimals 1.5 is 150, and 1.55 is 155.
                      EXPECT_EQ(pad.GetScaledValue(), 150);
                      EXPECT_FALSE(Enabled(pad, CDlgNumberPad::SeparatorId)); // no second separator
                      Type(pad, "5");
                      EXPECT_TRUE(DigitsDisabled(pad, 0, 9)); // after the second decimal
                      // The key is off by now, so the 7 is lost and the text stays 1.55.
                      Type(pad, "7");
                      EXPECT_EQ(pad.GetDisplayText(), u"1.55");
                      EXPECT_FALSE(Enabled(pad, CDlgNumberPad::SignId)); // no sign for this field
                  }),
              IDOK);
    EXPECT_EQ(pad.GetScaledValue(), 155);
}

TEST_F(Keypads, NumberPadAddsAndRepeatsTheLastAddition)
{
    // Values below are scaled by 100, because the pad allows two decimals.
    CDlgNumberPad pad(nullptr, u"", 0, 2, false);
    Run(pad, [&] {
        EXPECT_EQ(screen.GetTitleLabel()->text(), QStringLiteral("Zahl")); // no title: the template's caption
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::AddId));
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::EqualsId));
        Type(pad, "12");
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::EqualsId)); // nothing to add to yet
        // The plus key moves 12.00 into the sum as 1200 and starts a new number at zero.
        Type(pad, "+");
        EXPECT_EQ(pad.GetDisplayText(), u"0.00");
        EXPECT_EQ(pad.GetSum(), 1200);
        // 1200 + 3000 = 4200. The result is shown with both decimals, unlike a number being typed.
        Type(pad, "30=");
        EXPECT_EQ(pad.GetDisplayText(), u"42.00");
        // A second press adds the same 30 again: 4200 + 3000 = 7200.
        Type(pad, "=");
        EXPECT_EQ(pad.GetDisplayText(), u"72.00");
        EXPECT_EQ(pad.GetScaledValue(), 7200);
        // Any other key forgets the addend; a sum with decimals keeps its scale.
        Type(pad, "+1.25=");
        // 7200 from the last result plus 125 gives 7325.
        EXPECT_EQ(pad.GetDisplayText(), u"73.25");
        // Clear drops the pending sum along with the number, so equals has nothing left to add to.
        Type(pad, "C");
        EXPECT_EQ(pad.GetDisplayText(), u"0.00");
        EXPECT_EQ(pad.GetSum(), 0);
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::EqualsId));
        Type(pad, "4");
        EXPECT_EQ(pad.GetDisplayText(), u"4");
    });
    // The 4 typed without decimals still counts as 4.00.
    EXPECT_EQ(pad.GetScaledValue(), 400);
}

TEST_F(Keypads, NumberPadOpenedOnAValueTakesDigitsOnlyAfterBackClearOrAdd)
{
    // Each unlocking key gets a pad of its own, since one press would leave the digits open for
    // the next round.
    for (char unlock : std::string("<C+")) {
        CDlgNumberPad pad(nullptr, u"", 1234, 2, false);
        Run(pad, [&] {
            EXPECT_EQ(pad.GetDisplayText(), u"12.34");
            EXPECT_TRUE(DigitsDisabled(pad, 0, 9));
            // The digits are off while the opening value stands, so this tap must not alter it.
            Type(pad, "9");
            EXPECT_EQ(pad.GetDisplayText(), u"12.34");
            Type(pad, std::string(1, unlock));
            EXPECT_TRUE(DigitsEnabled(pad, 0, 9)) << unlock;
        });
    }
}

TEST_F(Keypads, NumberPadBackRemovesDigitsThenTheSeparator)
{
    CDlgNumberPad pad(nullptr, u"", 0, 2, false);
    Run(pad, [&] {
        // A separator with no decimals after it is kept in the text and needs a back step of its
        // own.
        Type(pad, "1.");
        EXPECT_EQ(pad.GetDisplayText(), u"1.");
        Type(pad, "<");
        EXPECT_EQ(pad.GetDisplayText(), u"1"); // the separator goes, the digit stays
        EXPECT_TRUE(Enabled(pad, CDlgNumberPad::SeparatorId));
        // Typing goes on after the 1, giving 12.05, and back takes the 5 while the zero decimal
        // stays visible.
        Type(pad, "2.05<");
        EXPECT_EQ(pad.GetDisplayText(), u"12.0");
        // The three steps go from 12.0 to "12.", then to 12, then to 1.
        Type(pad, "<<<");
        EXPECT_EQ(pad.GetDisplayText(), u"1");
    });
    // The lone 1 that is left is 1.00, or 100 when scaled.
    EXPECT_EQ(pad.GetScaledValue(), 100);
}

// One locale and what the pad makes of it. The value is scaled by 10, as the pads are opened with
// one decimal; std::nullopt stands for a locale that gives no separator.
struct SeparatorCase
{
    const char* name;
    std::optional<std::u16string> decimal;
    std::optional<std::u16string> thousands;
    int value;
    std::u16string shown;
    std::u16string separatorKey;
};

TEST_F(Keypads, NumberPadShowsTheLocaleSeparators)
{
    // With no separators given the pad falls back to "." for decimals and "," for thousands, and a
    // decimal separator of two characters is also replaced by ".". In the negative row -1234567 is
    // -123456.7, and the grouping doesn't count the minus sign.
    const SeparatorCase cases[] = {
        {"german", u",", u".", 12345, u"1.234,5", u","},
        {"english", u".", u",", 12345670, u"1,234,567.0", u"."},
        {"no-break space", u",", u"\u00A0", 12345, u"1 234,5", u","},
        {"none given", std::nullopt, std::nullopt, 12345, u"1,234.5", u"."},
        {"two-character decimal", u"::", u"", 12345, u"1234.5", u"."},
        {"negative", u",", u".", -1234567, u"-123.456,7", u","},
    };
    for (const SeparatorCase& c : cases) {
        fake.locale.decimal = c.decimal;
        fake.locale.thousands = c.thousands;
        CDlgNumberPad pad(nullptr, u"", c.value, 1, true);
        Run(pad, [&] {
            EXPECT_EQ(pad.GetDisplayText(), c.shown) << c.name;
            EXPECT_EQ(pad.GetKey(CDlgNumberPad::SeparatorId)->text().toStdU16String(), c.separatorKey) << c.name;
        });
        // Opening and closing without a tap must return the same value, whatever the separators.
        EXPECT_EQ(pad.GetScaledValue(), c.value) << c.name;
    }
}

TEST_F(Keypads, NumberPadGroupsTypedDigitsWithGermanSeparators)
{
    fake.locale.SetGerman();
    CDlgNumberPad pad(nullptr, u"", 0, 1, false);
    Run(pad, [&] {
        EXPECT_EQ(pad.GetDisplayText(), u"0,0");
        // The '.' here only picks the separator key, whatever that key shows, so the same string
        // works in every locale and the display gets a comma.
        Type(pad, "1234.5");
        EXPECT_EQ(pad.GetDisplayText(), u"1.234,5");
    });
    EXPECT_EQ(pad.GetScaledValue(), 12345);
}

TEST_F(Keypads, NumberPadSignTurnsTheNumberAndLaterDigitsJoinOnItsSide)
{
    CDlgNumberPad pad(nullptr, u"", 0, 1, true);
    Run(pad, [&] {
        // 5 becomes -5, and the 3 then joins away from zero to give -53 rather than -47.
        Type(pad, "5-3");
        EXPECT_EQ(pad.GetDisplayText(), u"-53");
        Type(pad, ".2");
        EXPECT_EQ(pad.GetDisplayText(), u"-53.2");
    });
    // -53.2 with one decimal is -532.
    EXPECT_EQ(pad.GetScaledValue(), -532);
}

TEST_F(Keypads, NumberPadKeepsTheScaledValueInside32Bits)
{
    CDlgNumberPad pad(nullptr, u"", 0, 2, false);
    Run(pad, [&] {
        // The limit is 2^31 - 1 = 2147483647, which is 21,474,836.47 with two decimals. It applies
        // to the scaled value, so eight integer digits already come to 2147483600.
        Type(pad, "21474836");
        EXPECT_EQ(pad.GetScaledValue(), 2147483600);
        EXPECT_TRUE(DigitsDisabled(pad, 0, 9)); // one more integer digit would not fit
        // Refused, since nine integer digits would need a scaled value above 21 billion.
        Type(pad, "4");
        EXPECT_EQ(pad.GetDisplayText(), u"21,474,836");
        Type(pad, ".4");
        // With .4 typed the scaled value is 2147483640, which leaves room for a last digit of 7 at
        // most.
        EXPECT_TRUE(DigitsEnabled(pad, 0, 7));
        EXPECT_TRUE(DigitsDisabled(pad, 8, 9)); // 21,474,836.48 is past 2^31 - 1
        // The 9 falls on a disabled key and only the 7 is taken.
        Type(pad, "97");
        EXPECT_EQ(pad.GetDisplayText(), u"21,474,836.47");
        // A sum past the range is not offered.
        Type(pad, "+1");
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::EqualsId));
        EXPECT_FALSE(Enabled(pad, CDlgNumberPad::AddId));
        // 2147483647 + 100 would pass the limit, so equals is off and the tap leaves the typed 1
        // in place.
        Type(pad, "=");
        EXPECT_EQ(pad.GetDisplayText(), u"1");
    });
    EXPECT_EQ(pad.GetScaledValue(), 100);
}

TEST_F(Keypads, EveryWayBesidesDoneIsCancel)
{
    // IDCANCEL makes Run press Escape, while the command id makes it click the command bar; both
    // must come back as IDCANCEL. The cast gives the list a single element type.
    for (int end : {IDCANCEL, static_cast<int>(resources::commands::DialogCancel)}) {
        CDlgNumberPad pad(nullptr, u"", 0, 1, false);
        EXPECT_EQ(Run(
                      pad, [&] { Type(pad, "7"); }, end),
                  IDCANCEL)
            << end;
    }
    // The command bar's OK is the same as the Done button.
    CDlgTimePad pad(nullptr, u"", 8, 0);
    // The button has a command id of its own, yet RunModal must return IDOK so that callers need
    // only one test.
    EXPECT_EQ(Run(
                  pad, [] {}, static_cast<int>(resources::commands::DialogOk)),
              IDOK);
}

// ---- duration pad ----

TEST_F(Keypads, DurationPadShowsAsManyHourDigitsAsTheLimit)
{
    // The limit sets the least number of hour digits: 999 gives three, 9999 four. It is no
    // maximum, as the last row shows: 1000 hours under a limit of 999 keep all four digits.
    const struct
    {
        int maxHours;
        int hours;
        std::u16string shown;
    } cases[] = {{999, 5, u"005:30:00"},
                 {99, 5, u"05:30:00"},
                 {23, 12, u"12:30:00"},
                 {9999, 5, u"0005:30:00"},
                 {999, 1000, u"1000:30:00"}};
    for (const auto& c : cases) {
        CDlgDurationPad pad(nullptr, u"", c.hours, 30, 0, c.maxHours);
        Run(pad, [&] { EXPECT_EQ(pad.GetDisplayText(), c.shown) << c.maxHours; });
    }
}

TEST_F(Keypads, DurationPadStepsStopAtTheLimitAndAtZero)
{
    CDlgDurationPad top(nullptr, u"", 999, 59, 59, 999);
    Run(top, [&] {
        // Every step up, for hours, minutes and seconds, is off at the limit, and the next loop
        // finds every step down on. The step ids of one direction aren't one unbroken run, so they
        // are listed.
        for (int id : {1094, 1095, 1096, 1097, 1098, 1099, 1110, 1111, 1112, 1113, 1106, 1107}) {
            EXPECT_FALSE(Enabled(top, id)) << id;
        }
        for (int id : {1100, 1101, 1102, 1103, 1104, 1105, 1114, 1115, 1116, 1117, 1108, 1109}) {
            EXPECT_TRUE(Enabled(top, id)) << id;
        }
    });
    CDlgDurationPad bottom(nullptr, u"", 0, 0, 0, 999);
    Run(bottom, [&] {
        // The same ids that were on at the limit must all be off at zero, because no step may go
        // below it.
        for (int id : {1100, 1101, 1102, 1103, 1104, 1105, 1114, 1115, 1116, 1117, 1108, 1109}) {
            EXPECT_FALSE(Enabled(bottom, id)) << id;
        }
        for (int id = 1081; id <= 1093; ++id) {
            // 1081 to 1091 are the hours 1 to 11 and 1093 is the hour 0; 1092 is left out because
            // it isn't one of these hour keys.
            if (id != 1092) {
                EXPECT_TRUE(Enabled(bottom, id)) << id; // hours 0 to 11 always
            }
        }
        // Steps open up as the value moves off zero.
        Tap(bottom, CDlgDurationPad::SecondUpIds[1]);
        EXPECT_EQ(bottom.GetDisplayText(), u"000:00:05");
        // At 5 seconds a step of -5 just reaches zero, while -10 seconds or a whole minute would
        // pass it.
        EXPECT_TRUE(Enabled(bottom, CDlgDurationPad::SecondDownIds[1]));
        EXPECT_FALSE(Enabled(bottom, CDlgDurationPad::SecondDownIds[2]));
        EXPECT_FALSE(Enabled(bottom, CDlgDurationPad::MinuteDownIds[0]));
    });
}

TEST_F(Keypads, DurationPadCarriesSecondsIntoMinutesAndHours)
{
    CDlgDurationPad pad(nullptr, u"Freefall Time", 1, 59, 58, 999);
    EXPECT_EQ(Run(pad,
                  [&] {
                      // 58 + 5 = 63 seconds leaves 3 and carries a minute; 59 + 1 minutes leaves 0
                      // and carries an hour.
                      Tap(pad, CDlgDurationPad::SecondUpIds[1]); // +5 s
                      EXPECT_EQ(pad.GetDisplayText(), u"002:00:03");
                      // The borrow runs the other way through both fields: 2:00:03 less 10 seconds
                      // is 1:59:53.
                      Tap(pad, CDlgDurationPad::SecondDownIds[2]); // -10 s
                      EXPECT_EQ(pad.GetDisplayText(), u"001:59:53");
                      Tap(pad, CDlgDurationPad::MinuteUpIds[2]); // +10 min
                      EXPECT_EQ(pad.GetDisplayText(), u"002:09:53");
                      // Two steps of -10 cross the hour, from 2:09:53 to 1:49:53.
                      Tap(pad, CDlgDurationPad::MinuteDownIds[2]);
                      Tap(pad, CDlgDurationPad::MinuteDownIds[2]);
                      EXPECT_EQ(pad.GetDisplayText(), u"001:49:53");
                      // 1 + 500 - 10 = 491 hours; hour steps leave minutes and seconds alone.
                      Tap(pad, CDlgDurationPad::FirstHourUpId + 5);   // +500 h
                      Tap(pad, CDlgDurationPad::FirstHourDownId + 2); // -10 h
                      EXPECT_EQ(pad.GetDisplayText(), u"491:49:53");
                      // An hour key sets the hours outright, so 491 becomes 11 and the 49:53
                      // stays.
                      Tap(pad, CDlgDurationPad::FirstHourId + 10); // "11"
                  }),
              IDOK);
    EXPECT_EQ(pad.GetHours(), 11);
    EXPECT_EQ(pad.GetMinutes(), 49);
    EXPECT_EQ(pad.GetSeconds(), 53);
}

TEST_F(Keypads, DurationPadCarryStopsAtTheLimitHour)
{
    CDlgDurationPad pad(nullptr, u"", 999, 59, 50, 999);
    Run(pad, [&] {
        EXPECT_TRUE(Enabled(pad, CDlgDurationPad::SecondUpIds[1]));
        EXPECT_FALSE(Enabled(pad, CDlgDurationPad::SecondUpIds[2])); // would pass 999:59:59
        // One step of 5 and four of 1 go from second 50 to 59, the last value the limit allows.
        Tap(pad, CDlgDurationPad::SecondUpIds[1]);
        Tap(pad, CDlgDurationPad::SecondUpIds[0]);
        Tap(pad, CDlgDurationPad::SecondUpIds[0]);
        Tap(pad, CDlgDurationPad::SecondUpIds[0]);
        Tap(pad, CDlgDurationPad::SecondUpIds[0]);
        EXPECT_EQ(pad.GetDisplayText(), u"999:59:59");
        EXPECT_FALSE(Enabled(pad, CDlgDurationPad::SecondUpIds[0]));
    });
}

TEST_F(Keypads, DurationPadReturnsHoursPastTheLimitForTheFieldToRefuse)
{
    // 1000 hours typed into a field with a limit of 999: the pad shows and returns them; only
    // stepping down is offered.
    CDlgDurationPad pad(nullptr, u"", 1000, 0, 0, 999);
    EXPECT_EQ(Run(pad,
                  [&] {
                      EXPECT_FALSE(Enabled(pad, CDlgDurationPad::FirstHourUpId));
                      EXPECT_TRUE(Enabled(pad, CDlgDurationPad::FirstHourDownId + 5));
                  }),
              IDOK);
    EXPECT_EQ(pad.GetHours(), 1000);
}

// ---- time pad ----

TEST_F(Keypads, TimePadWrapsAroundMidnight)
{
    // Steps count through the whole day and wrap: 23:50 + 15 is minute 1445, less 1440 is 5, so
    // 00:05; 0:10 - 15 is -5, plus 1440 is 1435, so 23:55. Hour keys replace only the hour, with
    // "24" meaning hour 0, and quarter keys replace only the minutes.
    const struct
    {
        int hours, minutes, key;
        std::u16string shown;
    } cases[] = {
        {23, 50, CDlgTimePad::FirstUpId + 3, u"00:05"},   // +15
        {0, 10, CDlgTimePad::FirstDownId + 3, u"23:55"},  // -15
        {13, 59, CDlgTimePad::FirstUpId, u"14:00"},       // +1
        {14, 0, CDlgTimePad::FirstDownId, u"13:59"},      // -1
        {9, 30, CDlgTimePad::FirstHourId + 23, u"00:30"}, // "24"
        {9, 30, CDlgTimePad::FirstHourId, u"01:30"},      // "1"
        {9, 30, CDlgTimePad::FirstHourId + 22, u"23:30"}, // "23"
        {9, 7, CDlgTimePad::FirstQuarterId + 3, u"09:45"}, {9, 7, CDlgTimePad::FirstQuarterId, u"09:00"},
    };
    for (const auto& c : cases) {
        CDlgTimePad pad(nullptr, u"Time", c.hours, c.minutes);
        Run(pad, [&] { Tap(pad, c.key); });
        // Read after the pad has closed, so the display text must outlast the modal loop.
        EXPECT_EQ(pad.GetDisplayText(), c.shown) << c.key;
    }
    CDlgTimePad pad(nullptr, u"", 0, 0);
    EXPECT_EQ(Run(pad,
                  [&] {
                      EXPECT_EQ(pad.GetDisplayText(), u"00:00");
                      EXPECT_EQ(screen.GetTitleLabel()->text(), QStringLiteral("Zeit"));
                      Tap(pad, CDlgTimePad::FirstHourId + 16); // "17"
                      Tap(pad, CDlgTimePad::FirstQuarterId + 2);
                      // Hour 17 and the half hour give 17:30, and this step of 5 minutes makes it
                      // 17:35.
                      Tap(pad, CDlgTimePad::FirstUpId + 1);
                  }),
              IDOK);
    EXPECT_EQ(pad.GetHours(), 17);
    EXPECT_EQ(pad.GetMinutes(), 35);
}

// ---- look and layout ----

void ExpectGrid(const CDlgKeypad& pad, int firstKey, int displayId, int columns, const QSize& client)
{
    const QRect first = pad.GetKey(firstKey)->geometry();
    int rightmost = 0;
    int bottom = 0;
    for (QWidget* child : pad.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* key = qobject_cast<CVxButton*>(child);
        // The display and the text labels are direct children too, but they don't have the size of
        // a key.
        if (key == nullptr) {
            continue;
        }
        const QRect r = key->geometry();
        EXPECT_EQ(r.size(), first.size()) << key->text().toStdString();
        // Columns and rows are the key size plus 2 pixels apart.
        EXPECT_EQ((r.left() - first.left()) % (first.width() + CDlgKeypad::KeyGap), 0) << key->text().toStdString();
        // The outer edges are gathered over all keys, so the order in which the children come
        // doesn't matter.
        rightmost = std::max(rightmost, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    // There is one gap fewer than columns. Four keys 10 wide with gaps of 2 make 46, and as
    // QRect::right() is the last pixel inside, the right edge is 45 past the left one.
    const int gridWidth = columns * first.width() + (columns - 1) * CDlgKeypad::KeyGap;
    EXPECT_EQ(rightmost, first.left() + gridWidth - 1);
    const QRect display = pad.GetDlgItem(displayId)->geometry();
    EXPECT_EQ(display.left(), first.left());
    EXPECT_EQ(display.width(), gridWidth);
    EXPECT_LT(display.bottom(), first.top());
    // The pad encloses the grid and stays on the screen's client area.
    EXPECT_TRUE(pad.GetPadRect().contains(QRect(display.topLeft(), QPoint(rightmost, bottom))));
    EXPECT_LE(pad.GetPadRect().width(), client.width());
    EXPECT_LE(pad.GetPadRect().height(), client.height());
}

TEST_F(Keypads, KeysTakeTheFirstKeysSizeTwoPixelsApart)
{
    const QSize client = screen.GetClientRect().size();
    CDlgNumberPad number(nullptr, u"", 0, 1, false);
    Run(number, [&] {
        // The 7 is the top left key of the number pad, as on a calculator, so the grid is measured
        // from it and not from the 0.
        ExpectGrid(number, CDlgNumberPad::FirstDigitId + 7, CDlgNumberPad::DisplayId, 4, client);
        EXPECT_GE(number.GetKey(CDlgNumberPad::FirstDigitId)->height(), 30); // finger-sized in portrait
    });
    CDlgTimePad time(nullptr, u"", 0, 0);
    Run(time, [&] { ExpectGrid(time, CDlgTimePad::FirstHourId, CDlgTimePad::DisplayId, 6, client); });
    CDlgDurationPad duration(nullptr, u"", 0, 0, 0, 999);
    Run(duration, [&] {
        ExpectGrid(duration, CDlgDurationPad::HourZeroId, CDlgDurationPad::DisplayId, 6, client);
        // The texts' row sits between the hour steps and the minute steps, 4 pixels lower than a
        // row of keys, each text over its three columns.
        const QRect hourStep = duration.GetKey(CDlgDurationPad::FirstHourDownId)->geometry();
        const QRect minuteStep = duration.GetKey(CDlgDurationPad::MinuteUpIds[0])->geometry();
        const QRect secondStep = duration.GetKey(CDlgDurationPad::SecondUpIds[2])->geometry();
        const QRect minutes = duration.GetDlgItem(CDlgDurationPad::MinutesLabelId)->geometry();
        const QRect seconds = duration.GetDlgItem(CDlgDurationPad::SecondsLabelId)->geometry();
        EXPECT_EQ(minutes.height(), hourStep.height() - 4);
        // bottom() is the last pixel row of the key, so 1 more is the first free row, and the gap
        // comes after that.
        EXPECT_EQ(minutes.top(), hourStep.bottom() + 1 + CDlgKeypad::KeyGap);
        EXPECT_EQ(minuteStep.top(), minutes.bottom() + 1 + CDlgKeypad::KeyGap);
        EXPECT_EQ(minutes.left(), minuteStep.left());
        // The seconds text ends with the last second step and is as wide as the minutes text, so
        // the two halves of the row match.
        EXPECT_EQ(seconds.right(), secondStep.right());
        EXPECT_EQ(minutes.width(), seconds.width());
        EXPECT_EQ(static_cast<QLabel*>(duration.GetDlgItem(CDlgDurationPad::MinutesLabelId))->text(),
                  QStringLiteral("Minutes"));
    });
}

TEST_F(Keypads, TurnedScreenKeepsEveryKeyOnIt)
{
    CDlgDurationPad pad(nullptr, u"", 0, 0, 0, 999);
    Run(pad, [&] {
        // Turned while the pad is open, so the pad has to lay itself out again by itself before
        // the next line measures it.
        screen.SetLandscape(true);
        // The client size is read after the turn, as the portrait size would be the wrong bound
        // here.
        ExpectGrid(pad, CDlgDurationPad::HourZeroId, CDlgDurationPad::DisplayId, 6, screen.GetClientRect().size());
        screen.SetLandscape(false);
        // Turning back must restore the portrait key height and not keep the one used in
        // landscape.
        EXPECT_EQ(pad.GetKey(CDlgDurationPad::HourZeroId)->height(), 30);
    });
}

TEST_F(Keypads, KeyFacesAndTheBoldDisplay)
{
    CDlgNumberPad number(nullptr, u"", 0, 1, false);
    Run(number, [&] {
        const QColor light(188, 204, 239), greyBlue(153, 170, 204), pale(240, 234, 134);
        // Ids are written as numbers here, which ties each colour to a fixed id even if a named
        // constant is changed.
        for (int id = 1061; id <= 1072; ++id) {
            EXPECT_EQ(number.GetKey(id)->GetFaceColor(), light) << id;
        }
        EXPECT_EQ(number.GetKey(1073)->GetFaceColor(), pale);
        EXPECT_EQ(number.GetKey(1074)->GetFaceColor(), pale);
        EXPECT_EQ(number.GetKey(1075)->GetFaceColor(), greyBlue);
        EXPECT_EQ(number.GetKey(1076)->GetFaceColor(), greyBlue);
        EXPECT_EQ(number.GetKey(1073)->text(), QStringLiteral("<--"));
        const QFont font = number.GetDlgItem(CDlgNumberPad::DisplayId)->font();
        // The display must use the very font the pad hands out, so the two can't drift apart.
        EXPECT_EQ(font, number.GetDisplayFont());
        EXPECT_TRUE(font.bold());
    });
    CDlgDurationPad duration(nullptr, u"", 0, 0, 0, 99);
    Run(duration, [&] {
        EXPECT_EQ(duration.GetKey(1093)->GetFaceColor(), QColor(188, 204, 239));
        EXPECT_EQ(duration.GetKey(1091)->text(), QStringLiteral("11"));
        EXPECT_EQ(duration.GetKey(1099)->GetFaceColor(), QColor(153, 170, 204));
        // The sixth hour step down, FirstHourDownId + 5, and so the same key that takes 500 hours
        // off.
        EXPECT_EQ(duration.GetKey(1105)->text(), QStringLiteral("-500"));
        EXPECT_EQ(duration.GetKey(1112)->GetFaceColor(), QColor(240, 234, 134));
        EXPECT_EQ(duration.GetKey(1117)->GetFaceColor(), QColor(246, 236, 82));
    });
    CDlgTimePad time(nullptr, u"", 0, 0);
    Run(time, [&] {
        // The last hour key reads 24 although it sets hour 0.
        EXPECT_EQ(time.GetKey(1154)->text(), QStringLiteral("24"));
        EXPECT_EQ(time.GetKey(1154)->GetFaceColor(), QColor(188, 204, 239));
        EXPECT_EQ(time.GetKey(1158)->GetFaceColor(), QColor(240, 234, 134));
        EXPECT_EQ(time.GetKey(1166)->GetFaceColor(), QColor(246, 236, 82));
        EXPECT_EQ(time.GetKey(1166)->text(), QStringLiteral("-15"));
    });
}

} // namespace
