/*
 * Runs the alarm page, whose check box decides whether the two day counts can be edited. The
 * public members hold the values: DoDataExchange moves them to and from the controls, and
 * ValidatePage checks their ranges.
 */
#include "editors/dlgequipmentspagealarm.h"

#include "editors/labelfit.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"

#include <QCheckBox>

CDlgEquipmentsPageAlarm::CDlgEquipmentsPageAlarm() : CVxPropertyPage(resources::dialogs::EquipmentsAlarm) {}

void CDlgEquipmentsPageAlarm::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Check(dx, EnabledId, enabled);
    platform::DDX_Text(dx, AlarmDaysId, alarmDays);
    platform::DDX_Text(dx, CycleId, inspectionCycle);
}

void CDlgEquipmentsPageAlarm::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(AlarmDaysSpinId))) {
        spin->SetRange(0, MaxAlarmDays);
    }
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(CycleSpinId))) {
        spin->SetRange(0, MaxCycle);
        FitLabelsBefore(*this, *spin);
    }
    // Sets the starting state from the enabled member, as no click has happened yet.
    UpdateEnableStates();
}

void CDlgEquipmentsPageAlarm::UpdateEnableStates()
{
    for (int id : {AlarmDaysLabelId, CycleLabelId, AlarmDaysId, CycleId, AlarmDaysSpinId, CycleSpinId}) {
        platform::EnableDlgItem(*this, id, enabled);
    }
}

bool CDlgEquipmentsPageAlarm::OnCommand(int id)
{
    if (id != EnabledId) {
        return CVxPropertyPage::OnCommand(id);
    }
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(EnabledId))) {
        // The box is read directly, so the fields follow the new tick at once without the day
        // counts being read back.
        enabled = box->isChecked();
    }
    UpdateEnableStates();
    return true;
}

// The days are checked first and a failure stops there, so message concerns one field. 365 days
// pass and 366 do not.
bool CDlgEquipmentsPageAlarm::ValidatePage(std::u16string& message)
{
    // Checked also while the alarm is off: the values stay in the fields.
    return CheckRange(AlarmDaysId, alarmDays, 0, MaxAlarmDays, message) &&
           CheckRange(CycleId, inspectionCycle, 0, MaxCycle, message);
}
