/*
 * Turns spreadsheet cell text into numbers, dates, times, UTC offsets, durations and flags, and
 * formats offsets back into text. The readers trim the text, check its shape, then its ranges, and
 * assign the caller's output last. Dates pass through SplitDate, ParseDateOnly and MakeDate;
 * ParseCsvDate adds a time of day through ParseCsvTime, and ParseCsvDuration hands text without a
 * colon to ParseCsvNumber. GetDateOrderHint reports what one text shows about day and month order,
 * and ParseCsvDate takes such an order as an argument. No state is kept between calls.
 */
#include "exchange/csvvalues.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
// 1080 minutes, so the signed total fits the std::int16_t that ParseCsvUtcOffset writes.
constexpr int kMaxOffsetMinutes = 18 * 60;

// Counts the no-break space U+00A0 and the narrow one U+202F as blanks, so Trim and SplitDate
// treat them like ordinary spaces.
bool IsBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\u00a0' || ch == u'\u202f';
}

// The result is a view into the caller's storage and must not outlive it. Text made of blanks
// becomes empty.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Changes ASCII letters only. Other characters pass through, which lets ParseCsvFlag compare check
// marks after lowering.
char16_t Lower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
}

std::u16string LowerCase(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& ch : lower) {
        ch = Lower(ch);
    }
    return lower;
}

// Digits only, at most nine of them.
bool ParseDigits(std::u16string_view text, int& out)
{
    // Nine digits give at most 999,999,999, which a 32-bit int holds, so the multiplication below
    // cannot overflow.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int value = 0;
    for (char16_t ch : text) {
        if (!IsDigit(ch)) {
            return false;
        }
        value = value * 10 + (ch - u'0');
    }
    out = value;
    return true;
}

// Cuts the suffix and then the blanks before it, so "2:30 pm" becomes "2:30". The comparison is
// case-sensitive: callers lower the text first. Without a match the text stays as it was.
bool RemoveSuffix(std::u16string& text, std::u16string_view suffix)
{
    if (text.size() >= suffix.size() && std::u16string_view(text).substr(text.size() - suffix.size()) == suffix) {
        text.resize(text.size() - suffix.size());
        while (!text.empty() && IsBlank(text.back())) {
            text.pop_back();
        }
        return true;
    }
    return false;
}

bool MakeDate(int year, int month, int day, COleDateTime& out)
{
    if (year < kFirstYear || year > kLastYear) {
        return false;
    }
    // Built in a local so that a refused date never reaches out.
    COleDateTime date;
    // A non-zero status means the calendar has no such day, for example 30 February.
    if (date.SetDateTime(year, month, day, 0, 0, 0) != 0) {
        return false;
    }
    out = date;
    return true;
}

// 1 to 12 for an English month name or its first three letters ("Sept" too), 0 otherwise.
int MonthFromName(std::u16string_view word)
{
    static constexpr std::array<std::u16string_view, 12> kMonths = {
        u"january", u"february", u"march",     u"april",   u"may",      u"june",
        u"july",    u"august",   u"september", u"october", u"november", u"december"};
    const std::u16string lower = LowerCase(word);
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (lower == kMonths[i] || lower == kMonths[i].substr(0, 3) || (i == 8 && lower == u"sept")) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The pieces of a date text. The parts are views into the text given to SplitDate, so that text
// must stay alive while they are used.
struct DateParts
{
    std::vector<std::u16string_view> parts;
    std::u16string separators;
};

DateParts SplitDate(std::u16string_view text)
{
    DateParts split;
    std::size_t start = 0;
    // Runs one step past the last character so that the final part is stored by the same branch as
    // the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char16_t ch = end ? u'\0' : text[i];
        if (end || ch == u'-' || ch == u'/' || ch == u'.' || ch == u',' || IsBlank(ch)) {
            // Neighbouring separators leave no empty part: "12. April 2026" gives three parts
            // although a dot and a blank stand together.
            if (i > start) {
                split.parts.push_back(text.substr(start, i - start));
            }
            // Blanks and commas split but are not recorded. "Apr 12, 2026" therefore has no
            // separators, while "12/04/2026" has "//".
            if (!end && !IsBlank(ch) && ch != u',') {
                split.separators += ch;
            }
            start = i + 1;
        }
    }
    return split;
}

