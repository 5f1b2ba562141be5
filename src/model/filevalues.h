#pragma once

// Values as the log-book file holds them. The setters store what the file gives back, so that a
// book the program writes always opens again, and with the same values: an importer may hand
// over anything, and a value the reader refuses would refuse the whole book.

#include "values/datetime.h"

#include <string>
#include <string_view>

// A text as the reader gives it back: without NUL characters (a text ends at one) and without the
// white space it trims at both ends.
std::u16string StoredText(std::u16string_view text);

// A count the file holds without a sign (altitudes, times, sizes, numbers): never negative.
inline int StoredCount(int value)
{
    return value < 0 ? 0 : value;
}

// A signed decimal as its text in the file reads back: finite (NaN and infinities are 0), and 0
// where the text reads back within the tolerance of zero.
double StoredNumber(double value);

// A decimal the file holds without a sign (speeds, offsets): as StoredNumber, and never negative.
inline double StoredAmount(double value)
{
    const double stored = StoredNumber(value);
    return stored > 0.0 ? stored : 0.0;
}

// A date and time as its text in the file gives it back: rounded to the second, within the years
// 100 to 9999. Null for anything that has no such text (invalid, null, beyond the calendar).
COleDateTime StoredDateTime(const COleDateTime& value);
