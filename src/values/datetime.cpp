/*
 * Turns civil dates and clock times into a day count from 1899-12-30 and back, and builds date
 * arithmetic, values with a UTC offset, ISO-8601 texts and display texts on that count. Fields
 * enter through SetDateTime, which checks them, and come back through Split, which rounds to whole
 * seconds; the getters and GetAsSystemTime read from Split. Arithmetic and comparison work on the
 * linear count of ToLinear, and results return to the stored form through FromLinear. Failure
 * shows as a status on the value, a false return or an empty text. The current time, the current
 * offset and the local date pattern come from platform services.
 */
#include "values/datetime.h"

#include "platform/core/services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{

constexpr long kSecondsPerDay = 86400;
// SetDateTime, SplitDays and FieldsInRange all refuse years outside these two bounds. The upper
// one keeps a year within the four digits that the ISO texts have room for.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Days since 1970-01-01 in the Gregorian calendar, negative before it. The date is not checked
// here, so callers that take outside input test it with IsCivilDate first.
constexpr std::int64_t SysDays(int year, int month, int day)
{
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day))
        .time_since_epoch()
        .count();
}

// Day zero of the stored count, seen from 1970: -25569. Subtracting it turns a day since 1970 into
// a day of the count, and adding it goes the other way.
constexpr long kEpochDay = SysDays(1899, 12, 30);
// The first and last day allowed, as day numbers of the stored count: -657434 and 2958465.
constexpr long kFirstDay = SysDays(kMinYear, 1, 1) - kEpochDay;
constexpr long kLastDay = SysDays(kMaxYear, 12, 31) - kEpochDay;
constexpr double kUnixEpochDays = -static_cast<double>(kEpochDay); // 1970-01-01 as a day count

// The stored count runs backwards through the days before the epoch while each day's fraction
// still runs forwards (-1.25 is 1899-12-29 06:00). Arithmetic needs a count that is monotonic in
// time: the day number plus the fraction of the day.
double ToLinear(double oleDays)
{
    if (oleDays >= 0.0) {
        return oleDays;
    }
    // For -1.25 the day is -1 and the fraction 0.25, which gives -0.75: a quarter of a day after
    // the start of day -1.
    const double day = std::trunc(oleDays);
    return day + (day - oleDays);
}

// The inverse of ToLinear. For -0.75, floor gives day -1 and a fraction of 0.25, so the stored
// form is -1.25. Floor is needed where ToLinear truncates, because the linear count lies above the
// start of its day.
double FromLinear(double linear)
{
    if (linear >= 0.0) {
        return linear;
    }
    const double day = std::floor(linear);
    const double fraction = linear - day;
    return fraction == 0.0 ? day : day - fraction;
}

using Fields = COleDateTime::Fields;

// The fields of a day count, rounded to the nearest second; false outside the years 100 to 9999
// (a count handed in directly may be anything, including NaN).
bool SplitDays(double oleDays, Fields& out)
{
    // Rounding comes before the split into fields, so that a time a hair below midnight carries
    // into the next day instead of showing 60 seconds.
    const double seconds = std::round(ToLinear(oleDays) * kSecondsPerDay);
    // The test is written as a negated "inside the range" because every comparison with NaN is
    // false, so NaN is refused too. It must come before the cast below, which is undefined for
    // values that do not fit. The products are taken in double, since they exceed a 32-bit long.
    if (!(seconds >= static_cast<double>(kFirstDay) * kSecondsPerDay &&
          seconds < static_cast<double>(kLastDay + 1) * kSecondsPerDay)) {
        return false;
    }
    const auto total = static_cast<long long>(seconds);
    long long day = total / kSecondsPerDay;
    long long rest = total % kSecondsPerDay;
    // Integer division truncates towards zero, so times before the epoch leave a negative rest.
    // For 1899-12-29 06:00 the total is -64800: day 0 and rest -64800 become day -1 and rest
    // 21600, which is 6 hours.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --day;
    }
    const CCivilDate date = CivilFromDays(day + kEpochDay);
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return true;
}