// Reads a text that is a date and nothing else. Three numeric parts are told apart by length and
// separator; otherwise one of the first two parts must be a month name.
bool ParseDateOnly(std::u16string_view text, std::optional<DateOrder> order, COleDateTime& out)
{
    const DateParts split = SplitDate(text);
    if (split.parts.size() != 3) {
        return false;
    }
    std::array<int, 3> numbers{};
    std::array<bool, 3> numeric{};
    for (std::size_t i = 0; i < 3; ++i) {
        // A part that is no number leaves its 0 in numbers and false in numeric, which the month
        // name search below relies on.
        numeric[i] = ParseDigits(split.parts[i], numbers[i]);
    }

    if (numeric[0] && numeric[1] && numeric[2]) {
        // All-numeric dates need two equal separators, so "12/04-2026" and "12 04 2026" are
        // refused.
        const bool sameSeparator = split.separators.size() == 2 && split.separators[0] == split.separators[1];
        if (!sameSeparator) {
            return false;
        }
        // A four-digit first part means year, month, day, whatever order says.
        if (split.parts[0].size() == 4) {
            return MakeDate(numbers[0], numbers[1], numbers[2], out);
        }
        if (split.parts[2].size() != 4 || split.parts[0].size() > 2 || split.parts[1].size() > 2) {
            return false; // two-digit years would need a guess at the century
        }
        // Dots mean day first, again without asking order: "12.04.2026" is 12 April.
        if (split.separators[0] == u'.') {
            return MakeDate(numbers[2], numbers[1], numbers[0], out);
        }
        const int first = numbers[0];
        const int second = numbers[1];
        DateOrder use;
        // An order from the caller wins even over the numbers. With MonthFirst, "25/04/2026" asks
        // for month 25 and MakeDate refuses it. Without an order, 25 can only be the day, and
        // "04/04/2026" is the same date either way.
        if (order) {
            use = *order;
        } else if (first == second || (first > 12 && second <= 12)) {
            use = DateOrder::DayFirst;
        } else if (second > 12 && first <= 12) {
            use = DateOrder::MonthFirst;
        } else {
            return false; // either way is a date: only an answer decides
        }
        return use == DateOrder::DayFirst ? MakeDate(numbers[2], second, first, out)
                                          : MakeDate(numbers[2], first, second, out);
    }

    // "12 Apr 2026", "Apr 12, 2026", "12-Apr-2026", "12. April 2026".
    for (std::size_t m = 0; m < 2; ++m) {
        // The first round looks for the month in front with the day second, the next for the day
        // in front with the month second. The year stays last with four digits in both.
        const int month = numeric[m] ? 0 : MonthFromName(split.parts[m]);
        const std::size_t dayIndex = m == 0 ? 1 : 0;
        if (month != 0 && numeric[dayIndex] && numeric[2] && split.parts[2].size() == 4 &&
            split.parts[dayIndex].size() <= 2) {
            return MakeDate(numbers[2], month, numbers[dayIndex], out);
        }
    }
    return false;
}

} // namespace

std::u16string_view TrimCsvText(std::u16string_view text)
{
    return Trim(text);
}

// Judges a text by its shape and by which parts exceed 12, without checking that the day exists:
// "31/02/2026" still hints DayFirst.
DateOrderHint GetDateOrderHint(std::u16string_view text)
{
    text = Trim(text);
    // Drops a time after the date. Without a blank or 'T', cut is npos and substr keeps the whole
    // text.
    const std::size_t cut = text.find_first_of(u" T");
    const DateParts split = SplitDate(text.substr(0, cut));
    if (split.parts.size() != 3 || split.separators.size() != 2 || split.separators[0] != split.separators[1] ||
        (split.separators[0] != u'/' && split.separators[0] != u'-')) {
        return DateOrderHint::None;
    }
    int first = 0;
    int second = 0;
    int year = 0;
    if (split.parts[2].size() != 4 || !ParseDigits(split.parts[0], first) || !ParseDigits(split.parts[1], second) ||
        !ParseDigits(split.parts[2], year) || split.parts[0].size() > 2 || split.parts[1].size() > 2) {
        return DateOrderHint::None;
    }
    // Equal parts read the same in both orders, and a zero is neither day nor month, so neither
    // tells anything about the order.
    if (first == second || first == 0 || second == 0) {
        return DateOrderHint::None;
    }
    if (first > 12 && second <= 12) {
        return DateOrderHint::DayFirst;
    }
    if (second > 12 && first <= 12) {
        return DateOrderHint::MonthFirst;
    }
    if (first <= 12 && second <= 12) {
        return DateOrderHint::Ambiguous;
    }
    return DateOrderHint::None;
}

