#include "track/jumpdetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{

// Physical limits behind the detection, in metres and seconds.
constexpr double kSmoothing = 1.0;           // half width of the window the speeds are smoothed over
constexpr double kGlitchRate = 150.0;        // faster than any body falls: an altitude jump, not motion
constexpr double kGap = 3.0;                 // fixes further apart than this leave a moment unknown
constexpr double kSpeedAccuracyMax = 10.0;   // a speed the receiver doubts by more than this is noise
constexpr double kPeakWindow = 4.0;          // the fastest descent is held over this long (a hop-and-pop)
constexpr double kFreefallMin = 10.0;        // no aircraft descends this fast for four seconds
constexpr double kAircraftRate = 5.0;        // below this the jumper is still in (or on) something
constexpr double kAircraftHold = 8.0;        // ... for at least this long
constexpr double kFlareLookBack = 30.0;      // a slow spell after a long fast descent is a wingsuit flare
constexpr double kFlareFlight = 10.0;        // ... seconds of it; an aircraft's dive is shorter
constexpr double kAccelerating = 0.6;        // below this share of the top speed the fall still builds up
constexpr double kLevelFrom = 4.0;           // the aircraft's own rate is judged this long before a fix
constexpr double kLevelTo = 1.0;             // ... up to this long before it
constexpr double kExitSteady = 2.0;          // seconds the descent holds the aircraft's rate before an exit
constexpr double kExitMargin = 2.0;          // descent faster than the aircraft's by this has begun
constexpr double kAircraftGroundMin = 20.0;  // an aircraft keeps 30 m/s through the air, 20 over the ground into wind
constexpr double kAircraftSpeedSteady = 2.0; // m/s over the ground an aircraft holds; a jumper loses or gains more
constexpr double kCanopyShare = 0.4;         // a canopy descends at less than this share of the freefall
constexpr double kCanopyMax = 10.0;          // no canopy descends faster than this for long
constexpr double kCanopyHold = 30.0;         // a canopy descent lasts at least this long
constexpr double kCanopyGroundMax = 40.0;    // over the ground no canopy keeps up a car's speed
constexpr double kFlyingGroundMin = 45.0;    // a wingsuit still flying
constexpr double kOpeningBefore = 20.0;      // the opening is sought this long before the canopy's speed
constexpr double kOpeningWindow = 5.0;       // the opening is judged over this long on either side
constexpr double kOpeningRatioMin = 1.2;     // a descent that slows less than this has not opened
constexpr double kOpeningNoise = 2.0;        // descent speed below which a ratio means nothing
constexpr double kOpeningFloorShare = 0.2;   // ... or this share of a slow freefall's top speed
constexpr double kOpeningFloor = 8.0;        // a canopy's own descent: slower after the opening tells nothing more
constexpr double kSlowestFall = 8.0;         // m/s of height lost per second of freefall, a wingsuit's least
constexpr double kStoppedVertical = 1.5;     // on the ground the altitude holds; a canopy sinks faster
constexpr double kStoppedGround = 4.0;       // a walk, not a canopy's flight
constexpr double kStoppedHold = 30.0;        // a lasting stop; a canopy soaring into wind stops for seconds
constexpr double kStoppedAtEnd = 5.0;        // a stop the recording ends in counts after this long
constexpr double kGroundWindow = 5.0;        // the ground is the altitude over the first seconds of the stop
constexpr double kHeightAccuracyMax = 50.0;  // an altitude the receiver doubts by more is no ground
constexpr double kAgreement = 50.0;          // metres the measured descent and the height lost may differ
constexpr double kAgreementShare = 0.15;     // ... and this share of the descent (a speed's own error)
constexpr double kMinimumSpan = 20.0;        // a shorter recording cannot hold a jump
constexpr double kSpeedHold = 3.0;           // the top speed is one held this long

