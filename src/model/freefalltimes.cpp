#include "model/freefalltimes.h"

#include "model/jump.h"

int CFreefallTimes::Of(const CJump& jump)
{
    const FallrateKind kind = jump.GetFallrate().GetKind();
    if (!IsPresetKind(kind)) {
        return jump.GetFreefallTime(m_settings);
    }
    // The distance is the height exactly: both altitudes are counts, never negative.
    const auto key = (static_cast<std::uint64_t>(kind) << 32) | static_cast<std::uint32_t>(jump.GetFreefallDistance());
    const auto [entry, added] = m_known.try_emplace(key, 0);
    if (added) {
        entry->second = jump.GetFreefallTime(m_settings);
    }
    return entry->second;
}
