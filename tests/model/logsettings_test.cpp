/*
 * Checks the settings of a log book from four sides: their defaults, the rules for changing them,
 * their XML form and the alarms due on a given day. The setters under test return whether
 * something changed, and the tests rely on that result as much as on the stored values. XML text
 * goes through ReadSettings into a settings object and comes back out through WriteSettings, so a
 * round trip can be compared as plain text. The alarm tests pass the current day in as an argument
 * and so do not depend on the clock.
 */
#include "model/logsettings.h"
#include "modeltest.h"
#include "platform/core/fakeservices.h"

#include <gtest/gtest.h>

using modeltest::ReadXml;
using modeltest::WriteXml;

namespace
{

using Lines = std::vector<std::u16string>;

// Midnight on purpose: a membership drops the time of day, so the stored date can be compared with
// this one directly.
const COleDateTime kExpiry(2009, 3, 31, 0, 0, 0);

// Fills the caller's settings from a document whose root element is "settings". The result tells
// whether the text was accepted and carries the error if not.
modeltest::ReadResult ReadSettings(std::string_view xml, CLogSettings& settings)
{
    modeltest::CTestRoot root("settings", settings);
    return ReadXml(xml, root);
}

std::string WriteSettings(const CLogSettings& settings)
{
    return WriteXml([&](CXmlWriter& writer) { settings.Write(writer); });
}

// The part that is written even for settings nobody has changed, in exactly this order and with
// one decimal for the speeds. The adjacent literals join into one text without blanks or line
// breaks.
constexpr std::string_view kFallratesAndKeywords =
    R"(<fallrates><fallrate name="Standard" speed="52.5"/><fallrate name="Vertical" speed="76.0"/>)"
    R"(<fallrate name="Custom" speed="22.3"/></fallrates><keywords><videoJump>Video</videoJump>)"
    R"(<nightJump>Night</nightJump><coachJump>Coach</coachJump><reserveActivated>Reserve</reserveActivated>)"
    R"(</keywords>)";

} // namespace

TEST(LogSettings, NewSettingsHoldTheDefaults)
{
    CLogSettings settings;
    EXPECT_FALSE(settings.GetMembership().HasExpiry());
    EXPECT_FALSE(settings.GetMembership().IsAlarmOn());
    EXPECT_FALSE(settings.GetEquipments().AreAlarmsOn());
    // This default does not show in the XML, where untouched settings have no equipments element,
    // so it has to be asked for directly.
    EXPECT_EQ(settings.GetEquipments().GetInspectionCycle(), 365);
    EXPECT_TRUE(settings.GetEquipments().GetRigs().empty());
    EXPECT_EQ(settings.GetFallrateSpeed(0), 52.5);
    EXPECT_EQ(settings.GetFallrateSpeed(1), 76.0);
    EXPECT_EQ(settings.GetFallrateSpeed(2), 22.3);
    // One past the last fall rate: an index out of range gives 0 instead of failing. The keyword 4
    // below is treated alike and gives an empty text.
    EXPECT_EQ(settings.GetFallrateSpeed(3), 0.0);
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Video), u"Video");
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Night), u"Night");
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Coach), u"Coach");
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Reserve), u"Reserve");
    EXPECT_EQ(settings.GetKeyword(static_cast<CLogSettings::Keyword>(4)), u"");
    EXPECT_EQ(settings.GetPreviousJumps(), 0);
    EXPECT_EQ(settings.GetPreviousDelay(), 0);
}

TEST(LogSettings, ResetForgetsEverything)
{
    CLogSettings settings;
    settings.SetPreferences(30.0, 12, 600);
    settings.SetProfile(true, kExpiry, true, 30, {u"A"}, {u"R"}, {u"W"});
    // Together with the two calls above, this moves preferences, profile and rigs away from their
    // defaults, so a part that Reset left out would show up in the XML.
    settings.GetEquipments().Set(true, 10, 180, {CEquipment(1, true)});
    settings.Reset();
    EXPECT_EQ(WriteSettings(settings), "<settings>" + std::string(kFallratesAndKeywords) + "</settings>");
    // The expected XML has no equipments element and so says nothing about the cycle; 180 has to
    // have gone back to 365.
    EXPECT_EQ(settings.GetEquipments().GetInspectionCycle(), 365);
}

