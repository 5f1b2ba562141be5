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
    return ClockTime{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec,
                     utc.millisecond};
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
    shown.back().labels = labels;
    return answer;
}

CFakePlatform::CFakePlatform()
{
    SetLocale(&locale);
    SetClock(&clock);
    SetProfile(&profile);
    SetMessageBox(&messages);
    SetWaitCursor(&waitCursor);
    SetVersionSource(&version);
    SetFileDialogs(&fileDialogs);
    SetShell(&shell);
    SetInputPanel(&inputPanel);
}

CFakePlatform::~CFakePlatform()
{
    SetLocale(nullptr);
    SetClock(nullptr);
    SetProfile(nullptr);
    SetMessageBox(nullptr);
    SetWaitCursor(nullptr);
    SetVersionSource(nullptr);
    SetFileDialogs(nullptr);
    SetShell(nullptr);
    SetInputPanel(nullptr);
}

} // namespace platform
