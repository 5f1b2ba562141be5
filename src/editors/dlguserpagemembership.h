#pragma once

// The user profile's first page: whether and when the membership expires, and how many days
// before that the alarm warns.

#include "model/limits.h"
#include "values/datetime.h"
#include "widgets/vxpropertypage.h"

class CDlgUserPageMembership : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int ExpiresId = 1000;
    static constexpr int ExpiryDateId = 1001;
    static constexpr int AlarmId = 1039;
    static constexpr int AlarmDaysId = 1040;
    static constexpr int AlarmDaysSpinId = 1041;
    static constexpr int AlarmDaysLabelId = 1042;
    // Posted to the page on its first activation: the focus goes to "Expires".
    static constexpr int FocusExpiresCommand = 32784;

    static constexpr int MaxAlarmDays = kMaxAlarmDays;

    CDlgUserPageMembership();

    bool ValidatePage(std::u16string& message) override;

    bool hasExpiry = false;
    COleDateTime expiryDate; // today until the sheet fills it
    bool alarmOn = false;
    int alarmDays = 90;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnCommand(int id) override;

private:
    void UpdateEnableStates();

    bool m_firstActivation = true;
};
