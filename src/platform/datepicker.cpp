/*
 * Translates a date pattern made of d, M and y runs and quoted text into Qt's display format and
 * applies it to a picker. Literal characters are collected and flushed before each field and once
 * at the end, which keeps text and fields in order. For example, "d 'de' MMM y" becomes "d 'de'
 * MMM yy".
 */
#include "platform/datepicker.h"

#include "platform/services.h"

#include <QDateTimeEdit>
#include <algorithm>

namespace platform
{

namespace
{
// Literal text for Qt: letters in quotes, which Qt would read as fields, and a quote as ''.
void FlushLiteral(QString& format, QString& literal)
{
    bool quoted = false;
    for (const QChar c : literal) {
        const bool letter = c.isLetter();
        if (quoted && !letter) {
            format += u'\'';
            quoted = false;
        }
        // A quote is no letter, so an open quoted part has already been closed above and the
        // doubled quote stands outside it.
        if (c == u'\'') {
            format += QStringLiteral("''");
            continue;
        }
        if (letter && !quoted) {
            format += u'\'';
            quoted = true;
        }
        format += c;
    }
    if (quoted) {
        format += u'\'';
    }
    // Emptied here so that the caller can collect the text before the next field.
    literal.clear();
}
} // namespace

QString ToQtDateFormat(std::u16string_view pattern)
{
    QString format;
    QString literal;
    size_t i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            // 'text' is literal, '' a quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            // Without a closing quote the rest of the pattern is literal: j reaches the end, and i
            // = j + 1 ends the outer loop.
            size_t j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        literal += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                literal += QChar(pattern[j]);
            }
            i = j + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            literal += QChar(c);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        i += run;
        FlushLiteral(format, literal);
        if (c == u'y') {
            // Qt has only two year fields, so a single y becomes yy and three or more become yyyy.
            format += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else {
            // Qt's longest day and month fields have four letters; a fifth would start another
            // field.
            format += QString(static_cast<qsizetype>(std::min<size_t>(run, 4)), QChar(c));
        }
    }
    FlushLiteral(format, literal);
    return format;
}

void SetDatePickerPattern(QDateTimeEdit& picker, std::u16string_view pattern)
{
    std::u16string shown(pattern);
    if (shown.empty()) {
        shown = Locale().ShortDatePattern().value_or(u"M/d/yyyy");
    }
    picker.setDisplayFormat(ToQtDateFormat(shown));
}

} // namespace platform
