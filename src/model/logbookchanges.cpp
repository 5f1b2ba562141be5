// The changes of a log book and their history: each change is a step that knows how to take itself
// back and make itself again, and records no more than that needs (positions, one jump's content,
// the settings), never a copy of the book.

#include "model/logbook.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

namespace
{

// Moves the entry at from to to; those between move one place towards from.
void MoveEntry(CLogbookContent::JumpStore& jumps, std::size_t from, std::size_t to) noexcept
{
    const auto begin = jumps.begin();
    const auto at = [begin](std::size_t index) { return begin + static_cast<std::ptrdiff_t>(index); };
    if (to < from) {
        std::rotate(at(to), at(from), at(from + 1));
    } else if (from < to) {
        std::rotate(at(from), at(from + 1), at(to + 1));
    }
}

bool SameFallrateSpeeds(const CLogSettings& a, const CLogSettings& b)
{
    for (int i = 0; i < CLogSettings::FallrateCount; ++i) {
        if (a.GetFallrateSpeed(i) != b.GetFallrateSpeed(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Exchanged as a whole, so that taking a change back cannot fail half way.
static_assert(std::is_nothrow_swappable_v<CLogSettings>);

class CLogbook::CStep
{
public:
    virtual ~CStep() = default;
    // What the step did, for the Edit menu: a text of the string table and the number it names
    // (a jump number, a count of jumps).
    void SetName(unsigned textId, int value) noexcept
    {
        m_nameId = textId;
        m_nameValue = value;
    }
    std::u16string GetName() const { return FormatString(m_nameId, IntToText(m_nameValue, true)); }
    // Takes the change back when it is made, makes it again when it is not. It can fail (for want
    // of memory) only before it has changed anything.
    virtual void Toggle(CLogbook& book) = 0;
    // Tells the observers what the last Toggle did.
    virtual void Notify(const CLogbook& book) const noexcept = 0;

    // Names the book as it stands with this step made (GetStep).
    std::uint64_t serial = 0;

private:
    unsigned m_nameId = strings::StepSettings;
    int m_nameValue = 0;
};

// Jumps put into the list or taken out of it: an add of one or many, a remove, and their undoing.
// While the jumps are in the list only their positions are kept.
class CLogbook::CPlacement final : public CStep
{
public:
    // positions ascending; held the jumps for them in the same order, or none while they are in the list.
    CPlacement(std::vector<int> positions, JumpStore held) : m_positions(std::move(positions)), m_held(std::move(held))
    {}

    void Toggle(CLogbook& book) override
    {
        if (m_held.empty()) {
            TakeOut(book);
        } else {
            PutIn(book);
        }
    }

    void Notify(const CLogbook& book) const noexcept override
    {
        for (ILogbookObserver* observer : book.m_observers) {
            if (m_held.empty()) {
                observer->OnJumpsAdded(m_positions);
            } else {
                observer->OnJumpsRemoved(m_positions);
            }
        }
    }

private:
    void PutIn(CLogbook& book)
    {
        const std::size_t total = book.m_jumps.size() + m_held.size();
        JumpStore merged;
        merged.reserve(total);
        std::size_t fromBook = 0;
        std::size_t fromHeld = 0;
        for (std::size_t at = 0; at < total; ++at) {
            const bool held = fromHeld < m_held.size() && static_cast<std::size_t>(m_positions[fromHeld]) == at;
            merged.push_back(std::move(held ? m_held[fromHeld++] : book.m_jumps[fromBook++]));
        }
        book.m_jumps.swap(merged);
        m_held.clear();
        for (const int position : m_positions) {
            book.AddShares(*book.m_jumps[static_cast<std::size_t>(position)], 1);
        }
    }

    void TakeOut(CLogbook& book)
    {
        JumpStore kept;
        kept.reserve(book.m_jumps.size() - m_positions.size());
        JumpStore held;
        held.reserve(m_positions.size());
        std::size_t next = 0;
        for (std::size_t at = 0; at < book.m_jumps.size(); ++at) {
            if (next < m_positions.size() && static_cast<std::size_t>(m_positions[next]) == at) {
                book.AddShares(*book.m_jumps[at], -1);
                held.push_back(std::move(book.m_jumps[at]));
                ++next;
            } else {
                kept.push_back(std::move(book.m_jumps[at]));
            }
        }
        book.m_jumps.swap(kept);
        m_held.swap(held);
    }

    std::vector<int> m_positions;
    JumpStore m_held;
};

// An edit of one jump (its values, its number, its signing): the content it does not have now,
// the empty signature when the edit signed it, and where it stood before and stands now. A stored
// signature never changes, so it is never copied.
class CLogbook::CContentSwap final : public CStep
{
public:
    explicit CContentSwap(const CJump& jump) : m_other(jump.GetContent())
    {
        if (!jump.IsSigned()) {
            m_otherSignature.emplace();
        }
    }

    // Edits the jump at index, which holds what this step was made with; false when nothing changed.
    bool Apply(CLogbook& book, std::size_t index, const CJumpEdit& edit)
    {
        CJump& jump = book.WritableJump(index);
        book.AddShares(jump, -1);
        bool changed = false;
        try {
            changed = jump.Set(edit);
        } catch (...) {
            jump.SwapContent(m_other);
            if (m_otherSignature) {
                jump.SwapSignature(*m_otherSignature);
            }
            book.AddShares(jump, 1);
            throw;
        }
        book.AddShares(jump, 1);
        if (!changed) {
            return false;
        }
        if (m_otherSignature && !jump.IsSigned()) {
            m_otherSignature.reset();
        }
        m_from = index;
        m_to = book.ReorderedPosition(index);
        MoveEntry(book.m_jumps, m_from, m_to);
        return true;
    }

    void Toggle(CLogbook& book) override
    {
        CJump& jump = book.WritableJump(m_to);
        book.AddShares(jump, -1);
        jump.SwapContent(m_other);
        if (m_otherSignature) {
            jump.SwapSignature(*m_otherSignature);
        }
        book.AddShares(jump, 1);
        MoveEntry(book.m_jumps, m_to, m_from);
        std::swap(m_from, m_to);
    }

    void Notify(const CLogbook& book) const noexcept override
    {
        for (ILogbookObserver* observer : book.m_observers) {
            if (m_from != m_to) {
                observer->OnJumpMoved(static_cast<int>(m_from), static_cast<int>(m_to));
            }
            observer->OnJumpChanged(static_cast<int>(m_to));
        }
    }

private:
    CJumpContent m_other;
    std::optional<CSignature> m_otherSignature;
    std::size_t m_from = 0; // where the jump was before the last change or toggle
    std::size_t m_to = 0;   // where it is now
};

// A change of the settings: the settings the book does not have now.
class CLogbook::CSettingsSwap final : public CStep
{
public:
    explicit CSettingsSwap(CLogSettings other) : m_other(std::move(other)) {}

    void Toggle(CLogbook& book) override
    {
        // Only a preset's speed moves a freefall time; distances do not depend on the settings.
        if (!SameFallrateSpeeds(book.m_settings, m_other)) {
            for (const std::shared_ptr<CJump>& jump : book.m_jumps) {
                if (IsPresetKind(jump->GetFallrate().GetKind())) {
                    book.m_totalFreefallTime += jump->GetFreefallTime(m_other) - jump->GetFreefallTime(book.m_settings);
                }
            }
        }
        std::swap(book.m_settings, m_other);
    }

    void Notify(const CLogbook& book) const noexcept override
    {
        for (ILogbookObserver* observer : book.m_observers) {
            observer->OnSettingsChanged();
        }
    }

private:
    CLogSettings m_other;
};

CJump& CLogbook::WritableJump(std::size_t index)
{
    std::shared_ptr<CJump>& jump = m_jumps[index];
    // Shared only with a save's snapshot, which must keep the jump as it stood.
    if (jump.use_count() > 1) {
        jump = std::make_shared<CJump>(*jump);
    }
    return *jump;
}

CLogbook::CLogbook() = default;

CLogbook::~CLogbook() = default;

const CJump* CLogbook::AddJump(std::unique_ptr<CJump> jump)
{
    if (!jump) {
        return nullptr;
    }
    const CJump* added = jump.get();
    std::vector<std::unique_ptr<CJump>> one;
    one.push_back(std::move(jump));
    PlaceJumps(std::move(one), false);
    return added;
}

std::size_t CLogbook::AddJumps(std::vector<std::unique_ptr<CJump>> jumps)
{
    return PlaceJumps(std::move(jumps), true);
}

std::size_t CLogbook::PlaceJumps(std::vector<std::unique_ptr<CJump>> jumps, bool imported)
{
    std::erase(jumps, nullptr);
    if (jumps.empty()) {
        return 0;
    }
    const int firstNumber = jumps.front()->GetNumber();
    // Stable: jumps of one number keep the order they were given in.
    std::stable_sort(jumps.begin(), jumps.end(), [](const std::unique_ptr<CJump>& a, const std::unique_ptr<CJump>& b) {
        return a->GetNumber() < b->GetNumber();
    });
    // Each behind the book's jumps that are not greater and the new ones before it.
    std::vector<int> positions;
    positions.reserve(jumps.size());
    std::size_t before = 0;
    for (std::size_t k = 0; k < jumps.size(); ++k) {
        while (before < m_jumps.size() && m_jumps[before]->GetNumber() <= jumps[k]->GetNumber()) {
            ++before;
        }
        positions.push_back(static_cast<int>(before + k));
    }
    const std::size_t count = jumps.size();
    JumpStore held(std::make_move_iterator(jumps.begin()), std::make_move_iterator(jumps.end()));
    ReserveStep();
    auto step = std::make_unique<CPlacement>(std::move(positions), std::move(held));
    if (imported) {
        step->SetName(count == 1 ? strings::StepImportJump : strings::StepImportJumps, static_cast<int>(count));
    } else {
        step->SetName(strings::StepNewJump, firstNumber);
    }
    step->Toggle(*this);
    Commit(std::move(step));
    return count;
}

bool CLogbook::ChangeJump(const CJump* jump, const CJumpEdit& edit)
{
    const int index = IndexOf(jump);
    if (index < 0) {
        return false;
    }
    ReserveStep();
    const bool wasSigned = jump->IsSigned();
    auto step = std::make_unique<CContentSwap>(*m_jumps[static_cast<std::size_t>(index)]);
    if (!step->Apply(*this, static_cast<std::size_t>(index), edit)) {
        return false;
    }
    step->SetName(!wasSigned && jump->IsSigned() ? strings::StepSignJump : strings::StepChangeJump, jump->GetNumber());
    Commit(std::move(step));
    return true;
}

bool CLogbook::RemoveJump(const CJump*& jump)
{
    const int index = IndexOf(jump);
    if (index < 0) {
        return false;
    }
    ReserveStep();
    auto step = std::make_unique<CPlacement>(std::vector<int>{index}, JumpStore());
    step->SetName(strings::StepDeleteJump, jump->GetNumber());
    step->Toggle(*this);
    Commit(std::move(step));
    jump = nullptr;
    return true;
}

template <typename Change> bool CLogbook::ChangeSettingsBy(unsigned nameId, Change change)
{
    CLogSettings next = m_settings;
    if (!change(next)) {
        return false;
    }
    ReserveStep();
    auto step = std::make_unique<CSettingsSwap>(std::move(next));
    step->SetName(nameId, 0);
    step->Toggle(*this);
    Commit(std::move(step));
    return true;
}

bool CLogbook::SetPreferences(double customSpeed, int previousJumps, int previousDelay)
{
    return ChangeSettingsBy(strings::StepPreferences, [&](CLogSettings& settings) {
        return settings.SetPreferences(customSpeed, previousJumps, previousDelay);
    });
}

bool CLogbook::SetProfile(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays,
                          const std::vector<std::u16string>& licenses, const std::vector<std::u16string>& ratings,
                          const std::vector<std::u16string>& awards)
{
    return ChangeSettingsBy(strings::StepProfile, [&](CLogSettings& settings) {
        return settings.SetProfile(hasExpiry, expiryDate, alarmOn, alarmDays, licenses, ratings, awards);
    });
}

bool CLogbook::SetEquipments(bool alarmsOn, int alarmDays, int inspectionCycle, const std::vector<CEquipment>& rigs)
{
    return ChangeSettingsBy(strings::StepEquipment, [&](CLogSettings& settings) {
        return settings.GetEquipments().Set(alarmsOn, alarmDays, inspectionCycle, rigs);
    });
}

bool CLogbook::ChangeSettings(const std::function<bool(CLogSettings&)>& change)
{
    return ChangeSettingsBy(strings::StepSettings, change);
}

std::u16string CLogbook::GetUndoName() const
{
    return CanUndo() ? m_steps[m_done - 1]->GetName() : std::u16string();
}

std::u16string CLogbook::GetRedoName() const
{
    return CanRedo() ? m_steps[m_done]->GetName() : std::u16string();
}

bool CLogbook::Undo()
{
    if (!CanUndo()) {
        return false;
    }
    m_steps[m_done - 1]->Toggle(*this);
    --m_done;
    ++m_changes;
    m_steps[m_done]->Notify(*this);
    return true;
}

bool CLogbook::Redo()
{
    if (!CanRedo()) {
        return false;
    }
    m_steps[m_done]->Toggle(*this);
    ++m_done;
    ++m_changes;
    m_steps[m_done - 1]->Notify(*this);
    return true;
}

void CLogbook::ReserveStep()
{
    // Grown by doubling: reserving one more each time would copy the whole history on every step.
    if (m_steps.capacity() <= m_done) {
        m_steps.reserve(std::max<std::size_t>(16, 2 * m_steps.capacity()));
    }
}

void CLogbook::Commit(std::unique_ptr<CStep> step) noexcept
{
    // The steps taken back are gone, and with them the saved state when it lay among them.
    if (m_savedAt != kNever && m_savedAt > m_done) {
        m_savedAt = kNever;
    }
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    step->serial = ++m_serials;
    m_steps.push_back(std::move(step));
    ++m_done;
    ++m_changes;
    m_steps.back()->Notify(*this);
}

void CLogbook::ClearHistory() noexcept
{
    m_steps.clear();
    m_done = 0;
    m_savedAt = kNever;
    m_baseStep = ++m_serials;
}

std::uint64_t CLogbook::GetStep() const
{
    return m_done > 0 ? m_steps[m_done - 1]->serial : m_baseStep;
}

void CLogbook::MarkSaved(std::uint64_t step) noexcept
{
    if (step == m_baseStep) {
        m_savedAt = 0;
        return;
    }
    const auto it = std::find_if(m_steps.begin(), m_steps.end(),
                                 [step](const std::unique_ptr<CStep>& made) { return made->serial == step; });
    m_savedAt = it == m_steps.end() ? kNever : static_cast<std::size_t>(it - m_steps.begin()) + 1;
}

void CLogbook::AddObserver(ILogbookObserver& observer) const
{
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end()) {
        m_observers.push_back(&observer);
    }
}

void CLogbook::RemoveObserver(ILogbookObserver& observer) const
{
    std::erase(m_observers, &observer);
}

void CLogbook::NotifyReplaced() const noexcept
{
    for (ILogbookObserver* observer : m_observers) {
        observer->OnBookReplaced();
    }
}

// A merge of another copy: the settings and the list of jumps the book does not have now.
class CLogbook::CBookSwap final : public CStep
{
public:
    explicit CBookSwap(CLogbookContent other) : m_other(std::move(other)) {}

    void Toggle(CLogbook& book) override
    {
        std::swap(book.m_settings, m_other.settings);
        book.m_jumps.swap(m_other.jumps);
        book.RecomputeTotals();
    }

    void Notify(const CLogbook& book) const noexcept override { book.NotifyReplaced(); }

private:
    CLogbookContent m_other;
};

void CLogbook::Merge(CLogbookContent merged)
{
    ReserveStep();
    auto step = std::make_unique<CBookSwap>(std::move(merged));
    step->SetName(strings::StepMerge, 0);
    step->Toggle(*this);
    Commit(std::move(step));
}
