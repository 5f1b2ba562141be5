#pragma once

// Where the main window opens the editors. Each runs its sheet or dialog modally on the frame's
// log book and preferences, stores what the user changed there itself (marking the log book
// modified), and returns true when it ended with OK.

#include <functional>

class CJump;
class CAppContext;

// The user profile sheet; navigation leads on to the next page instead of ending on each page.
bool RunUserProfile(CAppContext& frame, bool navigation);
// The equipment sheet.
bool RunEquipments(CAppContext& frame);
// The preferences dialog.
bool RunPreferences(CAppContext& frame);
// The jump editor: jump null for a new jump; signing opens it on the signature page.
bool RunJumpEditor(CAppContext& frame, const CJump* jump, bool signing);
// The jump editor on the Profile page of a jump with a profile.
bool RunJumpProfile(CAppContext& frame, const CJump* jump);
// The Statistics screen; it changes nothing.
bool RunStatistics(CAppContext& frame);

// What the windows call. It starts out with the functions above; tests put stand-ins in its place.
struct EditorHooks
{
    std::function<bool(CAppContext&, bool navigation)> userProfile = RunUserProfile;
    std::function<bool(CAppContext&)> equipments = RunEquipments;
    std::function<bool(CAppContext&)> preferences = RunPreferences;
    std::function<bool(CAppContext&, const CJump*, bool signing)> jumpEditor = RunJumpEditor;
    std::function<bool(CAppContext&, const CJump*)> jumpProfile = RunJumpProfile;
    std::function<bool(CAppContext&)> statistics = RunStatistics;
};

EditorHooks& Editors();
