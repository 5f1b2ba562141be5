#pragma once

// Writing an exported file: complete or not at all. The bytes go to a temporary file beside the
// target, which replaces the target only once it is on the disk, so a full disk or a cut-off
// write never leaves half a table where an older export was.

#include <string>
#include <string_view>

// False when the file could not be written; the target is then as it was.
bool WriteExportFile(std::u16string_view path, std::string_view bytes);
