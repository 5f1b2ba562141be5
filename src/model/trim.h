/*
 * Cuts spaces, tabs, line breaks, vertical tabs and form feeds from both ends of a text and leaves
 * those inside it.
 */
#pragma once

// White space trimming for texts typed by the user (names, list entries).

#include <string>
#include <string_view>

inline bool IsWhiteSpace(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\v' || ch == u'\f';
}

// The result views the caller's characters and must not outlive them; blank text gives an empty
// view.
inline std::u16string_view TrimWhiteSpace(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline void Trim(std::u16string& text)
{
    // The copy is complete before the assignment, since the view points into text itself.
    text = std::u16string(TrimWhiteSpace(text));
}
