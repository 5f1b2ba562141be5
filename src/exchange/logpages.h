#pragma once

// Log pages as a paper log book has them: a header with the jumper's name, licenses, ratings,
// awards and the page's jump range, a table of a few jumps each with its signature, and at the foot the
// totals brought forward, of the page and carried forward. Everything here is text and numbers
// in the display units of the preferences; a painter lays it out on paper.

#include "exchange/jumprange.h"
#include "model/signature.h"

#include <string>
#include <vector>

class CLogbook;
class CPreferences;

struct LogPageRow
{
    int number = 0;
    std::u16string date;
    std::u16string time; // "09:05", empty for a jump without a time of day
    std::u16string place;
    std::u16string aircraft;
    std::u16string type;
    std::u16string exit; // in display units, without the unit
    std::u16string open;
    std::u16string delay; // seconds
    std::u16string equipment;
    std::u16string note; // plain text, lines separated by "\r\n"
    std::u16string signer;
    SignatureLines ink;
    bool isSigned = false;
};

struct LogPageTotals
{
    int jumps = 0;
    long long freefallSeconds = 0;
};

struct LogPage
{
    int firstNumber = 0;
    int lastNumber = 0;
    std::vector<LogPageRow> rows;
    LogPageTotals broughtForward;
    LogPageTotals thisPage;
    LogPageTotals carriedForward;
};

struct LogPages
{
    std::u16string name;
    std::u16string licenses; // joined with ", "
    std::u16string ratings;
    std::u16string awards;
    std::u16string altitudeUnit; // "m" or "ft"
    std::vector<LogPage> pages;
};

struct LogPagesOptions
{
    CJumpRange range{};
    int jumpsPerPage = 8;
    std::u16string name{};
};

// The pages of the jumps in the range. The totals brought forward onto the first page count the
// jumps and freefall time made before the log book and the jumps of the book before the range.
LogPages BuildLogPages(const CLogbook& book, const CPreferences& preferences, const LogPagesOptions& options);

// The ink control's area the signature points are in, in its pixels; the painter scales it into
// the signature box.
inline constexpr int SignatureAreaWidth = 157;
inline constexpr int SignatureAreaHeight = 79;
