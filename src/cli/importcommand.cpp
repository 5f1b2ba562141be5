// ventari-cli import: recordings or a table of jumps into a log book, saved as the program saves
// (backup, atomic). What each file is comes from its content, as with the program's Import...

#include "cli/clicommand.h"
#include "cli/tableimport.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "track/trackimport.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <ostream>

namespace
{

// Analyses every file first and plans them together, then lists the plan, and only after that
// changes the book. The status comes in from collecting the files and is passed through, so a name
// that gave nothing still shows in the exit status after a successful import.
int ImportRecordings(const std::string& bookPath, CBookFile& bookFile, const CPreferences& preferences,
                     const std::vector<CImportFile>& files, bool dryRun, int status, CCliIo& io)
{
    CLogbook& book = bookFile.GetBook();
    std::vector<CTrackAnalysis> analyses;
    for (const CImportFile& file : files) {
        analyses.push_back(AnalyseImportFile(file));
        // One unreadable recording does not stop the rest: of three files the other two can still
        // add their jumps, and the command ends with kCliRefused.
        if (!analyses.back().read) {
            status = kCliRefused;
        }
    }
    CImportPlan plan = PlanTrackImport(book, analyses, preferences);
    const char* verb = dryRun ? "would add jump " : "added jump ";
    for (const CImportRow& row : plan.rows) {
        if (row.IsToAdd()) {
            io.out << verb << row.number << ": " << platform::Utf16ToUtf8(FormatIsoDateTime(row.GetDateTime()))
                   << ", exit " << row.values.exit << " m, opening " << row.values.open << " m, freefall "
                   << row.values.ffTime << " s (" << row.file.string() << ")\n";
        }
    }
    // A second pass over the same rows, so that the skipped files are listed together after all
    // the jumps.
    for (const CImportRow& row : plan.rows) {
        if (!row.IsToAdd()) {
            io.out << "skipped " << row.file.string() << ": " << platform::Utf16ToUtf8(row.reason) << "\n";
        }
    }
    // Returns before ApplyImportPlan, so a dry run changes neither the book in memory nor its
    // file.
    if (dryRun) {
        const std::size_t count = plan.CountToAdd();
        io.out << count << (count == 1 ? " jump" : " jumps") << " would be added to " << bookPath << "\n";
        return status;
    }
    const std::size_t added = ApplyImportPlan(book, plan);
    // With nothing added the save is skipped and the file stays untouched. SaveCliBook has already
    // given the reason when it fails.
    if (added > 0 && !SaveCliBook(bookFile, bookPath, io)) {
        return kCliRefused;
    }
    io.out << added << (added == 1 ? " jump" : " jumps") << " added to " << bookPath << "\n";
    return status;
}

} // namespace

int RunImportCommand(const std::vector<std::string>& args, CCliIo& io)
{
    bool dryRun = false;
    CTableImportOptions table;
    std::vector<std::string> names;
    // The order of the tests matters: TakeTableOption must see an argument before the general test
    // for "--", or --map and its companions would be refused as unknown. It returns true for an
    // option of its own and fills problem when that option cannot be used.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string problem;
        if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (TakeTableOption(args, i, table, problem)) {
            if (!problem.empty()) {
                return UsageError(io, "import: " + problem);
            }
        } else if (args[i].starts_with("--")) {
            return UsageError(io, "import: unknown option '" + args[i] + "'");
        } else {
            names.push_back(args[i]);
        }
    }
    // The first name is the book and the others are inputs, hence at least two.
    if (names.size() < 2) {
        return UsageError(io, "import: name the log book and at least one recording, folder or table");
    }
    const std::string& bookPath = names.front();
    CPreferences preferences;
    CLogbook book;
    CBookFile file(book);
    // A book that will be saved is locked, so that a program holding it open refuses the change
    // instead of losing it at its next save.
    if (!OpenCliBook(bookPath, file, io, dryRun ? FileAccess::ReadOnly : FileAccess::Exclusive)) {
        return kCliRefused;
    }

    int status = kCliOk;
    // Tables inside folders are kept here, so that the route is chosen from everything that was
    // found.
    const std::vector<CImportFile> files = CollectCliInputs({names.begin() + 1, names.end()}, io, status, true);
    // The route holds for the whole set of files: a single table is imported alone, several tables
    // or a mix are refused, and only recordings go on past the switch.
    switch (ChooseImportRoute(files)) {
    case ImportRoute::Table:
        return ImportTable(bookPath, file, files.front().path, table, dryRun, io);
    case ImportRoute::SeveralTables:
        io.err << "ventari-cli: "
               << platform::Utf16ToUtf8(
                      FormatString(strings::ImportSeveralTables, IntToText(static_cast<int>(files.size()), true)))
               << "\n";
        return kCliRefused;
    case ImportRoute::Mixed:
        io.err << "ventari-cli: " << platform::Utf16ToUtf8(LoadString(strings::ImportTableWithOthers)) << "\n";
        return kCliRefused;
    case ImportRoute::Tracks:
        break;
    }
    // Can be tested only now, because the files' content, not their names, decides whether a table
    // is among them.
    if (table.AnyGiven()) {
        return UsageError(io, "import: --map, --units, --date-order and --duplicates are for a table of jumps, and "
                              "there is none among the files");
    }
    return ImportRecordings(bookPath, file, preferences, files, dryRun, status, io);
}
