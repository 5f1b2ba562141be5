/*
 * Fills the two pages from the log book's settings when the sheet is built, and passes their
 * values back through one SetEquipments call, so nothing reaches the log book before
 * CommitChanges.
 */
#include "editors/dlgequipments.h"

#include "model/logbook.h"
#include "resources/stringtable.h"

CDlgEquipments::CDlgEquipments(QWidget* parent, CLogbook& logbook)
    : CVxPropertySheet(strings::Equipment, parent, true, 0), m_logbook(logbook)
{
    SetAskBeforeDiscarding(true);
    AddPage(m_alarm, strings::Alarm);
    AddPage(m_equipments, strings::Equipments);

    const CEquipmentList& list = logbook.GetSettings().GetEquipments();
    // With the alarms off the page shows its own defaults.
    if (list.AreAlarmsOn()) {
        m_alarm.enabled = true;
        m_alarm.alarmDays = list.GetAlarmDays();
        m_alarm.inspectionCycle = list.GetInspectionCycle();
    }
    m_equipments.rigs = list.GetRigs();
}

void CDlgEquipments::CommitChanges()
{
    // The days and the cycle go along even while the alarm is disabled.
    m_logbook.SetEquipments(m_alarm.enabled, m_alarm.alarmDays, m_alarm.inspectionCycle, m_equipments.rigs);
    EndModal(platform::IDOK);
}
