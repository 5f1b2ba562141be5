// ventari-cli merge: the jumps and settings of another copy of a log book merged into the book,
// saved as the program saves (backup, atomic). The two books share no saved state, so the base of
// the merge is what they have in common: the jumps equal on both, and a new book's settings.

#include "cli/clicommand.h"
#include "model/bookmerge.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <ostream>

namespace
{

std::string Jumps(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " jump" : " jumps");
}

// A number of 0 means that side has no jump to name. Ours is preferred: 0 and 12 print "jump 12",
// while 0 on both sides prints the field alone. An empty value is shown as deleted.
void ListConflict(CCliIo& io, const CMergeConflict& conflict)
{
    io.out << "conflict: ";
    if (conflict.ourNumber != 0 || conflict.theirNumber != 0) {
        io.out << "jump " << (conflict.ourNumber != 0 ? conflict.ourNumber : conflict.theirNumber) << " ";
    }
    io.out << conflict.field << ": ours " << (conflict.ours.empty() ? "(deleted)" : conflict.ours) << ", theirs "
           << (conflict.theirs.empty() ? "(deleted)" : conflict.theirs) << "\n";
}

} // namespace

// Compares the contents of both books, lists the conflicts, settles them, builds the merged book
// and only then applies and saves it. Only the first book named is ever written.
int RunMergeCommand(const std::vector<std::string>& args, CCliIo& io)
{
    bool dryRun = false;
    MergeChoice choice = MergeChoice::Undecided;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (args[i] == "--conflict") {
            // Steps i onto the value so that it is not taken for a book name. When --conflict
            // comes last, the value stays empty and fails the test below.
            const std::string value = i + 1 < args.size() ? args[++i] : std::string();
            if (value != "ours" && value != "theirs") {
                return UsageError(io, "merge: --conflict takes ours or theirs");
            }
            choice = value == "ours" ? MergeChoice::Ours : MergeChoice::Theirs;
        } else if (args[i].starts_with("--")) {
            return UsageError(io, "merge: unknown option '" + args[i] + "'");
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != 2) {
        return UsageError(io, "merge: name the log book and the other book to merge into it");
    }
    const std::string& bookPath = names[0];
    const std::string& otherPath = names[1];
    CLogbook book;
    CBookFile file(book);
    // Locked like import, so that a program holding the book open refuses the merge instead of
    // losing it at its next save.
    if (!OpenCliBook(bookPath, file, io, dryRun ? FileAccess::ReadOnly : FileAccess::Exclusive)) {
        return kCliRefused;
    }
    CLogbook otherBook;
    CBookFile other(otherBook);
    if (!OpenCliBook(otherPath, other, io, FileAccess::ReadOnly)) {
        return kCliRefused;
    }

    // The plan is made from these two contents, and the open book is not changed before
    // ApplyMerge, so a refusal or a dry run leaves it as it was.
    const CLogbookContent ours = book.Snapshot().content;
    const CLogbookContent theirs = otherBook.Snapshot().content;
    CBookMerge plan = PlanMerge(CommonBase(ours, theirs), ours, theirs);
    for (const CMergeConflict& conflict : plan.conflicts) {
        ListConflict(io, conflict);
    }
    // Every conflict has been listed by now, so the user can see what there is to choose. A dry
    // run goes on without a choice, since it writes nothing.
    if (!plan.conflicts.empty() && choice == MergeChoice::Undecided && !dryRun) {
        io.err << "ventari-cli: " << plan.conflicts.size() << (plan.conflicts.size() == 1 ? " conflict" : " conflicts")
               << " between " << bookPath << " and " << otherPath
               << "; nothing was merged. Choose with --conflict ours or --conflict theirs.\n";
        return kCliRefused;
    }
    // Still undecided here means there are no conflicts or this is a dry run. Ours then stands in,
    // so a dry run with two open conflicts previews the result of keeping our side.
    plan.DecideAll(choice == MergeChoice::Undecided ? MergeChoice::Ours : choice);
    for (const CMergeRefusal& refusal : plan.refusals) {
        io.out << "kept signed jump " << refusal.number << ": " << refusal.field << " stays " << refusal.kept
               << ", not " << refusal.refused << "\n";
    }
    CMergedBook merged = BuildMerge(plan);
    for (const CMergeRenumbered& renumbered : merged.renumbered) {
        io.out << "jump " << renumbered.from << " of " << otherPath << (dryRun ? " would become " : " became ")
               << renumbered.to << "\n";
    }
    // Put together before the merged book is moved away below, and worded to fit both the dry run
    // and the real merge.
    std::string summary = Jumps(merged.jumpsIn) + ", " + std::to_string(merged.changesIn) +
                          (merged.changesIn == 1 ? " change" : " changes") +
                          (merged.settingsIn ? " and the settings" : "") + " from " + otherPath;
    if (dryRun) {
        io.out << summary << " would be merged into " << bookPath << "\n";
        return kCliOk;
    }
    // Must be read before std::move hands merged to ApplyMerge; afterwards its jumps can no longer
    // be relied on.
    const std::size_t total = merged.content.jumps.size();
    // The save runs only when ApplyMerge returns true. On false the file is left alone and the
    // command still ends with kCliOk.
    if (ApplyMerge(book, std::move(merged)) && !SaveCliBook(file, bookPath, io)) {
        return kCliRefused;
    }
    io.out << summary << " merged into " << bookPath << " (" << Jumps(total) << ")\n";
    return kCliOk;
}
