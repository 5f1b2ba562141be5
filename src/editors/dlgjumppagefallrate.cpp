/*
 * Edits the fallrate kind with its delay and speeds, and the wind. Where delay and speeds come
 * from depends on the kind: Recompute derives them for a preset kind from the details page's
 * altitudes and the log book's fallrate speed, the user types them for Manual, and for Import they
 * come from a copy taken in OnInitDialog. Recompute runs when the page becomes active and after a
 * change of kind, so altitudes edited on the details page take effect on return. The members hold
 * display units, which the sheet converts when it stores the jump.
 */
#include "editors/dlgjumppagefallrate.h"

#include "editors/dlgjump.h"
#include "model/freefall.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <cmath>

namespace
{

void SetText(QWidget* control, const QString& text)
{
    if (control != nullptr) {
        platform::SetControlText(*control, text);
    }
}

QString SpeedUnitText(const CPreferences& preferences)
{
    if (preferences.IsMetric()) {
        return preferences.GetSpeedUnit() != 0 ? QStringLiteral("km/h") : QStringLiteral("m/s");
    }
    return preferences.GetSpeedUnit() != 0 ? QStringLiteral("mph") : QStringLiteral("ft/s");
}

} // namespace

CDlgJumpPageFallrate::CDlgJumpPageFallrate() : CVxPropertyPage(resources::dialogs::JumpFallrate) {}

CDlgJump* CDlgJumpPageFallrate::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

void CDlgJumpPageFallrate::DoDataExchange(platform::CDataExchange& dx)
{
    // The combo index is the enum value itself. An index of -1, with nothing selected, leaves the
    // kind as it was.
    int kind = static_cast<int>(fallrateKind);
    platform::DDX_CBIndex(dx, KindId, kind);
    if (kind >= 0) {
        fallrateKind = static_cast<FallrateKind>(kind);
    }
    platform::DDX_Text(dx, DelayId, delay);
    platform::DDX_Text(dx, VMaxId, vMax);
    platform::DDX_Text(dx, VAvgId, vAvg);
    platform::DDX_Text(dx, WindSpeedId, windSpeed);
    platform::DDX_Text(dx, WindDirectionId, windDirection);
    platform::DDX_Check(dx, NoWindId, noWind);
}

void CDlgJumpPageFallrate::OnInitDialog()
{
    const struct
    {
        int id;
        int max;
    } ranges[] = {{DelaySpinId, MaxDelay},
                  {VMaxSpinId, MaxSpeed},
                  {VAvgSpinId, MaxSpeed},
                  {WindSpeedSpinId, MaxWindSpeed},
                  {WindDirectionSpinId, MaxWindDirection}};
    // Wind speed starts at 1 because calm is expressed by the "no wind" box; ValidatePage uses the
    // same limits.
    for (const auto& range : ranges) {
        if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(range.id))) {
            spin->SetRange(range.id == WindSpeedSpinId ? 1 : 0, range.max);
        }
    }

    CDlgJump* sheet = GetJumpSheet();
    if (sheet != nullptr) {
        const CPreferences& preferences = sheet->GetPreferences();
        SetText(GetDlgItem(VMaxUnitId), SpeedUnitText(preferences));
        SetText(GetDlgItem(VAvgUnitId), SpeedUnitText(preferences));
        SetText(GetDlgItem(WindUnitId), preferences.IsMetric() ? QStringLiteral("kn") : QStringLiteral("mph"));
    }

    auto* kinds = qobject_cast<QComboBox*>(GetDlgItem(KindId));
    if (kinds != nullptr) {
        // The entries must stand in the order of FallrateKind, since the index is cast to it.
        // Import has to come after these four.
        for (int id :
             {strings::FallrateStandard, strings::FallrateVertical, strings::FallrateCustom, strings::FallrateManual}) {
            kinds->addItem(platform::LoadQString(static_cast<unsigned>(id)));
        }
    }
    // Import is offered only for a jump that arrives with it, and the copy is taken at the same
    // time. Choosing Import later therefore always finds values to restore, even after another
    // kind has overwritten delay and speeds or unlocked the altitudes.
    if (fallrateKind == FallrateKind::Import && sheet != nullptr) {
        CDlgJumpPageDetails& details = sheet->GetDetailsPage();
        m_imported.date = details.date;
        m_imported.noTime = details.noTime;
        if (!details.noTime) {
            m_imported.time = details.timeField.GetTime();
        }
        m_imported.exitAltitude = details.exitAltitude;
        m_imported.openAltitude = details.openAltitude;
        m_imported.delay = delay;
        m_imported.vMax = vMax;
        m_imported.vAvg = vAvg;
        if (kinds != nullptr) {
            kinds->addItem(platform::LoadQString(strings::FallrateImport));
        }
    }
    if (kinds != nullptr) {
        // The activated signal comes from a choice by the user and not from setting the index in
        // code, so filling the combo does not start a recomputation.
        connect(kinds, &QComboBox::activated, this, &CDlgJumpPageFallrate::OnKindChanged);
    }

    CVxPropertyPage::OnInitDialog();

    UpdateWindControls();
    // The remaining arrows of a signed jump are disabled in UpdateWindControls and Recompute.
    if (sheet != nullptr && sheet->WasSigned()) {
        for (int id : {KindId, DelaySpinId, NoWindId}) {
            platform::EnableDlgItem(*this, id, false);
        }
    }
}

void CDlgJumpPageFallrate::OnSetActive()
{
    Recompute();
    CVxPropertyPage::OnSetActive();
}

