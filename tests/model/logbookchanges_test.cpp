// The changes of a log book: each keeps the totals and the number order, is one step that Undo
// takes back and Redo makes again exactly, tells the observers what changed in terms they can
// follow, and leaves the book as it was when memory runs out half way.

#include "bookdump.h"
#include "failingallocation.h"
#include "filedbook.h"
#include "generator.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "testfiles.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace
{

using bookdump::Dump;
using bookdump::FirstDifference;

std::vector<int> Numbers(const CLogbook& book)
{
    std::vector<int> numbers;
    for (const CJump* jump : book.GetJumps()) {
        numbers.push_back(jump->GetNumber());
    }
    return numbers;
}

// The copy holds the addresses, so comparing two such lists asks whether the same jump objects
// stand in the same order, not whether their values agree. Being a copy, it also stays as it was
// when the book changes afterwards.
std::vector<const CJump*> Jumps(const CLogbook& book)
{
    return {book.GetJumps().begin(), book.GetJumps().end()};
}

// A jump told apart from others of its number by the name of its signer (none: unsigned).
std::unique_ptr<CJump> MakeJump(int number, FallrateKind kind = FallrateKind::Standard, std::u16string signer = {})
{
    CDateTimeTz date;
    // The remainder keeps the day within 1 to 28, a valid day of March for the numbers used here:
    // 0 gives the 1st, 20 the 21st and 30 the 3rd. Dates therefore do not follow the numbers.
    date.Set(COleDateTime(2009, 3, 1 + number % 28, 10, 0, 0), 60);
    auto jump = std::make_unique<CJump>(number, date, COleDateTime(2009, 3, 1, 12, 0, 0));
    jump->GetFallrate().SetKind(kind);
    jump->GetFallrate().SetExit(4000);
    jump->GetFallrate().SetOpen(1000 + number);
    if (!signer.empty()) {
        jump->GetSignature().SetName(signer);
    }
    return jump;
}

// The totals as the book shows them, and as a count over its jumps gives them.
struct Totals
{
    int time = 0;
    double freefall = 0.0;
    double canopy = 0.0;
    // The doubles are compared exactly, without a tolerance, so the count below has to do its
    // arithmetic such that it ends on the very same values as the book.
    bool operator==(const Totals&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show both sides of a failed
// comparison as readable values. It has to stay in the namespace of Totals for that.
void PrintTo(const Totals& totals, std::ostream* os)
{
    *os << totals.time << " s, " << totals.freefall << " m, " << totals.canopy << " m";
}

Totals Shown(const CLogbook& book)
{
    return {book.GetTotalFreefallTime(), book.GetTotalFreefallDistance(), book.GetTotalCanopyDistance()};
}

// Works the totals out afresh from the jumps and settings, as a check on the ones the book hands
// out. Time is a plain sum on top of the previous freefall time. Distances are summed and then
// scaled from the jumps present to the last number: 12 jumps with 36000 m and a last number of 30
// give 36000 * 30 / 12 = 90000 m.
Totals Counted(const CLogbook& book)
{
    std::int64_t time = book.GetSettings().GetPreviousDelay();
    std::int64_t freefall = 0;
    std::int64_t canopy = 0;
    for (const CJump* jump : book.GetJumps()) {
        time += jump->GetFreefallTime(book.GetSettings());
        freefall += jump->GetFreefallDistance();
        canopy += jump->GetCanopyDistance();
    }
    const auto count = static_cast<double>(book.GetJumps().size());
    const auto scaled = [&](std::int64_t metres) {
        // An empty book has to be caught here, as 0.0 / 0 would be NaN, which is not even equal to
        // itself. The product is formed before the division; since the totals are compared
        // exactly, another order could differ in the last bit.
        return count == 0 ? 0.0 : static_cast<double>(metres) * book.GetLastNumber() / count;
    };
    return {static_cast<int>(time), scaled(freefall), scaled(canopy)};
}

// Follows the notifications with a list of its own, which must be the book's after each of them,
// and writes them down.
class CShadow : public ILogbookObserver
{
public:
    // The list is copied before the observer is registered, so the first notification finds it in
    // step with the book.
    explicit CShadow(const CLogbook& book) : m_book(book), m_jumps(Jumps(book)) { book.AddObserver(*this); }
    // A shadow is often made inside a loop and dies before the book does; without this the book
    // would go on notifying an object that is gone.
    ~CShadow() { m_book.RemoveObserver(*this); }
    // The book knows the observer by its address, so a copy would hear nothing and yet try to
    // unregister itself at its end.
    CShadow(const CShadow&) = delete;
    CShadow& operator=(const CShadow&) = delete;

    void OnJumpsAdded(std::span<const int> positions) noexcept override
    {
        std::string event = "added";
        for (const int position : positions) {
            // Positions are those in the book after the addition, in ascending order, so each
            // insertion already has the jumps before it in place. For "0 8 9 15" in a list of 12,
            // the last insertion finds 15 jumps and appends. The book must already hold the new
            // jumps when it notifies, since they are fetched from it here.
            m_jumps.insert(m_jumps.begin() + position, m_book.GetAt(position));
            event += " " + std::to_string(position);
        }
        Heard(event);
    }
    void OnJumpsRemoved(std::span<const int> positions) noexcept override
    {
        std::string event = "removed";
        // Positions are those before the removal, so the list is erased from the back. With "0 8 9
        // 15", erasing 0 first would shift the jump meant by 8 down to 7.
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            m_jumps.erase(m_jumps.begin() + *it);
        }
        for (const int position : positions) {
            event += " " + std::to_string(position);
        }
        Heard(event);
    }
    void OnJumpMoved(int from, int to) noexcept override
    {
        const CJump* moved = m_jumps[static_cast<std::size_t>(from)];
        m_jumps.erase(m_jumps.begin() + from);
        // The target counts in the list with the jump already taken out: "moved 1 to 11" among 12
        // jumps leaves 11 after the erase, and inserting at 11 puts the jump at the end.
        m_jumps.insert(m_jumps.begin() + to, moved);
        Heard("moved " + std::to_string(from) + " to " + std::to_string(to));
    }
    // The list is left alone, so the comparison in Heard also demands that the changed jump is
    // still the same object. That holds only while no snapshot shares the jump, and the tests that
    // use a shadow take none.
    void OnJumpChanged(int position) noexcept override { Heard("changed " + std::to_string(position)); }
    void OnSettingsChanged() noexcept override { Heard("settings"); }
    void OnBookReplaced() noexcept override
    {
        // This notification carries no positions, so the list can only be fetched anew.
        m_jumps = Jumps(m_book);
        Heard("replaced");
    }

    // What was heard since the last call.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    // Compares after every single notification, so the book must also match between the two events
    // of one change, such as "moved 1 to 11" and "changed 11". It allocates inside noexcept
    // callbacks, where a failed allocation would end the program, so a shadow must not listen
    // while allocations are made to fail.
    void Heard(std::string event)
    {
        EXPECT_EQ(m_jumps, Jumps(m_book)) << "after " << event;
        m_events.push_back(std::move(event));
    }

    const CLogbook& m_book;
    // Compared by address and not dereferenced here, so an entry may briefly outlive its jump
    // until the removal is heard.
    std::vector<const CJump*> m_jumps;
    std::vector<std::string> m_events;
};

// Counts the notifications without allocating, so that it can listen while allocations fail.
class CCounter : public ILogbookObserver
{
public:
    explicit CCounter(const CLogbook& book) : m_book(book) { book.AddObserver(*this); }
    ~CCounter() { m_book.RemoveObserver(*this); }
    CCounter(const CCounter&) = delete;
    CCounter& operator=(const CCounter&) = delete;

    void OnJumpsAdded(std::span<const int>) noexcept override { ++calls; }
    void OnJumpsRemoved(std::span<const int>) noexcept override { ++calls; }
    void OnJumpMoved(int, int) noexcept override { ++calls; }
    void OnJumpChanged(int) noexcept override { ++calls; }
    void OnSettingsChanged() noexcept override { ++calls; }
    void OnBookReplaced() noexcept override { ++calls; }

    int calls = 0;

private:
    const CLogbook& m_book;
};

// The jump's own values with one field changed.
CJumpEdit Edited(const CJump& jump, const std::function<void(CJumpEdit&)>& change)
{
    CJumpEdit edit = CJumpEdit::Of(jump);
    change(edit);
    return edit;
}

// A book of 12 generated jumps (numbers 1 to 12, Custom, Manual and Import among them), saved
// and opened again, so that it starts unmodified with an empty history.
class LogbookChanges : public testfiles::ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        GeneratorOptions options;
        options.jumps = 12;
        options.seed = 31;
        options.importPercent = 20;
        options.profilePoints = 5;
        options.signedPercent = 30;
        options.inkLines = 2;
        options.inkPoints = 3;
        CFiledBook generated;
        GenerateLogbook(generated, options);
        path = PathOf("Jumps.vtz");
        ASSERT_TRUE(generated.file.SaveAs(path));
        ASSERT_TRUE(book.file.Open(path));
        // The cases below rely on this: the jump at position i has the number i + 1, which is
        // where their expected positions and step names come from.
        ASSERT_EQ(Numbers(book), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }

    const CJump* Unsigned() const { return book.GetUnsignedAt(0); }

    // Declared before the book, so it is constructed first and destroyed last.
    platform::CFakePlatform fake;
    CFiledBook book;
    std::u16string path;
};

struct ChangeCase
{
    const char* name;
    // Returns whether the change was made as expected. It looks its jump up by position on each
    // call, because the book is reopened or already changed by other cases between calls, and a
    // kept pointer would not last.
    std::function<bool(CLogbook&)> change;
    std::vector<std::string> events; // "changed ?": a change at any position
    std::string step;                // as Undo and Redo name it; "Sign Jump ?": any number
};

// The lists must have the same length, as std::equal with both ends given returns false otherwise.
// A pattern ending in " ?" loses only the question mark, so "changed ?" becomes the prefix
// "changed " and accepts "changed 7".
bool SameEvents(const std::vector<std::string>& heard, const std::vector<std::string>& expected)
{
    return std::equal(heard.begin(), heard.end(), expected.begin(), expected.end(),
                      [](const std::string& event, const std::string& pattern) {
                          return pattern.ends_with(" ?") ? event.starts_with(pattern.substr(0, pattern.size() - 1))
                                                         : event == pattern;
                      });
}

// The events and names expected here are for the freshly opened book with the numbers 1 to 12. A
// test that runs the cases one on top of another cannot compare them.
std::vector<ChangeCase> ChangeCases()
{
    return {
        {"add a jump after those of its number",
         [](CLogbook& book) { return book.AddJump(MakeJump(6)) != nullptr; },
         {"added 6"},
         "New Jump 6"},
        {"add a batch in one step",
         [](CLogbook& book) {
             // Number 0 goes to the front and pushes the book's own 7 from position 6 to 7, so the
             // two new sevens land at 8 and 9 in batch order, and 20 comes last at 15. The null
             // entry is dropped, which leaves 4 jumps counted and named.
             std::vector<std::unique_ptr<CJump>> batch;
             batch.push_back(MakeJump(20));
             batch.push_back(MakeJump(7, FallrateKind::Custom, u"first"));
             batch.push_back(nullptr);
             batch.push_back(MakeJump(0));
             batch.push_back(MakeJump(7, FallrateKind::Vertical, u"second"));
             return book.AddJumps(std::move(batch)) == 4;
         },
         {"added 0 8 9 15"},
         "Import of 4 Jumps"},
        {"edit a place",
         [](CLogbook& book) {
             return book.ChangeJump(book.GetAt(2), Edited(*book.GetAt(2), [](CJumpEdit& e) { e.place = u"Eloy"; }));
         },
         {"changed 2"},
         "Change Jump 3"},
        {"renumber to the end",
         [](CLogbook& book) {
             // Position 1 holds number 2; as 30 it becomes the last of 12, at position 11. The
             // step is named after the new number.
             return book.ChangeJump(book.GetAt(1), Edited(*book.GetAt(1), [](CJumpEdit& e) { e.number = 30; }));
         },
         {"moved 1 to 11", "changed 11"},
         "Change Jump 30"},
        {"renumber to the front and change the altitudes",
         [](CLogbook& book) {
             // Number, kind and altitude change together, yet it is one step: the move is heard
             // first, then the change at the new position 0.
             return book.ChangeJump(book.GetAt(9), Edited(*book.GetAt(9), [](CJumpEdit& e) {
                                        e.number = 0;
                                        e.kind = FallrateKind::Custom;
                                        e.exit = 3000;
                                    }));
         },
         {"moved 9 to 0", "changed 0"},
         "Change Jump 0"},
        {"sign",
         [](CLogbook& book) {
             // Which jump is the first unsigned one depends on the generated book, hence the open
             // position and number in the expectations.
             const CJump* jump = book.GetUnsignedAt(0);
             return book.ChangeJump(jump, Edited(*jump, [](CJumpEdit& e) {
                                        e.signer = u"Anna, D-12";
                                        e.signatureLines = {{{1, 2}, {3, 4}}};
                                    }));
         },
         {"changed ?"},
         "Sign Jump ?"},
        {"remove",
         [](CLogbook& book) {
             const CJump* jump = book.GetAt(4);
             // A successful removal also clears the caller's pointer, so it cannot be used for a
             // jump that has left the book. The order of the two operands matters.
             return book.RemoveJump(jump) && jump == nullptr;
         },
         {"removed 4"},
         "Delete Jump 5"},
        {"a new Custom speed, previous jumps and freefall time",
         [](CLogbook& book) { return book.SetPreferences(35.5, 120, 3600); },
         {"settings"},
         "Preferences Change"},
        {"the profile",
         [](CLogbook& book) {
             return book.SetProfile(true, COleDateTime(2012, 5, 1, 0, 0, 0), true, 14, {u"A 1"}, {u"Tandem"}, {});
         },
         {"settings"},
         "User Profile Change"},
        {"the rigs",
         [](CLogbook& book) {
             CEquipment rig(4, true);
             rig.Set(true, 0, u"Vector", u"V-1", u"Sabre", 170, u"", u"", 0, u"", u"", u"", COleDateTime());
             return book.SetEquipments(false, 0, 365, {rig});
         },
         {"settings"},
         "Equipment Change"},
    };
}

TEST_F(LogbookChanges, EachChangeIsOneStepThatUndoAndRedoTakeBackAndMakeAgainExactly)
{
    const std::string opened = Dump(book);
    const Totals openedTotals = Shown(book);
    ASSERT_EQ(openedTotals, Counted(book));
    for (const ChangeCase& c : ChangeCases()) {
        SCOPED_TRACE(c.name);
        CShadow shadow(book);
        ASSERT_TRUE(c.change(book));
        const std::vector<std::string> events = shadow.Take();
        EXPECT_TRUE(SameEvents(events, c.events)) << ::testing::PrintToString(events);
        const std::string changed = Dump(book);
        EXPECT_NE(changed, opened);
        EXPECT_EQ(Shown(book), Counted(book));
        EXPECT_TRUE(book.IsModified());
        EXPECT_TRUE(book.CanUndo());
        // From the second case on, the previous case has left an undone step behind, so this also
        // checks that a new change discards what could be redone.
        EXPECT_FALSE(book.CanRedo());
        const auto named = [&c](const std::u16string& name) {
            const std::string text(name.begin(), name.end());
            return c.step.ends_with(" ?") ? text.starts_with(c.step.substr(0, c.step.size() - 1)) : text == c.step;
        };
        EXPECT_TRUE(named(book.GetUndoName()));
        EXPECT_EQ(book.GetRedoName(), u"");

        ASSERT_TRUE(book.Undo());
        EXPECT_EQ(FirstDifference(Dump(book), opened), "");
        EXPECT_EQ(Shown(book), openedTotals);
        EXPECT_FALSE(book.IsModified());
        EXPECT_FALSE(book.CanUndo());
        EXPECT_TRUE(book.CanRedo());
        EXPECT_EQ(book.GetUndoName(), u"");
        EXPECT_TRUE(named(book.GetRedoName()));
        // Only the number of events is compared, since undoing reports the opposite: an "added"
        // comes back as a "removed". That the events are right is checked by the shadow's own
        // list.
        EXPECT_EQ(shadow.Take().size(), events.size());

        ASSERT_TRUE(book.Redo());
        EXPECT_EQ(FirstDifference(Dump(book), changed), "");
        EXPECT_EQ(Shown(book), Counted(book));
        EXPECT_TRUE(book.IsModified());
        EXPECT_EQ(shadow.Take().size(), events.size());

        ASSERT_TRUE(book.Undo());
        // The Undo before it has brought the book back to the opened state, where the next case
        // starts, and nothing may be left to take back.
        EXPECT_FALSE(book.Undo());
    }
}

// A save's snapshot takes no copy of any jump: it holds the book's own, and a change, its undo and
// its redo replace a jump it holds rather than change it, so it keeps the book as it stood while
// every jump no change touched stays shared. Without a snapshot a change keeps the jump in place.
TEST_F(LogbookChanges, ASnapshotSharesTheJumpsAndKeepsThemAsTheyStoodThroughEveryChange)
{
    const std::string opened = Dump(book);
    for (const ChangeCase& c : ChangeCases()) {
        SCOPED_TRACE(c.name);
        CLogbookSnapshot snapshot = book.Snapshot();
        ASSERT_EQ(snapshot.content.jumps.size(), book.GetJumps().size());
        for (std::size_t i = 0; i < snapshot.content.jumps.size(); ++i) {
            EXPECT_EQ(snapshot.content.jumps[i].get(), book.GetJumps()[i]);
        }
        ASSERT_TRUE(c.change(book));
        const std::vector<const CJump*> changed = Jumps(book);
        ASSERT_TRUE(book.Undo());
        ASSERT_TRUE(book.Redo());
        const std::size_t shared = static_cast<std::size_t>(
            std::count_if(snapshot.content.jumps.begin(), snapshot.content.jumps.end(), [&](const auto& jump) {
                return std::find(changed.begin(), changed.end(), jump.get()) != changed.end();
            }));
        // At most one jump of the snapshot may be missing from the book: the one edited, signed or
        // removed. Additions and settings changes leave all 12 shared.
        EXPECT_GE(shared + 1, snapshot.content.jumps.size());

        CLogbook held;
        // Dump takes a book, so the snapshot's content is put into a separate one. This comes
        // after the change, its undo and its redo, so a jump altered in place by one of them would
        // show.
        held.Replace(snapshot.content);
        EXPECT_EQ(FirstDifference(Dump(held), opened), "");
        ASSERT_TRUE(book.Undo());
        EXPECT_EQ(FirstDifference(Dump(book), opened), "");
    }

    // No snapshot: the jump edited is the same object before and after.
    const CJump* jump = book.GetAt(3);
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.place = u"Klatovy";
    ASSERT_TRUE(book.ChangeJump(jump, edit));
    EXPECT_EQ(jump->GetPlace(), u"Klatovy");
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(FirstDifference(Dump(book), opened), "");
    EXPECT_EQ(book.IndexOf(jump), 3);
}

TEST_F(LogbookChanges, ManyStepsGoBackOneByOneToTheOpenedBook)
{
    // Entry i is the book after i steps, with the opened book at 0.
    std::vector<std::string> states{Dump(book)};
    // Its events are not read here; it is present for the comparison it makes at every
    // notification.
    CShadow shadow(book);
    for (const ChangeCase& c : ChangeCases()) {
        ASSERT_TRUE(c.change(book)) << c.name;
        states.push_back(Dump(book));
        EXPECT_EQ(Shown(book), Counted(book)) << c.name;
    }
    // Runs down to 1 and compares with the entry before, so the unsigned counter does not wrap
    // below zero.
    for (std::size_t step = states.size() - 1; step > 0; --step) {
        ASSERT_TRUE(book.Undo());
        EXPECT_EQ(FirstDifference(Dump(book), states[step - 1]), "") << step;
        EXPECT_EQ(Shown(book), Counted(book)) << step;
    }
    EXPECT_FALSE(book.IsModified());
    while (book.Redo()) {
    }
    EXPECT_EQ(FirstDifference(Dump(book), states.back()), "");
}

TEST_F(LogbookChanges, NothingChangedIsNoStep)
{
    CShadow shadow(book);
    const CJump* jump = book.GetAt(3);
    EXPECT_FALSE(book.ChangeJump(jump, CJumpEdit::Of(*jump)));
    EXPECT_FALSE(book.SetPreferences(book.GetSettings().GetFallrateSpeed(2), book.GetSettings().GetPreviousJumps(),
                                     book.GetSettings().GetPreviousDelay()));
    EXPECT_EQ(book.AddJumps({}), 0u);
    EXPECT_EQ(book.AddJump(nullptr), nullptr);
    // Shares its number with a jump in the book, so refusing it shows that jumps are looked up as
    // objects and not by number.
    const std::unique_ptr<CJump> stranger = MakeJump(3);
    const CJump* notInTheBook = stranger.get();
    EXPECT_FALSE(book.RemoveJump(notInTheBook));
    EXPECT_FALSE(book.ChangeJump(notInTheBook, CJumpEdit::Of(*stranger)));
    EXPECT_FALSE(book.CanUndo());
    EXPECT_FALSE(book.IsModified());
    EXPECT_TRUE(shadow.Take().empty());
}

TEST_F(LogbookChanges, TheModifiedFlagFollowsTheHistory)
{
    const auto renumber = [this](int index, int number) {
        const CJump* jump = book.GetAt(index);
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_TRUE(book.ChangeJump(jump, Edited(*jump, [number](CJumpEdit& e) { e.number = number; })));
    };
    renumber(0, 40);
    // Position 0 now holds number 2, as the jump that was number 1 has moved to the end as 40.
    renumber(0, 41);
    ASSERT_TRUE(book.file.Save());
    EXPECT_FALSE(book.IsModified());
    // Saving keeps the history; either side of the saved step is a change.
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Redo());
    EXPECT_FALSE(book.IsModified());
    ASSERT_TRUE(book.Undo());
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Redo());
    ASSERT_TRUE(book.Redo());
    EXPECT_FALSE(book.IsModified());

    // A new step in place of the saved one: the file's state cannot come back.
    ASSERT_TRUE(book.Undo());
    // The history is again two steps long, as it was when saved, but the second step is another
    // one. Counting steps alone would take this for the saved state.
    renumber(0, 50);
    EXPECT_FALSE(book.CanRedo());
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Undo());
    EXPECT_TRUE(book.IsModified());
    EXPECT_FALSE(book.CanUndo());

    // Opening a book or starting a new one forgets the history.
    ASSERT_TRUE(book.Redo());
    ASSERT_TRUE(book.file.Open(path));
    EXPECT_FALSE(book.CanUndo());
    EXPECT_FALSE(book.CanRedo());
    EXPECT_FALSE(book.IsModified());
    renumber(0, 60);
    book.file.New();
    EXPECT_FALSE(book.CanUndo());
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.file.SaveAs(PathOf("New.vtz")));
    EXPECT_FALSE(book.IsModified());
}

