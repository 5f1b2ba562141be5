#pragma once

// The equipment sheet: the rig inspection alarm and the rigs of the log book, edited on copies and
// handed back in one update on OK.

#include "editors/dlgequipmentspagealarm.h"
#include "editors/dlgequipmentspageequipments.h"
#include "widgets/vxpropertysheet.h"

class CLogbook;

class CDlgEquipments : public CVxPropertySheet
{
    Q_OBJECT

public:
    CDlgEquipments(QWidget* parent, CLogbook& logbook);

    CDlgEquipmentsPageAlarm& GetAlarmPage() { return m_alarm; }
    CDlgEquipmentsPageEquipments& GetEquipmentsPage() { return m_equipments; }

protected:
    void CommitChanges() override;

private:
    CLogbook& m_logbook;
    CDlgEquipmentsPageAlarm m_alarm;
    CDlgEquipmentsPageEquipments m_equipments;
};
