#pragma once

// Freefall times of many jumps under one set of fallrate speeds, each distinct one stepped once.

#include <cstdint>
#include <unordered_map>

class CJump;
class CLogSettings;

// The freefall time of a preset kind depends only on the kind and the height, and a log book has
// few distinct heights: each is stepped through once, and the rest of its jumps read the result.
// The settings must stay as they are while this is in use.
class CFreefallTimes
{
public:
    explicit CFreefallTimes(const CLogSettings& settings) : m_settings(settings) {}

    // The same as jump.GetFreefallTime(settings).
    int Of(const CJump& jump);

private:
    const CLogSettings& m_settings;
    std::unordered_map<std::uint64_t, int> m_known;
};