TEST(LogSettings, PreferencesCompareTheSpeedWithTolerance)
{
    CLogSettings settings;
    // A difference of 5e-9 counts as none: the call returns false and the old speed stays, rather
    // than creeping along with tiny deviations.
    EXPECT_FALSE(settings.SetPreferences(22.3 + 5e-9, 0, 0));
    EXPECT_EQ(settings.GetFallrateSpeed(2), 22.3);
    EXPECT_TRUE(settings.SetPreferences(25.0, 0, 0));
    EXPECT_EQ(settings.GetFallrateSpeed(2), 25.0);
    // From here one value changes at a time, which shows that a new number of jumps or a new time
    // is enough for a change. The same three values again are none.
    EXPECT_TRUE(settings.SetPreferences(25.0, 120, 0));
    EXPECT_TRUE(settings.SetPreferences(25.0, 120, 3600));
    EXPECT_FALSE(settings.SetPreferences(25.0, 120, 3600));
    EXPECT_EQ(settings.GetPreviousJumps(), 120);
    EXPECT_EQ(settings.GetPreviousDelay(), 3600);
    EXPECT_EQ(settings.GetFallrateSpeed(0), 52.5);
}

TEST(LogSettings, ProfileListsCompareByTheirJoinedText)
{
    CLogSettings settings;
    ASSERT_TRUE(settings.SetProfile(false, kExpiry, false, 0, {u"A", u"B"}, {}, {}));
    EXPECT_EQ(settings.GetLicensesText(), u"A\r\nB");
    // One entry with a line break inside joins to the same text as the two entries A and B, so
    // this is no change and the stored list keeps its two entries.
    EXPECT_FALSE(settings.SetProfile(false, kExpiry, false, 0, {u"A\r\nB"}, {}, {}));
    EXPECT_EQ(settings.GetLicenses(), (Lines{u"A", u"B"}));

    // The licenses stay the same while the ratings, and after them the awards, are added: a
    // difference in one list is enough.
    EXPECT_TRUE(settings.SetProfile(false, kExpiry, false, 0, {u"A", u"B"}, {u"Tandem"}, {}));
    EXPECT_TRUE(settings.SetProfile(false, kExpiry, false, 0, {u"A", u"B"}, {u"Tandem"}, {u"Gold"}));
    EXPECT_EQ(settings.GetRatingsText(), u"Tandem");
    EXPECT_EQ(settings.GetAwardsText(), u"Gold");
    // An empty list is a value like others and clears the stored licenses; it does not mean "leave
    // as is".
    EXPECT_TRUE(settings.SetProfile(false, kExpiry, false, 0, {}, {u"Tandem"}, {u"Gold"}));
    EXPECT_TRUE(settings.GetLicenses().empty());
}

TEST(LogSettings, SplitLinesKeepsTrimmedNonEmptyLines)
{
    Lines list = {u"old"};
    // Of the seven pieces between the line breaks, the four that are blank or empty disappear and
    // the other three lose their outer blanks. The old entry goes as well, since the list is
    // replaced and not extended.
    CLogSettings::SplitLines(u"  \r\n A-1234 \r\n\r\n \t \r\n B \r\nC  \r\n", list);
    EXPECT_EQ(list, (Lines{u"A-1234", u"B", u"C"}));
    // Text without a usable line still empties the list.
    CLogSettings::SplitLines(u"   ", list);
    EXPECT_TRUE(list.empty());
}

