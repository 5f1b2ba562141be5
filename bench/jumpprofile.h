#pragma once

// A recorded profile as a device would store it, made from the physics of a jump: exit from a
// climbing aircraft's altitude, freefall towards terminal speed, deployment, the canopy ride and
// the landing, with the noise of the instrument and, for GPS, the drift of the wind. The same
// options always give the same profile.

#include <cstdint>

class CProfile;

struct JumpProfileOptions
{
    bool gps = false;
    double rate = 5.0; // waypoints per second
    double exitAltitude = 4000.0;
    double openAltitude = 1000.0;
    double groundAltitude = 0.0;  // the landing; GPS altitudes are above sea level
    double canopySpeed = 5.0;     // m/s down under the canopy
    double noise = 0.0;           // metres, each fix off by up to this much
    double timeBeforeExit = 20.0; // seconds in the aircraft before the exit
    double startTime = 0.0;       // of the first waypoint
    double latitude = 51.2;
    double longitude = 6.8;
    bool annotations = true; // "Exit", "Deployment" and "Landing"
    bool winds = true;       // three layers
    std::uint32_t seed = 1;
};

// Replaces the profile's content by the recording (type baro or gps as chosen).
void MakeJumpProfile(CProfile& profile, const JumpProfileOptions& options);
