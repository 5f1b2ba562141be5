// The freefall model gives the stepped loop's time bit for bit, and ends for every speed and height
// a file can hold.

#include "model/freefall.h"
#include "model/jump.h"
#include "model/logsettings.h"
#include "platform/core/fakeservices.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace
{

// The model as a plain loop: every step taken.
double SteppedFreefallTime(double height, double terminalSpeed)
{
    if (std::fabs(terminalSpeed) < 1e-8 || height <= 0.0) {
        return 0.0;
    }
    const double gDt = 9.81 * 0.1;
    const double terminalSquared = terminalSpeed * terminalSpeed;
    double v = 0.0;
    double s = 0.0;
    double t = 0.0;
    do {
        v = v + (1.0 - v * v / terminalSquared) * gDt;
        s = s + v * 0.1;
        t = t + 0.1;
    } while (s < height);
    return t;
}

TEST(FreefallModel, EqualsTheSteppedLoopExactly)
{
    const double speeds[] = {0.9, 1.0, 1.5, 2.0, 5.0, 22.3, 30.5, 52.5, 76.0, 120.0, 300.0, -52.5};
    const double heights[] = {1.0, 7.0, 100.0, 1000.0, 2000.0, 3000.0, 4000.0, 39000.0, 123456.7, 1e6};
    for (const double speed : speeds) {
        for (const double height : heights) {
            SCOPED_TRACE(testing::Message() << height << " m at " << speed << " m/s");
            EXPECT_EQ(FreefallTime(height, speed), SteppedFreefallTime(height, speed));
        }
    }
    // Heights far beyond the steady speed cross many binades of the distance.
    for (const double height : {2.5e6, 4194304.0, 4194303.9, 8e6}) {
        EXPECT_EQ(FreefallTime(height, 52.5), SteppedFreefallTime(height, 52.5)) << height;
    }
}

TEST(FreefallModel, EqualsTheSteppedLoopForRandomSpeedsAndHeights)
{
    std::mt19937_64 random(2008);
    std::uniform_real_distribution<double> speed(1.0, 150.0);
    std::uniform_real_distribution<double> height(1.0, 200000.0);
    for (int i = 0; i < 300; ++i) {
        const double v = speed(random);
        const double h = i % 2 == 0 ? height(random) : std::round(height(random));
        ASSERT_EQ(FreefallTime(h, v), SteppedFreefallTime(h, v)) << h << " m at " << v << " m/s";
    }
}

// Speeds too low for the 0.1 s step, and heights no jump reaches, end with the time of the fall
// the steps approximate: about height / speed once the speed is reached.
TEST(FreefallModel, EndsForEverySpeedAndHeight)
{
    struct Case
    {
        double height;
        double speed;
        double seconds;
        double tolerance;
    };
    const Case cases[] = {
        {3000.0, 0.0001, 3e7, 1.0},
        {3000.0, 1e-8 * 1.5, 2e11, 1e3},
        {3000.0, 0.5, 6000.0, 1.0},
        {4294967295.0, 52.5, 4294967295.0 / 52.5 + 3.7, 1.0},
        {4294967295.0, 1.0, 4294967295.0, 1.0},
        {2147483647.0, 1e300, std::sqrt(2.0 * 2147483647.0 / 9.81), 1.0},
        {1e300, 52.5, 1e300 / 52.5, 1e286},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " m at " << c.speed << " m/s");
        const double seconds = FreefallTime(c.height, c.speed);
        EXPECT_NEAR(seconds, c.seconds, c.tolerance);
    }
    EXPECT_EQ(FreefallTime(3000.0, 5e-9), 0.0);
}

TEST(FreefallModel, ATinyCustomSpeedGivesWholeSecondsUpToTheLimit)
{
    platform::CFakePlatform fake;
    CLogSettings settings;
    settings.SetPreferences(0.0001, 0, 0);
    CJump jump(1, CDateTimeTz(), COleDateTime());
    jump.GetFallrate().SetKind(FallrateKind::Custom);
    jump.GetFallrate().SetExit(4000);
    jump.GetFallrate().SetOpen(1000);
    EXPECT_NEAR(jump.GetFreefallTime(settings), 30000000, 1);
    jump.GetFallrate().SetExit(INT_MAX);
    jump.GetFallrate().SetOpen(0);
    EXPECT_EQ(jump.GetFreefallTime(settings), INT_MAX);
}

} // namespace
