/*
 * Feeds profile XML through the parser into a profile object and checks what it holds, what it
 * refuses and what it writes back. Reading goes through a small root handler that sets the type
 * from the attribute and then lets the profile handle the nested content itself. Writing returns
 * the text without the XML prolog, so tests can compare it byte for byte with the input. The type
 * has to be set before waypoints arrive, since it decides whether they are accepted and whether
 * positions are kept.
 */
#include "model/profile.h"
#include "modeltest.h"

#include <gtest/gtest.h>

using modeltest::ReadXml;
using modeltest::WriteXml;

namespace
{

// Reads a profile element as the jump does: its type first, then the content.
modeltest::ReadResult ReadProfile(std::string_view xml, CProfile& profile)
{
    // The hook runs on the start tag, before the parser is handed over to the profile, so the type
    // is known when the first waypoint is read. A missing type attribute refuses the whole
    // element.
    modeltest::CTestRoot root("profile", profile, [&](CXmlParser& parser) {
        std::u16string type;
        if (!parser.GetAttribute("type", type)) {
            return false;
        }
        // The result is ignored on purpose of the tests below: an unknown type leaves the profile
        // at None and reading goes on.
        profile.SetType(type);
        return true;
    });
    return ReadXml(xml, root);
}

std::string WriteProfile(const CProfile& profile)
{
    return WriteXml([&](CXmlWriter& writer) { profile.Write(writer); });
}

} // namespace

// Matching is case-sensitive, and a refused text leaves the earlier type in place: after "gps",
// setting an empty text fails and the type is still Gps.
TEST(Profile, TypeTextIsExact)
{
    CProfile profile;
    EXPECT_EQ(profile.GetTypeText(), u"");
    EXPECT_FALSE(profile.SetType(u"Baro"));
    EXPECT_EQ(profile.GetType(), CProfile::Type::None);
    EXPECT_TRUE(profile.SetType(u"gps"));
    EXPECT_EQ(profile.GetTypeText(), u"gps");
    EXPECT_FALSE(profile.SetType(u""));
    EXPECT_EQ(profile.GetType(), CProfile::Type::Gps);
    EXPECT_TRUE(profile.SetType(u"baro"));
    EXPECT_EQ(profile.GetTypeText(), u"baro");
}

TEST(Profile, BaroProfileIsWrittenBackAsRead)
{
    // The pieces join without any white space because the output is compared with this text as a
    // whole. Attribute order, the size counts, "4100.0" with its decimal and the short form of
    // empty elements are therefore all part of the check.
    constexpr std::string_view xml =
        R"(<profile type="baro"><qne>-12.5</qne><waypoints size="3"><wpt a="4100.0" t="0.0"/>)"
        R"(<wpt a="2500.75" t="30.1"/><wpt a="-3.0" t="-0.5"/></waypoints>)"
        R"(<annotations size="2"><annotation a="4100.0" t="0.0" txt="Exit &amp; go"/>)"
        R"(<annotation a="900.0" t="62.0" txt=""/></annotations>)"
        R"(<winds apply="true" size="2"><wind direction="270" speed="5.5" altitude="1000"/>)"
        R"(<wind direction="-10" speed="0.0" altitude="-20"/></winds></profile>)";
    CProfile profile;
    const modeltest::ReadResult result = ReadProfile(xml, profile);
    ASSERT_TRUE(result.ok) << modeltest::Narrow(result.error);

    EXPECT_EQ(profile.GetType(), CProfile::Type::Baro);
    EXPECT_DOUBLE_EQ(profile.GetQne(), -12.5);
    ASSERT_EQ(profile.GetWaypoints().size(), 3u);
    EXPECT_DOUBLE_EQ(profile.GetWaypoints()[1].a, 2500.75);
    EXPECT_DOUBLE_EQ(profile.GetWaypoints()[1].t, 30.1);
    // This point has time -0.5 although it follows one at 30.1: the profile keeps the order of the
    // file and does not sort, and negative values are valid.
    EXPECT_DOUBLE_EQ(profile.GetWaypoints()[2].a, -3.0);
    ASSERT_EQ(profile.GetAnnotations().size(), 2u);
    EXPECT_EQ(profile.GetAnnotations()[0].txt, u"Exit & go");
    EXPECT_TRUE(profile.GetApply());
    ASSERT_EQ(profile.GetWinds().size(), 2u);
    EXPECT_EQ(profile.GetWinds()[1].direction, -10);
    EXPECT_EQ(profile.GetWinds()[1].altitude, -20);

    EXPECT_EQ(WriteProfile(profile), xml);
}

