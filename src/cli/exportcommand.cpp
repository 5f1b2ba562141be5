// ventari-cli export: CSV here, PDF pages through the program's headless mode.

#include "cli/exportcommand.h"

#include "cli/runprogram.h"
#include "exchange/csvexport.h"
#include "exchange/exportfile.h"
#include "exchange/jumprange.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace
{

// Hands the user's arguments on unchanged and lets the started program read the book and write the
// PDF. If it runs to its end, its exit code becomes this command's own.
int ExportPages(const std::vector<std::string>& args, const CExportOptions& options, CCliIo& io)
{
    const std::string program = FindPageProgram();
    // As in any argv, the program's name comes first; the option that asks for pages must precede
    // the user's arguments.
    std::vector<std::string> line = {program, kPagesOption};
    line.insert(line.end(), args.begin(), args.end());
    // The pages need no screen; the program draws them on Qt's offscreen platform.
    const CProgramRun run = RunProgram(program, line, {"QT_QPA_PLATFORM=offscreen"}, io.out, io.err);
    if (!run.started) {
        io.err << "ventari-cli: PDF pages are drawn by the program " << program
               << ", which could not be started: " << run.problem << ".\nSet VENTARI_PROGRAM to the program ventari.\n";
        return kCliRefused;
    }
    // Here the program did start but did not end properly, so its exit code is not used.
    if (!run.problem.empty()) {
        io.err << "ventari-cli: " << program << " did not finish the pages of " << options.book << ": " << run.problem
               << "; " << *options.pdf << " was not written.\n";
        return kCliRefused;
    }
    return run.exitCode;
}

} // namespace

// A variable that is set but empty counts as not set.
std::string FindPageProgram()
{
    if (const char* named = std::getenv("VENTARI_PROGRAM"); named != nullptr && *named != '\0') {
        return named;
    }
    std::error_code ec;
    // On Linux this link names the running executable: /opt/v/ventari-cli leads to /opt/v/ventari.
    // When it cannot be read, the bare name is returned.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("ventari") : (self.parent_path() / "ventari").string();
}

int RunExportCommand(const std::vector<std::string>& args, CCliIo& io)
{
    CExportOptions options;
    std::string problem;
    if (!ParseExportOptions(args, options, problem)) {
        return UsageError(io, "export: " + problem);
    }
    // Refused before the book is read or any page drawn; the write checks again.
    if (!CheckExportOptionsTarget(options, io)) {
        return kCliRefused;
    }
    // Leaves before any book is opened here. Below this point options.csv is dereferenced without
    // a test, so ParseExportOptions must guarantee that one of the two targets is set.
    if (options.pdf) {
        return ExportPages(args, options, io);
    }
    CPreferences preferences;
    CLogbook book;
    CBookFile file(book);
    std::size_t count = 0;
    if (!OpenExportBook(options, file, preferences, io, count)) {
        return kCliRefused;
    }
    const std::string table = ExportCsv(book, preferences, {.range = ExportRange(options), .forExcel = options.excel});
    if (*options.csv == "-") {
        io.data << table;
        // Buffered bytes may fail only when they are pushed out, for example on a full disk, so
        // the stream is flushed before its state is tested. No closing message follows on this
        // path, since it would end up in the table.
        io.data.flush();
        if (!io.data) {
            io.err << "ventari-cli: " << platform::Utf16ToUtf8(LoadString(strings::ExportStandardOutput)) << "\n";
            return kCliRefused;
        }
        return kCliOk;
    }
    const ExportResult written = WriteExportFile(platform::Utf8ToUtf16(*options.csv), table, file.GetPath());
    if (!written) {
        ReportExportProblem(io, written, *options.csv);
        return kCliRefused;
    }
    io.out << DescribeExport(count, 0, *options.csv) << "\n";
    return kCliOk;
}