// The fields of a value, each -1 when it has none, as the getters give them.
Fields FieldsOrNone(const COleDateTime& value)
{
    // A year of -1 is below kMinYear, so fields without a value make SetDateTime mark its result
    // invalid. The CDateTimeTz methods rely on this to pass on a missing date.
    return value.Split().value_or(Fields{-1, -1, -1, -1, -1, -1});
}

// Drops the milliseconds of the reading, since values hold whole seconds.
COleDateTime FromClock(const platform::ClockTime& t)
{
    return COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Milliseconds since 1970 of the reading taken at face value, without regard to its zone. That
// makes the difference between a local and a UTC reading the offset between them.
long long ClockMilliseconds(const platform::ClockTime& t)
{
    const long long days = DaysFromCivil({t.year, t.month, t.day});
    const long long seconds = days * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
    return seconds * 1000 + t.millisecond;
}

std::u16string Widen(const char* text)
{
    std::u16string out;
    for (; *text != '\0'; ++text) {
        // The step through unsigned char keeps a byte above 127 from being sign-extended into a
        // different UTF-16 unit.
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return out;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The caller must have checked that all the positions exist and hold digits; nothing is tested
// here. With at most four digits, as used here, the value cannot overflow.
int Number(std::u16string_view text, size_t pos, size_t count)
{
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

// Positions 0 to 18: "yyyy-mm-ddThh:mm:ss" with 't' allowed as the separator.
bool CheckDateTimeShape(std::u16string_view text)
{
    // Reads 19 characters without a length test, so callers check the length of the text first.
    for (size_t i = 0; i < 19; ++i) {
        const char16_t c = text[i];
        bool ok = false;
        switch (i) {
        case 4:
        case 7:
            ok = c == u'-';
            break;
        case 10:
            ok = c == u'T' || c == u't';
            break;
        case 13:
        case 16:
            ok = c == u':';
            break;
        default:
            ok = IsDigit(c);
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool IsZone(char16_t c)
{
    return c == u'Z' || c == u'+' || c == u'-';
}

// A first check on fields read from digits, which cannot be negative, so the time needs upper
// bounds only. Days are not matched to their month: February 30 passes here and is refused when a
// COleDateTime is made from the fields.
bool FieldsInRange(const Fields& f, int milliseconds)
{
    return f.year >= kMinYear && f.year <= kMaxYear && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 &&
           f.hour <= 23 && f.minute <= 59 && f.second <= 59 && milliseconds <= 999;
}

Fields ReadFields(std::u16string_view text)
{
    return Fields{Number(text, 0, 4),  Number(text, 5, 2),  Number(text, 8, 2),
                  Number(text, 11, 2), Number(text, 14, 2), Number(text, 17, 2)};
}

// Reads a run of decimal digits; refuses values above limit so that long texts cannot overflow.
bool ReadBounded(std::u16string_view digits, int limit, int& out)
{
    // An empty run leaves 0. The test after each digit keeps the value at or below limit before
    // the next multiplication, so leading zeros are fine in any number.
    int value = 0;
    for (const char16_t c : digits) {
        value = value * 10 + (c - u'0');
        if (value > limit) {
            return false;
        }
    }
    out = value;
    return true;
}

void ReplaceAll(std::u16string& text, std::u16string_view what, const std::u16string& with)
{
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::u16string::npos) {
        text.replace(pos, what.size(), with);
        // Continues behind the inserted text, so a replacement is not searched again. The searched
        // text must not be empty, or the loop would find it at every position.
        pos += with.size();
    }
}

std::u16string Format(const char* format, int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return Widen(buffer);
}

} // namespace

// --- Civil dates ---

std::int64_t DaysFromCivil(const CCivilDate& date)
{
    return SysDays(date.year, date.month, date.day);
}

CCivilDate CivilFromDays(std::int64_t days)
{
    using namespace std::chrono;
    const year_month_day date{sys_days(std::chrono::days(days))};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

bool IsCivilDate(const CCivilDate& date)
{
    using namespace std::chrono;
    // The ranges are tested before the conversions because chrono's month and day hold small
    // unsigned values, and a negative or large number would not survive the cast. ok() then
    // settles the length of the month: 2024-02-29 passes and 2023-02-29 does not.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
           year_month_day(std::chrono::year(date.year), month(static_cast<unsigned>(date.month)),
                          day(static_cast<unsigned>(date.day)))
               .ok();
}

// --- COleDateTimeSpan ---

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(static_cast<double>(days) + (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay)
{}

long COleDateTimeSpan::GetDays() const
{
    // Truncates towards zero, so a span of -1.5 days gives -1, not -2.
    return static_cast<long>(std::trunc(m_span));
}

// --- COleDateTime ---

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The result code is dropped here; fields that are out of range show only in the status, so
    // callers test IsValid.
    SetDateTime(year, month, day, hour, minute, second);
}

// The milliseconds of st are not taken over.
COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return FromClock(platform::Clock().LocalNow());
}

COleDateTime COleDateTime::GetCurrentUtcTime()
{
    return FromClock(platform::Clock().UtcNow());
}

// Returns 0 on success and 1 when a field is out of range. A refused date also overwrites the old
// value: the count becomes 0 and the status invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < kMinYear || year > kMaxYear || !IsCivilDate({year, month, day}) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const long dayNumber = SysDays(year, month, day) - kEpochDay;
    // Day and time are added on the linear count and only then converted. For 1899-12-29 06:00
    // that is -1 + 0.25 = -0.75, stored as -1.25; storing the sum directly would give 18:00 on the
    // day zero, 1899-12-30.
    const double linear = static_cast<double>(dayNumber) + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    m_dt = FromLinear(linear);
    m_status = valid;
    return 0;
}

// Empty when the status is not valid, and also when the status is valid but the count lies outside
// the years 100 to 9999. This is why the getters test the result and not just the status.
std::optional<COleDateTime::Fields> COleDateTime::Split() const
{
    Fields f;
    if (!IsValid() || !SplitDays(m_dt, f)) {
        return std::nullopt;
    }
    return f;
}

int COleDateTime::GetYear() const
{
    const auto f = Split();
    return f ? f->year : -1;
}

int COleDateTime::GetMonth() const
{
    const auto f = Split();
    return f ? f->month : -1;
}

int COleDateTime::GetDay() const
{
    const auto f = Split();
    return f ? f->day : -1;
}

int COleDateTime::GetHour() const
{
    const auto f = Split();
    return f ? f->hour : -1;
}

int COleDateTime::GetMinute() const
{
    const auto f = Split();
    return f ? f->minute : -1;
}

int COleDateTime::GetSecond() const
{
    const auto f = Split();
    return f ? f->second : -1;
}

// On false, out is left as it was. The milliseconds are set to 0 because a value is read as whole
// seconds.
bool COleDateTime::GetAsSystemTime(SYSTEMTIME& out) const
{
    const auto f = Split();
    if (!f) {
        return false;
    }
    out.wYear = static_cast<std::uint16_t>(f->year);
    out.wMonth = static_cast<std::uint16_t>(f->month);
    out.wDay = static_cast<std::uint16_t>(f->day);
    out.wHour = static_cast<std::uint16_t>(f->hour);
    out.wMinute = static_cast<std::uint16_t>(f->minute);
    out.wSecond = static_cast<std::uint16_t>(f->second);
    out.wMilliseconds = 0;
    return true;
}

COleDateTime COleDateTime::GetDatePart() const
{
    // A null or invalid value comes back with its own status, so null does not turn into invalid.
    if (!IsValid()) {
        return *this;
    }
    const auto f = Split();
    return f ? COleDateTime(f->year, f->month, f->day, 0, 0, 0) : COleDateTime(0.0, invalid);
}

std::int64_t COleDateTime::GetClockSeconds() const
{
    // Seconds since 1970 of the clock reading, with no zone applied: 1970-01-01 06:00 is 25569.25
    // and gives 21600. Rounding is needed because most seconds have no exact form as a fraction of
    // a day. The status is not looked at, so callers check it first.
    return static_cast<std::int64_t>(std::llround((ToLinear(m_dt) - kUnixEpochDays) * kSecondsPerDay));
}

COleDateTime COleDateTime::FromClockSeconds(std::int64_t seconds)
{
    // The inverse of GetClockSeconds: -86400 gives 25568, which is 1969-12-31. The range is not
    // tested here; Split refuses a count outside it later.
    return COleDateTime(FromLinear(static_cast<double>(seconds) / kSecondsPerDay + kUnixEpochDays));
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // Subtracting the stored counts would go wrong before the epoch: from 1899-12-29 06:00 (-1.25)
    // to 1899-12-30 06:00 (0.25) they differ by 1.5, the linear ones by 1. The status of either
    // side is not consulted.
    return COleDateTimeSpan(ToLinear(m_dt) - ToLinear(other.m_dt));
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    if (!IsValid()) {
        return *this;
    }
    // Whole seconds, like every other value.
    const double linear = std::round((ToLinear(m_dt) + span.GetTotalDays()) * kSecondsPerDay) / kSecondsPerDay;
    // The fields are not used; the split serves as the range test, so that a sum outside the years
    // 100 to 9999 becomes invalid.
    Fields f;
    if (!SplitDays(FromLinear(linear), f)) {
        return COleDateTime(0.0, invalid);
    }
    return COleDateTime(FromLinear(linear));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + COleDateTimeSpan(-span.GetTotalDays());
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // Within a day before the epoch the stored count falls as time goes on: 06:00 is -1.25 and
    // 12:00 is -1.5. Comparing the stored counts would put noon first.
    return ToLinear(m_dt) < ToLinear(other.m_dt);
}

// --- CDateTimeTz ---

CDateTimeTz::CDateTimeTz() : m_value(0.0, COleDateTime::null) {}

// The offset is the one in force at the moment of the call, whatever the date given. A time that
// is passed but holds no value yields -1 fields and makes the whole value invalid, unlike a null
// pointer, which stands for no time given.
CDateTimeTz::CDateTimeTz(const COleDateTime& date, const COleDateTime* time) : m_offset(GetCurrentUtcOffset())
{
    const Fields d = FieldsOrNone(date);
    const Fields t = time != nullptr ? FieldsOrNone(*time) : Fields{};
    m_value.SetDateTime(d.year, d.month, d.day, t.hour, t.minute, t.second);
}

void CDateTimeTz::SetNull()
{
    m_value.SetStatus(COleDateTime::null);
    m_offset = 0;
}

void CDateTimeTz::Set(const COleDateTime& value, std::int16_t offset)
{
    // A date text holds two digits of hours and of minutes: +99:99 at most, so a larger offset is
    // kept as the text would give it back.
    constexpr std::int16_t largest = 99 * 60 + 99;
    m_value = value;
    // The largest offset is 6039 minutes, so 7000 is kept as 6039.
    m_offset = std::clamp<std::int16_t>(offset, -largest, largest);
}

// Returns whether the value was set anew; the offset stays as it is. A value that is not valid
// counts as different from anything, so the call then returns true even if the new fields are
// refused as well.
bool CDateTimeTz::SetDateAndTime(const COleDateTime& date, const COleDateTime* time, bool ignoreSeconds)
{
    const Fields d = FieldsOrNone(date);
    const Fields t = time != nullptr ? FieldsOrNone(*time) : Fields{};
    const Fields v = FieldsOrNone(m_value);
    // With a time given and ignoreSeconds set, a stored 10:15:42 equals a new 10:15 and keeps its
    // 42 seconds. Once another field differs, the seconds are written as 0. Without a time the
    // seconds are compared in either case.
    if (m_value.IsValid() && v.year == d.year && v.month == d.month && v.day == d.day && v.hour == t.hour &&
        v.minute == t.minute && ((time != nullptr && ignoreSeconds) || v.second == t.second)) {
        return false;
    }
    m_value.SetDateTime(d.year, d.month, d.day, t.hour, t.minute, ignoreSeconds ? 0 : t.second);
    return true;
}

// Any value that is not valid gives null here, where COleDateTime::GetDatePart would keep its
// status.
COleDateTime CDateTimeTz::GetDatePart() const
{
    if (!m_value.IsValid()) {
        return COleDateTime(0.0, COleDateTime::null);
    }
    const Fields v = FieldsOrNone(m_value);
    return COleDateTime(v.year, v.month, v.day, 0, 0, 0);
}

COleDateTime CDateTimeTz::GetTimePart() const
{
    if (!m_value.IsValid()) {
        return COleDateTime(0.0, COleDateTime::null);
    }
    const Fields v = FieldsOrNone(m_value);
    // The time sits on day zero of the count, so the number is the bare fraction of the day: 06:00
    // is 0.25.
    return COleDateTime(1899, 12, 30, v.hour, v.minute, v.second);
}

std::int16_t GetCurrentUtcOffset()
{
    const platform::ClockTime utc = platform::Clock().UtcNow();
    const platform::ClockTime local = platform::Clock().LocalNow();
    // The two readings are taken one after the other and may straddle a second; rounding to the
    // nearest minute keeps a tick between them from costing a whole minute of offset.
    const long long difference = ClockMilliseconds(local) - ClockMilliseconds(utc);
    // Half a minute is added away from zero because the division truncates towards it. At five
    // hours behind UTC with 5 ms between the readings, the difference is -17999995; plain division
    // would give -299, while this gives -300.
    const long long minutes = (difference >= 0 ? difference + 30000 : difference - 30000) / 60000;
    return static_cast<std::int16_t>(minutes);
}

// --- ISO-8601 texts ---

std::u16string FormatIsoDateTime(const CDateTimeTz& value)
{
    SYSTEMTIME st;
    // A value without fields gives an empty text.
    if (!value.GetValue().IsValid() || !value.GetValue().GetAsSystemTime(st)) {
        return {};
    }
    char buffer[64];
    if (st.wMilliseconds > 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay,
                      st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
    }
    std::u16string text = Widen(buffer);
    const int offset = value.GetOffset();
    if (offset == 0) {
        text += u'Z';
        return text;
    }
    const char* sign = offset < 0 ? "-" : "+";
    // The sign is split off first, so that hours and minutes are both taken from a positive
    // number: -90 becomes "-01:30".
    const int magnitude = offset < 0 ? -offset : offset;
    int hours = magnitude / 60;
    int minutes = magnitude % 60;
    // The reader takes two digits each, so an offset of 100 hours or more keeps the rest in the
    // minutes (+99:99 is written as it was read); a text it could not read would refuse the file.
    if (hours > 99) {
        hours = 99;
        // For 6039 minutes the plain split is 100 hours and 39 minutes; this turns it into 99 and
        // 99.
        minutes = std::min(magnitude - 99 * 60, 99);
    }
    // Full hours are written short, as "+02", and others as "+05:30". With the 19 characters
    // before them that makes 22 or 25, both lengths that ParseIsoDateTime takes.
    if (minutes == 0) {
        std::snprintf(buffer, sizeof buffer, "%s%02d", sign, hours);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s%02d:%02d", sign, hours, minutes);
    }
    text += Widen(buffer);
    return text;
}

// The length alone tells the form: 19 characters of date and time, then a zone of 1, 3 or 6, with
// 4 more for a fraction of three digits. Checking it first makes the fixed positions used below
// valid. On false, out is unchanged.
bool ParseIsoDateTime(std::u16string_view text, CDateTimeTz& out)
{
    const size_t length = text.size();
    const bool withFraction = length == 24 || length == 26 || length == 29;
    if (!withFraction && length != 20 && length != 22 && length != 25) {
        return false;
    }
    if (!CheckDateTimeShape(text)) {
        return false;
    }
    // The zone starts behind the seconds or behind the fraction: 'Z', or a sign with hh[:mm].
    size_t zone = 19;
    if (withFraction) {
        if (text[19] != u'.' || !IsDigit(text[20]) || !IsDigit(text[21]) || !IsDigit(text[22])) {
            return false;
        }
        zone = 23;
    }
    for (size_t i = zone; i < length; ++i) {
        // Position within the zone: the sign or 'Z' at 0, the colon at 3, digits elsewhere.
        const size_t at = i - zone;
        const bool ok = at == 0 ? IsZone(text[i]) : at == 3 ? text[i] == u':' : IsDigit(text[i]);
        if (!ok) {
            return false;
        }
    }

    const Fields f = ReadFields(text);
    // The fraction takes part in the range check only. The value keeps whole seconds, and the
    // fraction is cut, not rounded.
    const int milliseconds = withFraction && length != 24 ? Number(text, 20, 3) : 0;
    int offset = 0;
    if (length > zone + 1) {
        const int sign = text[zone] == u'-' ? -1 : 1;
        // The sign applies to the hours and the minutes alike: "-05:30" gives -300 and then -330.
        offset = sign * Number(text, zone + 1, 2) * 60;
        if (length == zone + 6) {
            offset += sign * Number(text, zone + 4, 2);
        }
    }
    if (!FieldsInRange(f, milliseconds)) {
        return false;
    }
    // The constructor tests the day against its month, which FieldsInRange does not, so 2023-02-29
    // ends here.
    const COleDateTime value(f.year, f.month, f.day, f.hour, f.minute, f.second);
    if (!value.IsValid()) {
        return false;
    }
    out.Set(value, static_cast<std::int16_t>(offset));
    return true;
}

// Adds the 'Z' without converting anything, so the caller must pass a value that is already in
// UTC.
std::u16string FormatIsoUtc(const COleDateTime& value)
{
    SYSTEMTIME st;
    if (!value.IsValid() || !value.GetAsSystemTime(st)) {
        return {};
    }
    return FormatIsoUtcFields(st);
}

std::u16string FormatIsoUtcFields(const SYSTEMTIME& st)
{
    char buffer[64];
    // The fraction is written only when there is one. The texts are thus 20 or 24 characters long
    // for four-digit years, the two lengths ParseIsoUtcFields accepts.
    if (st.wMilliseconds > 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", st.wYear, st.wMonth, st.wDay,
                      st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
    }
    return Widen(buffer);
}

// Keeps the milliseconds, unlike ParseIsoUtc. The day is checked against 1 to 31 only, so a caller
// that needs a real calendar date must test it, as ParseIsoUtc does. On false, out is unchanged.
bool ParseIsoUtcFields(std::u16string_view text, SYSTEMTIME& out)
{
    const size_t length = text.size();
    if (length != 20 && length != 24) {
        return false;
    }
    if (!CheckDateTimeShape(text)) {
        return false;
    }
    const auto isZ = [](char16_t c) { return c == u'Z' || c == u'z'; };
    if (length == 20
            ? !isZ(text[19])
            : text[19] != u'.' || !IsDigit(text[20]) || !IsDigit(text[21]) || !IsDigit(text[22]) || !isZ(text[23])) {
        return false;
    }
    const Fields f = ReadFields(text);
    const int milliseconds = length == 24 ? Number(text, 20, 3) : 0;
    if (!FieldsInRange(f, milliseconds)) {
        return false;
    }
    out.wYear = static_cast<std::uint16_t>(f.year);
    out.wMonth = static_cast<std::uint16_t>(f.month);
    out.wDay = static_cast<std::uint16_t>(f.day);
    out.wHour = static_cast<std::uint16_t>(f.hour);
    out.wMinute = static_cast<std::uint16_t>(f.minute);
    out.wSecond = static_cast<std::uint16_t>(f.second);
    out.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
    return true;
}

bool ParseIsoUtc(std::u16string_view text, COleDateTime& out)
{
    SYSTEMTIME st;
    if (!ParseIsoUtcFields(text, st)) {
        return false;
    }
    // Making the value checks the calendar date and drops the milliseconds.
    const COleDateTime value(st);
    if (!value.IsValid()) {
        return false;
    }
    out = value;
    return true;
}

// --- Display texts ---

std::u16string GetShortDatePattern()
{
    // If the platform gives no pattern, the text stays empty, fails the search for the three
    // fields below and ends in the fallback.
    const auto pattern = platform::Locale().ShortDatePattern();
    std::u16string result;
    for (const char16_t c : pattern.value_or(std::u16string())) {
        // Only the quote marks go; the text between them stays in the pattern.
        if (c != u'\'') {
            result += c;
        }
    }
    // Without day, month and year the dates of a list could not be told apart.
    for (const char16_t field : {u'd', u'M', u'y'}) {
        if (result.find(field) == std::u16string::npos) {
            return std::u16string(platform::kFallbackDatePattern);
        }
    }
    // Day and month with two digits, so that the dates of a list and a page line up.
    std::u16string padded;
    for (size_t i = 0; i < result.size(); ++i) {
        const char16_t c = result[i];
        const bool field = c == u'd' || c == u'M';
        // A letter is doubled only when neither neighbour is the same: "d/M/yyyy" becomes
        // "dd/MM/yyyy", while "dd" and "MMM" stay as they are.
        const bool single = field && (i == 0 || result[i - 1] != c) && (i + 1 == result.size() || result[i + 1] != c);
        padded += c;
        if (single) {
            padded += c;
        }
    }
    return padded;
}

std::u16string FormatDate(const COleDateTime& value, std::u16string_view pattern)
{
    if (!value.IsValid()) {
        return {};
    }
    std::u16string text = pattern.empty() ? GetShortDatePattern() : std::u16string(pattern);
    const Fields f = FieldsOrNone(value);
    const int year = f.year;
    const int month = f.month;
    const int day = f.day;

    // The longer form is tried first, since "yy" also matches twice inside "yyyy" and would turn
    // 2024 into "2424". Each replacement inserts digits, so the later searches for month and day
    // cannot hit what was put in before.
    if (text.find(u"yyyy") != std::u16string::npos) {
        ReplaceAll(text, u"yyyy", Format("%04d", year));
    } else if (text.find(u"yy") != std::u16string::npos) {
        ReplaceAll(text, u"yy", Format("%02d", year % 100));
    }
    if (text.find(u"MM") != std::u16string::npos) {
        ReplaceAll(text, u"MM", Format("%02d", month));
    } else if (text.find(u'M') != std::u16string::npos) {
        ReplaceAll(text, u"M", Format("%d", month));
    }
    if (text.find(u"dd") != std::u16string::npos) {
        ReplaceAll(text, u"dd", Format("%02d", day));
    } else if (text.find(u'd') != std::u16string::npos) {
        ReplaceAll(text, u"d", Format("%d", day));
    }
    return text;
}

// Needs exactly one colon and otherwise digits, in any number: "7:5" is 07:05. A side left empty
// counts as 0, so "7:" is 07:00. On false, hour and minute are unchanged.
bool ParseTimeOfDay(std::u16string_view text, int& hour, int& minute)
{
    if (text.empty()) {
        return false;
    }
    size_t colon = std::u16string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u':') {
            if (colon != std::u16string_view::npos) {
                return false;
            }
            colon = i;
        } else if (!IsDigit(text[i])) {
            return false;
        }
    }
    if (colon == std::u16string_view::npos) {
        return false;
    }
    int h = 0;
    int m = 0;
    // Both parts go to local variables first, so that "12:75" does not leave a new hour behind
    // with the old minute.
    if (!ReadBounded(text.substr(0, colon), 23, h) || !ReadBounded(text.substr(colon + 1), 59, m)) {
        return false;
    }
    hour = h;
    minute = m;
    return true;
}

bool ParseTimeOfDay(std::u16string_view text, COleDateTime& out)
{
    int hour = 0;
    int minute = 0;
    if (!ParseTimeOfDay(text, hour, minute)) {
        // Unlike the overload above, a failure changes out: its status becomes null.
        out.SetStatus(COleDateTime::null);
        return false;
    }
    // Uses day zero, as CDateTimeTz::GetTimePart does, so times from both can be compared
    // directly.
    out = COleDateTime(1899, 12, 30, hour, minute, 0);
    return true;
}