TEST_F(LogbookChanges, ABatchPutsEachJumpWhereAddJumpWouldAndOneUndoTakesThemAllBack)
{
    const std::vector<std::pair<int, std::u16string>> jumps = {{5, u"a"}, {3, u"b"}, {5, u"c"},
                                                               {9, u"d"}, {1, u"e"}, {5, u"f"}};
    CLogbook oneByOne;
    CLogbook batch;
    std::vector<std::unique_ptr<CJump>> batched;
    for (CLogbook* target : {&oneByOne, &batch}) {
        // Gives both books a 5 of their own, so the batch must also place its fives after one
        // already there.
        target->AddJump(MakeJump(5, FallrateKind::Standard, u"own"));
    }
    for (const auto& [number, signer] : jumps) {
        oneByOne.AddJump(MakeJump(number, FallrateKind::Standard, signer));
        batched.push_back(MakeJump(number, FallrateKind::Standard, signer));
    }
    EXPECT_EQ(batch.AddJumps(std::move(batched)), jumps.size());
    const auto signers = [](const CLogbook& book) {
        std::vector<std::u16string> names;
        for (const CJump* jump : book.GetJumps()) {
            names.push_back(jump->GetSignature().GetName());
        }
        return names;
    };
    // The numbers are 1, 3, 5, 5, 5, 5, 9. Only the signers show that the equal fives keep their
    // order: the book's own first, then a, c and f as they were added.
    EXPECT_EQ(signers(batch), (std::vector<std::u16string>{u"e", u"b", u"own", u"a", u"c", u"f", u"d"}));
    EXPECT_EQ(signers(batch), signers(oneByOne));
    EXPECT_EQ(Shown(batch), Counted(batch));

    ASSERT_TRUE(batch.Undo());
    EXPECT_EQ(Numbers(batch), std::vector<int>{5});
    ASSERT_TRUE(batch.Undo());
    EXPECT_TRUE(batch.GetJumps().empty());
    EXPECT_EQ(Shown(batch), Totals{});
}