// The median of the few values of a smoothing window, without allocating: a logger writes at most
// some tens of fixes in two seconds, and a faster one is thinned to evenly spaced ones.
class CSmallWindow
{
public:
    void Add(double value)
    {
        if (m_count < kCapacity) {
            m_values[m_count++] = value;
        } else {
            m_values[m_seen % kCapacity] = value;
        }
        ++m_seen;
    }
    bool Empty() const { return m_count == 0; }
    double Median()
    {
        if (m_count == 0) {
            return 0.0;
        }
        std::sort(m_values.begin(), m_values.begin() + static_cast<std::ptrdiff_t>(m_count));
        return m_values[m_count / 2];
    }

private:
    static constexpr std::size_t kCapacity = 64;
    std::array<double, kCapacity> m_values; // only the first m_count are set
    std::size_t m_count = 0;
    std::size_t m_seen = 0;
};

double Median(std::vector<double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The recording as smoothed series. A new piece starts after a gap in the fixes or where the
// altitude jumps; no window reaches across one. No moment is carried over a gap.
class CSeries
{
public:
    explicit CSeries(const CTrackRecording& recording) : m_rec(recording), m_n(recording.fixes.size())
    {
        const auto& fixes = recording.fixes;
        t.resize(m_n);
        for (std::size_t i = 0; i < m_n; ++i) {
            t[i] = recording.SecondsAt(i);
        }
        piece.assign(m_n, 0);
        gapStart.assign(m_n, 0);
        stepped.assign(m_n, 0);
        for (std::size_t i = 1; i < m_n; ++i) {
            const double dt = t[i] - t[i - 1];
            const bool jump = std::fabs(fixes[i].hMSL - fixes[i - 1].hMSL) > kGlitchRate * std::max(dt, 0.2);
            const bool gap = dt > kGap;
            piece[i] = piece[i - 1] + (jump || gap ? 1 : 0);
            stepped[i] = jump;
            gapStart[i] = gap ? i : gapStart[i - 1];
        }
        vz.resize(m_n);
        vh.assign(m_n, 0.0);
        std::size_t a = 0, b = 0; // the window of fix i, moved along with it
        for (std::size_t i = 0; i < m_n; ++i) {
            if (a < i && piece[a] != piece[i]) {
                a = i;
            }
            while (a < i && t[i] - t[a] > kSmoothing) {
                ++a;
            }
            b = std::max(b, i);
            while (b + 1 < m_n && piece[b + 1] == piece[i] && t[b + 1] - t[i] <= kSmoothing) {
                ++b;
            }
            if (piece[b] != piece[i]) {
                b = i;
            }
            std::size_t from = a, to = b;
            if (from == to) {
                from = i > 0 && piece[i - 1] == piece[i] ? i - 1 : i;
                to = i + 1 < m_n && piece[i + 1] == piece[i] ? i + 1 : i;
            }
            vz[i] = VerticalSpeed(from, to);
            if (recording.hasGroundSpeed) {
                CSmallWindow window;
                for (std::size_t k = from; k <= to; ++k) {
                    window.Add(fixes[k].groundSpeed);
                }
                vh[i] = window.Median();
            }
        }
        sum.resize(m_n + 1, 0.0);
        for (std::size_t i = 0; i < m_n; ++i) {
            sum[i + 1] = sum[i] + vz[i];
        }
    }

    std::size_t Size() const { return m_n; }
    bool HasGround() const { return m_rec.hasGroundSpeed; }
    double H(std::size_t i) const { return m_rec.fixes[i].hMSL; }
    bool HeightTrusted(std::size_t i) const { return !(m_rec.fixes[i].vAcc > kHeightAccuracyMax); }
    double HeightDoubt(std::size_t i) const { return m_rec.fixes[i].vAcc; }
    bool HasVerticalSpeed() const { return m_rec.hasVerticalSpeed; }
    // Metres descended from fix a to fix b by the smoothed descent speed; over a jump of the
    // altitude, where the fixes between are missing, by the altitude itself.
    double Descent(std::size_t a, std::size_t b) const
    {
        double metres = 0.0;
        for (std::size_t i = a; i < b; ++i) {
            metres += stepped[i + 1] ? H(i) - H(i + 1) : 0.5 * (vz[i] + vz[i + 1]) * (t[i + 1] - t[i]);
        }
        return metres;
    }

    // First index at or after seconds s (Size() when none).
    std::size_t IndexAt(double s) const
    {
        return static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), s) - t.begin());
    }
    // One past the last index at or before seconds s.
    std::size_t EndAt(double s) const
    {
        return static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), s) - t.begin());
    }

    double MeanVz(std::size_t a, std::size_t b) const
    {
        return b > a ? (sum[b] - sum[a]) / static_cast<double>(b - a) : 0.0;
    }

    double MedianOf(const std::vector<double>& series, std::size_t a, std::size_t b) const
    {
        std::vector<double> values(series.begin() + static_cast<std::ptrdiff_t>(a),
                                   series.begin() + static_cast<std::ptrdiff_t>(b));
        return Median(values);
    }

    CTrackMoment Moment(std::size_t i) const
    {
        const CTrackFix& fix = m_rec.fixes[i];
        return {i, t[i], fix.utcMs, fix.hMSL, fix.lat, fix.lon};
    }

    std::vector<double> t;
    std::vector<int> piece;            // no smoothing window reaches across two pieces
    std::vector<std::size_t> gapStart; // the first fix after the last gap in the fixes
    std::vector<char> stepped;         // the altitude jumped from the fix before
    std::vector<double> vz;            // descent speed, m/s, down positive
    std::vector<double> vh;            // speed over the ground, m/s, 0 when unknown

