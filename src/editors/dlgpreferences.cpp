/*
 * Edits copies of the device's preferences and of three log book values, and writes them back only
 * when OK has passed all its checks. OnInitDialog loads the copies, and the two unit handlers
 * convert the Custom speed in its field as soon as a unit is picked. That speed is handled as a
 * whole number of tenths of the display unit until CustomSpeedToStore turns it back. OnOK stores
 * the units before that conversion, because the conversion reads them from the preferences.
 */
#include "editors/dlgpreferences.h"

#include "model/limits.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/services.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <QComboBox>
#include <algorithm>

namespace
{

// The index under which the log book's settings keep the Custom speed.
constexpr int kCustomPreset = 2;
// Bounds only the spin button of the previous jumps; what OK accepts is limited by
// kMaxPreviousJumps.
constexpr int kSpinMax = 32767;
constexpr int kMaxFreefallHours = 999;

int RoundToInt(double value)
{
    return static_cast<int>(RoundValue(value, RoundMode::Nearest, 0));
}

// The field holds tenths of the display unit.
int ToTenths(const CPreferences& preferences, double metresPerSecond)
{
    // 50 m/s shown in km/h is 180.0, which gives 1800.
    return RoundToInt(preferences.SpeedToDisplay(metresPerSecond) * 10.0);
}

// Only reports. The caller moves the focus to the field and returns, which leaves the dialog open.
void ShowInvalidValue()
{
    platform::MessageBox().Show(LoadString(strings::InvalidValue), platform::MessageIcon::Error,
                                platform::MessageButtons::Ok);
}

} // namespace

// Both references are kept and used until OK, so the preferences and the log book must outlive the
// dialog.
CDlgPreferences::CDlgPreferences(QWidget* parent, CPreferences& preferences, CLogbook& logbook)
    : CVxDialog(resources::dialogs::Preferences, parent, true), m_preferences(preferences), m_logbook(logbook),
      m_fallrate(strings::CustomFallrate, 1),
      m_freefallTime(strings::FreefallTime, CVxTimeCombo::Duration, kMaxFreefallHours)
{
    SetAskBeforeDiscarding(true);
}

void CDlgPreferences::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_CBIndex(dx, UnitsId, m_units);
    platform::DDX_CBIndex(dx, SpeedUnitId, m_speedUnit);
    platform::DDX_CBIndex(dx, GlideId, m_glideDisplay);
    // The two fields take the place of the template's combo boxes and keep their own values.
    if (m_fallrate.GetDlgCtrlID() != FallrateId) {
        // Once attached, the field answers with this id, so a later exchange, such as the one OnOK
        // starts, does not attach it again.
        m_fallrate.SubclassDlgItem(FallrateId, *this);
    }
    if (m_freefallTime.GetDlgCtrlID() != FreefallTimeId) {
        m_freefallTime.SubclassDlgItem(FreefallTimeId, *this);
    }
    platform::DDX_Text(dx, PreviousJumpsId, m_previousJumps);
    platform::DDX_Text(dx, CurrentWithinId, m_currentWithin);
}

void CDlgPreferences::OnInitDialog()
{
    // The boxes show the values as the rest of the program reads them: any unit other than 0 is
    // metric, any speed unit other than 0 the second one.
    m_units = m_preferences.IsMetric() ? CPreferences::Metric : CPreferences::Imperial;
    m_speedUnit = m_preferences.GetSpeedUnit() != 0 ? 1 : 0;
    m_glideDisplay = m_preferences.GetGlideDisplay() != 0 ? 1 : 0;
    const CLogSettings& settings = m_logbook.GetSettings();
    m_fallrateTenths = ToTenths(m_preferences, settings.GetFallrateSpeed(kCustomPreset));
    m_previousJumps = settings.GetPreviousJumps();
    // A negative stored number shows as 0, the lowest value OnOK accepts.
    m_currentWithin = std::max(0, m_preferences.GetCurrentWithin());

    // Asked before the base class runs, which creates the controls. When the dialog is initialised
    // again the connections below are skipped, as a second one would run each handler twice for
    // one pick.
    const bool first = !IsCreated();
    CVxDialog::OnInitDialog();

    // The exchange only attaches these two fields and does not carry their values, so they are set
    // here, after the base class has run.
    m_fallrate.SetValue(m_fallrateTenths);
    m_freefallTime.SetSeconds(settings.GetPreviousDelay());
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(PreviousJumpsSpinId))) {
        spin->SetRange(0, kSpinMax);
    }
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(CurrentWithinSpinId))) {
        spin->SetRange(0, MaxCurrentWithin);
    }
    FillSpeedUnits();
    UpdateFallrateLabel();

    if (first) {
        // Only what the user picks counts; the dialog's own refilling is no change.
        if (auto* units = qobject_cast<QComboBox*>(GetDlgItem(UnitsId))) {
            connect(units, &QComboBox::activated, this, &CDlgPreferences::OnUnitsChanged);
        }
        if (auto* speed = qobject_cast<QComboBox*>(GetDlgItem(SpeedUnitId))) {
            connect(speed, &QComboBox::activated, this, &CDlgPreferences::OnSpeedUnitChanged);
        }
    }
}