TEST_F(LogbookChanges, ANewCustomSpeedRetimesTheCustomJumps)
{
    // Added here so that there is a Custom jump to measure, whatever the generated book holds.
    const CJump* custom = book.AddJump(MakeJump(13, FallrateKind::Custom));
    const int before = book.GetTotalFreefallTime();
    const int customBefore = custom->GetFreefallTime(book.GetSettings());
    ASSERT_TRUE(book.SetPreferences(book.GetSettings().GetFallrateSpeed(2) * 2, book.GetSettings().GetPreviousJumps(),
                                    book.GetSettings().GetPreviousDelay()));
    const int customAfter = custom->GetFreefallTime(book.GetSettings());
    EXPECT_LT(customAfter, customBefore);
    // At most, not exactly: other Custom jumps in the book get shorter too, so the total may fall
    // by more than this jump's share.
    EXPECT_LE(book.GetTotalFreefallTime(), before - (customBefore - customAfter));
    EXPECT_EQ(Shown(book), Counted(book));
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.GetTotalFreefallTime(), before);
}

TEST_F(LogbookChanges, AChangeThatRunsOutOfMemoryLeavesTheBookAsItWas)
{
    for (const ChangeCase& c : ChangeCases()) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        // Lets one more allocation succeed on each round, so the change fails at its first
        // allocation, then its second and so on, until it runs through and ends the loop.
        for (long allocations = 0;; ++allocations) {
            ASSERT_TRUE(book.file.Open(path));
            // A step taken back, which a failed change must not throw away.
            ASSERT_TRUE(book.SetPreferences(40.0, 1, 1));
            ASSERT_TRUE(book.Undo());
            const std::string before = Dump(book);
            const Totals totals = Shown(book);
            // Made after the preparing steps, so that it counts only what the failing change
            // sends.
            CCounter heard(book);
            bool failed = false;
            {
                // The inner block ends the failures before the checks below, which need memory
                // themselves.
                CFailingAllocation failing(allocations);
                try {
                    c.change(book);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
            }
            if (!failed) {
                break;
            }
            ++failures;
            ASSERT_EQ(FirstDifference(Dump(book), before), "") << "allocation " << allocations;
            EXPECT_EQ(Shown(book), totals) << "allocation " << allocations;
            EXPECT_FALSE(book.IsModified());
            EXPECT_FALSE(book.CanUndo());
            EXPECT_TRUE(book.CanRedo());
            EXPECT_EQ(heard.calls, 0);
        }
        // Without this the case would pass even if no allocation had ever been made to fail.
        EXPECT_GT(failures, 0);
    }
}