// Tries the whole text as a date first, because a date such as "12 Apr 2026" has blanks of its
// own. Only then does it look for a time.
bool ParseCsvDate(std::u16string_view text, std::optional<DateOrder> order, CsvDate& out)
{
    text = Trim(text);
    COleDateTime date;
    if (ParseDateOnly(text, order, date)) {
        out.date = date;
        out.time.reset();
        return true;
    }
    // A time after the date, split at the last blank or 'T' that leaves a date before it.
    for (std::size_t i = text.size(); i-- > 1;) {
        // Walking from the end, "2026-04-12 2:30 PM" is first split before "PM", which is no time,
        // and then before "2:30 PM", which is.
        if (text[i] != u'T' && text[i] != u't' && !IsBlank(text[i])) {
            continue;
        }
        COleDateTime time;
        std::u16string_view tail = text.substr(i + 1);
        // An ISO time may end in its zone ("14:30:00Z", "14:30+02:00"); the offset is a column of its own.
        const std::size_t zone = tail.find_first_of(u"Z+");
        // Cuts "14:30+02:00" to "14:30", since ParseCsvTime refuses a zone. The time stays as
        // written and is not shifted by the offset.
        if (zone != std::u16string_view::npos && zone > 0) {
            tail = tail.substr(0, zone);
        }
        // Both halves must be readable before out is touched. If one fails, the search goes on
        // with an earlier blank.
        if (ParseCsvTime(tail, time) && ParseDateOnly(Trim(text.substr(0, i)), order, date)) {
            out.date = date;
            out.time = time;
            return true;
        }
    }
    return false;
}

