#pragma once

// Builds realistic log books of any size for the benchmarks and the tests: mixed fallrate kinds,
// imported jumps with long altitude profiles, signed jumps with ink, and place names beyond
// ASCII. The same options always give the same log book.

#include <cstdint>

class CLogbook;

struct GeneratorOptions
{
    int jumps = 1000;
    std::uint32_t seed = 1;
    int importPercent = 5;    // jumps of kind Import, each with a barometric or GPS profile
    int profilePoints = 1500; // waypoints of an imported jump's profile
    int signedPercent = 30;   // jumps with a signature
    int inkLines = 15;        // lines of a signature
    int inkPoints = 25;       // points of a line
};

// Replaces the content of book (Clear) by a generated log book, made through the book's own
// changes: the settings, then every jump in one batch. Every value has a short decimal form, so
// the book is read back from its file unchanged.
void GenerateLogbook(CLogbook& book, const GeneratorOptions& options);
