/*
 * Turns a stored profile into parallel arrays in time order and works out what a chart and a map
 * need from them. The CProfileSeries constructor filters and sorts the waypoints, fills the arrays
 * so that one index means the same point in each, and then has the speeds derived, which needs the
 * sorted times. The lookups by time are binary searches and rest on the same order.
 * SelectForColumns thins any such curve to a pixel width, and MakeGroundTrack projects the fixes
 * of a finished series onto a plane, keeping their series indices.
 */
#include "model/profileseries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace
{

constexpr double kEarthRadius = 6371000.0; // metres

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The altitude at time x by straight lines between the points; `at` is the last point at or
// before x from an earlier call and only moves forward, since the calls come in time order.
double AltitudeAt(std::span<const double> times, std::span<const double> altitudes, double x, std::size_t& at)
{
    // Times equal to x are stepped over, so `at` ends on the last of several points at one time:
    // for times 0, 1, 1, 2 and x = 1 it stops at index 2.
    while (at + 1 < times.size() && times[at + 1] <= x) {
        ++at;
    }
    // Without a later point, or with x at or before the point, its own altitude is returned;
    // nothing is extrapolated. The test also keeps the divisor above zero.
    if (at + 1 < times.size() && times[at + 1] > times[at] && x > times[at]) {
        // Between 1000 m at 10 s and 900 m at 12 s, x = 10.5 gives a share of 0.25 and so 975 m.
        const double share = (x - times[at]) / (times[at + 1] - times[at]);
        return altitudes[at] + (altitudes[at + 1] - altitudes[at]) * share;
    }
    return altitudes[at];
}

// Folds the letters A to Z only; other characters must match exactly. The sizes are compared first
// because std::equal reads as many characters from word as text has.
bool SameWord(std::u16string_view text, std::u16string_view word)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                    [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

} // namespace

bool IsShowable(const CProfile& profile)
{
    // The constructor of the series drops waypoints without a finite time or altitude on its own,
    // so a profile that passes here can still give an empty series.
    return profile.GetType() != CProfile::Type::None && profile.GetWaypointCount() > 0;
}

CProfileSeries::CProfileSeries(const CProfile& profile) : m_gps(profile.GetType() == CProfile::Type::Gps)
{
    // Sorting whole records keeps the values of a point together. The source index is noted before
    // dropping and sorting shift the positions.
    struct Raw
    {
        double t, a, lat, lon;
        std::size_t source;
    };
    std::vector<Raw> raw;
    if (m_gps) {
        const auto& points = profile.GetGpsWaypoints();
        raw.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CGpsProfilePoint& p = points[i];
            // A time that is not a number would also break the ordering that the sort below relies
            // on.
            if (!AllFinite({p.t, p.a})) {
                continue;
            }
            // A position that is not a number is no position.
            const bool placed = AllFinite({p.lat, p.lon});
            // Both coordinates become 0 even if only one is bad, since HasPosition takes exactly
            // the pair 0, 0 as no position.
            raw.push_back({p.t, p.a, placed ? p.lat : 0.0, placed ? p.lon : 0.0, i});
        }
    } else {
        const auto& points = profile.GetWaypoints();
        raw.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (AllFinite({points[i].t, points[i].a})) {
                raw.push_back({points[i].t, points[i].a, 0.0, 0.0, i});
            }
        }
    }
    const auto byTime = [](const Raw& x, const Raw& y) { return x.t < y.t; };
    if (!std::is_sorted(raw.begin(), raw.end(), byTime)) {
        std::stable_sort(raw.begin(), raw.end(), byTime);
    }

    m_times.reserve(raw.size());
    m_altitudes.reserve(raw.size());
    m_source.reserve(raw.size());
    // For a barometric profile these two stay empty, which is why the getters test m_gps before
    // they index.
    if (m_gps) {
        m_latitudes.reserve(raw.size());
        m_longitudes.reserve(raw.size());
    }
    for (const Raw& p : raw) {
        m_times.push_back(p.t);
        m_altitudes.push_back(p.a);
        m_source.push_back(p.source);
        if (m_gps) {
            m_latitudes.push_back(p.lat);
            m_longitudes.push_back(p.lon);
        }
    }
    DeriveSpeeds();
}

