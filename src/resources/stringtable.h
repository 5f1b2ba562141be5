#pragma once

// The program's string table: every user-visible message and label, loaded by its number.

#include <string>
#include <string_view>

namespace strings
{
// Named ids of the entries the code refers to; the table in stringtable.cpp holds every entry.
enum Id : unsigned
{
    // (filled in with every entry of the table)
};
} // namespace strings

// The text of entry id; empty when there is no such entry.
std::u16string LoadString(unsigned id);

// The text of entry id with every "%1" replaced by first and every "%2" by second.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second = {});