TEST(Profile, GpsWaypointsCarryTheirPosition)
{
    constexpr std::string_view xml =
        R"(<profile type="gps"><waypoints size="3"><wpt a="4000.0" t="0.0"><lat>-33.5</lat><lon>151.25</lon></wpt>)"
        R"(<wpt a="3000.0" t="20.0"><lon>7.125</lon></wpt><wpt a="1000.0" t="60.0"></wpt></waypoints></profile>)";
    CProfile profile;
    ASSERT_TRUE(ReadProfile(xml, profile).ok);
    ASSERT_EQ(profile.GetGpsWaypoints().size(), 3u);
    EXPECT_TRUE(profile.GetWaypoints().empty());
    EXPECT_DOUBLE_EQ(profile.GetGpsWaypoints()[0].lat, -33.5);
    EXPECT_DOUBLE_EQ(profile.GetGpsWaypoints()[0].lon, 151.25);
    // The second waypoint has no lat and the third has neither coordinate; what is absent reads as
    // 0. Writing leaves a zero coordinate out again, which is why the text still matches.
    EXPECT_EQ(profile.GetGpsWaypoints()[1].lat, 0.0);
    EXPECT_EQ(profile.GetGpsWaypoints()[2].lon, 0.0);
    // A waypoint at 0/0 keeps a start and an end tag so its attributes are read back.
    EXPECT_EQ(WriteProfile(profile), xml);
}

TEST(Profile, PositionInABaroProfileIsDropped)
{
    CProfile profile;
    // The position is ignored without failing the read. The input also has no size attribute, so
    // the size="1" written below comes from the number of waypoints held.
    ASSERT_TRUE(ReadProfile(R"(<profile type="baro"><waypoints><wpt a="1.0" t="2.0"><lat>48.5</lat></wpt>)"
                            R"(</waypoints></profile>)",
                            profile)
                    .ok);
    EXPECT_EQ(WriteProfile(profile), R"(<profile type="baro"><waypoints size="1"><wpt a="1.0" t="2.0"/>)"
                                     R"(</waypoints></profile>)");
}

TEST(Profile, PositionBeforeAnyWaypointIsDropped)
{
    CProfile profile;
    // With no waypoint to attach to, the coordinates are skipped; the read succeeds and no
    // waypoint is created for them.
    ASSERT_TRUE(ReadProfile(R"(<profile type="gps"><lat>48.5</lat><lon>9.0</lon></profile>)", profile).ok);
    EXPECT_EQ(profile.GetWaypointCount(), 0u);
}

TEST(Profile, UnknownTypeIsNotWrittenAndRefusesWaypoints)
{
    CProfile profile;
    // Content other than waypoints can still be read without a known type, but writing such a
    // profile yields nothing at all, not even an empty element.
    ASSERT_TRUE(ReadProfile(R"(<profile type="tandem"><qne>1013.0</qne></profile>)", profile).ok);
    EXPECT_EQ(profile.GetType(), CProfile::Type::None);
    EXPECT_EQ(WriteProfile(profile), "");

    CProfile withPoint;
    // Here the waypoint is refused, and that makes the whole read fail; adding one directly
    // returns false as well.
    EXPECT_FALSE(ReadProfile(R"(<profile type="tandem"><wpt a="1.0" t="2.0"/></profile>)", withPoint).ok);
    EXPECT_FALSE(withPoint.AddWaypoint(1.0, 2.0));
}

TEST(Profile, ReadingRefusesMissingOrBrokenAttributes)
{
    // Among these are a decimal comma, an exponent, an apply value other than true or false, and a
    // negative wind speed. An annotation without txt is refused, whereas the empty txt="" in the
    // baro test is accepted; likewise a negative wind direction is valid there but a negative
    // speed is not.
    const char* contents[] = {
        R"(<wpt a="1.0"/>)",
        R"(<wpt t="1.0"/>)",
        R"(<wpt a="1,5" t="1.0"/>)",
        R"(<annotation a="1.0" t="2.0"/>)",
        R"(<winds size="1"><wind direction="1" speed="1.0" altitude="1"/></winds>)",
        R"(<winds apply="yes"></winds>)",
        R"(<winds apply="false"><wind direction="1" speed="-1.0" altitude="1"/></winds>)",
        R"(<winds apply="false"><wind direction="1" speed="1.0"/></winds>)",
        R"(<qne>high</qne>)",
        R"(<wpt a="1.0" t="1.0"><lat>1e5</lat></wpt>)",
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // A new profile for each text keeps anything read before a failure out of the next case.
        CProfile profile;
        EXPECT_FALSE(ReadProfile(std::string(R"(<profile type="gps">)") + content + "</profile>", profile).ok);
    }
}

TEST(Profile, EmptyProfileWritesOnlyItsType)
{
    CProfile profile;
    profile.SetType(u"gps");
    profile.SetApply(true); // without wind layers the flag is not kept
    // An element without content still gets separate start and end tags, and a qne that was never
    // set is not written.
    EXPECT_EQ(WriteProfile(profile), R"(<profile type="gps"></profile>)");
}
