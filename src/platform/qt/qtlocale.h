#pragma once

// The user's number conventions from Qt's locale; the dates as the environment's locale gives them.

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

private:
    QLocale m_locale;
};

} // namespace platform
