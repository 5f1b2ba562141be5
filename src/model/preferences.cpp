/*
 * Loads four integers from the profile store at construction and uses three of them to choose how
 * values are shown. Changes stay in memory until Save is called. The conversions test the units
 * first; those for speed then choose by whether the speed unit is 0.
 */
#include "model/preferences.h"

#include "platform/core/services.h"

namespace
{
constexpr char16_t kSection[] = u"Preferences";
constexpr char16_t kUnits[] = u"Units";
constexpr char16_t kSpeedUnit[] = u"DisplaySpeedAs";
constexpr char16_t kGlideDisplay[] = u"DisplayGlideAs";
constexpr char16_t kCurrentWithin[] = u"CurrentWithin";

constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kMetresPerFoot = 0.3048;
} // namespace

CPreferences::CPreferences()
{
    const platform::IProfile& profile = platform::Profile();
    // The fallback 0 is Imperial, so with nothing stored speeds show in ft/s.
    m_units = profile.GetInt(kSection, kUnits, 0);
    m_speedUnit = profile.GetInt(kSection, kSpeedUnit, 0);
    m_glideDisplay = profile.GetInt(kSection, kGlideDisplay, 0);
    m_currentWithin = profile.GetInt(kSection, kCurrentWithin, 0);
}

bool CPreferences::Save() const
{
    platform::IProfile& profile = platform::Profile();
    // Each value is written even when an earlier one failed, so one bad entry loses no other.
    bool good = profile.WriteInt(kSection, kUnits, m_units);
    // The write stands left of && because the other order would skip it after a failure.
    good = profile.WriteInt(kSection, kSpeedUnit, m_speedUnit) && good;
    good = profile.WriteInt(kSection, kGlideDisplay, m_glideDisplay) && good;
    good = profile.WriteInt(kSection, kCurrentWithin, m_currentWithin) && good;
    return good;
}

bool CPreferences::Set(int units, int speedUnit, int glideDisplay)
{
    // Compared before the assignments below overwrite the old values.
    const bool changed = units != m_units || speedUnit != m_speedUnit || glideDisplay != m_glideDisplay;
    m_units = units;
    m_speedUnit = speedUnit;
    m_glideDisplay = glideDisplay;
    return changed;
}

double CPreferences::SpeedToDisplay(double metresPerSecond) const
{
    if (m_units != Imperial) {
        // 50 m/s shows as 50 or as 180 km/h.
        return m_speedUnit == 0 ? metresPerSecond : metresPerSecond * 3.6;
    }
    return m_speedUnit == 0 ? metresPerSecond * kFeetPerMetre : metresPerSecond * 2.2369362920275586;
}

double CPreferences::SpeedFromDisplay(double value) const
{
    if (m_units != Imperial) {
        return m_speedUnit == 0 ? value : value * 0.2777777777777778;
    }
    // These factors are the reciprocals of those in SpeedToDisplay; change them in pairs, or a
    // value shown and entered again would drift.
    return m_speedUnit == 0 ? value * kMetresPerFoot : value * 0.44704000000536454;
}

double CPreferences::AltitudeToDisplay(double metres) const
{
    // 4000 m shows as about 13123 ft.
    return m_units != Imperial ? metres : metres * kFeetPerMetre;
}

double CPreferences::AltitudeFromDisplay(double value) const
{
    return m_units != Imperial ? value : value * kMetresPerFoot;
}

double CPreferences::WindToDisplay(double metresPerSecond) const
{
    // 10 m/s shows as about 19.44 knots or 22.37 mph.
    return m_units != Imperial ? metresPerSecond * 1.9438339965766924 : metresPerSecond * 2.236936292054402;
}

double CPreferences::WindFromDisplay(double value) const
{
    return m_units != Imperial ? value * 0.5144472222222222 : value * 0.44704;
}