TEST(Membership, ExpiryAndAlarmRules)
{
    CMembership membership;
    // -1 stands for "no alarm", because 0 is a valid setting: an alarm on the day of expiry
    // itself.
    EXPECT_EQ(membership.GetAlarmDays(), -1);
    // An alarm needs an expiry.
    EXPECT_FALSE(membership.Set(false, kExpiry, true, 10));
    EXPECT_FALSE(membership.IsAlarmOn());

    // The time 15:45:10 is cut off before storing. With the alarm switched off, the 10 days are
    // not kept either, and GetAlarmDays stays at -1.
    EXPECT_TRUE(membership.Set(true, COleDateTime(2009, 3, 31, 15, 45, 10), false, 10));
    EXPECT_EQ(membership.GetExpirationDate(), kExpiry);
    EXPECT_EQ(membership.GetAlarmDays(), -1);
    // Another hour on the same day is the same expiry, hence no change.
    EXPECT_FALSE(membership.Set(true, COleDateTime(2009, 3, 31, 8, 0, 0), false, 10));

    EXPECT_TRUE(membership.Set(true, kExpiry, true, 30));
    EXPECT_TRUE(membership.IsAlarmOn());
    EXPECT_FALSE(membership.Set(true, kExpiry, true, 30));
    // Going from 30 days to 0 is a change and leaves the alarm on.
    EXPECT_TRUE(membership.Set(true, kExpiry, true, 0));
    EXPECT_EQ(membership.GetAlarmDays(), 0);
    EXPECT_TRUE(membership.Set(true, COleDateTime(2010, 3, 31, 0, 0, 0), true, 0));

    // Switching the expiry off switches the alarm off as well.
    EXPECT_TRUE(membership.Set(false, kExpiry, true, 0));
    EXPECT_FALSE(membership.HasExpiry());
    EXPECT_EQ(membership.GetAlarmDays(), -1);
    // The date passed in is ignored without an expiry and the stored one becomes null, so an old
    // date cannot linger.
    EXPECT_EQ(membership.GetExpirationDate().GetStatus(), COleDateTime::null);
}

TEST(LogSettings, EmptySettingsWriteOnlyFallratesAndKeywords)
{
    CLogSettings settings;
    // Membership, profile lists, rigs and the two previous values are left out entirely when
    // unset, rather than written as empty elements.
    EXPECT_EQ(WriteSettings(settings), "<settings>" + std::string(kFallratesAndKeywords) + "</settings>");
}

TEST(LogSettings, EverySectionIsWrittenAndReadBack)
{
    platform::CFakePlatform fake;
    CLogSettings settings;
    settings.SetPreferences(25.0, 120, 3600);
    settings.SetProfile(true, kExpiry, true, 30, {u"A-1234", u"B <\u00E9>"}, {u"Tandem"}, {u"Star \u20AC"});
    CEquipment rig(1, true);
    // Several texts stay empty and one size is 0, to show that such fields get no element of their
    // own.
    rig.Set(true, 12, u"Alpha", u"", u"Omega", 150, u"", u"", 0, u"", u"", u"", COleDateTime(2008, 5, 1, 0, 0, 0));
    settings.GetEquipments().Set(true, 14, 180, {rig});

    const std::string xml = WriteSettings(settings);
    // Compared as one text, so the order of the elements is part of the expectation. Both
    // membership and rigs have an alarmDays element, 30 and 14 here, told apart by the element
    // around them.
    EXPECT_EQ(xml, "<settings><membership><expirationDate>2009-03-31T00:00:00Z</expirationDate>"
                   "<alarmDays>30</alarmDays></membership><licenses><license>A-1234</license>"
                   "<license>B &lt;\xC3\xA9&gt;</license></licenses><ratings><rating>Tandem</rating></ratings>"
                   "<awards><award>Star &#x20AC;</award></awards><equipments><inspectionCycle>180</inspectionCycle>"
                   "<alarmDays>14</alarmDays><equipment n=\"1\" active=\"true\"><previousJumps>12</previousJumps>"
                   "<harness>Alpha</harness><mainCanopy>Omega</mainCanopy><mainSize>150</mainSize>"
                   "<inspectionDate>2008-05-01T00:00:00Z</inspectionDate></equipment></equipments>"
                   "<fallrates><fallrate name=\"Standard\" speed=\"52.5\"/><fallrate name=\"Vertical\" "
                   "speed=\"76.0\"/><fallrate name=\"Custom\" speed=\"25.0\"/></fallrates><keywords>"
                   "<videoJump>Video</videoJump><nightJump>Night</nightJump><coachJump>Coach</coachJump>"
                   "<reserveActivated>Reserve</reserveActivated></keywords><previousJumps>120</previousJumps>"
                   "<previousDelay>3600</previousDelay></settings>");

    CLogSettings read;
    const modeltest::ReadResult result = ReadSettings(xml, read);
    ASSERT_TRUE(result.ok) << modeltest::Narrow(result.error);
    EXPECT_EQ(read.GetMembership().GetExpirationDate(), kExpiry);
    EXPECT_EQ(read.GetMembership().GetAlarmDays(), 30);
    EXPECT_EQ(read.GetLicenses(), settings.GetLicenses());
    EXPECT_EQ(read.GetRatings(), settings.GetRatings());
    EXPECT_EQ(read.GetAwards(), settings.GetAwards());
    EXPECT_EQ(read.GetEquipments().GetAlarmDays(), 14);
    EXPECT_EQ(read.GetEquipments().GetInspectionCycle(), 180);
    EXPECT_EQ(read.GetEquipments().GetRigs(), settings.GetEquipments().GetRigs());
    EXPECT_EQ(read.GetFallrateSpeed(2), 25.0);
    EXPECT_EQ(read.GetPreviousJumps(), 120);
    EXPECT_EQ(read.GetPreviousDelay(), 3600);
    // Writing what was read has to give the same text again, which also covers fields that are not
    // asked for one by one above.
    EXPECT_EQ(WriteSettings(read), xml);
}

