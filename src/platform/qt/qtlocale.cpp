/*
 * Answers the locale questions from the one QLocale given at construction. The separators are
 * passed on as Qt reports them, while the short date format goes through ToDatePattern, which
 * scans it once from left to right. Quoted text, plain characters and runs of d, M or y each have
 * their own branch, and each branch moves i past what it has read.
 */
#include "platform/qt/qtlocale.h"

#include "platform/qt/qstrings.h"

namespace platform
{

CQtLocale::CQtLocale(const QLocale& locale) : m_locale(locale) {}

std::optional<std::u16string> CQtLocale::DecimalSeparator() const
{
    return platform::FromQString(m_locale.decimalPoint());
}

std::optional<std::u16string> CQtLocale::ThousandSeparator() const
{
    return platform::FromQString(m_locale.groupSeparator());
}

std::optional<std::u16string> CQtLocale::ShortDatePattern() const
{
    return ToDatePattern(m_locale.dateFormat(QLocale::ShortFormat));
}

std::u16string CQtLocale::ToDatePattern(const QString& qtFormat)
{
    const std::u16string format = platform::FromQString(qtFormat);
    std::u16string pattern;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'\'') {
            // 'text' is literal; '' inside or outside it is one quote.
            size_t j = i + 1;
            if (j < format.size() && format[j] == u'\'') {
                pattern += u'\'';
                i = j + 1;
                continue;
            }
            for (; j < format.size(); ++j) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        pattern += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                // Inside quotes d, M and y would read as date fields once the quotes are gone, so
                // they are dropped: "'de' M" becomes "e M".
                if (format[j] != u'd' && format[j] != u'M' && format[j] != u'y') {
                    pattern += format[j];
                }
            }
            // With no closing quote j stops at the end, i lands one beyond it, and the outer loop
            // finishes.
            i = j + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            pattern += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        i += run;
        switch (c) {
        case u'd':
            // One or two letters stay as they are. In "ddd, d/M/yy" the run of 3 is dropped and
            // the loop below skips the comma and the space, which leaves "d/M/yy".
            if (run <= 2) {
                pattern.append(run, u'd');
                break;
            }
            // Three or more letters name the weekday, which the pattern cannot show; its
            // separator goes with it.
            while (i < format.size() && format[i] != u'\'' && !QChar(format[i]).isLetter()) {
                ++i;
            }
            break;
        case u'M':
            // A format that names the month is no numeric one: the name made a number would give
            // dates like "2 05 2026".
            if (run >= 3) {
                // Whatever was collected so far is discarded: "d MMM yyyy" gives the fallback as a
                // whole.
                return std::u16string(kFallbackDatePattern);
            }
            pattern.append(run, u'M');
            break;
        default:
            // Two letters keep the short year; a run of any other length, a single y included,
            // becomes the four-letter one.
            pattern += run == 2 ? u"yy" : u"yyyy";
            break;
        }
    }
    return pattern;
}

} // namespace platform
