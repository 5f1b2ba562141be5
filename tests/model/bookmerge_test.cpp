// Two-sided changes of one book, each merged in both directions: the same book must come out
// whichever side is ours, with conflicts decided for the same side.

#include "model/bookmerge.h"
#include "model/logbook.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

// Builds a base book of three jumps, gives two copies of it a change each, and checks what
// PlanMerge, DecideAll and BuildMerge make of them. A table of cases runs every pair of changes
// both ways round, so the result has to follow the side decided for and not the order of the
// arguments. The later tests look at the report of a merge, at conflicts decided singly, at the
// merge as one undo step and at books without a stored base. Copies of a book share their jumps by
// shared_ptr, so the helpers put a changed jump in place of the old one and never write to a
// shared one.
CDateTimeTz At(int day, int hour)
{
    CDateTimeTz when;
    when.Set(COleDateTime(2026, 5, day, hour, 0, 0), 120);
    return when;
}

// The day fixes both dates of the jump: made at 10:00, modified at 12:00. Two calls with the same
// arguments therefore give jumps that are equal in value but separate objects, which the case of
// the same jump added on both sides needs.
std::shared_ptr<CJump> MakeJump(int number, int day, std::u16string place)
{
    auto jump = std::make_shared<CJump>(number, At(day, 10), COleDateTime(2026, 5, day, 12, 0, 0));
    // Starting from the jump's own values keeps the number and date when the whole edit is set
    // again.
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.place = std::move(place);
    edit.aircraft = u"Cessna";
    edit.exit = 4000;
    edit.open = 1000;
    jump->Set(edit);
    return jump;
}

// Jump n falls on day n, so numbers and dates run in the same order. Each call makes new jump
// objects; the test of a common base calls this twice to get two books that share none.
CLogbookContent BaseBook()
{
    CLogbookContent base;
    for (int n = 1; n <= 3; ++n) {
        base.jumps.push_back(MakeJump(n, n, u"Base"));
    }
    // The settings case changes these three values: the left side the first and third, the right
    // side the second and third.
    base.settings.SetPreferences(22.3, 5, 120);
    return base;
}

// The side's copy of the jump numbered number, changed by edit.
void Edit(CLogbookContent& side, int number, const std::function<void(CJumpEdit&)>& change)
{
    for (std::shared_ptr<CJump>& jump : side.jumps) {
        if (jump->GetNumber() == number) {
            // The pointer is shared with the base and perhaps with the other side. Setting the
            // edit on the jump itself would change all of them, and the merge would see no
            // difference.
            auto copy = std::make_shared<CJump>(*jump);
            CJumpEdit edit = CJumpEdit::Of(*copy);
            change(edit);
            copy->Set(edit);
            jump = copy;
            return;
        }
    }
    // Reached only when no jump has the number. FAIL leaves this helper alone, so the calling test
    // still runs on, already marked as failed.
    FAIL() << "no jump " << number;
}

// Takes the pointer out of this side only; the base still holds the jump. A number that is not
// there is passed over silently, unlike in Edit.
void Remove(CLogbookContent& side, int number)
{
    std::erase_if(side.jumps, [number](const auto& jump) { return jump->GetNumber() == number; });
}

// Keeps the side in order of number. A number already in use is accepted, and the stable sort puts
// the new jump behind the one that was there.
void Add(CLogbookContent& side, std::shared_ptr<CJump> jump)
{
    side.jumps.push_back(std::move(jump));
    std::stable_sort(side.jumps.begin(), side.jumps.end(),
                     [](const auto& a, const auto& b) { return a->GetNumber() < b->GetNumber(); });
}

// Gives for example "2 Left/Otter", or "2 Base/Cessna signed" for a signed jump. Without the
// number the same jumps compare equal whichever of them was renumbered.
std::string Describe(const CJump& jump, bool withNumber)
{
    std::string text = withNumber ? std::to_string(jump.GetNumber()) + " " : std::string();
    for (char16_t c : jump.GetPlace()) {
        // The cast drops everything above the low byte, which is enough for the ASCII places and
        // aircraft used here.
        text += static_cast<char>(c);
    }
    text += "/";
    for (char16_t c : jump.GetAircraft()) {
        text += static_cast<char>(c);
    }
    return text + (jump.IsSigned() ? " signed" : "");
}

