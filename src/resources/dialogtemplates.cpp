#include "resources/dialogtemplates.h"

#include <array>

namespace resources
{

namespace
{

using enum ControlKind;
using namespace ControlStyle;

constexpr std::array<std::u16string_view, 2> kUnitsItems = {u"Imperial", u"Metric"};
constexpr std::array<std::u16string_view, 2> kGlideItems = {u"Ratio", u"Pitch"};

constexpr std::array kPreferencesControls = {
    ControlTemplate{StaticId, StaticText, u"Units", 4, 6, 85, 8, None},
    ControlTemplate{1050, ComboDropDownList, u"", 91, 4, 65, 30, TabStop | VScroll, kUnitsItems},
    ControlTemplate{StaticId, StaticText, u"Display Speed as", 4, 20, 85, 8, None},
    ControlTemplate{1051, ComboDropDownList, u"", 91, 18, 65, 30, TabStop | VScroll},
    ControlTemplate{1059, StaticText, u"Custom Fallrate [m/s]", 4, 41, 85, 8, None},
    ControlTemplate{1055, ComboDropDown, u"", 91, 39, 65, 30, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Previous Jumps", 4, 63, 70, 8, None},
    ControlTemplate{1056, Edit, u"", 91, 61, 65, 12, Border | TabStop | Number},
    ControlTemplate{1057, UpDown, u"", 77, 60, 11, 14, AutoBuddy | SetBuddyInt},
    ControlTemplate{StaticId, StaticText, u"Previous Freefall Time", 4, 76, 85, 8, None},
    ControlTemplate{1058, ComboDropDown, u"", 91, 74, 65, 30, TabStop | VScroll},
    ControlTemplate{StaticId, StaticText, u"Display Glide as", 4, 90, 85, 8, Hidden},
    ControlTemplate{1052, ComboDropDownList, u"", 91, 88, 65, 30, Hidden | TabStop | VScroll, kGlideItems},
};

// Templates of the window tests: pages and a dialog that drive the sheet and dialog bases.
constexpr std::array kTestPageControls = {
    ControlTemplate{StaticId, StaticText, u"Number", 4, 6, 60, 8, None},
    ControlTemplate{1100, Edit, u"", 70, 4, 60, 12, Border | TabStop},
    ControlTemplate{StaticId, StaticText, u"Text", 4, 22, 60, 8, None},
    ControlTemplate{1101, Edit, u"", 70, 20, 86, 12, Border | TabStop},
};

constexpr std::array kTestNotePageControls = {
    ControlTemplate{1102, Edit, u"", 4, 4, 152, 50, Multiline | WantReturn | VScroll | Border | TabStop},
    ControlTemplate{1103, Edit, u"", 4, 58, 152, 24, Multiline | Border | TabStop},
    ControlTemplate{1104, Edit, u"", 4, 86, 152, 12, Border | TabStop},
};

constexpr std::array kTestDialogControls = {
    ControlTemplate{StaticId, StaticText, u"Value", 4, 6, 60, 8, None},
    ControlTemplate{1105, Edit, u"", 70, 4, 60, 12, Border | TabStop},
};

constexpr std::array kTemplates = {
    DialogTemplate{dialogs::About, u"About Ventari", 125, 55, {}},
    DialogTemplate{dialogs::Preferences, u"Preferences", 160, 105, kPreferencesControls},
    DialogTemplate{dialogs::TestPage, u"", 160, 105, kTestPageControls},
    DialogTemplate{dialogs::TestNotePage, u"", 160, 105, kTestNotePageControls},
    DialogTemplate{dialogs::TestDialog, u"Test Dialog", 160, 105, kTestDialogControls},
};

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    for (const DialogTemplate& dialog : kTemplates) {
        if (dialog.id == id) {
            return &dialog;
        }
    }
    return nullptr;
}

} // namespace resources
