#include "model/filevalues.h"

#include "model/tolerance.h"
#include "model/trim.h"
#include "values/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::u16string StoredText(std::u16string_view text)
{
    std::u16string stored(text);
    stored.erase(std::remove(stored.begin(), stored.end(), u'\0'), stored.end());
    return std::u16string(TrimWhiteSpace(stored));
}

double StoredNumber(double value)
{
    if (!std::isfinite(value)) {
        return 0.0;
    }
    // Within the tolerance a value is written as zero; away from it the written text reads back
    // within a hair of the value. Only just above the tolerance may the text read back as zero,
    // and the next save then write a different text.
    const double magnitude = std::fabs(value);
    if (IsZeroValue(magnitude)) {
        return 0.0;
    }
    if (magnitude >= 2.0 * kDoubleTolerance) {
        return value;
    }
    // Read as the parser reads it, whatever the process locale.
    std::string text;
    for (const char16_t unit : DoubleToText(value, true)) {
        text += static_cast<char>(unit);
    }
    double stored = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), stored);
    // The rounded text may land on the tolerance, where the next save writes zero.
    return IsZeroValue(stored) ? 0.0 : stored;
}

COleDateTime StoredDateTime(const COleDateTime& value)
{
    SYSTEMTIME fields;
    if (!value.IsValid() || !value.GetAsSystemTime(fields)) {
        return COleDateTime(0.0, COleDateTime::null);
    }
    return COleDateTime(fields);
}