private:
    // The logger's own vertical speed where it has one (Doppler, free of the altitude's noise) and
    // trusts it, otherwise the slope of the altitude over the window.
    double VerticalSpeed(std::size_t a, std::size_t b) const
    {
        const auto& fixes = m_rec.fixes;
        if (m_rec.hasVerticalSpeed) {
            CSmallWindow window;
            for (std::size_t k = a; k <= b; ++k) {
                if (std::fabs(fixes[k].velD) < kGlitchRate && !(fixes[k].sAcc > kSpeedAccuracyMax)) {
                    window.Add(fixes[k].velD);
                }
            }
            if (!window.Empty()) {
                return window.Median();
            }
        }
        if (b == a) {
            return 0.0;
        }
        double meanT = 0.0, meanH = 0.0;
        for (std::size_t k = a; k <= b; ++k) {
            meanT += t[k];
            meanH += fixes[k].hMSL;
        }
        const double count = static_cast<double>(b - a + 1);
        meanT /= count;
        meanH /= count;
        double num = 0.0, den = 0.0;
        for (std::size_t k = a; k <= b; ++k) {
            num += (t[k] - meanT) * (fixes[k].hMSL - meanH);
            den += (t[k] - meanT) * (t[k] - meanT);
        }
        return den > 0.0 ? -num / den : 0.0;
    }

    const CTrackRecording& m_rec;
    std::size_t m_n;
    std::vector<double> sum;
};

// The mean descent over the peak window starting at each fix; NaN where the window is too short.
std::vector<double> PeakMeans(const CSeries& s)
{
    std::vector<double> means(s.Size(), std::numeric_limits<double>::quiet_NaN());
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        end = std::max(end, i);
        while (end < s.Size() && s.t[end] <= s.t[i] + kPeakWindow) {
            ++end;
        }
        if (end > i && s.t[end - 1] - s.t[i] >= kPeakWindow * 0.4) {
            means[i] = s.MeanVz(i, end);
        }
    }
    return means;
}

struct CExit
{
    std::size_t index = 0;
    bool recorded = true;
};

// The rate of descent over the seconds before fix i, the level a departure from it is judged by.
double LevelBefore(const CSeries& s, std::size_t i, std::size_t start, bool& known)
{
    const std::size_t a = std::max(start, s.IndexAt(s.t[i] - kLevelFrom));
    const std::size_t b = std::min(i, s.EndAt(s.t[i] - kLevelTo));
    known = b >= a + 2;
    return known ? s.MedianOf(s.vz, a, b) : 0.0;
}

