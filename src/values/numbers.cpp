#include "values/numbers.h"

#include "platform/core/services.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace
{

constexpr double kTolerance = 1e-8;

std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// "%.<decimals>f" in the C locale whatever the process locale is, so file texts always carry '.'.
std::string FormatFixed(double value, int decimals)
{
    std::string buffer(340 + static_cast<size_t>(decimals), '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    buffer.resize(result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer.data()) : 0);
    return buffer;
}

std::string FormatInt(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// True when the text shows no value other than zero ("0", "0,00").
bool ShowsZero(std::u16string_view text, char16_t point)
{
    return text.find_first_not_of(std::u16string{u'0', point}) == std::u16string_view::npos;
}

// Groups the digits left of position with the thousands separator and adds the sign.
std::u16string GroupAndSign(std::u16string text, size_t position, bool negative, bool minusAfter)
{
    const std::u16string separator = GetThousandSeparator();
    if (!separator.empty()) {
        for (size_t i = position; i > 3;) {
            i -= 3;
            text.insert(i, separator);
        }
    }
    if (negative) {
        if (minusAfter) {
            text += u'-';
        } else {
            text.insert(text.begin(), u'-');
        }
    }
    return text;
}

} // namespace

char16_t GetDecimalSeparator()
{
    const auto separator = platform::Locale().DecimalSeparator();
    return separator && separator->size() == 1 ? (*separator)[0] : u'.';
}

std::u16string GetThousandSeparator()
{
    std::u16string separator = u",";
    if (const auto queried = platform::Locale().ThousandSeparator()) {
        separator = *queried;
        for (char16_t& c : separator) {
            if (c == u'\u00A0') {
                c = u' ';
            }
        }
    }
    return separator;
}

std::u16string BoolToText(bool value)
{
    return value ? u"true" : u"false";
}

std::u16string IntToText(int value, bool emitZero)
{
    if (value == 0 && !emitZero) {
        return {};
    }
    return Widen(FormatInt(value));
}

std::u16string DoubleToText(double value, bool emitZero)
{
    // Within the tolerance a value is zero, so it is written as zero rather than as its noise.
    if (!(std::fabs(value) > kTolerance)) {
        return emitZero ? u"0.0" : u"";
    }
    std::string text = FormatFixed(value, 14);
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        const size_t last = text.find_last_not_of('0');
        text.erase(std::max(last, point + 1) + 1);
    }
    return Widen(text);
}

double RoundValue(double value, RoundMode mode, int decimals)
{
    if (std::fabs(value) < kTolerance) {
        return 0.0;
    }
    if (mode != RoundMode::Nearest && mode != RoundMode::Up && mode != RoundMode::Down) {
        return value;
    }
    const bool negative = value < 0.0;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10.0;
    }
    double y = std::fabs(value) * scale;
    switch (mode) {
    case RoundMode::Nearest:
        y = std::floor(y + kTolerance + 0.5);
        break;
    case RoundMode::Up:
        y = std::ceil(y - kTolerance);
        break;
    default:
        y = std::floor(y + kTolerance);
        break;
    }
    if (y == 0.0) {
        return 0.0;
    }
    const double result = y / scale;
    return negative ? -result : result;
}

std::u16string FormatFixedInt(long long value, unsigned decimals, bool minusAfter)
{
    const char16_t point = GetDecimalSeparator();
    const long long magnitude = value < 0 ? -value : value;
    // The digits of the scaled integer with the point put in; the same text as dividing by
    // 10^decimals and printing, without the rounding of a double.
    std::u16string text = Widen(FormatInt(magnitude));
    size_t position = text.size();
    if (decimals > 0) {
        if (text.size() <= decimals) {
            text.insert(0, decimals + 1 - text.size(), u'0');
        }
        position = text.size() - decimals;
        text.insert(position, 1, point);
    }
    return GroupAndSign(std::move(text), position, value < 0, minusAfter);
}

std::u16string FormatFixedDouble(double value, RoundMode mode, int decimals, bool minusAfter)
{
    const char16_t point = GetDecimalSeparator();
    if (decimals < 0) {
        decimals = 0;
    }
    const double v = RoundValue(value, mode, decimals);
    std::u16string text = Widen(FormatFixed(std::fabs(v), decimals));
    for (char16_t& c : text) {
        if (c == u'.') {
            c = point;
        }
    }
    // An unrounded -0.001 shown with two decimals reads 0.00, not -0.00.
    const bool negative = v < 0.0 && !ShowsZero(text, point);
    const size_t found = text.find(point);
    const size_t position = found == std::u16string::npos ? text.size() : found;
    return GroupAndSign(std::move(text), position, negative, minusAfter);
}

std::u16string FormatDuration(int seconds, bool emitZero)
{
    if (seconds == 0 && !emitZero) {
        return {};
    }
    const int h = seconds / 3600;
    const int m = (seconds - 3600 * h) / 60;
    const int s = seconds - 60 * (60 * h + m);
    std::u16string text = Widen(FormatInt(h));
    for (const int part : {m, s}) {
        text += u':';
        if (part >= 0 && part < 10) {
            text += u'0';
        }
        text += Widen(FormatInt(part));
    }
    return text;
}

bool ParseDuration(std::u16string_view text, int& out)
{
    if (text.empty()) {
        out = 0;
        return true;
    }
    if (FindFirstNotOf(text, u"0123456789:", 0) != -1) {
        return false;
    }
    // Up to three parts h:m:s; an empty part counts 0. A part is refused as soon as it could no
    // longer fit the result, so no text of digits can overflow.
    long long parts[3] = {0, 0, 0};
    size_t count = 1;
    for (const char16_t c : text) {
        if (c == u':') {
            if (count == 3) {
                return false;
            }
            ++count;
            continue;
        }
        long long& part = parts[count - 1];
        part = part * 10 + (c - u'0');
        if (part > INT_MAX) {
            return false;
        }
    }
    // The last part is the seconds, the one before it the minutes; only hours are unlimited.
    const long long seconds = parts[count - 1];
    const long long minutes = count >= 2 ? parts[count - 2] : 0;
    const long long hours = count == 3 ? parts[0] : 0;
    if (seconds > 59 || minutes > 59) {
        return false;
    }
    const long long total = 3600 * hours + 60 * minutes + seconds;
    if (total > INT_MAX) {
        return false;
    }
    out = static_cast<int>(total);
    return true;
}

int FindFirstNotOf(std::u16string_view text, std::u16string_view set, int start)
{
    if (start < 0) {
        start = 0;
    }
    const size_t found = text.find_first_not_of(set, static_cast<size_t>(start));
    return found == std::u16string_view::npos ? -1 : static_cast<int>(found);
}
