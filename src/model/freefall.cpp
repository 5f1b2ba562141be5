#include "model/freefall.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>

namespace
{

// Beyond this the speed of any real terminal speed has long been steady (a day of freefall).
constexpr long kMaxUnsteadySteps = 1000000;
// The longest cycle the rounded speed is looked for in once it stops changing.
constexpr std::size_t kMaxSpeedCycle = 8;

struct RepeatedSum
{
    double sum;
    std::uint64_t count; // additions made
    bool stalled;        // a step no longer moves the sum
};

// x = x + steps[i % steps.size()] for i = 0, 1, ... (every step > 0) in double precision, until
// maxCount additions are made or x reaches target; the same sum, bit for bit, as the plain loop.
// Within one binade of x each addition rounds by an amount that depends only on whether x is an
// odd or even multiple of the binade's unit, so a block of two passes through the steps adds the
// same once two blocks in a row did: a run of blocks inside the binade is one exact multiplication.
RepeatedSum AddRepeatedly(double x, std::span<const double> steps, std::uint64_t maxCount, double target)
{
    const std::uint64_t period = steps.size();
    const std::uint64_t blockLength = 2 * period;
    std::uint64_t done = 0;
    while (done < maxCount && x < target) {
        const double next = x + steps[done % period];
        if (next == x) {
            return {x, done, true};
        }
        x = next;
        ++done;
        if (done == maxCount || !(x < target) || !(x >= DBL_MIN)) {
            continue;
        }
        double middle = x;
        double end = x;
        for (std::uint64_t i = 0; i < 2 * blockLength; ++i) {
            end = end + steps[(done + i) % period];
            if (i + 1 == blockLength) {
                middle = end;
            }
        }
        const double block = middle - x;
        int exponent = 0;
        std::frexp(x, &exponent);
        const double top = std::ldexp(1.0, exponent); // x lies in [top / 2, top)
        const double unit = std::ldexp(1.0, exponent - 53);
        // Every sum up to top - unit rounds as within the binade, and all of them are exact.
        const double space = top - unit - x;
        if (!(block > 0.0) || end - middle != block || end - x > space) {
            continue;
        }
        const auto units = static_cast<std::uint64_t>(block / unit);
        std::uint64_t run = static_cast<std::uint64_t>(space / unit) / units;
        if (target < top) {
            // Only blocks that end short of the target; the last additions are made one by one.
            const auto missing = static_cast<std::uint64_t>((target - x) / unit);
            run = std::min(run, (missing - 1) / units);
        }
        run = std::min(run, (maxCount - done) / blockLength);
        x += static_cast<double>(run) * block;
        done += run * blockLength;
    }
    return {x, done, false};
}

// The fall that the stepped model follows, solved exactly: s = T^2 / g * ln cosh(g t / T).
double ContinuousFreefallTime(double height, double speed)
{
    constexpr double g = 9.81;
    const double x = g * height / (speed * speed);
    if (!(x < 40.0)) {
        return height / speed + speed / g * std::log(2.0); // acosh(e^x) = x + ln 2 here
    }
    if (x < 1e-8) {
        return std::sqrt(2.0 * height / g); // no drag to speak of
    }
    return speed / g * std::acosh(std::exp(x));
}

} // namespace

double FreefallTime(double height, double terminalSpeed)
{
    if (std::fabs(terminalSpeed) < 1e-8) {
        return 0.0;
    }
    if (height <= 0.0) {
        return 0.0;
    }
    const double gDt = 9.81 * 0.1;
    const double dt = 0.1;
    const double terminalSquared = terminalSpeed * terminalSpeed;
    double v = 0.0;
    double s = 0.0;
    double t = 0.0;
    // The latest speeds and distances, by step number modulo the longest cycle.
    std::array<double, kMaxSpeedCycle> speeds{};
    std::array<double, kMaxSpeedCycle> distances{};
    for (long step = 0; step < kMaxUnsteadySteps; ++step) {
        v = v + (1.0 - v * v / terminalSquared) * gDt;
        const double distance = v * dt;
        s = s + distance;
        t = t + dt;
        if (!(s < height)) {
            return t;
        }
        // Once the rounded speed repeats, it repeats for ever: count the remaining steps instead
        // of taking them.
        for (std::size_t period = 1; period <= kMaxSpeedCycle && period <= static_cast<std::size_t>(step); ++period) {
            if (speeds[static_cast<std::size_t>(step - static_cast<long>(period)) % kMaxSpeedCycle] != v) {
                continue;
            }
            std::array<double, kMaxSpeedCycle> cycle{};
            for (std::size_t i = 0; i < period; ++i) {
                const long from = step - static_cast<long>(period) + 1 + static_cast<long>(i);
                cycle[i] = from == step ? distance : distances[static_cast<std::size_t>(from) % kMaxSpeedCycle];
            }
            const std::span<const double> steps(cycle.data(), period);
            if (std::all_of(steps.begin(), steps.end(), [](double d) { return d > 0.0; })) {
                const RepeatedSum fall = AddRepeatedly(s, steps, UINT64_MAX, height);
                if (!fall.stalled) {
                    const double tick[] = {dt};
                    return AddRepeatedly(t, tick, fall.count, HUGE_VAL).sum;
                }
            }
            return ContinuousFreefallTime(height, std::fabs(terminalSpeed));
        }
        speeds[static_cast<std::size_t>(step) % kMaxSpeedCycle] = v;
        distances[static_cast<std::size_t>(step) % kMaxSpeedCycle] = distance;
        // Below about 1 m/s the step is too coarse: the speed swings ever wider until it falls
        // below -terminalSpeed, and from there it only falls further, so the height is never reached.
        if (v < -std::fabs(terminalSpeed)) {
            break;
        }
    }
    return ContinuousFreefallTime(height, std::fabs(terminalSpeed));
}
