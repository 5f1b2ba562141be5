#pragma once

// How stored doubles compare: values whose magnitudes differ by at most 1e-8 are equal, and a value
// within 1e-8 of zero counts as zero. The same threshold decides whether a decimal is written.

#include <cmath>

inline constexpr double kDoubleTolerance = 1e-8;

inline bool IsZeroValue(double value)
{
    return std::fabs(value) <= kDoubleTolerance;
}

// Magnitudes are compared, so a sign alone is no difference.
inline bool ValuesDiffer(double stored, double given)
{
    return std::fabs(std::fabs(stored) - std::fabs(given)) > kDoubleTolerance;
}
