#include "model/profileseries.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace
{

CProfile Baro(std::initializer_list<std::pair<double, double>> timeAndAltitude)
{
    CProfile profile;
    profile.SetType(u"baro");
    for (const auto& [t, a] : timeAndAltitude) {
        profile.AddWaypoint(a, t);
    }
    return profile;
}

// A freefall at 50 m/s sampled at 5 Hz, each fix off by +3 m or -3 m in turn, as GPS altitudes are.
CProfile NoisyFreefall(int points)
{
    CProfile profile;
    profile.SetType(u"gps");
    for (int i = 0; i < points; ++i) {
        const double t = i * 0.2;
        profile.AddWaypoint(4000.0 - 50.0 * t + (i % 2 == 0 ? 3.0 : -3.0), t, 50.0, 8.0);
    }
    return profile;
}

TEST(ProfileSeries, DescentSpeedIsAveragedOverASecond)
{
    const CProfileSeries series(NoisyFreefall(100));
    ASSERT_EQ(series.GetCount(), 100u);
    // From fix to fix the altitude jumps by 4 m or 16 m (20 m/s or 80 m/s); over a second the
    // noise cancels out, also where the window is cut short at the ends.
    double lowest = 1e9;
    double highest = -1e9;
    for (std::size_t i = 0; i < series.GetCount(); ++i) {
        lowest = std::min(lowest, series.GetSpeed(i));
        highest = std::max(highest, series.GetSpeed(i));
    }
    EXPECT_GT(lowest, 50.0 - 12.5);
    EXPECT_LT(highest, 50.0 + 12.5);
    for (std::size_t i = 3; i + 3 < series.GetCount(); ++i) {
        EXPECT_NEAR(series.GetSpeed(i), 50.0, 1e-9) << i;
    }
}

TEST(ProfileSeries, DenseRecordingsKeepTheirNoiseOutOfTheSpeed)
{
    // 100 fixes a second, each up to 1.5 m off: from fix to fix that is up to 300 m/s of noise.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1.5, 1.5);
    CProfile profile;
    profile.SetType(u"baro");
    for (int i = 0; i < 3000; ++i) {
        const double t = i * 0.01;
        profile.AddWaypoint(3000.0 - 55.0 * t + noise(random), t);
    }
    const CProfileSeries series(profile);
    for (std::size_t i = 0; i < series.GetCount(); ++i) {
        EXPECT_NEAR(series.GetSpeed(i), 55.0, 3.0) << i;
    }
}

TEST(ProfileSeries, SpeedOfSparseAndDegenerateProfiles)
{
    // One fix per 2 s: the speed at a fix is that of the lines on either side of it.
    const CProfileSeries sparse(Baro({{0.0, 3000.0}, {2.0, 2900.0}, {4.0, 2700.0}}));
    EXPECT_DOUBLE_EQ(sparse.GetSpeed(0), 50.0);
    EXPECT_DOUBLE_EQ(sparse.GetSpeed(1), 75.0);
    EXPECT_DOUBLE_EQ(sparse.GetSpeed(2), 100.0);
    // Climbing reads as a negative descent.
    const CProfileSeries climb(Baro({{0.0, 1000.0}, {1.0, 1005.0}}));
    EXPECT_DOUBLE_EQ(climb.GetSpeed(0), -5.0);

    const CProfileSeries single(Baro({{5.0, 1000.0}}));
    ASSERT_EQ(single.GetCount(), 1u);
    EXPECT_EQ(single.GetSpeed(0), 0.0);
    const CProfileSeries sameTime(Baro({{5.0, 1000.0}, {5.0, 900.0}}));
    EXPECT_EQ(sameTime.GetSpeed(0), 0.0);
    EXPECT_EQ(sameTime.GetSpeed(1), 0.0);
    EXPECT_TRUE(CProfileSeries(CProfile()).IsEmpty());
}

TEST(ProfileSeries, PutsFixesInTimeOrder)
{
    // The profile stores what is no number as 0, so the series only has to order the fixes.
    CProfile profile = Baro({{2.0, 20.0}, {0.0, 0.0}, {1.0, 10.0}, {1.0, 11.0}});
    const CProfileSeries series(profile);
    ASSERT_EQ(series.GetCount(), 4u);
    const double times[] = {0.0, 1.0, 1.0, 2.0};
    const double altitudes[] = {0.0, 10.0, 11.0, 20.0};
    const std::size_t sources[] = {1, 2, 3, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(series.GetTime(i), times[i]);
        EXPECT_EQ(series.GetAltitude(i), altitudes[i]);
        EXPECT_EQ(series.GetSourceIndex(i), sources[i]);
    }
    // The profile itself is left as it was.
    EXPECT_EQ(profile.GetWaypoints()[0].t, 2.0);
    EXPECT_EQ(profile.GetWaypointCount(), 4u);
}

TEST(ProfileSeries, FindNearestTakesTheEarlierOfTwoAsNear)
{
    const CProfileSeries series(Baro({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {3.0, 0.0}}));
    const struct
    {
        double t;
        std::size_t nearest;
    } cases[] = {{-5.0, 0}, {0.4, 0}, {0.5, 0}, {0.6, 1}, {1.0, 1}, {2.0, 1}, {2.1, 3}, {99.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(series.FindNearest(c.t), c.nearest) << c.t;
    }
}

TEST(SelectForColumns, KeepsEveryColumnsExtremes)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-100.0, 100.0);
    std::vector<double> times;
    std::vector<double> values;
    for (int i = 0; i < 50000; ++i) {
        times.push_back(i * 0.01);
        values.push_back(noise(random));
    }
    const double t0 = 37.0;
    const double t1 = 412.0;
    const int columns = 240;
    const std::vector<std::size_t> selected = SelectForColumns(times, values, t0, t1, columns);
    ASSERT_FALSE(selected.empty());
    EXPECT_LE(selected.size(), 4u * columns + 2);
    EXPECT_TRUE(std::is_sorted(selected.begin(), selected.end()));
    EXPECT_LT(times[selected.front()], t0); // runs on to the edges
    EXPECT_GT(times[selected.back()], t1);

    const double width = (t1 - t0) / columns;
    for (int column = 0; column < columns; ++column) {
        double trueLow = 1e9, trueHigh = -1e9, low = 1e9, high = -1e9;
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (times[i] >= t0 && times[i] <= t1 && std::min(columns - 1, int((times[i] - t0) / width)) == column) {
                trueLow = std::min(trueLow, values[i]);
                trueHigh = std::max(trueHigh, values[i]);
            }
        }
        for (std::size_t i : selected) {
            if (times[i] >= t0 && times[i] <= t1 && std::min(columns - 1, int((times[i] - t0) / width)) == column) {
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
        }
        EXPECT_EQ(low, trueLow) << column;
        EXPECT_EQ(high, trueHigh) << column;
    }
}

