/*
 * Edits the membership's expiry date and its alarm, keeping the controls enabled only where they
 * apply. Clicks on the two check boxes reach OnCommand, which updates the members and then the
 * enabled states.
 */
#include "editors/dlguserpagemembership.h"

#include "editors/dateexchange.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"

#include <QCheckBox>
#include <QTimer>

CDlgUserPageMembership::CDlgUserPageMembership()
    : CVxPropertyPage(resources::dialogs::UserMembership), expiryDate(GetToday())
{}

void CDlgUserPageMembership::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Check(dx, ExpiresId, hasExpiry);
    DDX_Date(dx, ExpiryDateId, expiryDate);
    platform::DDX_Check(dx, AlarmId, alarmOn);
    platform::DDX_Text(dx, AlarmDaysId, alarmDays);
}

void CDlgUserPageMembership::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    SetShortDatePattern(GetDlgItem(ExpiryDateId));
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(AlarmDaysSpinId))) {
        // The same limit as in ValidatePage, which also covers numbers typed into the field.
        spin->SetRange(0, MaxAlarmDays);
    }
    UpdateEnableStates();
}

void CDlgUserPageMembership::UpdateEnableStates()
{
    // Works from the members, not the check boxes, so callers bring hasExpiry and alarmOn up to
    // date first. The days need both: an expiry without an alarm enables only the date and the
    // alarm box.
    platform::EnableDlgItem(*this, ExpiryDateId, hasExpiry);
    platform::EnableDlgItem(*this, AlarmId, hasExpiry);
    for (int id : {AlarmDaysLabelId, AlarmDaysId, AlarmDaysSpinId}) {
        platform::EnableDlgItem(*this, id, hasExpiry && alarmOn);
    }
}

void CDlgUserPageMembership::OnSetActive()
{
    CVxPropertyPage::OnSetActive();
    if (m_firstActivation) {
        // Queued with the page as context, so the call runs once control is back in the event loop
        // and is dropped if the page is destroyed before that. Later activations leave the focus
        // alone.
        m_firstActivation = false;
        // After the sheet has put the focus where it puts it on every page.
        QTimer::singleShot(0, this, [this] { OnCommand(FocusExpiresCommand); });
    }
}

bool CDlgUserPageMembership::OnCommand(int id)
{
    auto* expires = qobject_cast<QCheckBox*>(GetDlgItem(ExpiresId));
    auto* alarm = qobject_cast<QCheckBox*>(GetDlgItem(AlarmId));
    switch (id) {
    case ExpiresId:
        if (expires == nullptr) {
            return false;
        }
        hasExpiry = expires->isChecked();
        if (!hasExpiry) {
            // No alarm without an expiry.
            alarmOn = false;
            if (alarm != nullptr) {
                // The box is cleared along with the member, or the next exchange would read the
                // alarm back as on. Ticking the expiry again leaves the alarm off.
                alarm->setChecked(false);
            }
        }
        UpdateEnableStates();
        return true;
    case AlarmId:
        if (alarm == nullptr) {
            return false;
        }
        alarmOn = alarm->isChecked();
        UpdateEnableStates();
        return true;
    case FocusExpiresCommand:
        if (expires != nullptr) {
            expires->setFocus(Qt::OtherFocusReason);
        }
        return true;
    default:
        return CVxPropertyPage::OnCommand(id);
    }
}

bool CDlgUserPageMembership::ValidatePage(std::u16string& message)
{
    // Checked also while the alarm is off: the value stays in the field and would come back.
    return CheckRange(AlarmDaysId, alarmDays, 0, MaxAlarmDays, message);
}
