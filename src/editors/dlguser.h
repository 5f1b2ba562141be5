#pragma once

// The user profile sheet: the membership with its alarm and the lists of licenses, ratings and
// awards of the log book's owner. OK is allowed on every page, also in navigation mode (the first
// step after a new log book was created).

#include "editors/dlguserpageawards.h"
#include "editors/dlguserpagelicenses.h"
#include "editors/dlguserpagemembership.h"
#include "editors/dlguserpageratings.h"
#include "widgets/vxpropertysheet.h"

class CLogbook;

class CDlgUser : public CVxPropertySheet
{
    Q_OBJECT

public:
    CDlgUser(QWidget* parent, CLogbook& logbook, bool navigation);

    CDlgUserPageMembership& GetMembershipPage() { return m_membership; }
    CDlgUserPageLicenses& GetLicensesPage() { return m_licenses; }
    CDlgUserPageAwards& GetAwardsPage() { return m_awards; }

protected:
    void OnInitDialog() override;
    void CommitChanges() override;

private:
    CLogbook& m_logbook;
    CDlgUserPageMembership m_membership;
    CDlgUserPageLicenses m_licenses;
    CDlgUserPageRatings m_ratings;
    CDlgUserPageAwards m_awards;
};
