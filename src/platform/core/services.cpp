/*
 * Answers each service accessor, such as Clock(), from a slot: the installed object if there is
 * one, otherwise a default that needs no set-up. Defaults draw on the C library, build constants
 * or plain memory. Each is built the first time its slot is asked while empty and then lives until
 * the program ends, so what was written to the default profile is there again once an installed
 * profile is removed. The short date pattern takes its own path, from the environment variables
 * through the strftime translation.
 */
#include "platform/core/services.h"

#include "buildinfo.h"
#include "platform/core/textconv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <map>

namespace platform
{

namespace
{

// The user's environment locale (LC_ALL, LANG, ...), read without touching the process locale.
class CEnvironmentLocale final : public ILocale
{
public:
    // newlocale returns null when the environment names a locale that is not installed. The object
    // is kept all the same, and both separator queries then return an empty optional.
    CEnvironmentLocale() : m_locale(newlocale(LC_ALL_MASK, "", nullptr)) {}
    ~CEnvironmentLocale() override
    {
        if (m_locale != nullptr) {
            freelocale(m_locale);
        }
    }

    std::optional<std::u16string> DecimalSeparator() const override { return Query(RADIXCHAR); }
    std::optional<std::u16string> ThousandSeparator() const override { return Query(THOUSEP); }

    // This does not use m_locale: the environment is read at each call, so a pattern can be found
    // even when m_locale is null.
    std::optional<std::u16string> ShortDatePattern() const override { return EnvironmentDatePattern(); }

private:
    // An empty optional means only that the query failed. A locale that does not group digits has
    // an empty separator text, which is passed on as a value.
    std::optional<std::u16string> Query(nl_item item) const
    {
        if (m_locale == nullptr) {
            return std::nullopt;
        }
        const char* text = nl_langinfo_l(item, m_locale);
        if (text == nullptr) {
            return std::nullopt;
        }
        return Utf8ToUtf16(text);
    }

    locale_t m_locale;
};

ClockTime FromTm(const std::tm& tm, int millisecond)
{
    return ClockTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millisecond};
}

class CSystemClock final : public IClock
{
public:
    ClockTime UtcNow() const override { return Read(true); }
    ClockTime LocalNow() const override { return Read(false); }

private:
    static ClockTime Read(bool utc)
    {
        // Seconds and milliseconds come from one reading; two readings could fall on either side
        // of a full second and not belong together.
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm tm{};
        if (utc) {
            gmtime_r(&seconds, &tm);
        } else {
            localtime_r(&seconds, &tm);
        }
        // The remainder takes the sign of the count, so it is negative for times before 1970;
        // adding 1000 keeps it within 0 to 999 (-300 becomes 700).
        return FromTm(tm, static_cast<int>(ms < 0 ? ms + 1000 : ms));
    }
};

// Until the program installs its persistent profile, values live for the run only.
class CMemoryProfile final : public IProfile
{
public:
    int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const override
    {
        const auto it = m_ints.find(Key(section, entry));
        return it == m_ints.end() ? defaultValue : it->second;
    }
    bool WriteInt(std::u16string_view section, std::u16string_view entry, int value) override
    {
        m_ints[Key(section, entry)] = value;
        return true;
    }
    std::u16string GetString(std::u16string_view section, std::u16string_view entry,
                             std::u16string_view defaultValue) const override
    {
        const auto it = m_strings.find(Key(section, entry));
        return it == m_strings.end() ? std::u16string(defaultValue) : it->second;
    }
    bool WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value) override
    {
        m_strings[Key(section, entry)] = std::u16string(value);
        return true;
    }

private:
    static std::u16string Key(std::u16string_view section, std::u16string_view entry)
    {
        return std::u16string(section) + u'\\' + std::u16string(entry);
    }
    // Integers and strings are kept apart, so one section and entry can hold both, and reading one
    // kind never finds the other.
    std::map<std::u16string, int> m_ints;
    std::map<std::u16string, std::u16string> m_strings;
};

// Without a window system a message can only be reported; a question gets the answer that changes nothing.
class CConsoleMessageBox final : public IMessageBox
{
public:
    MessageResult Show(std::u16string_view text, MessageIcon, MessageButtons buttons) override
    {
        // Messages go to stderr, which keeps them out of output that is piped from stdout. Ask is
        // not overridden, so questions arrive here too, without their button labels.
        std::fprintf(stderr, "Ventari: %s\n", Utf16ToUtf8(text).c_str());
        return SafeAnswer(buttons);
    }
};

class CNoWaitCursor final : public IWaitCursor
{
public:
    void Begin() override {}
    void End() override {}
};

class CBuildVersionSource final : public IVersionSource
{
public:
    bool Load(VersionData& out) const override
    {
        out.companyName = buildinfo::kCompanyName;
        out.legalCopyright = buildinfo::kLegalCopyright;
        out.fileVersion = buildinfo::kFileVersion;
        out.productVersion = buildinfo::kProductVersion;
        return true;
    }
};

// The C library's rules (TZ or the system zone), which know past and future daylight-saving changes.
class CSystemTimeZone final : public ITimeZone
{
public:
    int UtcOffsetAt(std::int64_t utcSeconds) const override
    {
        const auto seconds = static_cast<std::time_t>(utcSeconds);
        std::tm tm{};
        // The conversion fails when the year does not fit into a tm; such an instant is treated as
        // UTC.
        if (localtime_r(&seconds, &tm) == nullptr) {
            return 0;
        }
        // tm_gmtoff is in seconds east of UTC, so 7200 gives 120. Odd seconds in old local times
        // are cut off: 1172 gives 19.
        return static_cast<int>(tm.tm_gmtoff / 60);
    }
};