// The speed at a point is the slope of the straight line that fits the altitudes of the second
// around it best (least squares), which takes the noise of single fixes out. A window with fewer
// than three fixes falls back to the altitudes on the lines between the fixes at its two ends.
void CProfileSeries::DeriveSpeeds()
{
    const std::size_t n = m_times.size();
    // The zeros stay for a single point and wherever no slope can be formed, so the speeds are as
    // many as the times.
    m_speeds.assign(n, 0.0);
    if (n < 2) {
        return;
    }
    const double half = SpeedWindow / 2.0;
    const double start = m_times.front();
    const double end = m_times.back();
    // Two cursors are needed because AltitudeAt only moves forward: the window's start trails its
    // end, and a shared cursor would already have run past it.
    std::size_t before = 0; // for the line between fixes
    std::size_t after = 0;
    std::size_t low = 0; // the fixes inside the window: low to high, high excluded
    std::size_t high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = m_times[i];
        // Needs no bounds check, as the loop stops at i at the latest. Both edges only move
        // forward from point to point, because the times ascend.
        while (m_times[low] < t - half) {
            ++low;
        }
        while (high < n && m_times[high] <= t + half) {
            ++high;
        }
        double speed = 0.0;
        if (high - low >= 3) {
            double sumT = 0.0;
            double sumA = 0.0;
            for (std::size_t k = low; k < high; ++k) {
                // Times are taken relative to t so that large time values do not cost precision in
                // the squares below.
                sumT += m_times[k] - t;
                sumA += m_altitudes[k];
            }
            const double count = static_cast<double>(high - low);
            const double meanT = sumT / count;
            const double meanA = sumA / count;
            double spread = 0.0;
            double together = 0.0;
            for (std::size_t k = low; k < high; ++k) {
                const double dt = m_times[k] - t - meanT;
                spread += dt * dt;
                together += dt * (m_altitudes[k] - meanA);
            }
            // The spread is zero when the fixes in the window all share one time; the point then
            // goes on to the fallback below.
            if (spread > 0.0) {
                // Negated because altitude falls during descent. Fixes at 9.5, 10 and 10.5 s with
                // 1030, 1000 and 970 m give spread 0.5 and together -30, so 60 m/s.
                speed = -together / spread;
                m_speeds[i] = std::isfinite(speed) ? speed : 0.0;
                continue;
            }
        }
        // Near the ends the window is cut short and the speed is taken over what remains.
        const double from = std::max(t - half, start);
        const double to = std::min(t + half, end);
        // Nothing remains to divide by when, for instance, all points share one time.
        if (!(to > from)) {
            continue;
        }
        // With 100 m at 0 s and 80 m at 2 s, the first point's window is cut to 0 to 0.5 s; the
        // altitudes are 100 and 95 m, which makes 5 m in 0.5 s or 10 m/s.
        const double lost =
            AltitudeAt(m_times, m_altitudes, from, before) - AltitudeAt(m_times, m_altitudes, to, after);
        speed = lost / (to - from);
        m_speeds[i] = std::isfinite(speed) ? speed : 0.0;
    }
}

std::size_t CProfileSeries::LowerBound(double t) const
{
    return static_cast<std::size_t>(std::lower_bound(m_times.begin(), m_times.end(), t) - m_times.begin());
}

std::size_t CProfileSeries::FindNearest(double t) const
{
    const std::size_t at = LowerBound(t);
    if (at == 0) {
        return 0;
    }
    if (at == m_times.size()) {
        return at - 1;
    }
    // Of equal times the first is taken, so a tap finds the first of duplicated fixes.
    const std::size_t earlier = LowerBound(m_times[at - 1]);
    // For times 1, 1, 3 and t = 2 both sides are 1 s away, so the tie goes to the earlier time and
    // its first point, index 0.
    return t - m_times[at - 1] <= m_times[at] - t ? earlier : at;
}

