/*
 * Holds the jumps of a log book as a list of shared pointers and answers questions about them by
 * index, number or signature. Three running sums, of freefall time, freefall distance and canopy
 * distance, are kept beside the list, so a total is read without walking the jumps. The sums
 * depend on both the jumps and the settings, and replacing the book therefore recomputes them from
 * nothing. The getters add what the sums leave out: the previous delay for the time, a scaling by
 * the last jump number for the distances.
 */
#include "model/logbook.h"

#include "model/freefalltimes.h"

#include <algorithm>
#include <climits>
#include <new>
#include <type_traits>
#include <utility>

// Swapped, not copied: a book too large for memory was refused before it was read, and taking it
// must not fail halfway.
static_assert(std::is_nothrow_move_constructible_v<CLogSettings> && std::is_nothrow_move_assignable_v<CLogSettings>);

// The settings go in before the totals are recomputed, because the freefall times are computed
// from them. Listeners are told last, when list, totals and history already belong to the new
// book.
void CLogbook::Replace(CLogbookContent content, bool saved) noexcept
{
    ++m_changes;
    std::swap(m_settings, content.settings);
    m_jumps.swap(content.jumps);
    RecomputeTotals();
    ClearHistory();
    if (saved) {
        m_savedAt = m_done;
    }
    NotifyReplaced();
}

CLogbookSnapshot CLogbook::Snapshot() const
{
    CLogbookSnapshot snapshot;
    snapshot.content.settings = m_settings;
    // The jumps themselves, not copies: a change replaces a jump the snapshot holds.
    snapshot.content.jumps = m_jumps;
    snapshot.step = GetStep();
    return snapshot;
}

// Gives the index the jump belongs at by its number, provided the other jumps are in order. Among
// numbers 1, 2, 6, 4, 4, 7 the 6 at index 2 passes both 4s and gets index 4. Moving either way it
// lands behind jumps with an equal number.
std::size_t CLogbook::ReorderedPosition(std::size_t index) const
{
    const int number = m_jumps[index]->GetNumber();
    std::size_t to = index;
    while (to > 0 && m_jumps[to - 1]->GetNumber() > number) {
        --to;
    }
    if (to != index) {
        return to;
    }
    // Forward only past smaller numbers, and then past equal ones; a jump in order stays.
    std::size_t after = index + 1;
    if (after == m_jumps.size() || m_jumps[after]->GetNumber() >= number) {
        return index;
    }
    while (after < m_jumps.size() && m_jumps[after]->GetNumber() <= number) {
        ++after;
    }
    // One less, as taking the jump out of its old place shifts the passed ones down.
    return after - 1;
}

void CLogbook::AddShares(const CJump& jump, std::int64_t sign)
{
    AddShares(jump, sign, jump.GetFreefallTime(m_settings));
}

// A sign of 1 adds the jump to the sums and -1 takes it out, which balances only with the same
// time and altitudes that were added.
void CLogbook::AddShares(const CJump& jump, std::int64_t sign, int freefallTime)
{
    m_totalFreefallTime += sign * freefallTime;
    m_totalFreefallDistance += sign * jump.GetFreefallDistance();
    m_totalCanopyDistance += sign * jump.GetCanopyDistance();
}

void CLogbook::RecomputeTotals() noexcept
{
    // Zeroes the sums itself, so the second attempt does not count jumps the first had already
    // added.
    const auto sum = [this](auto freefallTime) {
        m_totalFreefallTime = 0;
        m_totalFreefallDistance = 0;
        m_totalCanopyDistance = 0;
        for (const std::shared_ptr<CJump>& jump : m_jumps) {
            AddShares(*jump, 1, freefallTime(*jump));
        }
    };
    try {
        CFreefallTimes freefallTimes(m_settings);
        sum([&freefallTimes](const CJump& jump) { return freefallTimes.Of(jump); });
    } catch (const std::bad_alloc&) {
        // Without room to remember each height's time, every jump is stepped through on its own.
        sum([this](const CJump& jump) { return jump.GetFreefallTime(m_settings); });
    }
}

const CJump* CLogbook::GetAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_jumps.size()) {
        return nullptr;
    }
    return m_jumps[static_cast<std::size_t>(index)].get();
}

const CJump* CLogbook::GetLast() const
{
    return m_jumps.empty() ? nullptr : m_jumps.back().get();
}

int CLogbook::GetLastNumber() const
{
    return m_jumps.empty() ? 0 : m_jumps.back()->GetNumber();
}

COleDateTime CLogbook::GetLastDate() const
{
    if (m_jumps.empty()) {
        return COleDateTime(0.0, COleDateTime::null);
    }
    return m_jumps.back()->GetDate();
}

// The jump given as except is told apart by address, so it may keep its own number; with null
// every jump counts.
bool CLogbook::IsNumberInUse(int number, const CJump* except) const
{
    return std::any_of(m_jumps.begin(), m_jumps.end(), [number, except](const std::shared_ptr<CJump>& jump) {
        return jump.get() != except && jump->GetNumber() == number;
    });
}

bool CLogbook::HasUnsigned() const
{
    return std::any_of(m_jumps.begin(), m_jumps.end(),
                       [](const std::shared_ptr<CJump>& jump) { return !jump->IsSigned(); });
}

int CLogbook::CountUnsigned() const
{
    return static_cast<int>(std::count_if(m_jumps.begin(), m_jumps.end(),
                                          [](const std::shared_ptr<CJump>& jump) { return !jump->IsSigned(); }));
}

const CJump* CLogbook::GetUnsignedAt(int index) const
{
    if (index < 0) {
        return nullptr;
    }
    for (const std::shared_ptr<CJump>& jump : m_jumps) {
        // The index drops only at unsigned jumps: for signed, unsigned, signed, unsigned, index 1
        // gives the fourth.
        if (!jump->IsSigned() && index-- == 0) {
            return jump.get();
        }
    }
    return nullptr;
}

int CLogbook::IndexOf(const CJump* jump) const
{
    const auto it = std::find_if(m_jumps.begin(), m_jumps.end(),
                                 [jump](const std::shared_ptr<CJump>& entry) { return entry.get() == jump; });
    return jump == nullptr || it == m_jumps.end() ? -1 : static_cast<int>(it - m_jumps.begin());
}

int CLogbook::GetTotalFreefallTime() const
{
    // Shown as a whole number of seconds; a sum beyond that range shows the nearest end.
    const std::int64_t total = m_totalFreefallTime + m_settings.GetPreviousDelay();
    return static_cast<int>(std::clamp<std::int64_t>(total, INT_MIN, INT_MAX));
}

// Extends the recorded distance to the last jump number: 9000 m over 3 jumps, the last numbered
// 103, gives 309000 m. The empty book returns early to avoid dividing by zero.
double CLogbook::ScaledDistance(std::int64_t total) const
{
    if (m_jumps.empty()) {
        return 0.0;
    }
    return static_cast<double>(total) * GetLastNumber() / static_cast<double>(m_jumps.size());
}

double CLogbook::GetTotalFreefallDistance() const
{
    return ScaledDistance(m_totalFreefallDistance);
}

double CLogbook::GetTotalCanopyDistance() const
{
    return ScaledDistance(m_totalCanopyDistance);
}
