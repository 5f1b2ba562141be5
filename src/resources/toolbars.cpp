/*
 * Holds the toolbars as compile-time tables and finds one by its id. An entry of kToolbars views
 * its buttons through a span, so the button tables must be defined before it and need static
 * storage.
 */
#include "resources/toolbars.h"

#include "resources/menus.h"

#include <array>

namespace resources
{

namespace
{

constexpr std::array kMainButtons = {
    ToolbarButton{commands::UserProfile, 0, u"User Profile", u"\u263A"},
    ToolbarButton{commands::Equipment, 1, u"Equipment", u"\u2699"},
    ToolbarButton{commands::Preferences, 2, u"Preferences", u"\u2692"},
    ToolbarButton{commands::Statistics, 3, u"Statistics", u"\u2211"},
};

constexpr std::array kDialogButtons = {
    ToolbarButton{commands::DialogOk, 0, u"OK", u"\u2714"},
    ToolbarButton{commands::DialogCancel, 1, u"Cancel", u"\u2716"},
};

constexpr std::array kWizardButtons = {
    ToolbarButton{commands::SheetBack, 0, u"Back", u"\u25C0"},
    ToolbarButton{commands::SheetForward, 1, u"Forward", u"\u25B6"},
    ToolbarButton{commands::SheetOk, 2, u"OK", u"\u2714"},
    ToolbarButton{commands::SheetCancel, 3, u"Cancel", u"\u2716"},
};

constexpr std::array kToolbars = {
    Toolbar{toolbars::MainFrame, 16, 16, kMainButtons},
    Toolbar{toolbars::Dialog, 16, 16, kDialogButtons},
    Toolbar{toolbars::Wizard, 16, 16, kWizardButtons},
};

} // namespace

// Returns a pointer into the static table, valid for the whole run and not to be freed. The first
// match wins, so an id must be unique in the table.
const Toolbar* FindToolbar(int id)
{
    for (const Toolbar& toolbar : kToolbars) {
        if (toolbar.id == id) {
            return &toolbar;
        }
    }
    return nullptr;
}

} // namespace resources
