/*
 * Gives tests device services whose results come from public fields that a test sets and reads
 * back. Constructing CFakePlatform puts its members into the global service slots, so code that
 * calls Clock() or Profile() reaches them without being passed anything. There is one slot per
 * service: of two such objects alive at once the later one is in use, and destroying either brings
 * back the defaults for both.
 */
#include "platform/core/fakeservices.h"

#include <ctime>

namespace platform
{

void CFakeLocale::SetGerman()
{
    decimal = u",";
    thousands = u".";
    datePattern = u"dd.MM.yyyy";
}

ClockTime CFakeClock::LocalNow() const
{
    // Shifting a count of seconds lets gmtime_r carry into the next day, month or year: 2008-12-31
    // 23:30 with offset 60 gives 2009-01-01 00:30. Both conversions work in UTC, so the zone of
    // the test machine has no effect.
    std::tm tm{};
    tm.tm_year = utc.year - 1900;
    tm.tm_mon = utc.month - 1;
    tm.tm_mday = utc.day;
    tm.tm_hour = utc.hour;
    tm.tm_min = utc.minute;
    tm.tm_sec = utc.second;
    const std::time_t local = timegm(&tm) + static_cast<std::time_t>(offsetMinutes) * 60;
    std::tm out{};
    gmtime_r(&local, &out);
    return ClockTime{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,    out.tm_hour,
                     out.tm_min,         out.tm_sec,     utc.millisecond};
}

std::u16string CFakeProfile::Key(std::u16string_view section, std::u16string_view entry)
{
    return std::u16string(section) + u'\\' + std::u16string(entry);
}

int CFakeProfile::GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const
{
    const auto it = ints.find(Key(section, entry));
    return it == ints.end() ? defaultValue : it->second;
}

bool CFakeProfile::WriteInt(std::u16string_view section, std::u16string_view entry, int value)
{
    ints[Key(section, entry)] = value;
    return true;
}

std::u16string CFakeProfile::GetString(std::u16string_view section, std::u16string_view entry,
                                       std::u16string_view defaultValue) const
{
    const auto it = strings.find(Key(section, entry));
    return it == strings.end() ? std::u16string(defaultValue) : it->second;
}

bool CFakeProfile::WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value)
{
    strings[Key(section, entry)] = std::u16string(value);
    return true;
}

MessageResult CFakeMessageBox::Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons)
{
    shown.push_back({std::u16string(text), icon, buttons, {}, probe ? probe() : false});
    if (!answers.empty()) {
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return SafeAnswer(buttons);
}

MessageResult CFakeMessageBox::Ask(std::u16string_view text, MessageButtons buttons, const MessageLabels& labels)
{
    const MessageResult answer = Show(text, MessageIcon::Question, buttons);
    // Show has just appended this question, so back() is its record.
    shown.back().labels = labels;
    return answer;
}

namespace
{

// Seconds since 1970 of 01:00 UTC on the last Sunday of the month.
std::int64_t LastSundayAtOneUtc(int year, int month)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    // tm_mon counts from 0, so the month 1 to 12 already names the following one; timegm turns 12
    // into January of the next year.
    tm.tm_mon = month; // the first day of the next month
    tm.tm_mday = 1;
    const std::time_t next = timegm(&tm);
    std::tm first{};
    gmtime_r(&next, &first);
    // When the next month starts on a Sunday, the last Sunday is a full week earlier. For March
    // 2008, 1 April is a Tuesday (2), so two days back gives 30 March.
    const int back = first.tm_wday == 0 ? 7 : first.tm_wday;
    return static_cast<std::int64_t>(next) - static_cast<std::int64_t>(back) * 86400 + 3600;
}

} // namespace

int CFakeTimeZone::UtcOffsetAt(std::int64_t utcSeconds) const
{
    if (!europeanSummerTime) {
        return standardMinutes;
    }
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    const int year = tm.tm_year + 1900;
    // The first instant of summer time counts as summer, the last one no longer.
    const bool summer = utcSeconds >= LastSundayAtOneUtc(year, 3) && utcSeconds < LastSundayAtOneUtc(year, 10);
    return standardMinutes + (summer ? 60 : 0);
}

CFakePlatform::CFakePlatform()
{
    SetLocale(&locale);
    SetClock(&clock);
    SetProfile(&profile);
    SetMessageBox(&messages);
    SetWaitCursor(&waitCursor);
    SetVersionSource(&version);
    SetTimeZone(&timeZone);
    SetFileDialogs(&fileDialogs);
    SetShell(&shell);
    SetInputPanel(&inputPanel);
}

CFakePlatform::~CFakePlatform()
{
    // The members are destroyed after this body, so no slot is left pointing at a dead fake.
    SetLocale(nullptr);
    SetClock(nullptr);
    SetProfile(nullptr);
    SetMessageBox(nullptr);
    SetWaitCursor(nullptr);
    SetVersionSource(nullptr);
    SetTimeZone(nullptr);
    SetFileDialogs(nullptr);
    SetShell(nullptr);
    SetInputPanel(nullptr);
}

} // namespace platform
