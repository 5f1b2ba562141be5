#pragma once
// Finds the jump in a recording from the physics of the fall: the vertical speed over windows of
// seconds, compared with what an aircraft, a freefall and a canopy can do.

#include "track/trackrecording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct CTrackMoment
{
    std::size_t index = 0; // of the fix
    double t = 0.0;        // seconds after the first fix
    std::int64_t utcMs = 0;
    double hMSL = 0.0;
};

enum class NoJumpReason
{
    None,
    TooShort,
    NoFreefall,
    NoCanopy
};

struct CJumpDetection
{
    bool found = false;
    NoJumpReason reason = NoJumpReason::None;
    // The fastest descent held over four seconds, m/s; it tells why a recording holds no jump.
    double fastestDescent = 0.0;
    CTrackMoment exit;
    CTrackMoment deployment;
    std::optional<CTrackMoment> landing; // none when the recording ends in the air
    // The altitude of the landing ground: at the landing, or without one the lowest after deployment.
    double groundMSL = 0.0;
    double vMax = 0.0; // highest descent speed in freefall, m/s
    double vAvg = 0.0; // average descent speed in freefall, m/s

    double AboveGround(const CTrackMoment& moment) const { return moment.hMSL - groundMSL; }
};

CJumpDetection DetectJump(const CTrackRecording& recording);

// Why a recording holds no jump, as a short phrase ("no freefall: the fastest descent was 4.2 m/s").
std::string DescribeNoJump(const CJumpDetection& detection);