// Still in (or on) something: slower than any freefall builds up to, or sinking no faster than an
// aircraft on jump run does while it keeps its speed over the ground; a jumper who has left it
// loses that speed within seconds.
bool Carried(const CSeries& s, std::size_t i, std::size_t start)
{
    if (s.vz[i] < kAircraftRate) {
        return true;
    }
    if (s.vz[i] >= kFreefallMin || s.vh[i] < kAircraftGroundMin) {
        return false;
    }
    const std::size_t a = std::max(start, s.IndexAt(s.t[i] - kAircraftHold));
    return a >= i || std::fabs(s.vh[i] - s.MedianOf(s.vh, a, i)) <= kAircraftSpeedSteady;
}

// Where the descent leaves the rate the jumper had just before, going back from last: from there
// it grows at close to 1 g while the rate before stays what it was. Without seconds of fixes
// before it to judge that rate by, the walk ends where they begin (unknown is set).
std::size_t LeaveLevel(const CSeries& s, std::size_t last, std::size_t start, bool& unknown)
{
    std::size_t e = last;
    unknown = false;
    while (e > start) {
        bool known = false;
        const double level = LevelBefore(s, e, start, known);
        if (!known) {
            unknown = true;
            break;
        }
        if (s.vz[e] <= std::max(0.0, level) + kExitMargin) {
            break;
        }
        --e;
    }
    unknown = unknown || e == start;
    return e;
}

// The exit of the freefall whose fastest window starts at peak, not before from nor before a gap.
// Going back from the freefall, it follows the last spell of at least kAircraftHold seconds in (or
// on) something: an aircraft climbing, level or sinking on jump run, a jumper standing on a BASE
// exit. A spell that a long fast descent leads into is a wingsuit's flare and is passed. Without
// such a spell the exit is where the descent last left a steady rate before the fall built up (an
// aircraft diving); a piece of the recording that starts already falling fast holds no exit.
CExit FindExit(const CSeries& s, std::size_t peak, double top, std::size_t from)
{
    const std::size_t start = std::max(from, s.gapStart[peak]);
    for (std::size_t i = peak + 1; i-- > start;) {
        if (!Carried(s, i, start)) {
            continue;
        }
        std::size_t a = i;
        while (a > start && Carried(s, a - 1, start)) {
            --a;
        }
        if (s.t[i] - s.t[a] < kAircraftHold) {
            i = a;
            continue;
        }
        double flying = 0.0;
        for (std::size_t k = std::max(start, s.IndexAt(s.t[a] - kFlareLookBack)); k < a; ++k) {
            flying += s.vz[k] >= kFreefallMin ? s.t[k + 1] - s.t[k] : 0.0;
        }
        if (flying >= kFlareFlight) {
            i = a; // skip the whole spell
            continue;
        }
        // The aircraft's own rate over the end of the spell: climbing, level or sinking on jump run.
        const double level =
            std::max(0.0, s.MedianOf(s.vz, std::max(a, s.IndexAt(s.t[i] - kAircraftHold)), i + 1)) + kExitMargin;
        // Back to where the descent was last at that rate for a second: a gentle exit (a wingsuit's)
        // wavers above it before it builds up.
        std::size_t e = i;
        for (std::size_t k = i; k > a; --k) {
            if (s.vz[k] > level) {
                e = k - 1;
            } else if (s.t[e] - s.t[k] >= kExitSteady) {
                break;
            }
        }
        return {e, true};
    }
    std::size_t c = peak + 1;
    while (c > start && s.vz[c - 1] >= kAccelerating * top) {
        --c;
    }
    if (c == start) {
        return {start, false};
    }
    bool unknown = false;
    const std::size_t e = LeaveLevel(s, c - 1, start, unknown);
    // Fixes that come back falling fast and slower over the ground than any aircraft flies are a
    // jumper already in freefall: the exit is before them, where nothing was recorded.
    const bool falling = s.vz[e] >= kFreefallMin && !(s.HasGround() && s.vh[e] >= kAircraftGroundMin);
    if (unknown && falling) {
        return {start, false};
    }
    return {e, true};
}