TEST_F(LogbookChanges, AnUndoThatRunsOutOfMemoryCanBeTriedAgain)
{
    std::vector<std::unique_ptr<CJump>> batch;
    batch.push_back(MakeJump(3));
    batch.push_back(MakeJump(30));
    ASSERT_EQ(book.AddJumps(std::move(batch)), 2u);
    const CJump* jump = book.GetAt(7);
    ASSERT_TRUE(book.RemoveJump(jump));
    const std::string removed = Dump(book);
    // The first round takes the removal back and the second makes it again, each failing once
    // before it succeeds, so the book ends where it was before the loop.
    for (const auto& [step, undo] : std::vector<std::pair<const char*, bool>>{{"undo", true}, {"redo", false}}) {
        SCOPED_TRACE(step);
        const std::string before = Dump(book);
        bool failed = false;
        {
            CFailingAllocation failing(0);
            try {
                undo ? book.Undo() : book.Redo(); // the first allocation fails
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(FirstDifference(Dump(book), before), "");
        EXPECT_EQ(Shown(book), Counted(book));
        // The failed attempt must not have used up the step: the same call now has to succeed.
        ASSERT_TRUE(undo ? book.Undo() : book.Redo());
    }
    EXPECT_EQ(FirstDifference(Dump(book), removed), "");
}

} // namespace
