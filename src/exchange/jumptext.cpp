/*
 * Reduces a jump's note to plain text. GetPlainNote takes the jump's own text when there is one
 * and otherwise runs the markup through MarkupToPlainText. That makes one pass from left to right:
 * tags are dropped or become line breaks through TagName, EndsLine and EndLine, references are
 * decoded by DecodeReference, and other characters are copied.
 */
#include "exchange/jumptext.h"

#include "model/jump.h"

#include <array>

namespace
{

char16_t LowerAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
}

// The element name of a tag's inner text ("/p", "br/", "p style=..."), lower case, with the
// slash of an end tag kept in front.
std::u16string TagName(std::u16string_view tag)
{
    std::u16string name;
    for (char16_t ch : tag) {
        // A slash ends the name unless it comes first: "br/" gives "br", while "/p" stays "/p".
        if (ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || (ch == u'/' && !name.empty())) {
            break;
        }
        name += LowerAscii(ch);
    }
    return name;
}

// Paragraphs and the like count at their end tag, br at its only tag. "<p>a</p><p>b</p>" thus
// gives one break between a and b.
bool EndsLine(const std::u16string& name)
{
    static constexpr std::array<std::u16string_view, 11> kLineEnds = {u"/p",  u"br",  u"/div", u"/li", u"/tr", u"/h1",
                                                                      u"/h2", u"/h3", u"/h4",  u"/h5", u"/h6"};
    for (std::u16string_view end : kLineEnds) {
        if (name == end) {
            return true;
        }
    }
    return false;
}

void AppendCodePoint(std::u16string& out, unsigned long code)
{
    // Zero, surrogate values and numbers beyond Unicode become the replacement character U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += u'\uFFFD';
    } else if (code >= 0x10000) {
        // Splits the code into a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// Decodes the reference starting at text[at] == '&'; returns the characters it took, 0 when it
// is none we know (the '&' then stands for itself).
std::size_t DecodeReference(std::u16string_view text, std::size_t at, std::u16string& out)
{
    const std::size_t end = text.find(u';', at);
    // Bounds the distance to the semicolon, so a stray '&' does not pair with one far away.
    // "&#x10FFFF;" still fits with a distance of 9.
    if (end == std::u16string_view::npos || end - at > 10) {
        return 0;
    }
    const std::u16string_view name = text.substr(at + 1, end - at - 1);
    struct Named
    {
        std::u16string_view name;
        char16_t ch;
    };
    static constexpr std::array<Named, 6> kNamed = {
        {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00a0'}}};
    for (const Named& named : kNamed) {
        if (name == named.name) {
            out += named.ch;
            return end - at + 1;
        }
    }
    if (name.size() >= 2 && name[0] == u'#') {
        const bool hex = name[1] == u'x' || name[1] == u'X';
        unsigned long code = 0;
        const std::u16string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return 0;
        }
        for (char16_t ch : digits) {
            unsigned digit = 0;
            if (ch >= u'0' && ch <= u'9') {
                digit = ch - u'0';
            } else if (hex && ch >= u'a' && ch <= u'f') {
                digit = ch - u'a' + 10;
            } else if (hex && ch >= u'A' && ch <= u'F') {
                digit = ch - u'A' + 10;
            } else {
                return 0;
            }
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) {
                // Holding the value just above the limit prevents overflow on further digits and
                // still leads to U+FFFD.
                code = 0x110000;
            }
        }
        AppendCodePoint(out, code);
        return end - at + 1;
    }
    return 0;
}

// As paragraphs join into plain text: leading empty ones vanish, empty ones between others are
// empty lines.
void EndLine(std::u16string& out)
{
    if (!out.empty()) {
        out += u"\r\n";
    }
}

} // namespace

std::u16string MarkupToPlainText(std::u16string_view markup)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < markup.size()) {
        const char16_t ch = markup[i];
        if (ch == u'<') {
            const std::size_t close = markup.find(u'>', i + 1);
            if (close == std::u16string_view::npos) {
                // A '<' that is never closed is text, and the rest is copied as it stands,
                // references included.
                out.append(markup.substr(i));
                break;
            }
            if (EndsLine(TagName(markup.substr(i + 1, close - i - 1)))) {
                EndLine(out);
            }
            i = close + 1;
            continue;
        }
        if (ch == u'&') {
            if (const std::size_t taken = DecodeReference(markup, i, out)) {
                // Skips the whole reference, so its result is not decoded again: "&amp;lt;"
                // becomes "&lt;".
                i += taken;
                continue;
            }
        }
        out += ch;
        ++i;
    }
    // The last paragraph's end tag leaves a break behind; this removes it together with empty
    // lines at the end.
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, u"\r\n") == 0) {
        out.resize(out.size() - 2);
    }
    return out;
}

std::u16string GetPlainNote(const CJump& jump)
{
    std::u16string text;
    if (jump.GetNoteText(text)) {
        return text;
    }
    return MarkupToPlainText(jump.GetNote());
}
