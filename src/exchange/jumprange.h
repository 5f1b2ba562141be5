#pragma once

// Which jumps of a log book an export or a print takes: all of them, those from one number to
// another, or those from one date to another. Open ends take everything on that side.

#include "values/datetime.h"

#include <optional>
#include <vector>

class CJump;
class CLogbook;

struct CJumpRange
{
    enum class Kind
    {
        All,
        Numbers,
        Dates,
    };

    Kind kind = Kind::All;
    std::optional<int> fromNumber{}; // both included
    std::optional<int> toNumber{};
    std::optional<COleDateTime> fromDate{}; // whole days, both included
    std::optional<COleDateTime> toDate{};

    static CJumpRange Numbers(std::optional<int> from, std::optional<int> to);
    static CJumpRange Dates(std::optional<COleDateTime> from, std::optional<COleDateTime> to);

    bool Contains(const CJump& jump) const;
};

// The jumps in the range, in the log book's order.
std::vector<const CJump*> SelectJumps(const CLogbook& book, const CJumpRange& range);
