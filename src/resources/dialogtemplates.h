#pragma once

// Dialog templates as data: caption, size and controls with their ids and rectangles in dialog
// units, by template id. The platform layer turns a template into widgets at pixel positions.

#include <span>
#include <string_view>

namespace resources
{

enum class ControlKind
{
    StaticText,
    Edit, // single-line, or multi-line with ControlStyle::Multiline
    CheckBox,
    PushButton,
    OwnerDrawButton, // a push button the window draws itself
    ListBox,
    ComboDropDown,     // combo box with an edit part
    ComboDropDownList, // combo box that only selects
    UpDown,            // arrows stepping a buddy control
    DatePicker,
    ListView, // report layout with columns
    GroupBox,
    Custom // a placeholder the window replaces with its own control
};

namespace ControlStyle
{
enum : unsigned
{
    None = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Multiline = 1u << 2,
    WantReturn = 1u << 3, // a multi-line edit takes Return as a new line
    ReadOnly = 1u << 4,
    Number = 1u << 5, // an edit that takes digits only
    Border = 1u << 6,
    TabStop = 1u << 7,
    Group = 1u << 8,
    Sort = 1u << 9,
    VScroll = 1u << 10,
    AutoBuddy = 1u << 11,   // an up-down steps the control created just before it
    SetBuddyInt = 1u << 12, // an up-down writes its position into the buddy as text
};
} // namespace ControlStyle

inline constexpr int StaticId = -1; // controls nobody addresses

struct ControlTemplate
{
    int id;
    ControlKind kind;
    std::u16string_view text;
    int x, y, cx, cy; // dialog units
    unsigned style;
    std::span<const std::u16string_view> items = {}; // initial entries of list and combo boxes
};

struct DialogTemplate
{
    int id;
    std::u16string_view caption;
    int cx, cy; // dialog units
    std::span<const ControlTemplate> controls;
};

// Null when there is no template of that id.
const DialogTemplate* FindDialogTemplate(int id);

namespace dialogs
{
inline constexpr int UserMembership = 148;
inline constexpr int UserLicenses = 149;
inline constexpr int UserRatings = 150;
inline constexpr int UserAwards = 151;
inline constexpr int Equipment = 158; // one rig
inline constexpr int Preferences = 160;
inline constexpr int EquipmentsAlarm = 161;
inline constexpr int NumberPad = 162;
inline constexpr int DurationPad = 163;
inline constexpr int TimePad = 164;
inline constexpr int EquipmentsList = 165;
inline constexpr int JumpDetails = 169;
inline constexpr int JumpFallrate = 170;
inline constexpr int JumpInfo = 171;
inline constexpr int JumpNote = 172;
inline constexpr int JumpSignature = 173;
inline constexpr int ImportReview = 180; // the recordings of an import, before they are added
inline constexpr int JumpProfile = 200;
inline constexpr int StatisticsYears = 201;
inline constexpr int StatisticsMonths = 202;
inline constexpr int StatisticsRanking = 203; // places, aircraft and types
inline constexpr int StatisticsRigs = 204;
// Taking jumps out and in: export and print options, the pages of the table import, progress.
inline constexpr int ExportOptions = 840;
inline constexpr int ImportFile = 841;
inline constexpr int ImportJumps = 842;
inline constexpr int ImportRefused = 843;
inline constexpr int ImportColumns = 844;
inline constexpr int Progress = 845;
// Built only for the window tests of the sheet and dialog bases.
inline constexpr int TestPage = 9900;
inline constexpr int TestNotePage = 9901;
inline constexpr int TestDialog = 9902;
} // namespace dialogs

} // namespace resources