// The opening: after the fastest descent, the canopy holds a slow descent and a slow speed; going
// back from where it first does, the opening begins where the speed has fallen from its last top.
std::optional<std::size_t> FindDeployment(const CSeries& s, std::size_t peak, double top, std::size_t exit,
                                          std::size_t to)
{
    // From the fastest fix of the window on: a hop-and-pop's window starts at its exit.
    std::size_t fastest = peak;
    for (std::size_t i = peak; i < std::min(to, s.EndAt(s.t[peak] + kPeakWindow)); ++i) {
        fastest = s.vz[i] > s.vz[fastest] ? i : fastest;
    }
    const double canopy = std::min(kCanopyMax, kCanopyShare * std::max(top, s.vz[fastest]));
    std::size_t start = to;
    for (std::size_t m = fastest; m < to; ++m) {
        if (s.vz[m] >= canopy || s.vh[m] >= kFlyingGroundMin) {
            continue;
        }
        const std::size_t end = std::min(to, s.EndAt(s.t[m] + kCanopyHold));
        const double level = s.MedianOf(s.vz, m, end);
        const double ground = s.HasGround() ? s.MedianOf(s.vh, m, end) : 0.0;
        if (level < canopy && level > 0.0 && ground < kCanopyGroundMax) {
            start = m;
            break;
        }
    }
    if (start == to) {
        return std::nullopt;
    }
    // The opening comes before it (a spiral right after the opening, too), never after: a swoop or
    // a spiral later in the canopy flight does not move it.
    const std::size_t first = std::max({exit + 1, s.gapStart[start], s.IndexAt(s.t[start] - kOpeningBefore)});
    // The split between the freefall's speed and the canopy's: where the mean descent of the
    // seconds before is the largest multiple of the seconds after.
    double bestScore = 0.0;
    std::size_t split = start;
    for (std::size_t m = first; m <= start; ++m) {
        const std::size_t a = s.IndexAt(s.t[m] - kOpeningWindow);
        const std::size_t b = std::min(to, s.EndAt(s.t[m] + kOpeningWindow));
        if (a >= m || b <= m || (s.HasGround() && s.MedianOf(s.vh, m, b) >= kFlyingGroundMin)) {
            continue; // a wingsuit's flare, still flying
        }
        const double before = s.MeanVz(a, m), after = s.MeanVz(m, b);
        const double score = before / std::max(after, std::min(kOpeningFloor, kOpeningFloorShare * top));
        if (score > bestScore && before >= kOpeningRatioMin * std::max(after, kOpeningNoise)) {
            bestScore = score;
            split = m;
        }
    }
    if (bestScore <= 0.0) {
        return std::nullopt;
    }
    return split;
}

// The first lasting stop after the opening: hardly any vertical speed, no more than a walk over the
// ground. A canopy flown into a headwind still sinks, so it does not count.
std::optional<std::size_t> FindLanding(const CSeries& s, std::size_t deployment, std::size_t to)
{
    const auto stopped = [&](std::size_t i) {
        return std::fabs(s.vz[i]) < kStoppedVertical && s.vh[i] < kStoppedGround;
    };
    std::optional<std::size_t> start;
    for (std::size_t i = deployment; i < to; ++i) {
        if (!stopped(i) || (start && s.piece[i] != s.piece[*start])) {
            start.reset();
            if (!stopped(i)) {
                continue;
            }
        }
        if (!start) {
            start = i;
        }
        if (s.t[i] - s.t[*start] >= kStoppedHold) {
            return start;
        }
    }
    if (start && to == s.Size() && s.t[to - 1] - s.t[*start] >= kStoppedAtEnd) {
        return start; // the recording ends standing
    }
    return std::nullopt;
}

struct CCandidate
{
    bool found = false;
    NoJumpReason reason = NoJumpReason::NoCanopy;
    double seconds = 0.0, loss = 0.0;
    CTrackJump jump;
    std::size_t end = 0; // one past the last fix of the jump
};

