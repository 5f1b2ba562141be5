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
constexpr double kSmoothing = 1.0;        // half width of the window the speeds are smoothed over
constexpr double kGlitchRate = 150.0;     // faster than any body falls: an altitude jump, not motion
constexpr double kPeakWindow = 4.0;       // the fastest descent is held over this long (a hop-and-pop)
constexpr double kFreefallMin = 10.0;     // no aircraft descends this fast for four seconds
constexpr double kAircraftRate = 5.0;     // below this the jumper is still in (or on) something
constexpr double kAircraftHold = 8.0;     // ... for at least this long
constexpr double kFlareLookBack = 30.0;   // a slow spell after a fast descent is a wingsuit flare
constexpr double kExitMargin = 2.0;       // descent faster than the aircraft's by this has begun
constexpr double kCanopyMax = 10.0;       // no canopy descends faster than this for long
constexpr double kCanopyHold = 30.0;      // a canopy descent lasts at least this long
constexpr double kCanopyGroundMax = 40.0; // over the ground no canopy keeps up a car's speed
constexpr double kFlyingGroundMin = 45.0; // a wingsuit still flying
constexpr double kOpeningWindow = 5.0;    // the opening is judged over this long on either side
constexpr double kOpeningBefore = 20.0;   // how far before the canopy descent the opening is sought
constexpr double kOpeningAfter = 40.0;    // ... and after its start
constexpr double kOpeningFloor = 2.0;     // descent speed below which a ratio means nothing
constexpr double kStoppedVertical = 2.0;  // on the ground the altitude holds
constexpr double kStoppedGround = 4.0;    // a walk, not a canopy's flight
constexpr double kStoppedHold = 30.0;     // a lasting stop
constexpr double kStoppedAtEnd = 5.0;     // a stop the recording ends in counts after this long
constexpr double kGroundBand = 30.0;      // the ground is within this of the lowest altitude
constexpr double kMinimumSpan = 20.0;     // a shorter recording cannot hold a jump
constexpr double kSpeedHold = 3.0;        // the top speed is one held this long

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
        // A new piece starts where the altitude jumps; no window reaches across it.
        piece.assign(m_n, 0);
        for (std::size_t i = 1; i < m_n; ++i) {
            const double dt = t[i] - t[i - 1];
            const bool jump = std::fabs(fixes[i].hMSL - fixes[i - 1].hMSL) > kGlitchRate * std::max(dt, 0.2);
            piece[i] = piece[i - 1] + (jump ? 1 : 0);
        }
        vz.resize(m_n);
        vh.assign(m_n, std::numeric_limits<double>::quiet_NaN());
        windowFrom.resize(m_n);
        windowTo.resize(m_n);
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
                vh[i] = fixes[i].groundSpeed; // judged in medians over seconds where it matters
            }
            windowFrom[i] = from;
            windowTo[i] = to;
        }
        sum.resize(m_n + 1, 0.0);
        for (std::size_t i = 0; i < m_n; ++i) {
            sum[i + 1] = sum[i] + vz[i];
        }
    }

    std::size_t Size() const { return m_n; }
    bool HasGround() const { return m_rec.hasGroundSpeed; }
    double H(std::size_t i) const { return m_rec.fixes[i].hMSL; }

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

    double MedianVz(std::size_t a, std::size_t b) const
    {
        std::vector<double> values(vz.begin() + static_cast<std::ptrdiff_t>(a),
                                   vz.begin() + static_cast<std::ptrdiff_t>(b));
        return Median(values);
    }

    // NaN without ground speeds.
    double MedianVh(std::size_t a, std::size_t b) const
    {
        if (!HasGround() || b <= a) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        std::vector<double> values(vh.begin() + static_cast<std::ptrdiff_t>(a),
                                   vh.begin() + static_cast<std::ptrdiff_t>(b));
        return Median(values);
    }

    // The speed over the ground at fix i as the smoothing window has it; NaN when unknown.
    double SmoothedVh(std::size_t i) const
    {
        if (!HasGround()) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        CSmallWindow window;
        for (std::size_t k = windowFrom[i]; k <= windowTo[i]; ++k) {
            window.Add(vh[k]);
        }
        return window.Median();
    }

    CTrackMoment Moment(std::size_t i) const { return {i, t[i], m_rec.fixes[i].utcMs, m_rec.fixes[i].hMSL}; }

    static double Median(std::vector<double>& values)
    {
        if (values.empty()) {
            return 0.0;
        }
        const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), mid, values.end());
        return *mid;
    }

    std::vector<double> t;
    std::vector<int> piece;
    std::vector<double> vz;              // descent speed, m/s, down positive
    std::vector<double> vh;              // speed over the ground, m/s, NaN when unknown
    std::vector<std::size_t> windowFrom; // the smoothing window of each fix
    std::vector<std::size_t> windowTo;