void CDlgPreferences::FillSpeedUnits()
{
    auto* speed = qobject_cast<QComboBox*>(GetDlgItem(SpeedUnitId));
    if (speed == nullptr) {
        return;
    }
    // Clearing drops the selection, so it is set again below. The position is kept across a change
    // of units: km/h, the second entry, becomes mph.
    speed->clear();
    if (m_units == CPreferences::Metric) {
        speed->addItem(QStringLiteral("m/s"));
        speed->addItem(QStringLiteral("km/h"));
    } else {
        speed->addItem(QStringLiteral("ft/s"));
        speed->addItem(QStringLiteral("mph"));
    }
    speed->setCurrentIndex(m_speedUnit >= 0 && m_speedUnit < speed->count() ? m_speedUnit : -1);
}

void CDlgPreferences::UpdateFallrateLabel()
{
    // Starts from the resource text each time, so the unit of an earlier choice does not pile up
    // in the label.
    std::u16string text = LoadString(strings::CustomFallrate);
    const bool metric = m_units == CPreferences::Metric;
    if (m_speedUnit == 0) {
        text += metric ? u" [m/s]" : u" [ft/s]";
    } else if (m_speedUnit == 1) {
        text += metric ? u" [km/h]" : u" [mph]";
    }
    if (QWidget* label = GetDlgItem(FallrateLabelId)) {
        platform::SetControlText(*label, platform::ToQString(text));
    }
}

// Converts with its own factors, since m_preferences keeps the old units until OK. The speed unit
// keeps its position, so the second one goes between km/h and mph and the first between m/s and
// ft/s. 1800 tenths of km/h times 0.6213711922 is 1118.5 and becomes 1118, shown as 111.8 mph.
void CDlgPreferences::OnUnitsChanged(int index)
{
    // Picking the units already shown converts nothing.
    if (index < 0 || index == m_units) {
        return;
    }
    m_units = index;
    FillSpeedUnits();
    UpdateFallrateLabel();
    const double value = m_fallrate.GetValue();
    double converted = 0;
    if (m_units == CPreferences::Imperial) {
        converted = m_speedUnit != 0 ? value * 0.6213711922 : value * 3.280839895013123;
    } else {
        converted = m_speedUnit != 0 ? value * 1.6093440000966945 : value * 0.3048;
    }
    m_fallrate.SetValue(RoundToInt(converted));
}

// Converts within the present system of units, so the factor depends on m_units. Going from km/h
// to m/s, 1800 tenths become 500, which is 50.0 m/s.
void CDlgPreferences::OnSpeedUnitChanged(int index)
{
    if (index < 0 || index == m_speedUnit) {
        return;
    }
    m_speedUnit = index;
    UpdateFallrateLabel();
    const double value = m_fallrate.GetValue();
    double converted = 0;
    if (m_speedUnit != 1) {
        converted = m_units != 0 ? value * 0.2777777777777778 : value * 1.4666666666842667;
    } else {
        converted = m_units != 0 ? value * 3.6 : value * 0.68181818181;
    }
    m_fallrate.SetValue(RoundToInt(converted));
}

// Needs the chosen units already set in m_preferences, as both conversions use them. A stored
// 50.004 m/s shows as 500 tenths; a field still at 500 returns 50.004, while 505 is converted from
// 50.5.
double CDlgPreferences::CustomSpeedToStore(double stored) const
{
    // The field shows the speed to a tenth of the display unit. When it still shows the stored
    // speed, that speed stays exactly as it is: confirming the dialog must not move it by the
    // rounding of the display.
    const int tenths = m_fallrate.GetValue();
    if (tenths == ToTenths(m_preferences, stored)) {
        return stored;
    }
    return m_preferences.SpeedFromDisplay(tenths * 0.1);
}

void CDlgPreferences::OnOK()
{
    // Reads the controls into the members. Each failed check from here on returns before anything
    // is stored, so the dialog stays open with preferences and log book unchanged.
    if (!UpdateData(true)) {
        return;
    }
    if (!m_fallrate.HasValue()) {
        ShowInvalidValue();
        m_fallrate.setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckRange(PreviousJumpsId, m_previousJumps, 0, kMaxPreviousJumps)) {
        return;
    }
    if (!m_freefallTime.HasValue()) {
        ShowInvalidValue();
        m_freefallTime.setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckRange(CurrentWithinId, m_currentWithin, 0, MaxCurrentWithin)) {
        return;
    }

    // Must precede CustomSpeedToStore: under the old units a field of 1800 meant as km/h could be
    // taken for 180 m/s.
    m_preferences.Set(m_units, m_speedUnit, m_glideDisplay);
    m_preferences.SetCurrentWithin(m_currentWithin);
    m_preferences.Save();

    // The freefall time of every Custom jump in the totals follows the Custom speed.
    const double customSpeed = CustomSpeedToStore(m_logbook.GetSettings().GetFallrateSpeed(kCustomPreset));
    m_logbook.SetPreferences(customSpeed, m_previousJumps, m_freefallTime.GetSeconds());
    EndModal(platform::IDOK);
}