CCandidate Examine(const CSeries& s, std::size_t peak, double top, std::size_t from, std::size_t to)
{
    CCandidate result;
    const CExit exit = FindExit(s, peak, top, from);
    const auto deployment = FindDeployment(s, peak, top, exit.index, to);
    if (!deployment) {
        return result;
    }
    CTrackJump& jump = result.jump;
    jump.exit = s.Moment(exit.index);
    jump.deployment = s.Moment(*deployment);
    if (!exit.recorded) {
        jump.warnings.push_back(
            {s.gapStart[exit.index] == 0 ? TrackWarningKind::ExitAtStart : TrackWarningKind::ExitAfterGap,
             jump.exit.hMSL});
    }
    const auto landing = FindLanding(s, *deployment, to);
    double lowest = std::numeric_limits<double>::infinity();
    const std::size_t groundTo = landing ? *landing + 1 : to;
    for (std::size_t i = *deployment; i < groundTo; ++i) {
        if (s.HeightTrusted(i)) {
            lowest = std::min(lowest, s.H(i));
        }
    }
    jump.groundMSL = std::isfinite(lowest) ? lowest : s.H(groundTo - 1);
    result.end = to;
    if (landing) {
        jump.landing = s.Moment(*landing);
        std::vector<double> heights;
        const std::size_t groundEnd = std::min(to, s.EndAt(s.t[*landing] + kGroundWindow));
        for (std::size_t i = *landing; i < groundEnd; ++i) {
            if (s.HeightTrusted(i)) {
                heights.push_back(s.H(i));
            }
        }
        if (!heights.empty()) {
            jump.groundMSL = Median(heights);
        }
        result.end = std::min(to, s.EndAt(s.t[*landing] + kStoppedHold));
    } else {
        const bool inAir = to == s.Size() && s.vz[to - 1] >= kStoppedVertical;
        jump.warnings.push_back({inAir ? TrackWarningKind::EndsInAir : TrackWarningKind::NoStop, s.H(to - 1)});
    }

    // What no jump can do: fall for longer than the height lost allows, open below the ground.
    // An altitude the receiver doubts (the first fixes of a recording, the first after a gap) is
    // carried up from the opening by the descent the logger measured on the way.
    if (!s.HeightTrusted(exit.index) && s.HeightTrusted(*deployment)) {
        jump.exit.hMSL = jump.deployment.hMSL + s.Descent(exit.index, *deployment);
    }
    result.seconds = jump.deployment.t - jump.exit.t;
    result.loss = jump.exit.hMSL - jump.deployment.hMSL;
    // The descent measured and the height lost from the exit to the ground agree on a real jump;
    // speeds that fall while the altitude climbs are noise.
    const std::size_t last = landing ? *landing : to - 1;
    const double measured = s.Descent(exit.index, last);
    const double lost = jump.exit.hMSL - s.H(last);
    const double doubt =
        kAgreement + kAgreementShare * std::fabs(measured) + s.HeightDoubt(exit.index) + s.HeightDoubt(last);
    if (s.HasVerticalSpeed() && std::fabs(measured - lost) > doubt) {
        result.reason = NoJumpReason::Impossible;
        return result;
    }
    if (result.seconds <= 0.0 || result.loss < kSlowestFall * result.seconds ||
        jump.deployment.hMSL <= jump.groundMSL) {
        result.reason = NoJumpReason::Impossible;
        return result;
    }

    // The highest speed held over a few seconds: one noisy fix is no speed the jumper reached.
    double vMax = 0.0, area = 0.0;
    for (std::size_t i = exit.index; i < *deployment; ++i) {
        const std::size_t end = std::min(s.EndAt(s.t[i] + kSpeedHold), *deployment + 1);
        if (s.t[end - 1] - s.t[i] >= kSpeedHold * 0.5) {
            vMax = std::max(vMax, s.MeanVz(i, end));
        }
        area += s.vz[i] * (s.t[i + 1] - s.t[i]);
    }
    jump.vMax = vMax;
    jump.vAvg = std::max(0.0, area / result.seconds);
    result.found = true;
    return result;
}

} // namespace