// Holds a borrowed pointer to the installed service and falls back to a Default of its own while
// that pointer is null.
template <typename Interface, typename Default> class CSlot
{
public:
    Interface& Get()
    {
        if (m_installed != nullptr) {
            return *m_installed;
        }
        // Built on first use, so a default whose service is installed before anyone asks for it is
        // never constructed.
        static Default fallback;
        return fallback;
    }
    void Set(Interface* service) { m_installed = service; }

private:
    Interface* m_installed = nullptr;
};

// The slots start as null pointers before any dynamic initialisation runs, so other global objects
// may already use the accessors in their constructors.
CSlot<ILocale, CEnvironmentLocale> g_locale;
CSlot<IClock, CSystemClock> g_clock;
CSlot<IProfile, CMemoryProfile> g_profile;
CSlot<IMessageBox, CConsoleMessageBox> g_messageBox;
CSlot<IWaitCursor, CNoWaitCursor> g_waitCursor;
CSlot<IVersionSource, CBuildVersionSource> g_versionSource;
CSlot<ITimeZone, CSystemTimeZone> g_timeZone;

} // namespace

std::u16string DatePatternOfStrftime(std::u16string_view format)
{
    // strftime conversions to the pattern letters; anything else is copied as it stands.
    std::u16string pattern;
    for (size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has no letter after it and is copied like ordinary text;
        // the test also keeps the read below within the string.
        if (format[i] != u'%' || i + 1 == format.size()) {
            pattern += format[i];
            continue;
        }
        // The increment consumes the conversion letter, so the loop does not copy it as text
        // afterwards.
        switch (format[++i]) {
        case u'd':
            pattern += u"dd";
            break;
        // strftime pads this day with a space instead of a zero, hence the single d.
        case u'e':
            pattern += u"d";
            break;
        case u'm':
            pattern += u"MM";
            break;
        case u'y':
            pattern += u"yy";
            break;
        case u'Y':
            pattern += u"yyyy";
            break;
        case u'D':
            pattern += u"MM/dd/yy";
            break;
        case u'F':
            pattern += u"yyyy-MM-dd";
            break;
        default:
            break;
        }
    }
    return pattern;
}

std::optional<std::u16string> EnvironmentDatePattern()
{
    // The locale the C library resolves "" to for dates, by the same variables.
    std::string name;
    // The first variable with a value wins, and one set to nothing counts as unset. With
    // LC_TIME=de_DE.UTF-8 and LANG=en_US.UTF-8 the dates are German, unless LC_ALL says otherwise.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // The C and POSIX locales choose no date order for anyone: the ISO pattern.
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) {
        // No variable set at all ends here too, and the prefix test takes in names such as
        // C.UTF-8.
        return std::u16string(kFallbackDatePattern);
    }
    const locale_t locale = newlocale(LC_TIME_MASK, name.c_str(), nullptr);
    if (locale == nullptr) {
        // A named locale that cannot be loaded is reported as a failure, not replaced by the ISO
        // pattern, so the caller can tell the two apart.
        return std::nullopt;
    }
    const char* format = nl_langinfo_l(D_FMT, locale);
    std::optional<std::u16string> pattern;
    if (format != nullptr) {
        // The format text belongs to the locale object, so it has to be converted before
        // freelocale.
        pattern = DatePatternOfStrftime(Utf8ToUtf16(format));
    }
    freelocale(locale);
    return pattern;
}

MessageResult SafeAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
        return MessageResult::No;
    case MessageButtons::YesNoCancel:
        return MessageResult::Cancel;
    }
    // Reached only by a value outside the enumeration.
    return MessageResult::Ok;
}

// The accessors look into the slot at each call. Code that calls them afresh sees a newly
// installed service, while a reference kept from earlier still names the old one.
ILocale& Locale()
{
    return g_locale.Get();
}
IClock& Clock()
{
    return g_clock.Get();
}
IProfile& Profile()
{
    return g_profile.Get();
}
IMessageBox& MessageBox()
{
    return g_messageBox.Get();
}
IWaitCursor& WaitCursor()
{
    return g_waitCursor.Get();
}
IVersionSource& VersionSource()
{
    return g_versionSource.Get();
}
ITimeZone& TimeZone()
{
    return g_timeZone.Get();
}

// The setters only exchange the pointer: neither the old service nor the new one is called or
// deleted.
void SetLocale(ILocale* service)
{
    g_locale.Set(service);
}
void SetClock(IClock* service)
{
    g_clock.Set(service);
}
void SetProfile(IProfile* service)
{
    g_profile.Set(service);
}
void SetMessageBox(IMessageBox* service)
{
    g_messageBox.Set(service);
}
// CWaitCursor looks the service up once for Begin and again for End. A change while one is alive
// would send Begin to the old service and End to the new one, so install only when no wait cursor
// is showing.
void SetWaitCursor(IWaitCursor* service)
{
    g_waitCursor.Set(service);
}
void SetVersionSource(IVersionSource* service)
{
    g_versionSource.Set(service);
}
void SetTimeZone(ITimeZone* service)
{
    g_timeZone.Set(service);
}

} // namespace platform