// A multiset, so that equal descriptions still count: without numbers the three base jumps are
// three times "Base/Cessna". The order of the book is lost here and is checked separately.
std::multiset<std::string> Jumps(const CLogbookContent& book, bool withNumbers)
{
    std::multiset<std::string> jumps;
    for (const auto& jump : book.jumps) {
        jumps.insert(Describe(*jump, withNumbers));
    }
    return jumps;
}

// The changes of the two sides and the outcome when conflicts are decided for the left one. That
// outcome has to hold in both directions.
struct Case
{
    const char* name;
    std::function<void(CLogbookContent&)> left;
    std::function<void(CLogbookContent&)> right;
    std::multiset<std::string> expected;
    std::size_t conflicts = 0;
    // Changes the plan refuses instead of offering a choice, such as the new place for a jump that
    // the other side has signed.
    std::size_t refusals = 0;
    // Which side keeps a number both gave depends on which is ours: numbers are compared apart.
    bool numbersBySide = false;
    // Left empty by the cases that do not touch the settings; the test then skips the call.
    std::function<void(const CLogSettings&)> settings = {};
};

const auto kNothing = [](CLogbookContent&) {};
// Returns an edit that holds its own copy of the place, so it can be kept in the table and run
// later.
const auto kPlace = [](std::u16string place) { return [place](CJumpEdit& e) { e.place = place; }; };

