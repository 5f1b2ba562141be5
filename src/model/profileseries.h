#pragma once

// A jump's profile made ready to be shown: its waypoints in time order with the descent speed
// derived from them, the ground track of a GPS profile, and the few points of a curve that a
// pixel column can show. The profile itself is only read; its values are shown as stored.

#include "model/profile.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// A profile worth showing: barometric or GPS, with at least one waypoint.
bool IsShowable(const CProfile& profile);

class CProfileSeries
{
public:
    // The descent speed at a waypoint is taken over this many seconds around it, so that the
    // noise of single GPS fixes does not show.
    static constexpr double SpeedWindow = 1.0;

    // Waypoints with a value that is not a finite number are left out; waypoints recorded out of
    // time order are put in order (equal times keep their order).
    explicit CProfileSeries(const CProfile& profile);

    bool IsEmpty() const { return m_times.empty(); }
    std::size_t GetCount() const { return m_times.size(); }
    bool IsGps() const { return m_gps; }

    // Seconds and metres as stored; the speed in metres per second, positive while descending.
    std::span<const double> GetTimes() const { return m_times; }
    std::span<const double> GetAltitudes() const { return m_altitudes; }
    std::span<const double> GetSpeeds() const { return m_speeds; }
    double GetTime(std::size_t i) const { return m_times[i]; }
    double GetAltitude(std::size_t i) const { return m_altitudes[i]; }
    double GetSpeed(std::size_t i) const { return m_speeds[i]; }
    // The waypoint of the profile a point was taken from.
    std::size_t GetSourceIndex(std::size_t i) const { return m_source[i]; }
    // Degrees; 0 for a barometric profile and for a fix without a position.
    double GetLatitude(std::size_t i) const { return m_gps ? m_latitudes[i] : 0.0; }
    double GetLongitude(std::size_t i) const { return m_gps ? m_longitudes[i] : 0.0; }
    // A GPS waypoint without a position holds latitude and longitude 0.
    bool HasPosition(std::size_t i) const { return m_gps && (m_latitudes[i] != 0.0 || m_longitudes[i] != 0.0); }

    // The first and last time; 0 for an empty series.
    double GetStartTime() const { return IsEmpty() ? 0.0 : m_times.front(); }
    double GetEndTime() const { return IsEmpty() ? 0.0 : m_times.back(); }

    // The first point at or after t (GetCount() when there is none).
    std::size_t LowerBound(double t) const;
    // The point nearest in time to t; the earlier one of two equally near. Not for an empty series.
    std::size_t FindNearest(double t) const;

private:
    void DeriveSpeeds();

    bool m_gps = false;
    std::vector<double> m_times;
    std::vector<double> m_altitudes;
    std::vector<double> m_speeds;
    std::vector<double> m_latitudes;
    std::vector<double> m_longitudes;
    std::vector<std::size_t> m_source;
};

// The points of one curve (values over times, both in time order) to draw between t0 and t1 on a
// width of `columns` pixels: in each column its first and last point and those with its lowest
// and highest value, so the drawn curve keeps every peak; all points where they are few. The
// neighbours just outside the range are included, so the curve runs to the edges. Indices in
// ascending order.
std::vector<std::size_t> SelectForColumns(std::span<const double> times, std::span<const double> values, double t0,
                                          double t1, int columns);

// A GPS fix on the ground, in metres east and north of the track's first fix, on one scale for
// both directions.
struct CTrackPoint
{
    std::size_t index = 0; // in the series
    double east = 0.0;
    double north = 0.0;
};

struct CGroundTrack
{
    std::vector<CTrackPoint> points;       // in time order
    std::optional<std::size_t> exit;       // into points
    std::optional<std::size_t> deployment; // into points; only where the profile names it
    std::optional<std::size_t> landing;    // into points
};

// The ground track of a GPS profile: the fixes that have a position, the exit at the fix nearest
// in time to the annotation named "Exit" or else the first fix, the deployment at "Deployment"
// (none without it), the landing likewise at "Landing" or the last fix (names compared without
// letter case). Empty for a barometric profile.
CGroundTrack MakeGroundTrack(const CProfileSeries& series, std::span<const CProfileAnnotation> annotations);
