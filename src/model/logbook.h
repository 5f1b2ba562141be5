#pragma once

// The one open log book: the settings, the jumps in order of their numbers, whether they differ
// from the book's file, and the running totals of the statistics panel. The file itself, its lock
// and the reading and writing belong to CBookFile (bookfile.h).
//
// Every change goes through the book: it keeps the totals, the number order and the modified flag
// itself, records each change as one step that Undo takes back and Redo makes again, and tells its
// observers (logbookobserver.h) what changed. A change that fails for want of memory throws
// std::bad_alloc and leaves the book, its history included, exactly as it was.

#include "model/jump.h"
#include "model/logbookcontent.h"
#include "model/logbookobserver.h"
#include "model/logsettings.h"
#include "values/datetime.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

class CLogbook
{
    using JumpStore = CLogbookContent::JumpStore;

public:
    // The jumps in list order, to read: each element is a const CJump*.
    class JumpRange
    {
    public:
        class Iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = const CJump*;
            using difference_type = std::ptrdiff_t;
            using pointer = const CJump* const*;
            using reference = const CJump*;

            Iterator() = default;
            explicit Iterator(JumpStore::const_iterator at) : m_at(at) {}

            const CJump* operator*() const { return m_at->get(); }
            const CJump* operator[](difference_type n) const { return m_at[n].get(); }
            Iterator& operator++() { return ++m_at, *this; }
            Iterator operator++(int) { return Iterator(m_at++); }
            Iterator& operator--() { return --m_at, *this; }
            Iterator operator--(int) { return Iterator(m_at--); }
            Iterator& operator+=(difference_type n) { return m_at += n, *this; }
            Iterator& operator-=(difference_type n) { return m_at -= n, *this; }
            friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
            friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
            friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_at - b.m_at; }
            auto operator<=>(const Iterator&) const = default;

        private:
            JumpStore::const_iterator m_at;
        };

        explicit JumpRange(const JumpStore& jumps) : m_jumps(jumps) {}

        Iterator begin() const { return Iterator(m_jumps.begin()); }
        Iterator end() const { return Iterator(m_jumps.end()); }
        std::size_t size() const { return m_jumps.size(); }
        bool empty() const { return m_jumps.empty(); }
        const CJump* operator[](std::size_t index) const { return m_jumps[index].get(); }
        const CJump* front() const { return m_jumps.front().get(); }
        const CJump* back() const { return m_jumps.back().get(); }

    private:
        const JumpStore& m_jumps;
    };

    CLogbook();
    ~CLogbook();
    CLogbook(const CLogbook&) = delete;
    CLogbook& operator=(const CLogbook&) = delete;

    // ---- the book as a whole

    // Takes content in place of what the book holds, with totals of its own and no history, and
    // tells the observers. saved: the content is what the book's file holds, so the book is
    // unmodified; otherwise it is modified until it is saved.
    void Replace(CLogbookContent content, bool saved = false) noexcept;
    // The content as it stands, and the step it stands at, for a save that writes while the book
    // changes on: the settings copied, the jumps shared (no jump is copied here). A change of a jump
    // the snapshot still holds replaces it by a changed copy, so the snapshot keeps what it took.
    CLogbookSnapshot Snapshot() const;
    // Names the state the book is in among the steps of its history: it changes with every change,
    // undo and redo, and comes back when a step taken back is made again.
    std::uint64_t GetStep() const;
    // The book was saved when it stood at step: it is unmodified while it stands there again. A
    // step that is no longer in the history (replaced by other changes, or a book replaced since)
    // leaves no step saved.
    void MarkSaved(std::uint64_t step) noexcept;
    // The book differs from its file: it has none, or the history stands at another step than
    // the one last read or saved.
    bool IsModified() const { return m_done != m_savedAt; }
    // Grows with every change made, taken back or made again and every book put in place, so a
    // window can tell whether anything changed between two moments.
    std::uint64_t GetChangeCount() const { return m_changes; }

    const CLogSettings& GetSettings() const { return m_settings; }
    JumpRange GetJumps() const { return JumpRange(m_jumps); }

    // ---- changes, each one step of the history

    // Inserts after the last jump whose number is not greater, so the list stays ascending and the
    // newest of equal numbers goes last. Returns the jump; null for none.
    const CJump* AddJump(std::unique_ptr<CJump> jump);
    // Adds many jumps as one step, for imports: the book takes them over as they are (built with
    // CJump's constructor, Set and the importers' setters), each where AddJump would put it, one
    // after the other in the order given, so among equal numbers the book's own jumps come first
    // and the new ones keep their order. Numbers that the book already holds are accepted, as when
    // a file is read; refusing them is the importer's choice (IsNumberInUse). Null entries are
    // skipped. The totals include the new jumps, one Undo takes all of them out again, and the
    // observers hear of them in one OnJumpsAdded. Returns how many were added.
    std::size_t AddJumps(std::vector<std::unique_ptr<CJump>> jumps);
    // The jump editor's update of a jump of this book (CJump::Set). A jump whose number changed
    // moves to where AddJump would put it among the others, unless it is still in order where it
    // is. True when anything changed; false, and no step, when nothing did or the jump is not in
    // the book. While a save's snapshot holds the jump, the jump is a new object in its place after
    // the call (found again through GetJumps), and the pointer given names the jump as it stood,
    // until the save lets it go.
    bool ChangeJump(const CJump* jump, const CJumpEdit& edit);
    // Takes the jump out when it is in the list, and nulls the pointer; false when it is not.
    // Undo puts it back where it was.
    bool RemoveJump(const CJump*& jump);
    // The preferences dialog's values (CLogSettings::SetPreferences). A new Custom speed changes
    // the freefall time of every Custom jump in the totals. True when anything changed.
    bool SetPreferences(double customSpeed, int previousJumps, int previousDelay);
    // The user profile sheet's values (CLogSettings::SetProfile). True when anything changed.
    bool SetProfile(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays,
                    const std::vector<std::u16string>& licenses, const std::vector<std::u16string>& ratings,
                    const std::vector<std::u16string>& awards);
    // The equipment sheet's values (CEquipmentList::Set). True when anything changed.
    bool SetEquipments(bool alarmsOn, int alarmDays, int inspectionCycle, const std::vector<CEquipment>& rigs);
    // Any other change of the settings (keywords, presets: books built by importers and tests):
    // change runs on a copy and says whether it changed anything; one step when it did.
    bool ChangeSettings(const std::function<bool(CLogSettings&)>& change);
    // Puts the merge of another copy of the book in place of what the book holds, settings and
    // jumps (ascending numbers) alike, as one step; observers hear of a replaced book.
    void Merge(CLogbookContent merged);

    // ---- the history: every change since the book was opened, created or cleared

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // Takes the last change back, or makes the last change taken back again; false when there is
    // none. Positions, totals and the modified flag are as they were before, or after, it.
    bool Undo();
    bool Redo();
    // What Undo would take back and Redo would make again ("Delete Jump 152", "Import of 23
    // Jumps", "Sign Jump 12"); empty when there is nothing.
    std::u16string GetUndoName() const;
    std::u16string GetRedoName() const;

    // Observers are told of every change until they are removed; the book does not own them.
    void AddObserver(ILogbookObserver& observer) const;
    void RemoveObserver(ILogbookObserver& observer) const;

    // ---- queries

    const CJump* GetAt(int index) const;
    const CJump* GetLast() const;
    int GetLastNumber() const;
    // The date part of the last jump; null when there is none.
    COleDateTime GetLastDate() const;
    bool IsNumberInUse(int number, const CJump* except) const;
    bool HasUnsigned() const;
    int CountUnsigned() const;
    const CJump* GetUnsignedAt(int index) const;
    // The jump's place in the list; -1 when it is not in this book.
    int IndexOf(const CJump* jump) const;

    // Seconds, including the freefall time made before the log book.
    int GetTotalFreefallTime() const;
    // Metres. The logged distance is scaled up to every jump made, taking the last jump number as
    // their count.
    double GetTotalFreefallDistance() const;
    double GetTotalCanopyDistance() const;

