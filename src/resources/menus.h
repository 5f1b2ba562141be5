#pragma once

// Menus and accelerator tables as data, by their resource ids. The windows build their Qt menus
// from these, so every entry carries the command id its handlers are written against.

#include <span>
#include <string>
#include <string_view>

namespace resources
{

enum class MenuItemKind
{
    Command,
    Separator,
    Popup
};

struct MenuItem
{
    MenuItemKind kind;
    int command;                     // Command entries only
    std::u16string_view text;        // '&' marks the mnemonic
    std::span<const MenuItem> items; // Popup entries only
};

struct Menu
{
    int id;
    std::span<const MenuItem> items; // the bar: a menu bar or the holder of a context popup
};

// Null when there is no menu of that id.
const Menu* FindMenu(int id);

struct Accelerator
{
    char16_t key; // an upper-case letter, pressed with Ctrl
    int command;
    bool shift = false; // and with Shift
};

struct AcceleratorTable
{
    int id;
    std::span<const Accelerator> entries;
};

// Null when there is no table of that id.
const AcceleratorTable* FindAcceleratorTable(int id);

// The keys that send command, as a menu or a tool tip shows them ("Ctrl+Z"): the first of the
// accelerators for it; empty when none.
std::u16string ShortcutText(int command);

namespace menus
{
inline constexpr int MainFrame = 128;   // command bar of the main frame
inline constexpr int JumpContext = 191; // tap-and-hold on the jump list
} // namespace menus

namespace commands
{
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FilePrint = 57607;
inline constexpr int EditUndo = 57643;
inline constexpr int EditRedo = 57644;
inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;
inline constexpr int NewJump = 32771;
inline constexpr int Sign = 32772;
inline constexpr int List = 32773;
inline constexpr int UserProfile = 32774;
inline constexpr int Preferences = 32775;
inline constexpr int Equipment = 32776;
inline constexpr int DialogOk = 32778;
inline constexpr int DialogCancel = 32779;
inline constexpr int SheetBack = 32780;
inline constexpr int SheetForward = 32781;
inline constexpr int SheetOk = 32782;
inline constexpr int SheetCancel = 32783;
inline constexpr int Back = 32785;
inline constexpr int ChangeJump = 32793;
inline constexpr int DeleteJump = 32794;
inline constexpr int ViewJump = 32798;
inline constexpr int ShowPicture = 32799;
inline constexpr int ZoomIn = 32860;
inline constexpr int ZoomOut = 32861;
inline constexpr int ZoomReset = 32862;
inline constexpr int TurnScreen = 32863;       // portrait and landscape, also Ctrl+R
inline constexpr int FileImport = 32820;       // recordings (several files) or a table of jumps
inline constexpr int FileImportFolder = 32821; // a folder such as a memory card
inline constexpr int Statistics = 32840;       // command-bar button and the home screen's statistics panel
inline constexpr int ShowProfile = 32841;      // context menu: the jump editor on its Profile page
inline constexpr int ExportTrack = 32842;      // context menu and Profile page: the GPS track as KML or GPX
inline constexpr int FileExport = 32830;
inline constexpr int EditFind = 32850; // the jump list narrowed to what the jumper types
} // namespace commands

} // namespace resources
