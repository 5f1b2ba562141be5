#pragma once

// What the core needs from the device, behind small interfaces. The program installs the desktop
// implementations at start-up; tests install the in-memory fakes of fakeservices.h. Every service
// has a default that works without any set-up, so core code never meets a missing service.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The user's number and date conventions. An empty optional means the query failed; callers
// apply their own fall-backs.
class ILocale
{
public:
    virtual ~ILocale() = default;
    virtual std::optional<std::u16string> DecimalSeparator() const = 0;
    virtual std::optional<std::u16string> ThousandSeparator() const = 0;
    // Short date pattern in the letters d, M and y (for example "dd.MM.yyyy").
    virtual std::optional<std::u16string> ShortDatePattern() const = 0;
};

// The date pattern where the locale gives no numeric one (the C locale names the month): ISO,
// zero-padded, so dates line up in a list.
inline constexpr std::u16string_view kFallbackDatePattern = u"yyyy-MM-dd";

// The user's short date pattern as the desktop and the command line share it: from the date format
// of the environment's locale (LC_ALL, LC_TIME, LANG, as the C library reads them), the ISO
// pattern for the C and POSIX locales; an empty optional when the locale cannot be read.
std::optional<std::u16string> EnvironmentDatePattern();
// A strftime date format ("%d.%m.%Y") in the pattern letters ("dd.MM.yyyy").
std::u16string DatePatternOfStrftime(std::u16string_view format);

// A broken-down clock reading.
struct ClockTime
{
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class IClock
{
public:
    virtual ~IClock() = default;
    virtual ClockTime UtcNow() const = 0;
    virtual ClockTime LocalNow() const = 0;
};

// Integer and string values by section and name under the application's key.
class IProfile
{
public:
    virtual ~IProfile() = default;
    virtual int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const = 0;
    virtual bool WriteInt(std::u16string_view section, std::u16string_view entry, int value) = 0;
    virtual std::u16string GetString(std::u16string_view section, std::u16string_view entry,
                                     std::u16string_view defaultValue) const = 0;
    virtual bool WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value) = 0;
};

enum class MessageIcon
{
    Error,
    Information,
    Question
};

enum class MessageButtons
{
    Ok,
    YesNo,
    YesNoCancel
};

enum class MessageResult
{
    Ok,
    Yes,
    No,
    Cancel
};

// The words on the Yes and No buttons of a question whose answers "Yes" and "No" would not name
// ("Read-only", "Open anyway"); an empty one keeps the usual word.
struct MessageLabels
{
    std::u16string yes;
    std::u16string no;
    // No is the answer that loses nothing ("Keep editing"): it has the focus, and Escape gives it.
    bool noIsSafe = false;
};

class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    virtual MessageResult Show(std::u16string_view text, MessageIcon icon, MessageButtons buttons) = 0;
    // A question with buttons of its own words; a box that cannot show them asks with the usual ones.
    virtual MessageResult Ask(std::u16string_view text, MessageButtons buttons, const MessageLabels& labels)
    {
        (void)labels;
        return Show(text, MessageIcon::Question, buttons);
    }
};

// The answer that changes nothing: OK, No, or Cancel.
MessageResult SafeAnswer(MessageButtons buttons);

class IWaitCursor
{
public:
    virtual ~IWaitCursor() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// The program's own version data, as a version resource would carry it.
struct VersionData
{
    std::u16string companyName;
    std::u16string legalCopyright;
    std::u16string fileVersion;
    std::u16string productVersion;
};

class IVersionSource
{
public:
    virtual ~IVersionSource() = default;
    // False when the program carries no version data.
    virtual bool Load(VersionData& out) const = 0;
};

// The system's time-zone rules: the offset in force at a given instant, which may differ from
// today's (a summer jump imported in winter keeps its summer time).
class ITimeZone
{
public:
    virtual ~ITimeZone() = default;
    // Minutes to add to UTC to get the local clock time at utcSeconds (seconds since 1970-01-01 UTC).
    virtual int UtcOffsetAt(std::int64_t utcSeconds) const = 0;
};

// Access to the installed services. The returned references stay valid until the next Set call.
ILocale& Locale();
IClock& Clock();
IProfile& Profile();
IMessageBox& MessageBox();
IWaitCursor& WaitCursor();
IVersionSource& VersionSource();
ITimeZone& TimeZone();

// Installs a service (not owned; it must outlive its use). nullptr restores the default.
void SetLocale(ILocale* service);
void SetClock(IClock* service);
void SetProfile(IProfile* service);
void SetMessageBox(IMessageBox* service);
void SetWaitCursor(IWaitCursor* service);
void SetVersionSource(IVersionSource* service);
void SetTimeZone(ITimeZone* service);

// Shows the wait cursor for the lifetime of the object.
class CWaitCursor
{
public:
    CWaitCursor() { WaitCursor().Begin(); }
    ~CWaitCursor() { WaitCursor().End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace platform
