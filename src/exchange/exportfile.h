#pragma once

// Writing an exported file: complete or not at all, and never in place of what is not an export.
// The bytes go to a temporary file beside the target, which replaces the target only once it is
// on the disk, so a full disk or a cut-off write never leaves half a table where an older export
// was. A log book (the one open or any other, told by its content), a folder, a device or a pipe
// is never replaced; a symbolic link is followed, as a save follows it, and stays a link.

#include <string>
#include <string_view>

enum class ExportProblem
{
    None,
    Logbook,    // the target is a log book, or the file the book is open from
    NotRegular, // a folder, a device, a pipe or a socket
    System      // the system refused (systemError)
};

struct ExportResult
{
    ExportProblem problem = ExportProblem::None;
    int systemError = 0; // errno of the call that failed

    explicit operator bool() const { return problem == ExportProblem::None; }
};

// Whether an export may be written to path while the book at bookPath is open (empty: none).
ExportResult CheckExportTarget(std::u16string_view path, std::u16string_view bookPath);

// Writes bytes to path after CheckExportTarget; on a failure the target is as it was.
ExportResult WriteExportFile(std::u16string_view path, std::string_view bytes, std::u16string_view bookPath);

// "The file X could not be written: there is not enough space on the disk." and the like.
std::u16string DescribeExportProblem(const ExportResult& result, std::u16string_view shownPath);