private:
    class CStep;
    class CPlacement;
    class CContentSwap;
    class CSettingsSwap;
    class CBookSwap;

    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    // Where the jump at index belongs once its number changed: where AddJump would put it among
    // the others, unless it is still in order where it is.
    std::size_t ReorderedPosition(std::size_t index) const;
    // The jump at index, ready to be changed in place: a copy of it in its place first when a
    // save's snapshot holds it.
    CJump& WritableJump(std::size_t index);
    void AddShares(const CJump& jump, std::int64_t sign);
    void AddShares(const CJump& jump, std::int64_t sign, int freefallTime);
    double ScaledDistance(std::int64_t total) const;
    void RecomputeTotals() noexcept;

    // Settings changed by change on a copy; one step, named by the text nameId, when it reports a change.
    template <typename Change> bool ChangeSettingsBy(unsigned nameId, Change change);
    // AddJump (imported false) and AddJumps, with the step named after which of them it is.
    std::size_t PlaceJumps(std::vector<std::unique_ptr<CJump>> jumps, bool imported);
    // Makes room for one more step; the only part of recording a step that can fail.
    void ReserveStep();
    // Records a step that was just made (after ReserveStep) and tells the observers.
    void Commit(std::unique_ptr<CStep> step) noexcept;
    void ClearHistory() noexcept;
    void NotifyReplaced() const noexcept;

    std::uint64_t m_changes = 0;
    CLogSettings m_settings;
    JumpStore m_jumps;
    // Wider than the jumps' own values, so that no file can make a sum overflow.
    std::int64_t m_totalFreefallTime = 0;
    std::int64_t m_totalFreefallDistance = 0;
    std::int64_t m_totalCanopyDistance = 0;

    // Steps before m_done are made, the ones from there on taken back; m_savedAt is the count of
    // made steps when the book was last read or written, kNever when that state is gone.
    std::vector<std::unique_ptr<CStep>> m_steps;
    std::size_t m_done = 0;
    std::size_t m_savedAt = kNever;
    // Every step gets the next serial when it is made; the book with no step made stands at
    // m_baseStep, which each new history gets anew.
    std::uint64_t m_serials = 0;
    std::uint64_t m_baseStep = 0;
    mutable std::vector<ILogbookObserver*> m_observers;
};
