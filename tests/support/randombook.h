#pragma once

// Log books made of hostile values, built only through the model's setters as an importer would
// build them: texts with blanks at their ends, NUL and other control characters, markup and
// "]]>", characters beyond U+FFFF and lone surrogates; numbers at the ends of their types, NaN
// and infinities; dates at the ends of the calendar and unreadable ones; offsets beyond what a
// date text holds. Whatever such a book holds must be saved so that it opens again with the same
// values, compared the way the file is read.
//
// The choices come from the bytes of a fuzz input or from a seeded generator, so the fuzz target
// and the seeded round trip of the tests build their books the same way. Qt-free and without
// GoogleTest, for both.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

class CLogbook;

namespace randombook
{

// Where the choices come from: the bytes of a fuzz input (zeros once they run out), or a seeded
// generator.
class CChoices
{
public:
    explicit CChoices(std::uint32_t seed);
    CChoices(const std::uint8_t* data, std::size_t size);

    // A whole number from 0 to bound - 1; 0 for a bound of 0.
    std::uint32_t Below(std::uint32_t bound);
    bool Percent(std::uint32_t percent) { return Below(100) < percent; }
    std::uint64_t Bits64();

private:
    std::uint8_t Byte();

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    bool m_seeded = false;
    std::mt19937 m_engine;
};

// Replaces the content of book (Clear) by settings, rigs and jumps chosen by choices; the totals
// are kept in step as the editors keep them.
void BuildLogbook(CLogbook& book, CChoices& choices);

// Empty when both books hold the same values, compared as the file is read: texts exactly,
// decimals to the file's tolerance, dates by the texts they are written as, and only the values
// the file keeps (the measured times of a preset fallrate kind, for example, are not written).
// Otherwise the first difference, named by its place in the book.
std::string CompareLogbooks(const CLogbook& expected, const CLogbook& actual);

} // namespace randombook
