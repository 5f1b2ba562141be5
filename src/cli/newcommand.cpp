// ventari-cli new: an empty log book with the program's defaults, as File New starts one.

#include "cli/clicommand.h"
#include "model/bookfile.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <filesystem>
#include <ostream>
#include <system_error>

int RunNewCommand(const std::vector<std::string>& args, CCliIo& io)
{
    if (args.size() != 1 || args.front().starts_with("--")) {
        return UsageError(io, args.size() == 1 ? "new: unknown option '" + args.front() + "'"
                                               : "new: name exactly one log book to make");
    }
    const std::filesystem::path path(args.front());
    const std::string extension = path.extension().string();
    if (extension != ".vtz" && extension != ".vtl") {
        return UsageError(io, "new: a log book's name ends in .vtz (compressed) or .vtl (plain XML)");
    }
    // A book already there is somebody's log: never replaced by an empty one.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        io.err << "ventari-cli: \"" << args.front() << "\" already exists; nothing was changed.\n";
        return kCliRefused;
    }
    CLogbook book;
    CBookFile file(book);
    file.New();
    const FileResult saved = file.SaveAs(platform::Utf8ToUtf16(args.front()));
    if (!saved) {
        ReportFileProblem(io, args.front(), saved);
        return kCliRefused;
    }
    io.out << "Made the empty log book " << args.front() << "\n";
    return kCliOk;
}
