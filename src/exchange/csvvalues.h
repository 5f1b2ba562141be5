#pragma once

// The values of a log-book table as people type them into spreadsheets: numbers with '.' or ','
// and thousands separators, dates in ISO form, with dots, with slashes in either order or with
// English month names, times of day with or without AM/PM, UTC offsets, durations as seconds or
// m:ss, and yes/no flags. Each reader is strict about what it accepts and leaves its output
// unchanged when it refuses.

#include "values/datetime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text without blanks, tabs, line breaks and no-break spaces at its ends.
std::u16string_view TrimCsvText(std::u16string_view text);

enum class DateOrder
{
    DayFirst,   // 31/12/2026
    MonthFirst, // 12/31/2026
};

// What a date text tells about the order of its day and month.
// The text without blanks, tabs, line breaks and no-break spaces at its ends.
std::u16string_view TrimCsvText(std::u16string_view text);

enum class DateOrderHint
{
    None,       // no slashed date, or one that reads either way
    Ambiguous,  // both parts 12 or below: only an answer decides
    DayFirst,   // the first part is above 12
    MonthFirst, // the second part is above 12
};

DateOrderHint GetDateOrderHint(std::u16string_view text);

struct CsvDate
{
    COleDateTime date;                // the day, at 00:00
    std::optional<COleDateTime> time; // a time of day written after the date
};

// A date of the years 1900 to 2100. An ambiguous slashed date needs order; without it the text
// is refused. A date may carry a time of day after a blank or a 'T'.
bool ParseCsvDate(std::u16string_view text, std::optional<DateOrder> order, CsvDate& out);

// "14:30", "7:05", "14:30:59" (seconds dropped), "2:30 PM", "14.30", "14h30". The value holds the
// hour and minute on 1899-12-30.
bool ParseCsvTime(std::u16string_view text, COleDateTime& out);

// "+02:00", "+0200", "+2", "-03:30", "Z", "UTC", "UTC+2", "GMT-5"; at most 18 hours either way.
bool ParseCsvUtcOffset(std::u16string_view text, std::int16_t& minutes);
// "+02:00", "-03:30", "+00:00".
std::u16string FormatCsvUtcOffset(std::int16_t minutes);

// A decimal number. '.' or ',' may be the decimal separator; blanks, apostrophes and a second
// kind of separator group thousands. With thousandsOnly a single separator followed by exactly
// three digits groups thousands ("4.000", "13,000"): for values that are never fractions of that
// precision, such as altitudes.
bool ParseCsvNumber(std::u16string_view text, double& out, bool thousandsOnly = false);

// Seconds: "45", "45 s", "45.4" (rounded), "1:05" as minutes and seconds, "1:02:05" with hours.
bool ParseCsvDuration(std::u16string_view text, int& seconds);

// "yes", "no", "true", "false", "1", "0", "x", "signed" and the like, any case.
bool ParseCsvFlag(std::u16string_view text, bool& out);
