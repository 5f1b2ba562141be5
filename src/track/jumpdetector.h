#pragma once
// Finds the jumps in a recording from the physics of the fall: the vertical and horizontal speed
// over windows of seconds, compared with what an aircraft, a freefall, a canopy and a jumper on the
// ground can do.

#include "track/trackrecording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CTrackMoment
{
    std::size_t index = 0; // of the fix
    double t = 0.0;        // seconds after the first fix
    std::int64_t utcMs = 0;
    double hMSL = 0.0;
    double lat = 0.0; // where the fix was, when the recording has positions
    double lon = 0.0;
};

// A moment the recording cannot give with confidence, and why. The jump keeps what is known.
enum class TrackWarningKind
{
    ExitAfterGap, // the fixes came back in freefall: the exit lies in the gap
    ExitAtStart,  // the recording starts in freefall
    EndsInAir,    // no landing: the recording ends under canopy
    NoStop        // no landing: the jumper never came to rest on the ground
};

struct CTrackWarning
{
    TrackWarningKind kind = TrackWarningKind::ExitAfterGap;
    double hMSL = 0.0; // where it happened: the first fix in freefall, or the last fix
};

// A whole number with a comma between thousands, as the jumper reads an altitude: "4,378".
std::string GroupThousands(double value);

// "exit not recorded: the fixes came back in freefall at 4,378 m", "no landing: ...".
std::string DescribeTrackWarning(const CTrackWarning& warning);

struct CTrackJump
{
    CTrackMoment exit;
    CTrackMoment deployment;
    std::optional<CTrackMoment> landing; // none when the recording gives no stop on the ground
    // The altitude of the landing ground: at the landing, or without one the lowest after deployment.
    double groundMSL = 0.0;
    double vMax = 0.0; // highest descent speed in freefall, m/s
    double vAvg = 0.0; // average descent speed in freefall, m/s
    std::vector<CTrackWarning> warnings;

    double AboveGround(const CTrackMoment& moment) const { return moment.hMSL - groundMSL; }
    // Every moment was found; a jump with a warning is offered for review, not ticked.
    bool Confident() const { return warnings.empty(); }
};

enum class NoJumpReason
{
    None,
    TooShort,
    NoFreefall,
    NoCanopy,
    Impossible // a fast descent whose moments no jump can have (it lost no height, say)
};

struct CJumpDetection
{
    std::vector<CTrackJump> jumps; // in the order of their exits
    // Why there is no jump; None when there is one.
    NoJumpReason reason = NoJumpReason::None;
    // The fastest descent held over four seconds, m/s; it tells why a recording holds no jump.
    double fastestDescent = 0.0;
    // For Impossible: the freefall's length and the height it lost.
    double rejectedSeconds = 0.0;
    double rejectedLoss = 0.0;

    bool Found() const { return !jumps.empty(); }
};

CJumpDetection DetectJumps(const CTrackRecording& recording);

// Why a recording holds no jump, as a short phrase ("no freefall: the fastest descent was 4.2 m/s").
std::string DescribeNoJump(const CJumpDetection& detection);