private:
    // The logger's own vertical speed where it has one (Doppler, free of the altitude's noise),
    // otherwise the slope of the altitude over the window.
    double VerticalSpeed(std::size_t a, std::size_t b) const
    {
        const auto& fixes = m_rec.fixes;
        if (m_rec.hasVerticalSpeed) {
            CSmallWindow window;
            for (std::size_t k = a; k <= b; ++k) {
                if (std::fabs(fixes[k].velD) < kGlitchRate) {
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

// The start of the fastest descent held over the peak window, and its mean speed.
std::size_t FindFastestDescent(const CSeries& s, double& fastest)
{
    fastest = -std::numeric_limits<double>::infinity();
    std::size_t best = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        while (end < s.Size() && s.t[end] <= s.t[i] + kPeakWindow) {
            ++end;
        }
        if (end == 0 || s.t[end - 1] - s.t[i] < kPeakWindow * 0.4) {
            continue;
        }
        const double mean = s.MeanVz(i, end);
        if (mean > fastest) {
            fastest = mean;
            best = i;
        }
    }
    return best;
}

// Going back from the freefall, the exit follows the last spell in (or on) something: at least
// kAircraftHold seconds slower than kAircraftRate that no fast descent leads into (a wingsuit's
// flare is one). Within it the descent begins where the speed rises above the spell's own level.
std::size_t FindExit(const CSeries& s, std::size_t peak)
{
    std::vector<std::size_t> runStart(s.Size());
    for (std::size_t i = 0; i < s.Size(); ++i) {
        runStart[i] = s.vz[i] < kAircraftRate ? (i > 0 && s.vz[i - 1] < kAircraftRate ? runStart[i - 1] : i) : i;
    }
    for (std::size_t i = peak + 1; i-- > 0;) {
        if (s.vz[i] >= kAircraftRate) {
            continue;
        }
        const std::size_t a = runStart[i];
        if (s.t[i] - s.t[a] < kAircraftHold) {
            continue;
        }
        bool afterFastDescent = false;
        for (std::size_t k = s.IndexAt(s.t[a] - kFlareLookBack); k < a; ++k) {
            afterFastDescent = afterFastDescent || s.vz[k] >= kFreefallMin;
        }
        if (afterFastDescent) {
            i = a; // skip the whole spell
            continue;
        }
        // The aircraft's own rate just before the exit: climbing, level or sinking on jump run.
        const double level =
            std::max(0.0, s.MedianVz(std::max(a, s.IndexAt(s.t[i] - kAircraftHold)), i + 1)) + kExitMargin;
        std::size_t e = i;
        while (e > a && s.vz[e] > level) {
            --e;
        }
        return e;
    }
    return 0;
}

// The opening: where the descent falls most sharply, relative to its speed, from freefall to a
// canopy's speed; the search starts from the first lasting canopy-level descent after the peak.
bool FindDeployment(const CSeries& s, std::size_t peak, std::size_t exit, std::size_t& deployment)
{
    const double freefall = s.MedianVz(peak, std::max(s.EndAt(s.t[peak] + kPeakWindow), peak + 1));
    const double canopy = std::min(kCanopyMax, 0.5 * freefall);
    std::size_t start = s.Size();
    for (std::size_t m = peak; m < s.Size(); ++m) {
        if (s.vz[m] >= canopy) {
            continue;
        }
        const std::size_t end = s.EndAt(s.t[m] + kCanopyHold);
        const double level = s.MedianVz(m, end);
        const double ground = s.MedianVh(m, end);
        if (level < canopy && level > 0.0 && !(ground >= kCanopyGroundMax)) {
            start = m;
            break;
        }
    }
    if (start == s.Size()) {
        return false;
    }
    double bestScore = 0.0;
    std::size_t best = s.Size();
    const std::size_t from = std::max({s.IndexAt(s.t[start] - kOpeningBefore), peak, exit + 1});
    const std::size_t to = s.EndAt(s.t[start] + kOpeningAfter);
    for (std::size_t m = from; m < to; ++m) {
        const std::size_t a = s.IndexAt(s.t[m] - kOpeningWindow);
        const std::size_t b = s.EndAt(s.t[m] + kOpeningWindow);
        if (a >= m || b <= m) {
            continue;
        }
        if (s.MedianVh(m, b) >= kFlyingGroundMin) {
            continue;
        }
        const double score = s.MeanVz(a, m) / std::max(s.MeanVz(m, b), kOpeningFloor);
        if (score > bestScore) {
            bestScore = score;
            best = m;
        }
    }
    if (best == s.Size() || bestScore < 1.2) {
        return false;
    }
    deployment = best;
    return true;
}

// The first lasting stop on the ground after the opening.
std::optional<std::size_t> FindLanding(const CSeries& s, std::size_t deployment)
{
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = deployment; i < s.Size(); ++i) {
        lowest = std::min(lowest, s.H(i));
    }
    const auto stopped = [&](std::size_t i) {
        return std::fabs(s.vz[i]) < kStoppedVertical && s.H(i) < lowest + kGroundBand &&
               !(s.SmoothedVh(i) >= kStoppedGround);
    };
    // One pass: a stop starts at the first stopped fix after a moving one and lasts while the
    // fixes stay stopped; the first that lasts long enough is the landing.
    std::optional<std::size_t> start;
    for (std::size_t i = deployment; i < s.Size(); ++i) {
        if (!stopped(i)) {
            start.reset();
            continue;
        }
        if (!start) {
            start = i;
        }
        if (s.t[i] - s.t[*start] >= kStoppedHold) {
            return start;
        }
    }
    if (start && s.t[s.Size() - 1] - s.t[*start] >= kStoppedAtEnd) {
        return start; // the recording ends standing
    }
    return std::nullopt;
}

} // namespace

CJumpDetection DetectJump(const CTrackRecording& recording)
{
    CJumpDetection result;
    const auto& fixes = recording.fixes;
    if (fixes.size() < 10 || recording.SecondsAt(fixes.size() - 1) < kMinimumSpan) {
        result.reason = NoJumpReason::TooShort;
        return result;
    }
    const CSeries s(recording);
    double fastest = 0.0;
    const std::size_t peak = FindFastestDescent(s, fastest);
    result.fastestDescent = std::isfinite(fastest) ? fastest : 0.0;
    if (!(fastest >= kFreefallMin)) {
        result.reason = NoJumpReason::NoFreefall;
        return result;
    }
    const std::size_t exit = FindExit(s, peak);
    std::size_t deployment = 0;
    if (!FindDeployment(s, peak, exit, deployment)) {
        result.reason = NoJumpReason::NoCanopy;
        return result;
    }
    result.found = true;
    result.exit = s.Moment(exit);
    result.deployment = s.Moment(deployment);

    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = deployment; i < s.Size(); ++i) {
        lowest = std::min(lowest, s.H(i));
    }
    result.groundMSL = lowest;
    if (const auto landing = FindLanding(s, deployment)) {
        result.landing = s.Moment(*landing);
        // The ground under the first seconds of the stop, steadier than one fix.
        std::vector<double> heights;
        for (std::size_t i = *landing; i < s.EndAt(s.t[*landing] + kOpeningWindow); ++i) {
            heights.push_back(s.H(i));
        }
        result.groundMSL = CSeries::Median(heights);
    }

    // The highest speed held over a few seconds: one noisy fix is no speed the jumper reached.
    double vMax = 0.0, area = 0.0;
    for (std::size_t i = exit; i < deployment; ++i) {
        const std::size_t end = std::min(s.EndAt(s.t[i] + kSpeedHold), deployment + 1);
        if (s.t[end - 1] - s.t[i] >= kSpeedHold * 0.5) {
            vMax = std::max(vMax, s.MeanVz(i, end));
        }
        area += s.vz[i] * (s.t[i + 1] - s.t[i]);
    }
    result.vMax = vMax;
    const double span = s.t[deployment] - s.t[exit];
    result.vAvg = span > 0.0 ? std::max(0.0, area / span) : 0.0;
    return result;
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
    }
    return {};
}
