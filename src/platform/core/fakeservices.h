#pragma once

// In-memory stand-ins for the device services, for tests. CFakePlatform installs one of each for
// its lifetime (with the window-side fakes of fakeuiservices.h) and restores the defaults afterwards.

#include "platform/core/fakeuiservices.h"
#include "platform/core/services.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace platform
{

class CFakeLocale final : public ILocale
{
public:
    std::optional<std::u16string> decimal = u".";
    std::optional<std::u16string> thousands = u",";
    std::optional<std::u16string> datePattern = u"M/d/yyyy";

    // A German device: 1.234,5 and d.M.yyyy.
    void SetGerman();

    std::optional<std::u16string> DecimalSeparator() const override { return decimal; }
    std::optional<std::u16string> ThousandSeparator() const override { return thousands; }
    std::optional<std::u16string> ShortDatePattern() const override { return datePattern; }
};

class CFakeClock final : public IClock
{
public:
    ClockTime utc{2008, 10, 5, 12, 0, 0, 0};
    int offsetMinutes = 0; // local = UTC + offset

    ClockTime UtcNow() const override { return utc; }
    ClockTime LocalNow() const override;
};

class CFakeProfile final : public IProfile
{
public:
    std::map<std::u16string, int> ints; // "Section\\Entry" -> value
    std::map<std::u16string, std::u16string> strings;

    int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const override;
    bool WriteInt(std::u16string_view section, std::u16string_view entry, int value) override;
    std::u16string GetString(std::u16string_view section, std::u16string_view entry,
                             std::u16string_view defaultValue) const override;
    bool WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value) override;

    static std::u16string Key(std::u16string_view section, std::u16string_view entry);
};

struct ShownMessage
{
    std::u16string text;
    MessageIcon icon;
    MessageButtons buttons;
    MessageLabels labels = {};
    // What the probe said when the message was shown (whether the screen could be seen).
    bool probed = false;
};

class CFakeMessageBox final : public IMessageBox
{
public:
    std::vector<ShownMessage> shown;
    std::deque<MessageResult> answers; // next answers; when empty: Ok, No for questions, Cancel for three
    // Asked as each message is shown; a test records with it whether the user could see the box.
    std::function<bool()> probe;

    MessageResult Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons) override;
    MessageResult Ask(std::u16string_view text, MessageButtons buttons, const MessageLabels& labels) override;
};

class CFakeWaitCursor final : public IWaitCursor
{
public:
    int depth = 0;
    int shows = 0;

    void Begin() override
    {
        ++depth;
        ++shows;
    }
    void End() override { --depth; }
};

class CFakeVersionSource final : public IVersionSource
{
public:
    bool present = true;
    VersionData data{u"Corvane", u"Copyright (C) 2026 Corvane", u"1, 2, 0, 5", u"1.2.0"};
    mutable int loads = 0;

    bool Load(VersionData& out) const override
    {
        ++loads;
        if (!present) {
            return false;
        }
        out = data;
        return true;
    }
};

// A zone with a standard offset and, optionally, the European daylight-saving rule: one hour more
// from the last Sunday of March to the last Sunday of October, changing at 01:00 UTC.
class CFakeTimeZone final : public ITimeZone
{
public:
    int standardMinutes = 0;
    bool europeanSummerTime = false;

    int UtcOffsetAt(std::int64_t utcSeconds) const override;
};

class CFakePlatform
{
public:
    CFakePlatform();
    ~CFakePlatform();
    CFakePlatform(const CFakePlatform&) = delete;
    CFakePlatform& operator=(const CFakePlatform&) = delete;

    CFakeLocale locale;
    CFakeClock clock;
    CFakeProfile profile;
    CFakeMessageBox messages;
    CFakeWaitCursor waitCursor;
    CFakeVersionSource version;
    CFakeTimeZone timeZone;
    CFakeFileDialogs fileDialogs;
    CFakeShell shell;
    CFakeInputPanel inputPanel;
};

} // namespace platform