TEST(LogSettings, ReadingTakesOnlyTheCustomSpeedAndNonEmptyEntries)
{
    CLogSettings settings;
    // Mixes entries that count with ones to be passed over. The fall rate "Other" has no speed and
    // is still accepted, while a Custom one without a speed is refused.
    ASSERT_TRUE(ReadSettings(R"(<settings><fallrates><fallrate name="Standard" speed="40.0"/>)"
                             R"(<fallrate name="Vertical" speed="90.0"/><fallrate name="Custom" speed="30.5"/>)"
                             R"(<fallrate name="Other"/></fallrates>)"
                             R"(<licenses><license></license><license>  </license><license> A </license></licenses>)"
                             R"(<rating>Direct</rating><keywords><videoJump>Kamera</videoJump></keywords>)"
                             R"(<future><award>Nested</award></future><alarmDays>3</alarmDays></settings>)",
                             settings)
                    .ok);
    // The file says 40.0 and 90.0, but Standard and Vertical keep their built-in speeds; only the
    // Custom speed is taken over.
    EXPECT_EQ(settings.GetFallrateSpeed(0), 52.5);
    EXPECT_EQ(settings.GetFallrateSpeed(1), 76.0);
    EXPECT_EQ(settings.GetFallrateSpeed(2), 30.5);
    // The empty and the blank license are dropped and " A " is trimmed.
    EXPECT_EQ(settings.GetLicenses(), (Lines{u"A"}));
    // A rating counts without its surrounding list, and the award below even counts inside an
    // unknown element.
    EXPECT_EQ(settings.GetRatings(), (Lines{u"Direct"}));
    EXPECT_EQ(settings.GetAwards(), (Lines{u"Nested"}));
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Video), u"Kamera");
    // A keyword missing from the file keeps its default.
    EXPECT_EQ(settings.GetKeyword(CLogSettings::Keyword::Night), u"Night");
    // An alarmDays directly under settings belongs neither to the membership nor to the rigs and
    // switches no alarm on.
    EXPECT_FALSE(settings.GetMembership().IsAlarmOn());
    EXPECT_FALSE(settings.GetEquipments().AreAlarmsOn());
}

