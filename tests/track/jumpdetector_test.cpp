#include "track/jumpdetector.h"
#include "track/trackreader.h"
#include "tracktest.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using tracktest::Fixture;

// A failed read marks the test and still returns the recording, since GoogleTest's ASSERT macros
// cannot be used in a function that returns a value.
CTrackRecording Load(const std::string& name)
{
    CTrackRecording rec;
    std::string message;
    EXPECT_TRUE(ReadTrackFile(Fixture(name), rec, message)) << message;
    return rec;
}

// Each fixture is one trap of real recordings; the moments are where make_fixtures.py changed the
// phase of motion (the exit, the canopy open, the touchdown).
struct JumpCase
{
    const char* file;
    double exit;
    double deployment;
    // Without a value the detector must report no landing either.
    std::optional<double> landing;
};

class DetectsTheJump : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P(DetectsTheJump, AtTheMomentsOfTheFlight)
{
    const JumpCase& c = GetParam();
    const CTrackRecording rec = Load(c.file);
    const CJumpDetection detection = DetectJumps(rec);
    ASSERT_EQ(detection.jumps.size(), 1u) << DescribeNoJump(detection);
    const CTrackJump& d = detection.jumps[0];
    EXPECT_TRUE(d.Confident()) << DescribeTrackWarning(d.warnings.front());
    EXPECT_NEAR(d.exit.t, c.exit, 3.0);
    EXPECT_NEAR(d.deployment.t, c.deployment, 3.0);
    ASSERT_EQ(d.landing.has_value(), c.landing.has_value());
    if (c.landing) {
        EXPECT_NEAR(d.landing->t, *c.landing, 5.0);
        EXPECT_NEAR(d.AboveGround(*d.landing), 0.0, 2.0);
    }
    // The moments are the fixes' own.
    EXPECT_EQ(d.exit.utcMs, rec.fixes[d.exit.index].utcMs);
    EXPECT_DOUBLE_EQ(d.deployment.hMSL, rec.fixes[d.deployment.index].hMSL);
    EXPECT_GE(d.vMax, d.vAvg);
    EXPECT_GT(d.vAvg, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, DetectsTheJump,
    ::testing::Values(
        JumpCase{"climb-after-apex.csv", 152.0, 199.0, 438.2}, JumpCase{"jump-run-descent.csv", 80.0, 127.0, 421.7},
        JumpCase{"descent-at-start.csv", 135.0, 182.0, 360.3}, JumpCase{"climb-gap.csv", 170.0, 217.0, 396.1},
        JumpCase{"early-descent.csv", 96.0, 143.0, 324.1}, JumpCase{"canopy-swoop.csv", 30.0, 77.0, 326.7},
        JumpCase{"spiral-after-opening.csv", 30.0, 77.0, 363.9},
        JumpCase{"wingsuit-fast-canopy.csv", 30.0, 154.0, 546.0}, JumpCase{"headwind-canopy.csv", 30.0, 72.0, 373.6},
        JumpCase{"long-recording.csv", 1110.0, 1157.0, 1325.2}, JumpCase{"hop-and-pop.csv", 40.0, 46.0, 274.8},
        JumpCase{"hop-and-pop-short.csv", 40.0, 45.0, 262.0}, JumpCase{"base.csv", 60.0, 65.0, 137.6},
        JumpCase{"card/24-08-10/12-05-07.CSV", 28.0, 75.0, 339.5},
        JumpCase{"card/24-08-10/14-30-02/TRACK.CSV", 28.0, 80.0, 330.9},
        JumpCase{"malformed-rows.csv", 28.0, 65.0, 284.1}, JumpCase{"times-backwards.csv", 28.0, 65.0, 284.1},
        JumpCase{"sinking-jump-run.csv", 70.0, 117.0, 323.9}, JumpCase{"dive-at-start.csv", 12.0, 59.0, 308.5}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(DetectJump, NeverInventsAJump)
{
    struct Case
    {
        const char* file;
        NoJumpReason reason;
        const char* says;
    };
    const Case cases[] = {
        {"warm-up.csv", NoJumpReason::NoFreefall, "no freefall: the fastest descent was 0."},
        {"ride-down.csv", NoJumpReason::NoFreefall, "no freefall: the fastest descent was 7."},
        // Cut from a real recording: the logger's speeds say 19 m/s down while its altitude climbs
        // 230 m, an aircraft after take-off with a receiver that has not settled.
        {"real-altitude-garbage.csv", NoJumpReason::Impossible, "no possible jump: a freefall of "},
    };
    for (const Case& c : cases) {
        const CJumpDetection d = DetectJumps(Load(c.file));
        EXPECT_FALSE(d.Found()) << c.file;
        EXPECT_EQ(d.reason, c.reason) << c.file;
        EXPECT_EQ(DescribeNoJump(d).rfind(c.says, 0), 0u) << DescribeNoJump(d);
    }
}

TEST(DetectJump, EveryJumpOfARecordingInExitOrder)
{
    // Two loads: the first lands and stands, the aircraft climbs again, the second jump.
    const CJumpDetection d = DetectJumps(Load("two-loads.csv"));
    ASSERT_EQ(d.jumps.size(), 2u) << DescribeNoJump(d);
    const struct
    {
        double exit, deployment, landing;
    } expected[] = {{28.0, 75.0, 285.0}, {854.9, 886.9, 1051.5}};
    for (std::size_t k = 0; k < 2; ++k) {
        const CTrackJump& j = d.jumps[k];
        EXPECT_NEAR(j.exit.t, expected[k].exit, 3.0) << k;
        EXPECT_NEAR(j.deployment.t, expected[k].deployment, 3.0) << k;
        ASSERT_TRUE(j.landing) << k;
        EXPECT_NEAR(j.landing->t, expected[k].landing, 5.0) << k;
        EXPECT_NEAR(j.AboveGround(*j.landing), 0.0, 2.0) << k;
        EXPECT_TRUE(j.Confident()) << k;
    }
}

TEST(DetectJump, ExitLostInAGapIsNotTakenFromBeforeIt)
{
    // The fixes stop in the climb and come back 8 s into the freefall (at 288 s): the exit is where
    // they came back, with the reason, never in the aircraft before the gap.
    const CTrackRecording rec = Load("gap-into-freefall.csv");
    const CJumpDetection d = DetectJumps(rec);
    ASSERT_EQ(d.jumps.size(), 1u) << DescribeNoJump(d);
    const CTrackJump& j = d.jumps[0];
    EXPECT_NEAR(j.exit.t, 288.0, 1.0);
    EXPECT_NEAR(j.deployment.t, 320.0, 3.0);
    ASSERT_EQ(j.warnings.size(), 1u);
    EXPECT_EQ(j.warnings[0].kind, TrackWarningKind::ExitAfterGap);
    EXPECT_EQ(DescribeTrackWarning(j.warnings[0]),
              "exit not recorded: the fixes came back in freefall at " + GroupThousands(j.exit.hMSL) + " m");
    ASSERT_TRUE(j.landing);
    EXPECT_NEAR(j.landing->t, 698.2, 5.0);
}

TEST(DetectJump, RecordingThatStartsInFreefallKeepsTheJumpWithTheReason)
{
    CTrackRecording rec = Load("climb-after-apex.csv");
    // Cut 10 s into the freefall (exit at 152 s).
    const std::size_t from = static_cast<std::size_t>(
        std::find_if(rec.fixes.begin(), rec.fixes.end(),
                     [&](const CTrackFix& f) { return f.utcMs - rec.fixes.front().utcMs >= 162000; }) -
        rec.fixes.begin());
    rec.fixes.erase(rec.fixes.begin(), rec.fixes.begin() + static_cast<std::ptrdiff_t>(from));
    const CJumpDetection d = DetectJumps(rec);
    ASSERT_EQ(d.jumps.size(), 1u);
    EXPECT_EQ(d.jumps[0].exit.index, 0u);
    ASSERT_EQ(d.jumps[0].warnings.size(), 1u);
    EXPECT_EQ(d.jumps[0].warnings[0].kind, TrackWarningKind::ExitAtStart);
    EXPECT_NEAR(d.jumps[0].deployment.t, 199.0 - 162.0, 3.0);
}

TEST(DetectJump, GroupsThousands)
{
    EXPECT_EQ(GroupThousands(4378.4), "4,378");
    EXPECT_EQ(GroupThousands(999.6), "1,000");
    EXPECT_EQ(GroupThousands(-1090.2), "-1,090");
    EXPECT_EQ(GroupThousands(1234567), "1,234,567");
    EXPECT_EQ(GroupThousands(12), "12");
}

// A recording cut at a given second, as a logger whose battery ran out.
CTrackRecording CutAt(CTrackRecording rec, double seconds)
{
    // Counts the fixes up to and including the given second, stopping at the first later one. rec
    // is a copy, so the caller's recording stays whole.
    std::size_t keep = 0;
    while (keep < rec.fixes.size() && rec.SecondsAt(keep) <= seconds) {
        ++keep;
    }
    rec.fixes.resize(keep);
    return rec;
}

TEST(DetectJump, RecordingEndingInTheAirHasNoLanding)
{
    const CTrackRecording cut = CutAt(Load("climb-after-apex.csv"), 300.0); // canopy until 438 s
    const CJumpDetection detection = DetectJumps(cut);
    ASSERT_EQ(detection.jumps.size(), 1u);
    const CTrackJump& d = detection.jumps[0];
    EXPECT_FALSE(d.landing.has_value());
    // The jump is kept, with the reason it has no landing.
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0].kind, TrackWarningKind::EndsInAir);
    EXPECT_EQ(DescribeTrackWarning(d.warnings[0]).rfind("no landing: the recording ends in the air at ", 0), 0u);
    EXPECT_NEAR(d.deployment.t, 199.0, 3.0);
    // The ground is then the lowest altitude after the opening, at the end of the recording.
    EXPECT_NEAR(d.groundMSL, cut.fixes.back().hMSL, 3.0);
}

TEST(DetectJump, FreefallWithoutCanopyIsNoJump)
{
    // The recording ends in freefall: no opening was seen, so nothing is claimed.
    const CJumpDetection d = DetectJumps(CutAt(Load("climb-after-apex.csv"), 190.0));
    EXPECT_FALSE(d.Found());
    EXPECT_EQ(d.reason, NoJumpReason::NoCanopy);
    EXPECT_EQ(DescribeNoJump(d), "no canopy descent after the fastest descent");
}

TEST(DetectJump, TooFewFixesAreNoJump)
{
    const CJumpDetection d = DetectJumps(CutAt(Load("climb-after-apex.csv"), 5.0));
    EXPECT_FALSE(d.Found());
    EXPECT_EQ(d.reason, NoJumpReason::TooShort);
    EXPECT_FALSE(DetectJumps(CTrackRecording{}).Found());
}

TEST(DetectJump, SpeedsOfTheFreefall)
{
    // Terminal speed 55 m/s, 47 s of freefall from a standing start.
    const CJumpDetection detection = DetectJumps(Load("climb-after-apex.csv"));
    ASSERT_TRUE(detection.Found());
    const CTrackJump& d = detection.jumps[0];
    EXPECT_NEAR(d.vMax, 55.0, 1.5);
    EXPECT_NEAR(d.vAvg, (d.exit.hMSL - d.deployment.hMSL) / (d.deployment.t - d.exit.t), 1.0);
}

TEST(DetectJump, WorksFromTheAltitudeAloneWithoutSpeedColumns)
{
    CTrackRecording rec = Load("canopy-swoop.csv");
    rec.hasVerticalSpeed = false;
    rec.hasGroundSpeed = false;
    const CJumpDetection detection = DetectJumps(rec);
    ASSERT_TRUE(detection.Found()) << DescribeNoJump(detection);
    const CTrackJump& d = detection.jumps[0];
    EXPECT_NEAR(d.exit.t, 30.0, 3.0);
    EXPECT_NEAR(d.deployment.t, 77.0, 3.0);
    ASSERT_TRUE(d.landing);
    EXPECT_NEAR(d.landing->t, 326.7, 5.0);
}

} // namespace