std::vector<std::size_t> SelectForColumns(std::span<const double> times, std::span<const double> values, double t0,
                                          double t1, int columns)
{
    std::vector<std::size_t> selected;
    const std::size_t n = std::min(times.size(), values.size());
    // Written as a negation so that a range end that is not a number is refused too.
    if (n == 0 || columns <= 0 || !(t1 > t0)) {
        return selected;
    }
    // The points from first up to but not including end lie in the range, with those exactly at t0
    // and t1 counted in.
    const auto first = static_cast<std::size_t>(std::lower_bound(times.begin(), times.begin() + n, t0) - times.begin());
    const auto end = static_cast<std::size_t>(std::upper_bound(times.begin(), times.begin() + n, t1) - times.begin());
    const std::size_t from = first > 0 ? first - 1 : first;
    const std::size_t to = end < n ? end + 1 : n; // one past the last index taken

    // A column yields at most four points, so up to that total everything is returned: 3200 points
    // on 800 columns.
    if (end - first <= 4 * static_cast<std::size_t>(columns)) {
        for (std::size_t i = from; i < to; ++i) {
            selected.push_back(i);
        }
        return selected;
    }

    selected.reserve(4 * static_cast<std::size_t>(columns) + 2);
    if (from < first) {
        selected.push_back(from);
    }
    const double width = (t1 - t0) / columns;
    std::size_t i = first;
    while (i < end) {
        // A point exactly at t1 would fall one column too far: from 0 to 10 on 5 columns the width
        // is 2 and time 10 gives 5, which is held to column 4.
        const auto column = std::min(columns - 1, static_cast<int>((times[i] - t0) / width));
        const std::size_t start = i;
        std::size_t low = i;
        std::size_t high = i;
        // The first step moves past the column's first point, which start, low and high already
        // hold. Columns without points are passed over, as the next column comes from the next
        // point.
        for (++i; i < end && std::min(columns - 1, static_cast<int>((times[i] - t0) / width)) == column; ++i) {
            if (values[i] < values[low]) {
                low = i;
            }
            if (values[i] > values[high]) {
                high = i;
            }
        }
        // The column's first point, its extremes and its last point, in time order.
        std::array<std::size_t, 4> picks = {start, low, high, i - 1};
        // The four can coincide. Points 5 to 9 with the lowest at 9 and the highest at 6 give 5,
        // 9, 6, 9; sorted and without repeats 5, 6, 9 are taken.
        std::sort(picks.begin(), picks.end());
        for (const std::size_t pick : picks) {
            if (selected.empty() || selected.back() < pick) {
                selected.push_back(pick);
            }
        }
    }
    if (end < n) {
        selected.push_back(end);
    }
    return selected;
}

CGroundTrack MakeGroundTrack(const CProfileSeries& series, std::span<const CProfileAnnotation> annotations)
{
    CGroundTrack track;
    if (!series.IsGps()) {
        return track;
    }
    double lat0 = 0.0;
    double lon0 = 0.0;
    double eastScale = 0.0;
    // Metres per degree of latitude, about 111195. A degree of longitude shrinks with the cosine
    // of the latitude, to about half of that at 60 degrees; the first fix's latitude serves for
    // the whole track.
    const double northScale = kEarthRadius * std::numbers::pi / 180.0;
    for (std::size_t i = 0; i < series.GetCount(); ++i) {
        if (!series.HasPosition(i)) {
            continue;
        }
        if (track.points.empty()) {
            lat0 = series.GetLatitude(i);
            lon0 = series.GetLongitude(i);
            eastScale = northScale * std::cos(lat0 * std::numbers::pi / 180.0);
        }
        // Across the date line the short way round.
        double east = series.GetLongitude(i) - lon0;
        // From 179.9 to -179.9 degrees the difference is -359.8, which becomes 0.2 degrees to the
        // east.
        east = std::remainder(east, 360.0);
        track.points.push_back({i, east * eastScale, (series.GetLatitude(i) - lat0) * northScale});
    }
    if (track.points.empty()) {
        return track;
    }

    // Gives an index into track.points, not into the series, since fixes without a position were
    // skipped. It needs at least one point, which the return above ensures; of two equally near
    // fixes the earlier wins.
    const auto nearestFix = [&](double t) {
        const auto at = std::lower_bound(track.points.begin(), track.points.end(), t,
                                         [&](const CTrackPoint& p, double x) { return series.GetTime(p.index) < x; });
        if (at == track.points.begin()) {
            return std::size_t{0};
        }
        const auto index = static_cast<std::size_t>(at - track.points.begin());
        if (at == track.points.end()) {
            return index - 1;
        }
        const double before = t - series.GetTime(track.points[index - 1].index);
        const double after = series.GetTime(at->index) - t;
        return before <= after ? index - 1 : index;
    };
    // The first annotation with the name and a finite time decides; one without a usable time is
    // passed over and the search goes on.
    const auto find = [&](std::u16string_view name) -> std::optional<std::size_t> {
        for (const CProfileAnnotation& annotation : annotations) {
            if (SameWord(annotation.txt, name) && std::isfinite(annotation.t)) {
                return nearestFix(annotation.t);
            }
        }
        return std::nullopt;
    };
    track.exit = find(u"Exit").value_or(0);
    track.deployment = find(u"Deployment");
    track.landing = find(u"Landing").value_or(track.points.size() - 1);
    return track;
}
