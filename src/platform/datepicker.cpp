#include "platform/datepicker.h"

#include "platform/services.h"

#include <QDateTimeEdit>

namespace platform
{

namespace
{
void AppendLiteral(QString& format, char16_t c)
{
    if (c == u'\'') {
        format += QStringLiteral("''");
    } else if (QChar(c).isLetter()) {
        format += u'\'' + QChar(c) + u'\'';
    } else {
        format += QChar(c);
    }
}
} // namespace

QString ToQtDateFormat(std::u16string_view pattern)
{
    QString format;
    size_t i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            size_t j = i + 1;
            for (; j < pattern.size() && pattern[j] != u'\''; ++j) {
                AppendLiteral(format, pattern[j]);
            }
            i = j + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            AppendLiteral(format, c);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        i += run;
        if (c == u'y') {
            format += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else {
            format += QString(static_cast<qsizetype>(std::min<size_t>(run, 4)), QChar(c));
        }
    }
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
