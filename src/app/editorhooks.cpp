/*
 * Each runner builds its dialog as a local without a parent window, runs it modally and turns an
 * IDOK result into true. The two jump runners also give their sheet a callback into
 * ExportJumpTrack, so a track can be exported while the sheet is open. Callers reach the runners
 * through the one table that Editors() holds.
 */
#include "app/editorhooks.h"

#include "app/appcontext.h"
#include "app/dlgstatistics.h"
#include "app/exchangecommands.h"
#include "editors/dlgequipments.h"
#include "editors/dlgjump.h"
#include "editors/dlgpreferences.h"
#include "editors/dlguser.h"
#include "model/bookfile.h"
#include "model/preferences.h"
#include "platform/qt/devicescreen.h"

bool RunUserProfile(CAppContext& frame, bool navigation)
{
    CDlgUser sheet(nullptr, frame.GetLogbook(), navigation);
    return sheet.RunModal() == platform::IDOK;
}

bool RunEquipments(CAppContext& frame)
{
    CDlgEquipments sheet(nullptr, frame.GetLogbook());
    return sheet.RunModal() == platform::IDOK;
}

bool RunPreferences(CAppContext& frame)
{
    CDlgPreferences dialog(nullptr, frame.GetPreferences(), frame.GetLogbook());
    return dialog.RunModal() == platform::IDOK;
}

bool RunJumpEditor(CAppContext& frame, const CJump* jump, bool signing)
{
    // A new jump is created, added and numbered by the sheet itself.
    const CJump* slot = jump;
    CDlgJump sheet(nullptr, frame.GetLogbook(), frame.GetPreferences(), slot, signing);
    // The sheet passes in the jump to export, so this works even when jump is null. Capturing
    // frame by reference holds because the sheet ends before this function returns.
    sheet.SetTrackExporter([&frame](const CJump& shown) { ExportJumpTrack(frame, shown); });
    return sheet.RunModal() == platform::IDOK;
}

bool RunJumpProfile(CAppContext& frame, const CJump* jump)
{
    const CJump* slot = jump;
    CDlgJump sheet(nullptr, frame.GetLogbook(), frame.GetPreferences(), slot, false);
    sheet.SetTrackExporter([&frame](const CJump& shown) { ExportJumpTrack(frame, shown); });
    // Without a profile page the sheet still opens, on its usual first page.
    if (sheet.HasProfilePage()) {
        sheet.SetFirstPage(CDlgJump::ProfilePage);
    }
    return sheet.RunModal() == platform::IDOK;
}

bool RunStatistics(CAppContext& frame)
{
    CDlgStatistics sheet(nullptr, frame.GetLogbook(), frame.GetPreferences(), COleDateTime::GetCurrentTime());
    return sheet.RunModal() == platform::IDOK;
}

EditorHooks& Editors()
{
    // Built from the default runners at the first call; returned by reference, so a replaced
    // member affects later callers.
    static EditorHooks hooks;
    return hooks;
}
