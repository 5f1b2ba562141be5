#pragma once

// The equipment sheet's alarm page: whether the rigs' inspections are watched, how many days
// ahead the alarm warns, and the days between two inspections.

#include "model/limits.h"
#include "widgets/vxpropertypage.h"

class CDlgEquipmentsPageAlarm : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int EnabledId = 1043;
    static constexpr int AlarmDaysId = 1044;
    static constexpr int AlarmDaysSpinId = 1045;
    static constexpr int AlarmDaysLabelId = 1046;
    static constexpr int CycleLabelId = 1047;
    static constexpr int CycleId = 1048;
    static constexpr int CycleSpinId = 1049;

    static constexpr int MaxAlarmDays = kMaxAlarmDays;
    static constexpr int MaxCycle = 730;

    CDlgEquipmentsPageAlarm();

    bool ValidatePage(std::u16string& message) override;

    bool enabled = false;
    int alarmDays = 30;
    int inspectionCycle = 365;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    void UpdateEnableStates();
};