CJumpDetection DetectJumps(const CTrackRecording& recording)
{
    CJumpDetection result;
    const auto& fixes = recording.fixes;
    if (fixes.size() < 10 || recording.SecondsAt(fixes.size() - 1) < kMinimumSpan) {
        result.reason = NoJumpReason::TooShort;
        return result;
    }
    const CSeries s(recording);
    std::vector<double> means = PeakMeans(s);
    // Each fix belongs to at most one jump; the fastest descents are examined first, so that a jump
    // run's short dive does not take the place of the freefall after it.
    std::vector<char> taken(s.Size(), 0);
    bool first = true;
    NoJumpReason reason = NoJumpReason::NoFreefall;
    for (;;) {
        double top = -std::numeric_limits<double>::infinity();
        std::size_t peak = s.Size();
        for (std::size_t i = 0; i < s.Size(); ++i) {
            if (!taken[i] && means[i] > top) {
                top = means[i];
                peak = i;
            }
        }
        if (first) {
            result.fastestDescent = std::isfinite(top) ? top : 0.0;
            first = false;
        }
        if (peak == s.Size() || !(top >= kFreefallMin)) {
            break;
        }
        // The jump may reach from the end of the jump before it to the exit of the one after.
        std::size_t from = peak, to = peak;
        while (from > 0 && !taken[from - 1]) {
            --from;
        }
        while (to < s.Size() && !taken[to]) {
            ++to;
        }
        CCandidate candidate = Examine(s, peak, top, from, to);
        if (candidate.found) {
            const std::size_t begin = std::min(candidate.jump.exit.index, peak);
            std::fill(taken.begin() + static_cast<std::ptrdiff_t>(begin),
                      taken.begin() + static_cast<std::ptrdiff_t>(std::max(candidate.end, peak + 1)), 1);
            result.jumps.push_back(std::move(candidate.jump));
            continue;
        }
        if (result.jumps.empty() && reason != NoJumpReason::Impossible) {
            reason = candidate.reason;
            result.rejectedSeconds = candidate.seconds;
            result.rejectedLoss = candidate.loss;
        }
        // Not a jump: the whole fast descent around it is passed.
        std::size_t a = peak, b = peak;
        while (a > from && means[a - 1] >= kFreefallMin) {
            --a;
        }
        while (b < to && means[b] >= kFreefallMin) {
            ++b;
        }
        std::fill(means.begin() + static_cast<std::ptrdiff_t>(a), means.begin() + static_cast<std::ptrdiff_t>(b + 1),
                  std::numeric_limits<double>::quiet_NaN());
    }
    std::sort(result.jumps.begin(), result.jumps.end(),
              [](const CTrackJump& x, const CTrackJump& y) { return x.exit.t < y.exit.t; });
    result.reason = result.jumps.empty() ? reason : NoJumpReason::None;
    return result;
}

std::string GroupThousands(double value)
{
    const long long whole = std::llround(value);
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return (whole < 0 ? "-" : "") + digits;
}

std::string DescribeTrackWarning(const CTrackWarning& warning)
{
    switch (warning.kind) {
    case TrackWarningKind::ExitAfterGap:
        return "exit not recorded: the fixes came back in freefall at " + GroupThousands(warning.hMSL) + " m";
    case TrackWarningKind::ExitAtStart:
        return "exit not recorded: the recording starts in freefall at " + GroupThousands(warning.hMSL) + " m";
    case TrackWarningKind::EndsInAir:
        return "no landing: the recording ends in the air at " + GroupThousands(warning.hMSL) + " m";
    case TrackWarningKind::NoStop:
        return "no landing: the jumper never stops on the ground";
    }
    return {};
}

std::string DescribeNoJump(const CJumpDetection& detection)
{
    char text[160];
    switch (detection.reason) {
    case NoJumpReason::None:
        return {};
    case NoJumpReason::TooShort:
        return "too short to hold a jump";
    case NoJumpReason::NoFreefall:
        std::snprintf(text, sizeof text, "no freefall: the fastest descent was %.1f m/s", detection.fastestDescent);
        return text;
    case NoJumpReason::NoCanopy:
        return "no canopy descent after the fastest descent";
    case NoJumpReason::Impossible:
        std::snprintf(text, sizeof text, "no possible jump: a freefall of %.0f s that lost %.0f m",
                      detection.rejectedSeconds, detection.rejectedLoss);
        return text;
    }
    return {};
}
