// The readers of dates, times of day and durations on arbitrary text. A failed read leaves its
// output as it was; what reads and is written again reads back to the same value.

#include "platform/core/fakeservices.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// Aborting is what makes the fuzzer report the input. The text is printed with "?" for each code
// unit from 0x80 up, so the message alone may not reproduce a failure on other characters.
[[noreturn]] void Fail(const char* what, std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    std::fprintf(stderr, "fuzz_datetime: %s for \"%s\"\n", what, narrow.c_str());
    std::abort();
}

// Checks neither the length nor that the characters are digits, so the caller must pass a text a
// reader has already accepted. "2008" builds up as 2, 20, 200, 2008.
int Digits(std::u16string_view text, std::size_t pos, std::size_t count)
{
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

// Takes the fields from fixed places, independently of the reader under test: in
// "2008-10-05T14:30:00" the month is at 5, the hour at 11 and the second at 17. Separators and
// whatever follows the seconds are not compared.
bool SameFields(const COleDateTime& value, std::u16string_view text)
{
    return value.GetYear() == Digits(text, 0, 4) && value.GetMonth() == Digits(text, 5, 2) &&
           value.GetDay() == Digits(text, 8, 2) && value.GetHour() == Digits(text, 11, 2) &&
           value.GetMinute() == Digits(text, 14, 2) && value.GetSecond() == Digits(text, 17, 2);
}

void CheckIsoDateTime(std::u16string_view text)
{
    // Every field differs from the others and from zero, so a reader that writes even one part
    // before failing is likely to show.
    const COleDateTime sentinelValue(2001, 2, 3, 4, 5, 6);
    CDateTimeTz out;
    out.Set(sentinelValue, 77);
    if (!ParseIsoDateTime(text, out)) {
        if (!(out.GetValue() == sentinelValue) || out.GetOffset() != 77) {
            Fail("ParseIsoDateTime changed its output on failure", text);
        }
        return;
    }
    if (!out.GetValue().IsValid() || !SameFields(out.GetValue(), text)) {
        Fail("ParseIsoDateTime read other fields", text);
    }
    // Values are compared, not texts, so the input may be spelled differently from what is written
    // here.
    const std::u16string written = FormatIsoDateTime(out);
    CDateTimeTz back;
    if (!ParseIsoDateTime(written, back)) {
        Fail("FormatIsoDateTime wrote a text that does not read", written);
    }
    if (!(back.GetValue() == out.GetValue()) || back.GetOffset() != out.GetOffset()) {
        Fail("FormatIsoDateTime does not read back to the same value", written);
    }
}

void CheckIsoUtc(std::u16string_view text)
{
    const COleDateTime sentinel(2001, 2, 3, 4, 5, 6);
    COleDateTime out = sentinel;
    if (!ParseIsoUtc(text, out)) {
        if (!(out == sentinel)) {
            Fail("ParseIsoUtc changed its output on failure", text);
        }
        return;
    }
    if (!out.IsValid() || !SameFields(out, text)) {
        Fail("ParseIsoUtc read other fields", text);
    }
    const std::u16string written = FormatIsoUtc(out);
    COleDateTime back;
    if (!ParseIsoUtc(written, back) || !(back == out)) {
        Fail("FormatIsoUtc does not read back to the same value", written);
    }
    // Starts without values; the || reads the fields only once the call has succeeded.
    SYSTEMTIME fields;
    if (!ParseIsoUtcFields(text, fields) || fields.wYear != out.GetYear() || fields.wMilliseconds > 999) {
        Fail("ParseIsoUtcFields disagrees with ParseIsoUtc", text);
    }
}

void CheckTimeOfDay(std::u16string_view text)
{
    // Starts as a valid date because this overload, unlike the hour and minute one, must change
    // its output on failure: the value has to become null while both integers stay as they were.
    COleDateTime value(2001, 2, 3, 4, 5, 6);
    int hour = -5;
    int minute = -6;
    const bool read = ParseTimeOfDay(text, value);
    if (ParseTimeOfDay(text, hour, minute) != read) {
        Fail("the two time-of-day readers disagree", text);
    }
    if (!read) {
        if (value.GetStatus() != COleDateTime::null || hour != -5 || minute != -6) {
            Fail("ParseTimeOfDay left the wrong output on failure", text);
        }
        return;
    }
    // A time alone lies on 30 December 1899, day zero of COleDateTime.
    if (!value.IsValid() || value.GetYear() != 1899 || value.GetMonth() != 12 || value.GetDay() != 30 ||
        value.GetHour() != hour || value.GetMinute() != minute || value.GetSecond() != 0 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59) {
        Fail("ParseTimeOfDay read an impossible time", text);
    }
    char buffer[16];
    // The range check above keeps this to five characters at most, such as "23:59"; five past
    // seven becomes "7:05".
    std::snprintf(buffer, sizeof buffer, "%d:%02d", hour, minute);
    const std::u16string written(buffer, buffer + std::string_view(buffer).size());
    int h = 0;
    int m = 0;
    if (!ParseTimeOfDay(written, h, m) || h != hour || m != minute) {
        Fail("a time of day does not read back", written);
    }
}

void CheckDuration(std::u16string_view text)
{
    // A negative start cannot be confused with a good result, since negative durations are
    // rejected below.
    int seconds = -7;
    if (!ParseDuration(text, seconds)) {
        if (seconds != -7) {
            Fail("ParseDuration changed its output on failure", text);
        }
        return;
    }
    if (seconds < 0) {
        Fail("ParseDuration read a negative duration", text);
    }
    const std::u16string written = FormatDuration(seconds, true);
    int back = -7;
    if (!ParseDuration(written, back) || back != seconds) {
        Fail("FormatDuration does not read back to the same duration", written);
    }
}

void CheckAll(std::u16string_view text)
{
    CheckIsoDateTime(text);
    CheckIsoUtc(text);
    CheckTimeOfDay(text);
    CheckDuration(text);
    // The text as a date pattern.
    if (text.size() < 256) {
        // The result is dropped: the call only has to return, whatever the pattern holds.
        FormatDate(COleDateTime(2008, 10, 5, 0, 0, 0), text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::CFakePlatform fake;
    if (size > 4096) {
        // Tells libFuzzer to keep the input out of its corpus.
        return -1;
    }
    // Each byte one character, as the reader of a file would pass ASCII text on.
    std::u16string latin(data, data + size);
    CheckAll(latin);
    // Pairs of bytes as UTF-16 code units, for characters beyond ASCII (other digits, for one).
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // Low byte first: 0x66 0x06 gives U+0666, an Arabic-Indic digit. An odd last byte is left
        // out, and surrogates may stand alone.
        wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    CheckAll(wide);
    return 0;
}
