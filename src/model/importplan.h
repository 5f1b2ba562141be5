#pragma once
// One plan for every source of jumps (recordings, tables another log book wrote): each row is the
// values of one jump, or the reason it cannot be one. The plan decides alike for every source
// which jumps the book holds already, numbers the others under one rule and one ceiling, and
// ApplyImportPlan hands the chosen rows to the book as one step of its history.

#include "model/jump.h"
#include "model/profile.h"
#include "values/datetime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CLogbook;

namespace platform
{
class ITimeZone;
}

enum class ImportRowState
{
    Add,     // a jump to add
    Skipped, // the jump is in the book already, or in the plan twice
    Refused, // no jump can be made of it
};

// Why a row is skipped.
enum class ImportSkip
{
    None,
    SameJump,    // the book holds the jump already, or an earlier row gives it
    NumberTaken, // its own number is the book's or an earlier row's, and the plan skips such rows
};

// What happens to a row whose own number the book or an earlier row holds already.
enum class ImportNumbers
{
    SkipTaken, // it is not added
    AfterLast, // it is added with a number after the last
};

struct CImportRow
{
    // Where it came from: the recording, or the line of a table (0 for a recording).
    std::filesystem::path file;
    int line = 0;
    // Its place among what the source was given, for a review that lists the rows as they came.
    std::size_t origin = 0;

    ImportRowState state = ImportRowState::Add;
    ImportSkip skip = ImportSkip::None;
    // Why it is skipped or refused, as the jumper reads it; for a row to add, what the jumper should
    // check before adding it (such a row comes unchosen), or empty.
    std::u16string reason;

    // In stored units. values.number is the number the source gives, 0 for none; values.timeOfDay
    // keeps the seconds of a recording's exit, which find the same recording again.
    CJumpEdit values;
    std::int16_t utcOffset = 0;
    int cpTime = 0;   // an Import jump's measured canopy time, seconds
    CProfile profile; // a recording's profile
    // An identity of the recording that its note names ("session ..."), found again in the book.
    std::string sessionId;
    bool wasSigned = false; // signed in the source: comes back unsigned, the signer in the note

    // The review's tick: only chosen rows are numbered and added.
    bool chosen = true;
    // Given by the plan: the number it is added with, and whether that is not the source's own.
    int number = 0;
    bool renumbered = false;

    // The date, time of day and UTC offset of the jump.
    CDateTimeTz GetDateTime() const;
    bool IsToAdd() const { return state == ImportRowState::Add && chosen; }
};

struct CImportPlan
{
    std::vector<CImportRow> rows;

    std::size_t CountToAdd() const;
    std::size_t Count(ImportRowState state) const;
    std::size_t Count(ImportSkip skip) const;
};

// Skips the rows to add that the book holds already or an earlier recording gives, with the reason, and
// numbers the chosen ones: a row keeps its own number while neither the book nor an earlier row
// holds it (a taken one is skipped or numbered after the last, as numbers says); the others follow
// the highest number of the book and the plan, in the order of the rows. A row past
// kMaxJumpNumber is refused. A jump counts as one the book holds when its exit is within 2 s of
// it, or, for a time given to the minute only, on the same minute with an exit within 30 m; a
// recording also by the session its note names.
void CompletePlan(const CLogbook& book, CImportPlan& plan, ImportNumbers numbers = ImportNumbers::SkipTaken);

// Numbers the chosen rows again after the review changed which are chosen.
void NumberPlan(const CLogbook& book, CImportPlan& plan, ImportNumbers numbers = ImportNumbers::SkipTaken);

// Adds the chosen rows to add, as numbered by CompletePlan or NumberPlan, as jumps of the book, all
// as one step that one Undo takes back, and leaves the plan without them. Returns how many were added.
std::size_t ApplyImportPlan(CLogbook& book, CImportPlan& plan);

// The jump a row gives under number; an Import jump keeps its measured values exactly as given.
std::unique_ptr<CJump> MakeJump(const CImportRow& row, int number);

// The UTC offset in force, by zone's rules, at a local date and time.
std::int16_t GetUtcOffsetOfLocalTime(const platform::ITimeZone& zone, const COleDateTime& local);

// The mark a recording's note carries for its session.
std::u16string MakeSessionMark(const std::string& sessionId);
