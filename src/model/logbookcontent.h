#pragma once

// What a log book holds, apart from its history and its file: the settings and the jumps in the
// order of their numbers. The reader builds one, the writer writes one, and a book takes one over
// as a whole.

#include "model/jump.h"
#include "model/logsettings.h"

#include <memory>
#include <vector>

struct CLogbookContent
{
    // Each jump on its own, so that a change of the list moves pointers and never jumps. A save's
    // snapshot shares the jumps with the book: a jump is changed in place only while the book alone
    // holds it, and otherwise replaced by a changed copy (the book's Snapshot and its changes).
    using JumpStore = std::vector<std::shared_ptr<CJump>>;

    CLogSettings settings;
    JumpStore jumps;
};

// The content as it stood at one step of a book's history: what a save writes while the book
// goes on changing. Its jumps are the book's own objects as they stood; none of them changes while
// the snapshot holds it, so it may be read on another thread.
struct CLogbookSnapshot
{
    CLogbookContent content;
    // The book's GetStep() when the copy was taken.
    std::uint64_t step = 0;
};
