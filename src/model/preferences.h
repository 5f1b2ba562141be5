#pragma once

// The device's display choices: imperial or metric units, the unit for speeds and the glide form,
// and the days within which the jumper wants to stay current, kept in the registry section
// "Preferences". Stored values are always metres, metres per second
// and seconds; every conversion between stored and shown values lives here.

class CPreferences
{
public:
    enum Units
    {
        Imperial = 0,
        Metric = 1
    };

    // Reads the registry values; a value that cannot be read gives 0.
    CPreferences();
    virtual ~CPreferences() = default;

    // Writes the values to the registry; false when any write failed.
    bool Save() const;
    // Stores the values without touching the registry; true when any of them changed.
    bool Set(int units, int speedUnit, int glideDisplay);

    // Any units value other than Imperial counts as metric.
    bool IsMetric() const { return m_units != Imperial; }
    // 0: m/s or ft/s; any other value: km/h or mph.
    int GetSpeedUnit() const { return m_speedUnit; }
    // 0: ratio, 1: pitch.
    int GetGlideDisplay() const { return m_glideDisplay; }
    // The jumper wants to be warned once the last jump is longer ago than this many days
    // ("Current within ... days"); 0 (or less) never warns. A setting of this device, like the units.
    int GetCurrentWithin() const { return m_currentWithin; }
    void SetCurrentWithin(int days) { m_currentWithin = days; }

    double SpeedToDisplay(double metresPerSecond) const;
    double SpeedFromDisplay(double value) const;
    double AltitudeToDisplay(double metres) const;
    double AltitudeFromDisplay(double value) const;
    // Wind is shown in knots (metric) or mph (imperial), independent of the speed unit.
    double WindToDisplay(double metresPerSecond) const;
    double WindFromDisplay(double value) const;
    // Distance totals: kilometres (metric) or miles (imperial).
    double DistanceToDisplay(double metres) const { return DistanceToDisplay(metres, IsMetric()); }
    static double DistanceToDisplay(double metres, bool metric)
    {
        return metric ? metres * 0.001 : metres * MilesPerMetre;
    }

    // The imperial factor of DistanceToDisplay, for totals shown without preferences.
    static constexpr double MilesPerMetre = 0.0006213711922000001;

private:
    int m_units = Imperial;
    int m_speedUnit = 0;
    int m_glideDisplay = 0;
    int m_currentWithin = 0;
};
