/*
 * Gives the shared list page its awards template, edit and limit.
 */
#include "editors/dlguserpageawards.h"

#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

CDlgUserPageAwards::CDlgUserPageAwards()
    : CDlgUserPageList(resources::dialogs::UserAwards, EditId, MaxEntries, strings::MaxAwards)
{}
