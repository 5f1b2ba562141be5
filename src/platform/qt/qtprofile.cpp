/*
 * Keeps profile entries in one QSettings object. Key joins section and entry to "section/entry"
 * for reads and writes alike, so both reach the same value. The two writers go through Write, and
 * the readers fall back to the caller's default.
 */
#include "platform/qt/qtprofile.h"

#include "platform/qt/qstrings.h"

namespace platform
{

namespace
{
QString Key(std::u16string_view section, std::u16string_view entry)
{
    return platform::ToQString(section) + u'/' + platform::ToQString(entry);
}
} // namespace

CQtProfile::CQtProfile() : m_settings(QStringLiteral("Corvane"), QStringLiteral("Ventari")) {}

int CQtProfile::GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) const
{
    const QVariant value = m_settings.value(Key(section, entry));
    bool ok = false;
    const int number = value.toInt(&ok);
    // A missing entry and one that is no number both give the default: stored text "12" reads as
    // 12, while "abc" leaves ok false.
    return value.isValid() && ok ? number : defaultValue;
}

bool CQtProfile::WriteInt(std::u16string_view section, std::u16string_view entry, int value)
{
    return Write(section, entry, value);
}

std::u16string CQtProfile::GetString(std::u16string_view section, std::u16string_view entry,
                                     std::u16string_view defaultValue) const
{
    const QVariant value = m_settings.value(Key(section, entry));
    // Only a missing entry gives the default; a stored empty string is returned as empty.
    return value.isValid() ? platform::FromQString(value.toString()) : std::u16string(defaultValue);
}

bool CQtProfile::WriteString(std::u16string_view section, std::u16string_view entry, std::u16string_view value)
{
    return Write(section, entry, platform::ToQString(value));
}

bool CQtProfile::Write(std::u16string_view section, std::u16string_view entry, const QVariant& value)
{
    m_settings.setValue(Key(section, entry), value);
    // A value written is on disk at once, as a registry write would be.
    m_settings.sync();
    // Asked after sync, since a failure to write the file shows only then.
    return m_settings.status() == QSettings::NoError;
}

} // namespace platform
