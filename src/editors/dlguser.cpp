/*
 * Carries the owner's profile from the log book's settings into four pages and back. OnInitDialog
 * fills the pages, and CommitChanges hands all their values over in a single SetProfile call, so
 * the log book keeps its old profile until then.
 */
#include "editors/dlguser.h"

#include "model/logbook.h"
#include "resources/stringtable.h"

CDlgUser::CDlgUser(QWidget* parent, CLogbook& logbook, bool navigation)
    : CVxPropertySheet(strings::UserProfile, parent, true, 0), m_logbook(logbook)
{
    SetAskBeforeDiscarding(true);
    AddPage(m_membership, strings::Membership);
    AddPage(m_licenses, strings::Licenses);
    AddPage(m_ratings, strings::Ratings);
    AddPage(m_awards, strings::Awards);
    SetNavigation(navigation);
    SetFirstOkPage(0);
}

void CDlgUser::OnInitDialog()
{
    const CLogSettings& settings = m_logbook.GetSettings();
    const CMembership& membership = settings.GetMembership();
    m_membership.hasExpiry = membership.HasExpiry();
    // The date and alarm are read only when there is an expiry, and the days only when the alarm
    // is on. Otherwise the page keeps its own initial values, which CommitChanges passes on
    // together with the flags.
    if (membership.HasExpiry()) {
        m_membership.expiryDate = membership.GetExpirationDate();
        m_membership.alarmOn = membership.IsAlarmOn();
        if (membership.IsAlarmOn()) {
            m_membership.alarmDays = membership.GetAlarmDays();
        }
    }
    m_licenses.SetList(settings.GetLicensesText());
    m_ratings.SetList(settings.GetRatingsText());
    m_awards.SetList(settings.GetAwardsText());
    CVxPropertySheet::OnInitDialog();
}

void CDlgUser::CommitChanges()
{
    const CDlgUserPageMembership& page = m_membership;
    m_logbook.SetProfile(page.hasExpiry, page.expiryDate, page.alarmOn, page.alarmDays, m_licenses.entries,
                         m_ratings.entries, m_awards.entries);
    EndModal(platform::IDOK);
}