// The entries are filled by position, so a case that gives a settings check also has to spell out
// the conflicts, refusals and numbersBySide before it.
std::vector<Case> Cases()
{
    return {
        {"add/add, different numbers",
         [](auto& s) { Add(s, MakeJump(4, 10, u"Left")); },
         [](auto& s) { Add(s, MakeJump(5, 11, u"Right")); },
         {"1 Base/Cessna", "2 Base/Cessna", "3 Base/Cessna", "4 Left/Cessna", "5 Right/Cessna"}},
        {"add/add, same number",
         [](auto& s) { Add(s, MakeJump(4, 10, u"Left")); },
         [](auto& s) { Add(s, MakeJump(4, 11, u"Right")); },
         {"Base/Cessna", "Base/Cessna", "Base/Cessna", "Left/Cessna", "Right/Cessna"},
         0,
         0,
         true},
        {"add/add, the same jump",
         [](auto& s) { Add(s, MakeJump(4, 10, u"Both")); },
         [](auto& s) { Add(s, MakeJump(4, 10, u"Both")); },
         {"1 Base/Cessna", "2 Base/Cessna", "3 Base/Cessna", "4 Both/Cessna"}},
        {"add/delete",
         [](auto& s) { Add(s, MakeJump(4, 10, u"Left")); },
         [](auto& s) { Remove(s, 2); },
         {"1 Base/Cessna", "3 Base/Cessna", "4 Left/Cessna"}},
        {"delete/unchanged", [](auto& s) { Remove(s, 1); }, kNothing, {"2 Base/Cessna", "3 Base/Cessna"}},
        {"delete/delete",
         [](auto& s) { Remove(s, 1); },
         [](auto& s) { Remove(s, 1); },
         {"2 Base/Cessna", "3 Base/Cessna"}},
        {"change/change, different fields",
         [](auto& s) { Edit(s, 2, kPlace(u"Left")); },
         [](auto& s) { Edit(s, 2, [](CJumpEdit& e) { e.aircraft = u"Otter"; }); },
         {"1 Base/Cessna", "2 Left/Otter", "3 Base/Cessna"}},
        {"change/change, same field alike",
         [](auto& s) { Edit(s, 2, kPlace(u"Both")); },
         [](auto& s) { Edit(s, 2, kPlace(u"Both")); },
         {"1 Base/Cessna", "2 Both/Cessna", "3 Base/Cessna"}},
        {"change/change, same field",
         [](auto& s) { Edit(s, 2, kPlace(u"Left")); },
         [](auto& s) { Edit(s, 2, kPlace(u"Right")); },
         {"1 Base/Cessna", "2 Left/Cessna", "3 Base/Cessna"},
         1},
        {"renumber/change",
         [](auto& s) { Edit(s, 3, [](CJumpEdit& e) { e.number = 30; }); },
         [](auto& s) { Edit(s, 3, kPlace(u"Right")); },
         {"1 Base/Cessna", "2 Base/Cessna", "30 Right/Cessna"}},
        {"renumber all/change",
         [](auto& s) {
             for (int n = 3; n >= 1; --n) {
                 // Edit finds each jump by its old number. The new numbers 101 to 103 do not meet
                 // 1 to 3, so no jump is found twice.
                 Edit(s, n, [n](CJumpEdit& e) { e.number = n + 100; });
             }
         },
         [](auto& s) { Edit(s, 2, kPlace(u"Right")); },
         {"101 Base/Cessna", "102 Right/Cessna", "103 Base/Cessna"}},
        {"sign/change",
         [](auto& s) { Edit(s, 2, [](CJumpEdit& e) { e.signer = u"Instructor"; }); },
         [](auto& s) { Edit(s, 2, kPlace(u"Right")); },
         {"1 Base/Cessna", "2 Base/Cessna signed", "3 Base/Cessna"},
         0,
         1},
        {"sign/unchanged",
         [](auto& s) { Edit(s, 2, [](CJumpEdit& e) { e.signer = u"Instructor"; }); },
         kNothing,
         {"1 Base/Cessna", "2 Base/Cessna signed", "3 Base/Cessna"}},
        {"delete/change",
         [](auto& s) { Remove(s, 2); },
         [](auto& s) { Edit(s, 2, kPlace(u"Right")); },
         {"1 Base/Cessna", "3 Base/Cessna"},
         1},
        {"change/delete",
         [](auto& s) { Edit(s, 2, kPlace(u"Left")); },
         [](auto& s) { Remove(s, 2); },
         {"1 Base/Cessna", "2 Left/Cessna", "3 Base/Cessna"},
         1},
        {"settings on both sides",
         [](auto& s) {
             // Speed 22.3 to 30.0 and delay 120 to 60, with the count left at 5. Only the delay is
             // changed on the right as well, which makes the one conflict of this case.
             s.settings.SetPreferences(30.0, 5, 60);
             s.settings.SetProfile(false, {}, false, 0, {u"A"}, {}, {});
         },
         [](auto& s) {
             // Count 5 to 12 and delay 120 to 90; the speed stays at the base value, so the left
             // side's 30.0 must win without a question.
             s.settings.SetPreferences(22.3, 12, 90);
             // The licenses differ on both sides yet raise no conflict, since lists are joined.
             // The rating is added on this side alone.
             s.settings.SetProfile(false, {}, false, 0, {u"B"}, {u"Tandem"}, {});
         },
         {"1 Base/Cessna", "2 Base/Cessna", "3 Base/Cessna"},
         1,
         0,
         false,
         [](const CLogSettings& settings) {
             EXPECT_DOUBLE_EQ(settings.GetFallrateSpeed(2), 30.0);
             EXPECT_EQ(settings.GetPreviousJumps(), 12);
             EXPECT_EQ(settings.GetPreviousDelay(), 60); // the conflict, decided for the left side
             // Entries of both sides, ours first.
             const std::set<std::u16string> licenses(settings.GetLicenses().begin(), settings.GetLicenses().end());
             // Compared as a set because A and B change places with the direction.
             EXPECT_EQ(licenses, (std::set<std::u16string>{u"A", u"B"}));
             EXPECT_EQ(settings.GetRatings(), (std::vector<std::u16string>{u"Tandem"}));
         }},
    };
}

