/*
 * Simulates one jump in fixed time steps and stores a waypoint per step, from the aircraft through
 * freefall and opening to the landing under canopy. Each pass records the present state first and
 * then advances it, so the loop can end right after the landing fix is stored. The phases only
 * move forward, and the exit and opening times noted on the way become annotations afterwards.
 * Noise goes into the recorded values alone, so it never shifts a phase change.
 */
#include "jumpprofile.h"

#include "model/profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

void MakeJumpProfile(CProfile& profile, const JumpProfileOptions& options)
{
    profile = CProfile();
    profile.SetType(options.gps ? u"gps" : u"baro");
    profile.SetQne(1013.25);
    std::mt19937 engine(options.seed);
    std::uniform_real_distribution<double> noise(-options.noise, options.noise);

    constexpr double g = 9.81;
    constexpr double terminal = 55.0;
    const double step = 1.0 / options.rate;
    // Wind from the west at 8 m/s aloft, 3 m/s near the ground; the aircraft flies east at 40 m/s.
    const auto windAt = [&](double height) { return 3.0 + 5.0 * std::clamp(height / 3000.0, 0.0, 1.0); };
    const double metresPerDegree = 6371000.0 * std::numbers::pi / 180.0;
    // A degree of longitude shrinks with the cosine of the latitude: at 51.2 degrees it is about
    // 69.7 km, against 111.2 km for a degree of latitude.
    const double eastScale = metresPerDegree * std::cos(options.latitude * std::numbers::pi / 180.0);

    double t = options.startTime;
    double altitude = options.exitAltitude;
    double east = 0.0;
    double north = 0.0;
    double speed = 0.0;
    double exitTime = 0.0;
    double openTime = 0.0;
    enum Phase
    {
        Aircraft,
        Freefall,
        Opening,
        Canopy
    } phase = Aircraft;
    double opening = 0.0;

    while (true) {
        const double height = altitude - options.groundAltitude;
        const double recorded = altitude + noise(engine);
        if (options.gps) {
            profile.AddWaypoint(recorded, t, options.latitude + north / metresPerDegree + noise(engine) * 1e-6,
                                options.longitude + east / eastScale + noise(engine) * 1e-6);
        } else {
            profile.AddWaypoint(recorded, t);
        }
        // The canopy step clamps the altitude to the ground, so the height here reaches exactly
        // zero. That needs a canopySpeed above zero.
        if (phase == Canopy && height <= 0.0) {
            break;
        }
        switch (phase) {
        case Aircraft:
            east += 40.0 * step;
            altitude = options.exitAltitude;
            if (t - options.startTime >= options.timeBeforeExit) {
                phase = Freefall;
                exitTime = t;
            }
            break;
        case Freefall:
            // Drag grows with the square of the speed: the gain is the full 9.81 m/s² at rest,
            // three quarters of it at 27.5 m/s and nothing at 55 m/s.
            speed += (1.0 - speed * speed / (terminal * terminal)) * g * step;
            altitude -= speed * step;
            east += windAt(height) * step * 0.3;
            if (altitude <= options.openAltitude) {
                phase = Opening;
                openTime = t;
            }
            break;
        case Opening:
            // Three seconds from freefall speed to the canopy's.
            opening += step;
            // With the defaults each 0.2 s step takes off 3.33 m/s; the lower bound holds when the
            // opening began below terminal speed.
            speed = std::max(options.canopySpeed, speed - (terminal - options.canopySpeed) / 3.0 * step);
            altitude -= speed * step;
            if (opening >= 3.0) {
                phase = Canopy;
            }
            break;
        case Canopy:
            speed = options.canopySpeed;
            altitude = std::max(options.groundAltitude, altitude - speed * step);
            // The canopy flies north into the wind's side and drifts east with it.
            north += 9.0 * step;
            east += windAt(height) * step;
            break;
        }
        t += step;
    }

    if (options.annotations) {
        // These altitudes are the nominal ones from the options, so they can differ from the
        // waypoint of the same time by the noise and by one step's fall.
        profile.AddAnnotation({options.exitAltitude, exitTime, u"Exit"});
        profile.AddAnnotation({options.openAltitude, openTime, u"Deployment"});
        profile.AddAnnotation({options.groundAltitude, t, u"Landing"});
    }
    if (options.winds) {
        profile.SetApply(true);
        profile.AddWind({270, 8.0, 3000});
        profile.AddWind({260, 6.5, 1500});
        profile.AddWind({250, 3.0, 300});
    }
}
