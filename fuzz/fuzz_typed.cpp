// The typed readers of raw attribute and text values on arbitrary bytes. A refused value leaves
// the output as it was; what reads and is written again by the file writer's number texts reads
// back to the same value.

#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "values/numbers.h"
#include "xml/xmlparser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

[[noreturn]] void Fail(const char* what, std::string_view raw)
{
    std::fprintf(stderr, "fuzz_typed: %s for \"%.*s\"\n", what, static_cast<int>(raw.size()), raw.data());
    std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void CheckBool(std::string_view raw)
{
    bool value = true;
    if (ParseBoolText(raw, value)) {
        const bool expected = raw == "true" || raw == "1" || raw == "wahr";
        const bool known = expected || raw.empty() || raw == "false" || raw == "0" || raw == "falsch";
        if (!known || value != expected) {
            Fail("ParseBoolText read an unknown word", raw);
        }
    } else if (!value) {
        Fail("ParseBoolText changed its output on failure", raw);
    }
}

void CheckInt(std::string_view raw, bool allowNegative)
{
    int value = 12345;
    if (!ParseIntText(raw, value, allowNegative)) {
        if (value != 12345) {
            Fail("ParseIntText changed its output on failure", raw);
        }
        return;
    }
    // Only digits, with one minus sign at either end when negatives are allowed.
    std::string_view digits = raw;
    if (allowNegative && !digits.empty() && (digits.front() == '-' || digits.back() == '-')) {
        digits = digits.front() == '-' ? digits.substr(1) : digits.substr(0, digits.size() - 1);
    }
    for (const char c : digits) {
        if (!IsDigit(c)) {
            Fail("ParseIntText accepted a byte that is not a digit", raw);
        }
    }
    if (!allowNegative && value < 0) {
        Fail("ParseIntText read a negative value where none is allowed", raw);
    }
    const std::string written = platform::Utf16ToUtf8(IntToText(value, true));
    int back = 0;
    if (!ParseIntText(written, back, true) || back != value) {
        Fail("IntToText does not read back to the same value", written);
    }
}

void CheckDouble(std::string_view raw, bool allowNegative)
{
    double value = 12345.5;
    if (!ParseDoubleText(raw, value, allowNegative)) {
        if (value != 12345.5) {
            Fail("ParseDoubleText changed its output on failure", raw);
        }
        return;
    }
    if (!std::isfinite(value) || (!allowNegative && value < 0.0)) {
        Fail("ParseDoubleText read an impossible value", raw);
    }
    for (const char c : raw) {
        if (!IsDigit(c) && c != '.' && c != '-') {
            Fail("ParseDoubleText accepted a byte that is not part of a number", raw);
        }
    }
    // The writer keeps 14 decimals: large values come back exactly, small ones within 5e-15, and
    // values within the zero tolerance as zero.
    const std::string written = platform::Utf16ToUtf8(DoubleToText(value, true));
    double back = 0.0;
    if (!ParseDoubleText(written, back, true)) {
        Fail("DoubleToText wrote a text that does not read", written);
    }
    const double expected = std::fabs(value) > 1e-8 ? value : 0.0;
    if (std::fabs(back - expected) > 5e-15 + std::fabs(value) * 1e-16 * 2) {
        Fail("DoubleToText does not read back to the same value", written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::CFakePlatform fake;
    if (size > 4096) {
        return -1;
    }
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    CheckBool(raw);
    for (const bool allowNegative : {false, true}) {
        CheckInt(raw, allowNegative);
        CheckDouble(raw, allowNegative);
    }
    return 0;
}