// Takes off an AM or PM mark, splits the rest at its separators and then checks lengths and
// ranges.
bool ParseCsvTime(std::u16string_view text, COleDateTime& out)
{
    std::u16string lower = LowerCase(Trim(text));
    int halfDay = 0; // 1 AM, 2 PM
    // The marks go before the split, because the dots in "p.m." would otherwise count as
    // separators.
    if (RemoveSuffix(lower, u"a.m.") || RemoveSuffix(lower, u"am")) {
        halfDay = 1;
    } else if (RemoveSuffix(lower, u"p.m.") || RemoveSuffix(lower, u"pm")) {
        halfDay = 2;
    }
    std::vector<std::u16string_view> parts;
    std::u16string_view rest = lower;
    char16_t separator = 0;
    for (;;) {
        const std::size_t at = rest.find_first_of(u":.h");
        if (at == std::u16string_view::npos) {
            parts.push_back(rest);
            break;
        }
        // The first separator sets the rule for the rest, so "14:30.15" is refused. The exception
        // is 'h' followed by ':', as in "14h30:15".
        if (separator == 0) {
            separator = rest[at];
        } else if (rest[at] != separator && !(separator == u'h' && rest[at] == u':')) {
            return false;
        }
        parts.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    if (parts.size() < 2 || parts.size() > 3) {
        return false;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The hour may have one digit, minutes and seconds need two: "7:05" passes, "7:5" does not.
    if (!ParseDigits(parts[0], hour) || parts[0].size() > 2 || !ParseDigits(parts[1], minute) || parts[1].size() != 2 ||
        (parts.size() == 3 && (!ParseDigits(parts[2], second) || parts[2].size() != 2))) {
        return false;
    }
    if (halfDay != 0) {
        if (hour < 1 || hour > 12) {
            return false;
        }
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM gives 0, 12 PM
        // gives 12 and 2 PM gives 14.
        hour = hour % 12 + (halfDay == 2 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    // 1899-12-30 is day zero of OLE dates, so the value is a bare fraction of a day. Seconds had
    // to be valid above but are not kept.
    out = COleDateTime(1899, 12, 30, hour, minute, 0);
    return true;
}

// Strips an optional UTC or GMT, then reads a sign with hours and optional minutes. The result is
// in minutes, positive for '+'.
bool ParseCsvUtcOffset(std::u16string_view text, std::int16_t& minutes)
{
    std::u16string upper(Trim(text));
    for (char16_t& ch : upper) {
        ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - (u'a' - u'A')) : ch;
    }
    std::u16string_view rest = upper;
    bool named = false;
    if (rest.substr(0, 3) == u"UTC" || rest.substr(0, 3) == u"GMT") {
        rest.remove_prefix(3);
        rest = Trim(rest);
        named = true;
    }
    // Nothing after "UTC" or "GMT" means zero, but an empty cell is refused.
    if (rest.empty() || rest == u"Z") {
        if (rest.empty() && !named) {
            return false;
        }
        minutes = 0;
        return true;
    }
    int sign = 1;
    // U+2212 is the typographic minus sign. Without a sign only the zero forms tested below pass,
    // so a plain "2" is refused.
    if (rest.front() == u'+' || rest.front() == u'-' || rest.front() == u'\u2212') {
        sign = rest.front() == u'+' ? 1 : -1;
        rest.remove_prefix(1);
    } else if (rest != u"0" && rest != u"00:00" && rest != u"0000") {
        return false;
    }
    int hours = 0;
    int mins = 0;
    // Three shapes remain: "2:00" or "02:00" with a colon, "0200" as four digits, and "2" or "02"
    // as hours alone.
    const std::size_t colon = rest.find(u':');
    if (colon != std::u16string_view::npos) {
        if (!ParseDigits(rest.substr(0, colon), hours) || colon > 2 || !ParseDigits(rest.substr(colon + 1), mins) ||
            rest.size() - colon - 1 != 2) {
            return false;
        }
    } else if (rest.size() == 4) {
        if (!ParseDigits(rest.substr(0, 2), hours) || !ParseDigits(rest.substr(2), mins)) {
            return false;
        }
    } else if (rest.size() <= 2) {
        if (!ParseDigits(rest, hours)) {
            return false;
        }
    } else {
        return false;
    }
    const int total = hours * 60 + mins;
    if (mins > 59 || total > kMaxOffsetMinutes) {
        return false;
    }
    // The sign covers hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
    minutes = static_cast<std::int16_t>(sign * total);
    return true;
}

std::u16string FormatCsvUtcOffset(std::int16_t minutes)
{
    // Computed as int, so even -32768 can be negated. -210 gives 210, then 3 hours and 30 minutes,
    // written "-03:30".
    const int magnitude = minutes < 0 ? -minutes : minutes;
    const int hours = magnitude / 60;
    const int mins = magnitude % 60;
    std::u16string text(1, minutes < 0 ? u'-' : u'+');
    text += static_cast<char16_t>(u'0' + hours / 10 % 10);
    text += static_cast<char16_t>(u'0' + hours % 10);
    text += u':';
    text += static_cast<char16_t>(u'0' + mins / 10);
    text += static_cast<char16_t>(u'0' + mins % 10);
    return text;
}

// Copies digits, dots and commas into a plain string, decides which mark is decimal and which
// groups, checks the groups and converts what is left.
bool ParseCsvNumber(std::u16string_view text, double& out, bool thousandsOnly)
{
    text = Trim(text);
    std::string digits;
    digits.reserve(text.size());
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+' || text.front() == u'\u2212')) {
        negative = text.front() != u'+';
        text.remove_prefix(1);
    }
    std::size_t dots = 0;
    std::size_t commas = 0;
    std::size_t lastDot = 0;
    std::size_t lastComma = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (IsDigit(ch)) {
            digits += static_cast<char>(ch);
        } else if (ch == u'.' || ch == u',') {
            (ch == u'.' ? dots : commas) += 1;
            (ch == u'.' ? lastDot : lastComma) = digits.size();
            digits += static_cast<char>(ch);
        } else if ((ch == u' ' || ch == u'\'' || ch == u'\u2019' || ch == u'\u00a0' || ch == u'\u202f') && i > 0 &&
                   i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) {
            continue; // 13 000, 13'000
        } else {
            return false;
        }
    }
    if (digits.empty()) {
        return false;
    }

    char decimal = 0;
    char group = 0;
    // With both kinds present the later one is the decimal separator and may occur once:
    // "1.234,56" becomes 1234.56.
    if (dots > 0 && commas > 0) {
        decimal = lastDot > lastComma ? '.' : ',';
        group = decimal == '.' ? ',' : '.';
        if ((decimal == '.' ? dots : commas) != 1) {
            return false;
        }
    } else if (dots + commas > 1) {
        // The same mark twice or more can only group, as in "1,234,567".
        group = dots > 0 ? '.' : ',';
    } else if (dots + commas == 1) {
        const std::size_t at = dots > 0 ? lastDot : lastComma;
        // For "13,000" the comma is at index 2 of 6 characters, so 6 - 2 - 1 = 3 digits follow.
        // That is 13000 with thousandsOnly and 13 without. A leading zero rules grouping out:
        // "0.500" stays 0.5.
        const bool threeAfter = digits.size() - at - 1 == 3;
        const bool shortBefore = at >= 1 && at <= 3 && digits[0] != '0';
        if (thousandsOnly && threeAfter && shortBefore) {
            group = dots > 0 ? '.' : ',';
        } else {
            decimal = dots > 0 ? '.' : ',';
        }
    }

    // Thousands groups: one to three digits, then groups of exactly three up to the decimal separator.
    std::string plain;
    const std::size_t end = decimal != 0 ? digits.find(decimal) : digits.size();
    if (group != 0) {
        std::size_t run = 0;
        bool first = true;
        for (std::size_t i = 0; i < end; ++i) {
            if (digits[i] == group) {
                if ((first && (run == 0 || run > 3)) || (!first && run != 3)) {
                    return false;
                }
                first = false;
                run = 0;
                continue;
            }
            ++run;
        }
        // The last group has no mark after it, so it is checked here. "1,234,56" ends with a run
        // of 2 and is refused.
        if (run != 3) {
            return false;
        }
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char ch = digits[i];
        if (ch == group) {
            continue;
        }
        plain += ch == decimal ? '.' : ch;
    }
    // Digits are required on both sides of the decimal separator, so ".5" and "5." are refused.
    if (plain.front() == '.' || plain.back() == '.') {
        return false;
    }
    double value = 0;
    // std::from_chars ignores the locale, hence the '.' written above. It must use up the whole
    // string, and a value too large for a double is refused.
    const auto [ptr, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

bool ParseCsvDuration(std::u16string_view text, int& seconds)
{
    std::u16string lower = LowerCase(Trim(text));
    // Longer units come first: taking "s" off "45 seconds" would leave "45 second", which is no
    // number.
    for (std::u16string_view unit : {u"seconds", u"second", u"secs", u"sec", u"s"}) {
        if (RemoveSuffix(lower, unit)) {
            break;
        }
    }
    const std::u16string_view rest = lower;
    if (rest.find(u':') != std::u16string_view::npos) {
        std::vector<int> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = rest.find(u':', start);
            const std::u16string_view part =
                rest.substr(start, colon == std::u16string_view::npos ? rest.npos : colon - start);
            int value = 0;
            // The first part may be of any length ParseDigits takes, later ones need two digits:
            // "1:05" passes, "1:5" does not.
            if (!ParseDigits(part, value) || (!parts.empty() && part.size() != 2)) {
                return false;
            }
            parts.push_back(value);
            if (colon == std::u16string_view::npos) {
                break;
            }
            start = colon + 1;
        }
        // The limits on the leading part keep the sum within an int: 99999 minutes stay below
        // 6,000,000 seconds, 9999 hours below 36,000,000.
        if (parts.size() == 2 && parts[1] <= 59 && parts[0] <= 99999) {
            seconds = parts[0] * 60 + parts[1];
            return true;
        }
        if (parts.size() == 3 && parts[1] <= 59 && parts[2] <= 59 && parts[0] <= 9999) {
            seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
            return true;
        }
        return false;
    }
    double value = 0;
    // The upper limit keeps the rounded value within an int. Halves round away from zero, so
    // "45.5" gives 46.
    if (!ParseCsvNumber(rest, value) || value < 0 || value > 1e8) {
        return false;
    }
    seconds = static_cast<int>(std::lround(value));
    return true;
}

// The whole trimmed text must equal one of the words. Anything else, an empty cell included, is
// refused rather than read as no.
bool ParseCsvFlag(std::u16string_view text, bool& out)
{
    static constexpr std::array<std::u16string_view, 9> kYes = {u"yes",    u"y",      u"true",   u"1", u"x",
                                                                u"signed", u"\u2713", u"\u2714", u"ja"};
    static constexpr std::array<std::u16string_view, 7> kNo = {u"no", u"n", u"false", u"0", u"-", u"unsigned", u"nein"};
    const std::u16string lower = LowerCase(Trim(text));
    for (std::u16string_view word : kYes) {
        if (lower == word) {
            out = true;
            return true;
        }
    }
    for (std::u16string_view word : kNo) {
        if (lower == word) {
            out = false;
            return true;
        }
    }
    return false;
}