TEST(LogSettings, ReadingRefusesBrokenValues)
{
    // One broken value per entry: missing attributes, negative numbers, text in place of a number,
    // dates in another form or with month 13. The last three rigs have a valid number and active
    // flag, so that the refusal can come only from the element inside.
    const char* contents[] = {
        R"(<fallrates><fallrate speed="1.0"/></fallrates>)",
        R"(<fallrates><fallrate name="Custom"/></fallrates>)",
        R"(<fallrates><fallrate name="Custom" speed="-1.0"/></fallrates>)",
        R"(<previousJumps>-1</previousJumps>)",
        R"(<previousDelay>1:00</previousDelay>)",
        R"(<membership><expirationDate>31.03.2009</expirationDate></membership>)",
        R"(<membership><alarmDays>-1</alarmDays></membership>)",
        R"(<equipments><inspectionCycle>-5</inspectionCycle></equipments>)",
        R"(<equipments><alarmDays>x</alarmDays></equipments>)",
        R"(<equipments><equipment active="true"></equipment></equipments>)",
        R"(<equipments><equipment n="1"></equipment></equipments>)",
        R"(<equipments><equipment n="-1" active="true"></equipment></equipments>)",
        R"(<equipments><equipment n="1" active="yes"/></equipments>)",
        R"(<equipments><equipment n="1" active="1"><mainSize>big</mainSize></equipment></equipments>)",
        R"(<equipments><equipment n="1" active="1"><previousJumps>-2</previousJumps></equipment></equipments>)",
        R"(<equipments><equipment n="1" active="1"><inspectionDate>2008-13-01T00:00:00Z</inspectionDate>)"
        R"(</equipment></equipments>)",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // New settings for each fragment, so that one refused document cannot influence the next.
        CLogSettings settings;
        EXPECT_FALSE(ReadSettings(std::string("<settings>") + content + "</settings>", settings).ok);
    }
}

TEST(LogSettings, MembershipAndRigAlarmsAreReadFromTheirContainers)
{
    CLogSettings settings;
    // Alarm days of 0 have to switch the membership alarm on, and "wahr" has to count as true for
    // a rig. An unknown attribute and a rig's empty previousJumps do no harm.
    ASSERT_TRUE(ReadSettings(R"(<settings><membership note="ignored"><expirationDate>2009-03-31T00:00:00Z)"
                             R"(</expirationDate><alarmDays>0</alarmDays></membership><equipments>)"
                             R"(<alarmDays>7</alarmDays><equipment n="4" active="wahr"><harness>H</harness>)"
                             R"(<previousJumps></previousJumps></equipment><equipment/></equipments></settings>)",
                             settings)
                    .ok);
    EXPECT_TRUE(settings.GetMembership().IsAlarmOn());
    EXPECT_EQ(settings.GetMembership().GetAlarmDays(), 0);
    EXPECT_TRUE(settings.GetEquipments().AreAlarmsOn());
    EXPECT_EQ(settings.GetEquipments().GetAlarmDays(), 7);
    // The document gives no cycle, so the default remains.
    EXPECT_EQ(settings.GetEquipments().GetInspectionCycle(), 365);
    // The second equipment element has no attributes and adds no rig, yet the document is
    // accepted; one with a number but no active flag would be refused.
    ASSERT_EQ(settings.GetEquipments().GetRigs().size(), 1u);
    EXPECT_TRUE(settings.GetEquipments().GetRigs()[0].IsActive());
    EXPECT_EQ(settings.GetEquipments().GetRigs()[0].GetHarness(), u"H");
    // The rig's own previousJumps does not reach the settings.
    EXPECT_EQ(settings.GetPreviousJumps(), 0);
}

// --- alarms -----------------------------------------------------------------------------------

namespace
{

COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

// Builds a rig whose gear is the same each time; number, active flag and inspection date are what
// the alarm rules are tested with.
CEquipment Rig(int number, bool active, const COleDateTime& inspected)
{
    CEquipment rig(number, active);
    rig.Set(active, 0, u"Vector", u"", u"Sabre", 170, u"", u"", 0, u"", u"", u"", inspected);
    return rig;
}

} // namespace

