// The profile chart on its own with the profiles a file may hold: one waypoint, waypoints at one
// time, times and altitudes far beyond any jump, and time running backwards. Each is drawn in
// either orientation, zoomed and read with the cross-hair, and none may hang or fail.

#include "model/preferences.h"
#include "platform/core/fakeservices.h"
#include "widgets/vxprofilechart.h"

#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{

TEST(ProfileChart, OddProfilesAreDrawnAndRead)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> points; // time, altitude
    };
    const Case cases[] = {
        {"one waypoint", {{12.0, 3000.0}}},
        {"one time", {{5.0, 3000.0}, {5.0, 2000.0}, {5.0, 1000.0}}},
        {"times beyond a clock", {{1e17, 4000.0}, {1e17 + 64.0, 1000.0}, {1e17 + 128.0, 0.0}}},
        {"altitudes beyond the sky", {{0.0, 1e300}, {1.0, -1e300}, {2.0, 0.0}}},
        {"time running backwards", {{30.0, 0.0}, {20.0, 1000.0}, {-10.0, 4000.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProfile profile;
        profile.SetType(u"baro");
        for (const auto& [t, a] : c.points) {
            profile.AddWaypoint(a, t);
        }
        profile.AddAnnotation({1e308, 1e308, u"far away"});
        CVxProfileChart chart;
        chart.SetProfile(profile, preferences);
        for (const QSize size : {QSize(236, 180), QSize(316, 100)}) {
            chart.resize(size);
            EXPECT_FALSE(chart.grab().toImage().isNull());
            chart.ShowCrossHairAt(c.points.front().first);
            EXPECT_TRUE(chart.GetCrossHair().shown);
            EXPECT_FALSE(chart.GetReadout().isEmpty());
            chart.ZoomBy(50.0, c.points.front().first);
            QTest::keyClick(&chart, Qt::Key_Right);
            QTest::keyClick(&chart, Qt::Key_Minus);
            EXPECT_FALSE(chart.grab().toImage().isNull());
            EXPECT_LE(chart.GetViewStart(), chart.GetViewEnd());
        }
    }
}

} // namespace