TEST(SelectForColumns, FewPointsAreAllTaken)
{
    const std::vector<double> times = {0.0, 1.0, 2.0, 3.0, 4.0};
    const std::vector<double> values = {5.0, 4.0, 3.0, 2.0, 1.0};
    EXPECT_EQ(SelectForColumns(times, values, 1.5, 2.5, 100), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(SelectForColumns(times, values, -10.0, 10.0, 2), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(SelectForColumns(times, values, 3.0, 3.0, 100).empty());
    EXPECT_TRUE(SelectForColumns(times, values, 0.0, 4.0, 0).empty());
    EXPECT_TRUE(SelectForColumns({}, {}, 0.0, 4.0, 100).empty());
}

TEST(GroundTrack, IsOnOneScaleNorthAndEast)
{
    CProfile profile;
    profile.SetType(u"gps");
    profile.AddWaypoint(4000.0, 0.0, 60.0, 10.0);
    profile.AddWaypoint(3900.0, 1.0, 0.0, 0.0); // no fix yet
    profile.AddWaypoint(3800.0, 2.0, 60.001, 10.002);
    profile.AddWaypoint(0.0, 90.0, 60.002, 10.0);
    const CProfileSeries series(profile);
    const CGroundTrack track = MakeGroundTrack(series, profile.GetAnnotations());
    ASSERT_EQ(track.points.size(), 3u);
    EXPECT_EQ(track.points[1].index, 2u);
    // 0.001 degrees of latitude are 111.2 m; at 60 degrees north 0.002 degrees of longitude the same.
    EXPECT_NEAR(track.points[1].north, 111.19, 0.01);
    EXPECT_NEAR(track.points[1].east, 111.19, 0.01);
    EXPECT_NEAR(track.points[2].north, 222.39, 0.01);
    EXPECT_NEAR(track.points[2].east, 0.0, 1e-9);
    EXPECT_EQ(track.exit, 0u);
    EXPECT_EQ(track.landing, 2u);
    EXPECT_FALSE(track.deployment.has_value()) << "no annotation, no deployment";
}

TEST(GroundTrack, ExitAndLandingFollowTheirAnnotations)
{
    CProfile profile;
    profile.SetType(u"gps");
    for (int i = 0; i <= 10; ++i) {
        double lon = -179.9995 - i * 0.0001;
        if (lon < -180.0) {
            lon += 360.0;
        }
        profile.AddWaypoint(4000.0 - 400.0 * i, i * 10.0, 50.0 + i * 0.001, lon);
    }
    profile.AddAnnotation({3600.0, 12.0, u"EXIT"});
    profile.AddAnnotation({400.0, 86.0, u"landing"});
    profile.AddAnnotation({1600.0, 58.0, u"Deployment"});
    const CProfileSeries series(profile);
    const CGroundTrack track = MakeGroundTrack(series, profile.GetAnnotations());
    EXPECT_EQ(track.exit, 1u);
    EXPECT_EQ(track.deployment, 6u);
    EXPECT_EQ(track.landing, 9u);
    // Across the date line the track goes on westwards instead of round the globe.
    EXPECT_LT(track.points[10].east, 0.0);
    EXPECT_GT(track.points[10].east, -100.0);

    EXPECT_TRUE(MakeGroundTrack(CProfileSeries(Baro({{0.0, 1.0}})), {}).points.empty());
}

} // namespace
