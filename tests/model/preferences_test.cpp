/*
 * Checks that preferences are read from the stored profile values, written back on demand, and
 * applied to speed, altitude, wind and distance. Each test first creates a fake platform whose
 * in-memory profile stands in for the registry; a preferences object takes no argument yet reads
 * that profile, so the fake must exist and hold its values before the object is constructed.
 * Conversions take metres and metres per second and are checked against known factors, several of
 * them in both directions.
 */
#include "model/preferences.h"
#include "platform/core/fakeservices.h"

#include <gtest/gtest.h>

namespace
{

// Stores both values before constructing, because the constructor is what reads them. Calling it
// again on the same fake overwrites the earlier pair.
CPreferences Make(platform::CFakePlatform& fake, int units, int speedUnit)
{
    fake.profile.ints[u"Preferences\\Units"] = units;
    fake.profile.ints[u"Preferences\\DisplaySpeedAs"] = speedUnit;
    return CPreferences();
}

TEST(Preferences, FirstRunIsImperialWithFeetPerSecond)
{
    platform::CFakePlatform fake;
    const CPreferences prefs;
    EXPECT_FALSE(prefs.IsMetric());
    EXPECT_EQ(prefs.GetSpeedUnit(), 0);
    EXPECT_EQ(prefs.GetGlideDisplay(), 0);
    EXPECT_EQ(prefs.GetCurrentWithin(), 0); // no currency warning unless asked for
    // 10 m/s divided by 0.3048 m per foot gives 32.808 ft/s.
    EXPECT_NEAR(prefs.SpeedToDisplay(10.0), 32.808, 1e-3);
}

TEST(Preferences, ReadsAndSavesTheRegistryValues)
{
    platform::CFakePlatform fake;
    fake.profile.ints[u"Preferences\\Units"] = 1;
    fake.profile.ints[u"Preferences\\DisplaySpeedAs"] = 1;
    fake.profile.ints[u"Preferences\\DisplayGlideAs"] = 1;
    fake.profile.ints[u"Preferences\\CurrentWithin"] = 60;
    CPreferences prefs;
    EXPECT_TRUE(prefs.IsMetric());
    EXPECT_EQ(prefs.GetSpeedUnit(), 1);
    EXPECT_EQ(prefs.GetGlideDisplay(), 1);
    EXPECT_EQ(prefs.GetCurrentWithin(), 60);

    // Returns true because units and glide go from 1 to 0; the speed unit is already 1. Repeating
    // the same call changes nothing and returns false.
    EXPECT_TRUE(prefs.Set(0, 1, 0));
    // Set alone leaves the registry as it was.
    EXPECT_EQ(fake.profile.ints[u"Preferences\\Units"], 1);
    EXPECT_FALSE(prefs.Set(0, 1, 0));
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(fake.profile.ints[u"Preferences\\Units"], 0);
    EXPECT_EQ(fake.profile.ints[u"Preferences\\DisplaySpeedAs"], 1);
    EXPECT_EQ(fake.profile.ints[u"Preferences\\DisplayGlideAs"], 0);
    // A fresh object can only know the value through the store, so this proves the save and not
    // the state of prefs.
    EXPECT_EQ(CPreferences().GetSpeedUnit(), 1);

    prefs.SetCurrentWithin(90);
    EXPECT_EQ(fake.profile.ints[u"Preferences\\CurrentWithin"], 60);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(CPreferences().GetCurrentWithin(), 90);
}

TEST(Preferences, AltitudeInFeetBeforeRounding)
{
    platform::CFakePlatform fake;
    const CPreferences imperial = Make(fake, 0, 0);
    // 4000 / 0.3048 is 13123.36, within the 0.05 allowed around 13123.4. The way back is 13000 *
    // 0.3048 = 3962.4.
    EXPECT_NEAR(imperial.AltitudeToDisplay(4000.0), 13123.4, 0.05);
    EXPECT_NEAR(imperial.AltitudeFromDisplay(13000.0), 3962.4, 1e-9);
    const CPreferences metric = Make(fake, 1, 0);
    EXPECT_DOUBLE_EQ(metric.AltitudeToDisplay(4000.0), 4000.0);
    EXPECT_DOUBLE_EQ(metric.AltitudeFromDisplay(13000.0), 13000.0);
}

TEST(Preferences, WindInKnotsOrMilesPerHour)
{
    platform::CFakePlatform fake;
    const CPreferences metric = Make(fake, 1, 0);
    // One knot is 1852 m an hour, so 5 * 3600 / 1852 = 9.72. The mph figure below is 5 / 0.44704 =
    // 11.18.
    EXPECT_NEAR(metric.WindToDisplay(5.0), 9.72, 0.005);
    EXPECT_NEAR(metric.WindFromDisplay(metric.WindToDisplay(5.0)), 5.0, 1e-6);
    const CPreferences imperial = Make(fake, 0, 1);
    EXPECT_NEAR(imperial.WindToDisplay(5.0), 11.18, 0.005);
    EXPECT_NEAR(imperial.WindFromDisplay(imperial.WindToDisplay(5.0)), 5.0, 1e-6);
}

// One pair of stored settings and the number that 10 m/s must be shown as: 36.0 is 10 * 3.6 for
// km/h, 22.369 is 10 / 0.44704 for mph.
struct SpeedCase
{
    int units;
    int speedUnit;
    double shownFor10;
};

class PreferencesSpeed : public ::testing::TestWithParam<SpeedCase>
{
};

TEST_P(PreferencesSpeed, ConvertsBothWays)
{
    platform::CFakePlatform fake;
    const SpeedCase c = GetParam();
    const CPreferences prefs = Make(fake, c.units, c.speedUnit);
    EXPECT_NEAR(prefs.SpeedToDisplay(10.0), c.shownFor10, 1e-9);
    EXPECT_NEAR(prefs.SpeedFromDisplay(prefs.SpeedToDisplay(10.0)), 10.0, 1e-6);
}

// Any non-zero speed unit means km/h or mph; any non-zero units value means metric.
INSTANTIATE_TEST_SUITE_P(Units, PreferencesSpeed,
                         ::testing::Values(SpeedCase{1, 0, 10.0}, SpeedCase{1, 1, 36.0}, SpeedCase{1, 7, 36.0},
                                           SpeedCase{1, -1, 36.0}, SpeedCase{0, 0, 32.80839895013123},
                                           SpeedCase{0, 1, 22.369362920275586}, SpeedCase{0, 2, 22.369362920275586},
                                           SpeedCase{5, 0, 10.0}));

TEST(Preferences, DistanceInKilometresOrMiles)
{
    platform::CFakePlatform fake;
    EXPECT_DOUBLE_EQ(Make(fake, 1, 0).DistanceToDisplay(400000.0), 400.0);
    // A mile is 1609.344 m, so exactly one is expected.
    EXPECT_NEAR(Make(fake, 0, 0).DistanceToDisplay(1609.344), 1.0, 1e-9);
}

} // namespace