TEST(LogSettingsAlarms, MembershipFromTheDayTheAlarmDaysReachTheExpiryOn)
{
    struct Case
    {
        COleDateTime today;
        int alarmDays;
        bool due;
    };
    // The alarm begins on the expiry minus the alarm days and stays due after the expiry. With 30
    // days before 31 October it starts on 1 October, so 30 September is still quiet; with 0 days
    // it starts on 31 October itself. With 365 days it starts on 1 November 2007, so New Year 2008
    // is inside.
    const Case cases[] = {
        {Day(2008, 9, 30), 30, false}, {Day(2008, 10, 1), 30, true},  {Day(2008, 10, 2), 30, true},
        {Day(2008, 10, 31), 30, true}, {Day(2008, 11, 15), 30, true}, {Day(2008, 10, 30), 0, false},
        {Day(2008, 10, 31), 0, true},  {Day(2009, 1, 1), 0, true},    {Day(2008, 1, 1), 365, true},
    };
    for (const Case& c : cases) {
        CLogSettings settings;
        settings.SetProfile(true, Day(2008, 10, 31), true, c.alarmDays, {}, {}, {});
        const std::vector<CDateAlarm> due = settings.GetDueAlarms(c.today);
        EXPECT_EQ(due.size(), c.due ? 1u : 0u) << c.today.GetMonth() << "/" << c.today.GetDay() << " " << c.alarmDays;
        // The check for an empty list keeps a failed expectation above from turning into an access
        // past the end.
        if (c.due && !due.empty()) {
            // The alarm carries the expiry date, not the day on which the warning began, and the
            // number 0 because no rig is involved.
            EXPECT_EQ(due[0], (CDateAlarm{CDateAlarm::Kind::Membership, 0, Day(2008, 10, 31)}));
        }
    }
    // Without an alarm, or without an expiry, nothing is due.
    CLogSettings off;
    off.SetProfile(true, Day(2008, 10, 31), false, 30, {}, {}, {});
    EXPECT_TRUE(off.GetDueAlarms(Day(2009, 1, 1)).empty());
    // The alarm is asked for here, but without an expiry it is not switched on.
    off.SetProfile(false, Day(2008, 10, 31), true, 30, {}, {}, {});
    EXPECT_TRUE(off.GetDueAlarms(Day(2009, 1, 1)).empty());
}

TEST(LogSettingsAlarms, RigsThatAreActiveAndInspectedInListOrderAfterTheMembership)
{
    CLogSettings settings;
    settings.SetProfile(true, Day(2008, 10, 31), true, 0, {}, {}, {});
    // Rig 2 is long overdue but inactive, so it must not appear. A rig's due date is its
    // inspection plus 365 days; with 29 February 2008 in between, 1 November 2007 leads to 31
    // October 2008.
    std::vector<CEquipment> rigs = {Rig(7, true, Day(2007, 11, 1)), Rig(2, false, Day(2007, 1, 1)),
                                    Rig(0, true, Day(2007, 10, 1)), Rig(5, true, Day(2008, 6, 1))};
    // Active, but with nothing to count the cycle from, so it raises no alarm.
    rigs.push_back(CEquipment(9, true)); // no inspection date
    settings.GetEquipments().Set(true, 14, 365, rigs);
    // Rig 7 is due on 2008-10-31, rig 0 on 2008-09-30 and rig 5 only in 2009.
    EXPECT_EQ(settings.GetDueAlarms(Day(2008, 10, 31)),
              (std::vector<CDateAlarm>{{CDateAlarm::Kind::Membership, 0, Day(2008, 10, 31)},
                                       {CDateAlarm::Kind::Inspection, 7, Day(2008, 10, 31)},
                                       {CDateAlarm::Kind::Inspection, 0, Day(2008, 9, 30)}}));
    // Rig 0 is due on 30 September and warns 14 days ahead, which makes 16 September the first
    // day; one day earlier the list is empty. In the list above, rig 7 stands before rig 0
    // although it is due later: the order is that of the rigs, not of the dates.
    EXPECT_TRUE(settings.GetDueAlarms(Day(2008, 9, 15)).empty());
    EXPECT_EQ(settings.GetDueAlarms(Day(2008, 9, 16)),
              (std::vector<CDateAlarm>{{CDateAlarm::Kind::Inspection, 0, Day(2008, 9, 30)}}));

    // By 2010 the dates of rigs 7, 0 and 5 have passed, so the single alarm left shows that the
    // switch silences the rigs without touching the membership.
    settings.GetEquipments().Set(false, 14, 365, rigs);
    EXPECT_EQ(settings.GetDueAlarms(Day(2010, 1, 1)).size(), 1u); // the membership alone
}