bool CDlgJumpPageFallrate::OnCommand(int id)
{
    if (id == NoWindId) {
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(NoWindId))) {
            // Taken straight from the box, so that the member is current before the controls are
            // updated from it.
            noWind = box->isChecked();
            UpdateWindControls();
        }
        return true;
    }
    return CVxPropertyPage::OnCommand(id);
}

// The order matters: the loop enables everything by the "no wind" choice alone, and the signed
// case then takes the arrows away again. The edits of a signed jump with wind stay enabled but
// read-only.
void CDlgJumpPageFallrate::UpdateWindControls()
{
    for (int id : {WindLabelId, DirectionLabelId, DegreeId, WindUnitId, WindSpeedId, WindDirectionId, WindSpeedSpinId,
                   WindDirectionSpinId}) {
        platform::EnableDlgItem(*this, id, !noWind);
    }
    const CDlgJump* sheet = GetJumpSheet();
    const bool signedJump = sheet != nullptr && sheet->WasSigned();
    platform::SetDlgItemReadOnly(*this, WindSpeedId, signedJump);
    platform::SetDlgItemReadOnly(*this, WindDirectionId, signedJump);
    if (signedJump) {
        // Nothing of a signed jump changes, so its arrows would only change what is shown.
        platform::EnableDlgItem(*this, WindSpeedSpinId, false);
        platform::EnableDlgItem(*this, WindDirectionSpinId, false);
    }
}

// Restoring comes first, because Recompute then writes the restored delay and speeds into the
// controls.
void CDlgJumpPageFallrate::OnKindChanged(int index)
{
    fallrateKind = static_cast<FallrateKind>(index);
    if (fallrateKind == FallrateKind::Import) {
        RestoreImportedValues();
    }
    Recompute();
}

// Puts back the details page's values too, since altitudes and date may have been edited under
// another kind. That page is refreshed here; delay and speeds change only in the members and rely
// on the caller to show them.
void CDlgJumpPageFallrate::RestoreImportedValues()
{
    CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    CDlgJumpPageDetails& details = sheet->GetDetailsPage();
    details.date = m_imported.date;
    details.noTime = m_imported.noTime;
    if (!m_imported.noTime) {
        details.timeField.SetTime(m_imported.time);
    }
    details.exitAltitude = m_imported.exitAltitude;
    details.openAltitude = m_imported.openAltitude;
    details.ShowDateAndAltitudes();
    delay = m_imported.delay;
    vMax = m_imported.vMax;
    vAvg = m_imported.vAvg;
}

void CDlgJumpPageFallrate::Recompute()
{
    CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    const CDlgJumpPageDetails& details = sheet->GetDetailsPage();
    const CPreferences& preferences = sheet->GetPreferences();
    const bool preset = IsPresetKind(fallrateKind);
    // An exit below the opening would give a negative height, so the previous delay and speeds
    // stay until the altitudes fit.
    if (preset && details.exitAltitude >= details.openAltitude) {
        const double terminal = sheet->GetLogbook().GetSettings().GetFallrateSpeed(static_cast<int>(fallrateKind));
        // Cut after rounding to cents, so 52.5 m/s shows as 52 and never as 53.
        const int shown =
            static_cast<int>(std::trunc(RoundValue(preferences.SpeedToDisplay(terminal), RoundMode::Nearest, 2)));
        vMax = shown;
        vAvg = shown;
        // The difference can be converted directly because the units differ only by a factor. The
        // time uses the exact terminal speed and not the cut one, so a speed of 52.5 shown as 52
        // does not lengthen the delay.
        const double height = preferences.AltitudeFromDisplay(details.exitAltitude - details.openAltitude);
        delay = static_cast<int>(RoundValue(FreefallTime(height, terminal), RoundMode::Nearest, 0));
    }
    // Manual is left out so that typed text is not overwritten. On a switch from a preset kind,
    // the computed numbers stay in the edits as a starting point.
    if (fallrateKind != FallrateKind::Manual) {
        SetText(GetDlgItem(DelayId), QString::number(delay));
        SetText(GetDlgItem(VMaxId), QString::number(vMax));
        SetText(GetDlgItem(VAvgId), QString::number(vAvg));
    }
    const bool typed = fallrateKind == FallrateKind::Manual && !sheet->WasSigned();
    for (int id : {DelayId, VMaxId, VAvgId}) {
        platform::SetDlgItemReadOnly(*this, id, !typed);
    }
    for (int id : {DelaySpinId, VMaxSpinId, VAvgSpinId}) {
        platform::EnableDlgItem(*this, id, typed);
    }
}

// Delay and speeds are checked only for Manual, as the other kinds compute or import them. The
// checks stop at the first field that fails, so the message concerns that field.
bool CDlgJumpPageFallrate::ValidatePage(std::u16string& message)
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet != nullptr && sheet->WasSigned()) {
        return true;
    }
    if (fallrateKind == FallrateKind::Manual) {
        if (!CheckRange(DelayId, delay, 0, MaxDelay, message) || !CheckRange(VMaxId, vMax, 0, MaxSpeed, message) ||
            !CheckRange(VAvgId, vAvg, 0, MaxSpeed, message)) {
            return false;
        }
    }
    // Wind fields are ignored while "no wind" is ticked, so leftovers in the disabled edits cannot
    // hold up the page.
    if (!noWind) {
        if (!CheckRange(WindSpeedId, windSpeed, 1, MaxWindSpeed, message) ||
            !CheckRange(WindDirectionId, windDirection, 0, MaxWindDirection, message)) {
            return false;
        }
    }
    return true;
}
