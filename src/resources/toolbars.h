#pragma once

// Toolbars as data, by their resource ids. A toolbar's images are one bitmap of the same id holding
// the button images side by side.

#include <span>
#include <string_view>

namespace resources
{

struct ToolbarButton
{
    int command;
    int image;                // index into the toolbar's bitmap
    std::u16string_view tip;  // tool tip
    std::u16string_view mark; // drawn in place of the image while the bitmap is missing
};

struct Toolbar
{
    int id; // also the id of its bitmap
    int imageWidth;
    int imageHeight;
    std::span<const ToolbarButton> buttons;
};

// Null when there is no toolbar of that id.
const Toolbar* FindToolbar(int id);

namespace toolbars
{
inline constexpr int MainFrame = 128; // user profile, equipment, preferences, statistics
inline constexpr int Dialog = 154;    // OK, cancel
inline constexpr int Wizard = 156;    // back, forward, OK, cancel
} // namespace toolbars

} // namespace resources
