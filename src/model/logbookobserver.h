#pragma once

// What a log book tells those who show it, once a change is complete: the book already holds the
// new state, and every position is one of its list at that moment. A list that follows these
// calls in order stays in step with the book without ever reading it all again.

#include <span>

class ILogbookObserver
{
public:
    // New jumps are at these positions now, ascending; the jumps that were there moved behind.
    virtual void OnJumpsAdded(std::span<const int> /*positions*/) noexcept {}
    // The jumps at these positions, ascending, have gone; the ones behind them moved up.
    virtual void OnJumpsRemoved(std::span<const int> /*positions*/) noexcept {}
    // The jump that was at from is at to now; the ones between moved one place towards from.
    virtual void OnJumpMoved(int /*from*/, int /*to*/) noexcept {}
    // The jump at this position shows other values (number, place, signature...).
    virtual void OnJumpChanged(int /*position*/) noexcept {}
    // The settings changed: profile, rigs, fallrate presets, previous jumps or freefall time.
    virtual void OnSettingsChanged() noexcept {}
    // Everything is new: another file was read, or the book was cleared.
    virtual void OnBookReplaced() noexcept {}

protected:
    ILogbookObserver() = default;
    ILogbookObserver(const ILogbookObserver&) = default;
    ILogbookObserver& operator=(const ILogbookObserver&) = default;
    ~ILogbookObserver() = default;
};
