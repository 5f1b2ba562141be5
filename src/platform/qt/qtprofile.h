#pragma once

// The registry profile on QSettings: section = group, entry = key, under the maker "Corvane" and
// the application "Ventari" of the current user.

#include "platform/core/services.h"

#include <QSettings>

namespace platform
{

class CQtProfile final : public IProfile
{
public:
    CQtProfile();

    int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const override;
    bool WriteInt(std::u16string_view section, std::u16string_view entry, int value) override;
    std::u16string GetString(std::u16string_view section, std::u16string_view entry,
                             std::u16string_view defaultValue) const override;
    bool WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value) override;

    QString GetFileName() const { return m_settings.fileName(); }

private:
    bool Write(std::u16string_view section, std::u16string_view entry, const QVariant& value);

    QSettings m_settings;
};

} // namespace platform
