/*
 * Gives the shared list page its ratings template, edit, limit and message.
 */
#include "editors/dlguserpageratings.h"

#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

CDlgUserPageRatings::CDlgUserPageRatings()
    : CDlgUserPageList(resources::dialogs::UserRatings, EditId, MaxEntries, strings::MaxRatings)
{}