TEST(BookMerge, TwoSidedChangesInBothDirections)
{
    for (const Case& c : Cases()) {
        for (const bool leftIsOurs : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (leftIsOurs ? ", left ours" : ", right ours"));
            const CLogbookContent base = BaseBook();
            CLogbookContent left = base;
            CLogbookContent right = base;
            c.left(left);
            c.right(right);
            // Only the roles are swapped; the changes made to left and right stay the same.
            CBookMerge plan = leftIsOurs ? PlanMerge(base, left, right) : PlanMerge(base, right, left);
            EXPECT_EQ(plan.conflicts.size(), c.conflicts);
            EXPECT_EQ(plan.refusals.size(), c.refusals);
            for (const CMergeConflict& conflict : plan.conflicts) {
                EXPECT_NE(conflict.ours, conflict.theirs);
            }
            // Follows the left side into whichever role it has, so one expected result serves both
            // directions.
            plan.DecideAll(leftIsOurs ? MergeChoice::Ours : MergeChoice::Theirs);
            const CMergedBook merged = BuildMerge(plan);
            EXPECT_EQ(Jumps(merged.content, !c.numbersBySide), c.expected);
            // Unique numbers and the rising order checked below together mean that the merged
            // numbers strictly ascend.
            std::set<int> numbers;
            int previous = 0;
            for (const auto& jump : merged.content.jumps) {
                EXPECT_TRUE(numbers.insert(jump->GetNumber()).second) << "number " << jump->GetNumber() << " twice";
                EXPECT_LE(previous, jump->GetNumber());
                previous = jump->GetNumber();
            }
            // Counts only numbers the merge itself had to give out: one when both sides added a 4,
            // none when a side renumbered its own jump from 3 to 30.
            EXPECT_EQ(merged.renumbered.size(), c.numbersBySide ? 1u : 0u);
            if (c.settings) {
                c.settings(merged.content.settings);
            }
        }
    }
}

TEST(BookMerge, ReportsWhatCameInAndWhatWasRenumbered)
{
    const CLogbookContent base = BaseBook();
    CLogbookContent ours = base;
    CLogbookContent theirs = base;
    Add(ours, MakeJump(4, 10, u"Ours"));
    Add(theirs, MakeJump(4, 11, u"Theirs"));
    Add(theirs, MakeJump(5, 12, u"Theirs"));
    Edit(theirs, 1, kPlace(u"Changed"));
    Remove(theirs, 2);
    // The sides touch different jumps, so there is no conflict to decide before building.
    const CMergedBook merged = BuildMerge(PlanMerge(base, ours, theirs));
    // The added 4 and 5 are the two jumps in, and the new place of jump 1 is the one change. The
    // removal of jump 2 counts in neither.
    EXPECT_EQ(merged.jumpsIn, 2u);
    EXPECT_EQ(merged.changesIn, 1u);
    ASSERT_EQ(merged.renumbered.size(), 1u);
    // Theirs' 4 is taken by ours; 5 is theirs and free, so 4 follows the last.
    EXPECT_EQ(merged.renumbered[0].from, 4);
    EXPECT_EQ(merged.renumbered[0].to, 6);
    EXPECT_EQ(Jumps(merged.content, true),
              (std::multiset<std::string>{"1 Changed/Cessna", "3 Base/Cessna", "4 Ours/Cessna", "5 Theirs/Cessna",
                                          "6 Theirs/Cessna"}));
}

