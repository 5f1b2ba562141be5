/*
 * Gives the shared list page its licenses template, edit, limit and message.
 */
#include "editors/dlguserpagelicenses.h"

#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

CDlgUserPageLicenses::CDlgUserPageLicenses()
    : CDlgUserPageList(resources::dialogs::UserLicenses, EditId, MaxEntries, strings::MaxLicenses)
{}
