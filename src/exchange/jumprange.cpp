/*
 * Picks jumps out of a log book by number or by date. The factory functions set kind along with
 * the limits that go with it, and Contains reads only the limits of that kind; SelectJumps asks it
 * for each jump in turn.
 */
#include "exchange/jumprange.h"

#include "model/logbook.h"

CJumpRange CJumpRange::Numbers(std::optional<int> from, std::optional<int> to)
{
    CJumpRange range;
    range.kind = Kind::Numbers;
    range.fromNumber = from;
    range.toNumber = to;
    return range;
}

CJumpRange CJumpRange::Dates(std::optional<COleDateTime> from, std::optional<COleDateTime> to)
{
    CJumpRange range;
    range.kind = Kind::Dates;
    range.fromDate = from;
    range.toDate = to;
    return range;
}

bool CJumpRange::Contains(const CJump& jump) const
{
    switch (kind) {
    case Kind::All:
        return true;
    case Kind::Numbers:
        return (!fromNumber || jump.GetNumber() >= *fromNumber) && (!toNumber || jump.GetNumber() <= *toNumber);
    case Kind::Dates: {
        const COleDateTime day = jump.GetDate();
        // A jump without a valid date has no place in a range of dates.
        if (!day.IsValid()) {
            return false;
        }
        // Limits are cut to their day, so an end of 3 May 18:00 means the same as 3 May; a missing
        // limit passes.
        return (!fromDate || !(day < fromDate->GetDatePart())) && (!toDate || !(toDate->GetDatePart() < day));
    }
    }
    return false;
}

// The pointers are to the book's own jumps and hold only as long as those do.
std::vector<const CJump*> SelectJumps(const CLogbook& book, const CJumpRange& range)
{
    std::vector<const CJump*> jumps;
    jumps.reserve(range.kind == CJumpRange::Kind::All ? book.GetJumps().size() : 0);
    for (const auto& jump : book.GetJumps()) {
        if (range.Contains(*jump)) {
            jumps.push_back(jump);
        }
    }
    return jumps;
}