TEST(BookMerge, ConflictListsBothValuesAndIsDecidedOneByOne)
{
    const CLogbookContent base = BaseBook();
    CLogbookContent ours = base;
    CLogbookContent theirs = base;
    Edit(ours, 1, kPlace(u"Mine"));
    Edit(theirs, 1, kPlace(u"Yours"));
    Edit(ours, 3, [](CJumpEdit& e) { e.aircraft = u"Otter"; });
    Edit(theirs, 3, [](CJumpEdit& e) { e.aircraft = u"Skyvan"; });
    CBookMerge plan = PlanMerge(base, ours, theirs);
    // Has to stop the test here, as the lines below index both conflicts.
    ASSERT_EQ(plan.conflicts.size(), 2u);
    EXPECT_EQ(plan.conflicts[0].field, "place");
    EXPECT_EQ(plan.conflicts[0].ourNumber, 1);
    // Searched for and not compared whole, so the text may say more than the bare value.
    EXPECT_NE(plan.conflicts[0].ours.find("Mine"), std::string::npos);
    EXPECT_NE(plan.conflicts[0].theirs.find("Yours"), std::string::npos);
    EXPECT_TRUE(plan.HasUndecided());
    plan.conflicts[1].choice = MergeChoice::Theirs;
    // Fills in only what is still undecided: the choice made above for jump 3 stays, so it ends as
    // Skyvan while jump 1 takes our Mine.
    plan.DecideAll(MergeChoice::Ours);
    EXPECT_EQ(Jumps(BuildMerge(plan).content, true),
              (std::multiset<std::string>{"1 Mine/Cessna", "2 Base/Cessna", "3 Base/Skyvan"}));
}

TEST(BookMerge, IsOneStepOfTheHistory)
{
    const CLogbookContent base = BaseBook();
    CLogbook book;
    book.Replace(base, true);
    // The lambda is called on the spot to build the edit from the jump as it stands, with only the
    // place changed.
    book.ChangeJump(book.GetAt(0), [&] {
        CJumpEdit edit = CJumpEdit::Of(*book.GetAt(0));
        edit.place = u"Ours";
        return edit;
    }());
    CLogbookContent theirs = base;
    Add(theirs, MakeJump(4, 10, u"Theirs"));
    Edit(theirs, 2, [](CJumpEdit& e) { e.aircraft = u"Otter"; });
    // Taken after our own change and before the merge, so it is both the merge's input and the
    // state that Undo must bring back.
    const CLogbookContent ours = book.Snapshot().content;
    ASSERT_TRUE(ApplyMerge(book, BuildMerge(PlanMerge(base, ours, theirs))));
    EXPECT_EQ(Jumps(book.Snapshot().content, true),
              (std::multiset<std::string>{"1 Ours/Cessna", "2 Base/Otter", "3 Base/Cessna", "4 Theirs/Cessna"}));
    EXPECT_EQ(book.GetTotalFreefallDistance() > 0, true);
    ASSERT_TRUE(book.Undo());
    // One Undo takes back the added jump and the changed aircraft together, and leaves our earlier
    // change of place alone.
    EXPECT_EQ(Jumps(book.Snapshot().content, true), Jumps(ours, true));
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(book.GetJumps().size(), 4u);
    // Nothing of theirs to take: no step.
    const CLogbookContent now = book.Snapshot().content;
    // With all three books equal the merge brings nothing in, and ApplyMerge returns false.
    EXPECT_FALSE(ApplyMerge(book, BuildMerge(PlanMerge(now, now, now))));
}

TEST(BookMerge, CommonBaseOfAnotherBookHoldsTheJumpsBothHave)
{
    // Two separate calls, so the books share no jump objects and the common jumps have to be found
    // by their values.
    CLogbookContent ours = BaseBook();
    CLogbookContent theirs = BaseBook();
    Edit(theirs, 2, kPlace(u"Theirs"));
    Add(theirs, MakeJump(4, 10, u"Theirs"));
    const CLogbookContent base = CommonBase(ours, theirs);
    EXPECT_EQ(Jumps(base, true), (std::multiset<std::string>{"1 Base/Cessna", "3 Base/Cessna"}));
    // Both hold a jump 2 of their own: theirs comes in beside ours, renumbered.
    const CMergedBook merged = BuildMerge(PlanMerge(base, ours, theirs));
    // Jump 2 is not in the base, so both sides count as having added one. Theirs finds 2 taken and
    // goes behind the last number, 4, to become 5.
    EXPECT_EQ(Jumps(merged.content, true),
              (std::multiset<std::string>{"1 Base/Cessna", "2 Base/Cessna", "3 Base/Cessna", "4 Theirs/Cessna",
                                          "5 Theirs/Cessna"}));
}

} // namespace
