#pragma once

// The user's number and date conventions from Qt's locale.

#include "platform/core/services.h"

#include <QLocale>

namespace platform
{

class CQtLocale final : public ILocale
{
public:
    explicit CQtLocale(const QLocale& locale = QLocale());

    std::optional<std::u16string> DecimalSeparator() const override;
    std::optional<std::u16string> ThousandSeparator() const override;
    std::optional<std::u16string> ShortDatePattern() const override;

    // A Qt date format in the pattern letters d, M and y: the weekday name is left out, quoted
    // text is kept without its quotes, and pattern letters inside it are dropped. A format that
    // names the month gives the fallback pattern.
    static std::u16string ToDatePattern(const QString& qtFormat);

private:
    QLocale m_locale;
};

} // namespace platform
