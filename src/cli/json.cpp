/*
 * Turns text and numbers into JSON values that callers place between their own keys and commas.
 * JsonString adds the surrounding quotes itself.
 */
#include "cli/json.h"

#include <cmath>
#include <cstdio>

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string JsonNumber(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value)) {
        return "null";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    std::string out = text;
    // A value that rounds to zero prints without its sign.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) {
        // With one decimal, -0.04 prints as "-0.0" and becomes "0.0", while -0.06 prints as "-0.1"
        // and keeps its sign.
        out.erase(0, 1);
    }
    return out;
}
