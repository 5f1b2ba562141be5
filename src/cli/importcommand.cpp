// ventari-cli import: recordings into a log book, saved as the program saves (backup, atomic).

#include "cli/clicommand.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "track/trackimport.h"
#include "values/datetime.h"

#include <filesystem>
#include <ostream>
#include <system_error>

// Checks the arguments, opens the book for exclusive access and analyses the recordings, then
// plans the import against the book, prints the planned jumps and skips, applies the plan and
// saves. A bad argument or a book that does not open ends the run before a recording is analysed.
// A recording that cannot be read only turns the exit status to kCliRefused, and the import
// carries on with the rest.
int RunImportCommand(const std::vector<std::string>& args, CCliIo& io)
{
    for (const std::string& arg : args) {
        if (arg.starts_with("--")) {
            return UsageError(io, "import: unknown option '" + arg + "'");
        }
    }
    if (args.size() < 2) {
        return UsageError(io, "import: name the log book and at least one recording or folder");
    }
    const std::string& bookPath = args.front();
    CPreferences preferences;
    CLogbook book(&preferences);
    if (!OpenCliBook(bookPath, book, io, FileAccess::Exclusive)) {
        return kCliRefused;
    }

    int status = kCliOk;
    std::vector<CTrackAnalysis> analyses;
    // The first argument is the book, so with arguments a, b and c the inputs are b and c.
    for (const CImportFile& file : CollectCliInputs({args.begin() + 1, args.end()}, io, status)) {
        analyses.push_back(AnalyseImportFile(file));
        // An unread recording stays in analyses, so the plan receives it too.
        if (!analyses.back().read) {
            status = kCliRefused;
        }
    }
    CTrackImportPlan plan = PlanTrackImport(book, analyses);
    for (std::size_t i = 0; i < plan.jumps.size(); ++i) {
        // plan.jumps and plan.sources run in parallel: index i names a jump and the recording it
        // came from.
        const CJump& jump = *plan.jumps[i];
        const CJumpFallrate& fallrate = jump.GetFallrate();
        io.out << "added jump " << jump.GetNumber() << ": "
               << platform::Utf16ToUtf8(FormatIsoDateTime(jump.GetDateTime())) << ", exit " << fallrate.GetExit()
               << " m, opening " << fallrate.GetOpen() << " m, freefall " << fallrate.GetFfTime() << " s ("
               << plan.sources[i].string() << ")\n";
    }
    for (const CTrackImportSkip& skip : plan.skipped) {
        io.out << "skipped " << skip.path.string() << ": " << skip.reason << "\n";
    }
    const std::size_t added = ApplyTrackImport(book, plan);
    // With nothing added, Save is not called and the book's file is not rewritten.
    if (added > 0) {
        const FileResult saved = book.Save();
        if (!saved) {
            ReportFileProblem(io, bookPath, saved); // the book on disk is as it was
            return kCliRefused;
        }
        // NotDurable comes with a result that counts as success, so it is reported but leaves the
        // status alone.
        if (saved.problem == FileProblem::NotDurable) {
            ReportFileProblem(io, bookPath, saved);
        }
    }
    io.out << added << (added == 1 ? " jump" : " jumps") << " added to " << bookPath << "\n";
    return status;
}
