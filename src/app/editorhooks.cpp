#include "app/editorhooks.h"

// The editors fill these in as they arrive; until then their commands show nothing.

bool RunUserProfile(CMainFrame&, bool)
{
    return false;
}

bool RunEquipments(CMainFrame&)
{
    return false;
}

bool RunPreferences(CMainFrame&)
{
    return false;
}

bool RunJumpEditor(CMainFrame&, CJump*, bool)
{
    return false;
}

EditorHooks& Editors()
{
    static EditorHooks hooks;
    return hooks;
}
