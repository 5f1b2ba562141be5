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
    // Not Qt's own format: the command line, which has no Qt, shows the dates the same way.
    return EnvironmentDatePattern();
}

} // namespace platform
