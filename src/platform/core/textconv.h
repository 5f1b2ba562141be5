#pragma once

// Conversions between the program's wide text (UTF-16) and the system's narrow text (UTF-8).

#include <string>
#include <string_view>

namespace platform
{

// Ill-formed input (a lone surrogate, a broken sequence) becomes U+FFFD, so no text is ever lost silently.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

} // namespace platform
