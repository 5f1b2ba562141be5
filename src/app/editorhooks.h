#pragma once

// Where the main window opens the editors. Each runs its sheet or dialog modally on the frame's
// log book and preferences, stores what the user changed there itself (marking the log book
// modified), and returns true when it ended with OK.

#include <functional>

class CJump;
class CMainFrame;

// The user profile sheet; navigation leads on to the next page instead of ending on each page.
bool RunUserProfile(CMainFrame& frame, bool navigation);
// The equipment sheet.
bool RunEquipments(CMainFrame& frame);
// The preferences dialog.
bool RunPreferences(CMainFrame& frame);
// The jump editor: jump null for a new jump; signing opens it on the signature page.
bool RunJumpEditor(CMainFrame& frame, const CJump* jump, bool signing);
// The jump editor on the Profile page of a jump with a profile.
bool RunJumpProfile(CMainFrame& frame, const CJump* jump);
// The Statistics screen; it changes nothing.
bool RunStatistics(CMainFrame& frame);

// What the windows call. It starts out with the functions above; tests put stand-ins in its place.
struct EditorHooks
{
    std::function<bool(CMainFrame&, bool navigation)> userProfile = RunUserProfile;
    std::function<bool(CMainFrame&)> equipments = RunEquipments;
    std::function<bool(CMainFrame&)> preferences = RunPreferences;
    std::function<bool(CMainFrame&, const CJump*, bool signing)> jumpEditor = RunJumpEditor;
    std::function<bool(CMainFrame&, const CJump*)> jumpProfile = RunJumpProfile;
    std::function<bool(CMainFrame&)> statistics = RunStatistics;
};

EditorHooks& Editors();
