#pragma once

// Calendar values (days since 1899-12-30 with a status), differences, broken-down time, the
// jump's date with its UTC offset, and their ISO-8601 and display texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A day of the proleptic Gregorian calendar.
struct CCivilDate
{
    int year = 1970;
    int month = 1;
    int day = 1;

    bool operator==(const CCivilDate&) const = default;
};

// Days since 1970-01-01 of a day, and back; exact for the years -32767 to 32767.
std::int64_t DaysFromCivil(const CCivilDate& date);
CCivilDate CivilFromDays(std::int64_t days);
// Whether the month has the day (1900-02-29 does not exist, 2000-02-29 does).
bool IsCivilDate(const CCivilDate& date);

struct SYSTEMTIME
{
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// A signed difference of two calendar values, in days.
class COleDateTimeSpan
{
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    double GetTotalDays() const { return m_span; }
    long GetDays() const; // whole days, truncated towards zero

    bool operator==(const COleDateTimeSpan&) const = default;

private:
    double m_span = 0.0;
};

// Days since 1899-12-30 00:00 as a double; for negative values the fraction still counts forward
// from midnight. Whole-second resolution.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    COleDateTime() = default; // 1899-12-30 00:00:00, valid
    explicit COleDateTime(double days, DateTimeStatus status = valid) : m_dt(days), m_status(status) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(const SYSTEMTIME& st);

    // The current local time of the device.
    static COleDateTime GetCurrentTime();
    // The current time in UTC.
    static COleDateTime GetCurrentUtcTime();

    // Builds the value; invalid unless a real date in the years 100 to 9999 with a time from
    // 00:00:00 to 23:59:59. Returns 0 on success, 1 when invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    double GetDays() const { return m_dt; }
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }

    // The calendar fields of a valid value, rounded to the nearest second.
    struct Fields
    {
        int year;
        int month;
        int day;
        int hour;
        int minute;
        int second;
    };
    std::optional<Fields> Split() const;

    // Fields of a valid value (rounded to the nearest second); -1 otherwise.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    bool GetAsSystemTime(SYSTEMTIME& out) const;

    // 00:00 of a valid value's day; a value that is not valid is returned as it is, and a count
    // outside the calendar comes back invalid.
    COleDateTime GetDatePart() const;

    // The clock time the value shows, as seconds since 1970-01-01 00:00 of that clock; the count
    // is read as it stands, whatever the status.
    std::int64_t GetClockSeconds() const;
    static COleDateTime FromClockSeconds(std::int64_t seconds);

    COleDateTimeSpan operator-(const COleDateTime& other) const;
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;

    // Chronological order of valid values.
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }
    bool operator==(const COleDateTime& other) const = default;

private:
    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

// The local clock date and time as entered, with the offset from UTC that was in force.
class CDateTimeTz
{
public:
    CDateTimeTz(); // null, offset 0
    // Date part of date, time of day of time (00:00:00 when absent); offset = the device's current one.
    explicit CDateTimeTz(const COleDateTime& date, const COleDateTime* time = nullptr);
    CDateTimeTz(const CDateTimeTz&) = default;
    CDateTimeTz& operator=(const CDateTimeTz&) = default;
    virtual ~CDateTimeTz() = default;

    void SetNull();
    // The offset is kept within what a date text holds, ±99:99.
    void Set(const COleDateTime& value, std::int16_t offset);
    // True when the value changed; the offset is never touched.
    bool SetDateAndTime(const COleDateTime& date, const COleDateTime* time, bool ignoreSeconds);

    const COleDateTime& GetValue() const { return m_value; }
    COleDateTime GetDatePart() const;
    COleDateTime GetTimePart() const;
    std::int16_t GetOffset() const { return m_offset; }

private:
    COleDateTime m_value;
    std::int16_t m_offset = 0;
};

// Minutes to add to UTC to get the device's local clock time, now.
std::int16_t GetCurrentUtcOffset();

std::u16string FormatIsoDateTime(const CDateTimeTz& value);
bool ParseIsoDateTime(std::u16string_view text, CDateTimeTz& out);
std::u16string FormatIsoUtc(const COleDateTime& value);
bool ParseIsoUtc(std::u16string_view text, COleDateTime& out);
std::u16string FormatIsoUtcFields(const SYSTEMTIME& st);
bool ParseIsoUtcFields(std::u16string_view text, SYSTEMTIME& out);

std::u16string GetShortDatePattern();
std::u16string FormatDate(const COleDateTime& value, std::u16string_view pattern = {});

bool ParseTimeOfDay(std::u16string_view text, COleDateTime& out);
bool ParseTimeOfDay(std::u16string_view text, int& hour, int& minute);
