/*
 * Turns the argument list of ventari-cli into one handler call and passes the handler's exit
 * status back. RunCli wraps the two output streams, answers help and version requests itself, and
 * otherwise looks the first word up in kCommands, the same table the help text is printed from.
 * The handlers lean on the helpers here to strip switches, to turn names into import files and to
 * write a changed book. Those helpers put the message on io.err themselves and hand back only a
 * status or false, so a caller must not report the trouble a second time.
 */
#include "buildinfo.h"
#include "cli/clicommand.h"
#include "cli/exportcommand.h"
#include "exchange/shownstream.h"
#include "model/logbook.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace
{

// One row per command; a new command is one more row and a file with its Run function.
const std::array<CCliCommand, 5> kCommands = {{
    {"new", "BOOK", "make an empty log book (NAME.vtz or NAME.vtl) with the program's defaults", &RunNewCommand},
    {"track", "FILE|FOLDER... [--json] | FILE --kml OUT | FILE --gpx OUT",
     "read FlySight recordings and show the jumps found in each (exit, deployment, landing), or write "
     "a recording's tracks as KML or GPX",
     &RunTrackCommand},
    {"import",
     "BOOK FILE|FOLDER... [--dry-run] [--map \"HEADER=Column\"]... [--units m|ft] [--date-order dmy|mdy] "
     "[--duplicates skip|after-last]",
     "add the jumps of recordings, or of one table of jumps (CSV), to a log book, saved with its backup; the "
     "options after --dry-run answer what a table leaves open",
     &RunImportCommand},
    {"export", kExportUsage,
     "write jumps as a table (CSV, - for standard output) or as PDF log pages, drawn by the program ventari "
     "without a window",
     &RunExportCommand},
    {"info", "BOOK [--json] [--imperial]", "show the statistics of a log book's home screen", &RunInfoCommand},
}};

void PrintHelp(std::ostream& out)
{
    out << "Usage: ventari-cli COMMAND [ARGUMENTS]\n"
           "       ventari-cli --help | --version\n\n"
           "Commands:\n";
    for (const CCliCommand& command : kCommands) {
        out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
    }
    out << "\nA FOLDER (such as a FlySight memory card) is searched for recordings, recognised by their content;\n"
           "import recognises a table of jumps by its content too.\n"
           "Exit status: 0 on success, 1 when an input was refused, 2 on a usage error.\n";
}

} // namespace

std::span<const CCliCommand> GetCliCommands()
{
    return kCommands;
}

// Erases the first match only. With "info BOOK --json --json" the second flag stays in args, which
// then counts two entries and is turned down as a usage error.
bool TakeFlag(std::vector<std::string>& args, const char* flag)
{
    const auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

// A bad name does not end the loop, so one run reports them all and still returns the files the
// good names gave. The status is only ever moved to kCliRefused, so the caller must set it to
// kCliOk beforehand.
std::vector<CImportFile> CollectCliInputs(const std::vector<std::string>& names, CCliIo& io, int& status,
                                          bool tablesToo)
{
    std::vector<CImportFile> files;
    for (const std::string& name : names) {
        std::error_code ec;
        if (!std::filesystem::exists(name, ec)) {
            io.err << "ventari-cli: \"" << name << "\" does not exist.\n";
            status = kCliRefused;
            continue;
        }
        std::vector<CImportFile> found = CollectImportFiles({std::filesystem::path(name)});
        // Tables are dropped only from what a folder search turned up; a table named directly
        // stays in the list even without tablesToo.
        if (!tablesToo && std::filesystem::is_directory(name, ec)) {
            std::erase_if(found, [](const CImportFile& file) { return file.kind == ImportFileKind::Table; });
        }
        if (found.empty()) {
            io.err << "ventari-cli: " << (tablesToo ? "nothing to import" : "no recording") << " found in \"" << name
                   << "\".\n";
            status = kCliRefused;
        }
        files.insert(files.end(), found.begin(), found.end());
    }
    // Done once over the whole list, because the same file can arrive twice, by its own name and
    // again through its folder.
    KeepEachFileOnce(files);
    return files;
}

bool SaveCliBook(CBookFile& file, const std::string& path, CCliIo& io)
{
    const FileResult saved = file.Save();
    if (!saved) {
        ReportFileProblem(io, path, saved); // the book on disk is as it was
        return false;
    }
    // A save that counts as done can still carry this problem. It is reported as a warning, and
    // true is returned because the book was written.
    if (saved.problem == FileProblem::NotDurable) {
        ReportFileProblem(io, path, saved);
    }
    return true;
}

int RunCli(const std::vector<std::string>& args, std::ostream& data, std::ostream& error)
{
    CShownTextStream out(data);
    CShownTextStream err(error);
    // Messages go through the wrapping streams, while io.data is the caller's plain output stream,
    // which export uses for its CSV.
    CCliIo io{out, err, data};
    if (args.empty()) {
        PrintHelp(err);
        return kCliUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp(out);
        return kCliOk;
    }
    if (first == "--version") {
        out << "ventari-cli " << platform::Utf16ToUtf8(buildinfo::kProductVersion) << "\n";
        return kCliOk;
    }
    for (const CCliCommand& command : kCommands) {
        if (first == command.name) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            // Checked before the handler runs, so "import --bogus --help" prints the usage and
            // returns kCliOk instead of complaining about the option.
            if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
                out << "Usage: ventari-cli " << command.name << " " << command.usage << "\n  " << command.summary
                    << "\n";
                return kCliOk;
            }
            return command.run(rest, io);
        }
    }
    return UsageError(io, "unknown command '" + first + "'");
}
