#pragma once

// Fonts by face, character height in pixels and weight, as the windows' drawing asks for them.

#include <QFont>
#include <string_view>

namespace platform
{

// A face that is not installed is replaced by a metrically similar one: "Tahoma", the handheld's
// font, by DejaVu Sans narrowed to Tahoma's widths. pixelHeight is the character height (the em
// size, without internal leading).
QFont MakeFont(std::u16string_view face, int pixelHeight, bool bold);

} // namespace platform
