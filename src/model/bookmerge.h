#pragma once
// Three copies of one book merged: the base (the book as last read or saved), ours (the book as it
// stands) and theirs (the file as another program left it, or another book). Jumps are matched
// across the copies by content, as the book holds no ids; a change made on one side only is taken,
// changes of different fields on both sides are both taken, and what both changed differently is a
// conflict the jumper decides. A signed jump is never changed, except by gaining its signature.

#include "model/logbookcontent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLogbook;

enum class MergeChoice
{
    Undecided,
    Ours,
    Theirs
};

// One thing both sides changed differently: a field of a jump, a jump deleted on one side and
// changed on the other, or a setting. The values are as the file writes them; an empty value is a
// jump deleted on that side.
struct CMergeConflict
{
    int ourNumber = 0;   // the jump's number in ours, 0 for a setting or a jump ours deleted
    int theirNumber = 0; // in theirs, 0 for a setting or a jump theirs deleted
    std::string field;   // "place", "note", ... or the setting's name
    std::string ours;
    std::string theirs;
    MergeChoice choice = MergeChoice::Undecided;
};

// A change of a signed jump the merge did not take, as a signed jump keeps what was signed.
struct CMergeRefusal
{
    int number = 0;
    std::string field;
    std::string kept;
    std::string refused;
};

struct CMergeRenumbered
{
    int from = 0; // the number theirs gave
    int to = 0;
};

// What PlanMerge found, before the conflicts are decided.
class CBookMerge
{
public:
    std::vector<CMergeConflict> conflicts;
    std::vector<CMergeRefusal> refusals;

    bool HasUndecided() const;
    // Decides every conflict still undecided.
    void DecideAll(MergeChoice choice);

    // Kept for BuildMerge: what each jump of the result is made of.
    struct Entry
    {
        const CJump* base = nullptr;
        std::shared_ptr<CJump> ours;
        std::shared_ptr<CJump> theirs;
        // For a jump on both sides: bit f set takes field f from theirs.
        std::uint32_t fromTheirs = 0;
        // Conflicts of this entry: field (or -1 for the jump as a whole) and index in conflicts.
        std::vector<std::pair<int, std::size_t>> open;
    };
    std::vector<Entry> entries;
    CLogSettings settings;
    // Settings conflicts, as (setting, index in conflicts).
    std::vector<std::pair<int, std::size_t>> openSettings;
    CLogSettings ourSettings;
    CLogSettings theirSettings;
};

struct CMergedBook
{
    CLogbookContent content;
    std::vector<CMergeRenumbered> renumbered;
    std::size_t jumpsIn = 0;   // jumps theirs added that the result holds
    std::size_t changesIn = 0; // jumps of ours the result holds as theirs changed them
    std::size_t jumpsOut = 0;  // jumps of ours the result no longer holds (deleted by theirs)
    bool settingsIn = false;   // settings theirs changed are taken
    // The result is ours as it stands.
    bool IsOurs() const { return jumpsIn == 0 && changesIn == 0 && jumpsOut == 0 && !settingsIn; }
};

// Matches the jumps of the three copies and decides what it can. The copies must outlive the plan.
CBookMerge PlanMerge(const CLogbookContent& base, const CLogbookContent& ours, const CLogbookContent& theirs);

// The book the plan gives, with every conflict decided as it is (an undecided one keeps ours). Jumps
// come in the order of their numbers; a number of theirs that ours holds already is replaced by the
// next free numbers after the last.
CMergedBook BuildMerge(const CBookMerge& plan);

// The jumps equal on both books, and ours' settings: the base for merging another book, which
// shares no saved state with this one.
CLogbookContent CommonBase(const CLogbookContent& ours, const CLogbookContent& theirs);

// Puts the merge in place in book as one step of its history; false when it changes nothing.
bool ApplyMerge(CLogbook& book, CMergedBook merged);
