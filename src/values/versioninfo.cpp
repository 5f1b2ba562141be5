/*
 * Fills the version texts from the platform's version source and hands them out. Every getter goes
 * through Load first, which does its work on the first call and returns at once afterwards.
 */
#include "values/versioninfo.h"

#include "platform/core/services.h"

const std::u16string& CVersionInfo::GetCompanyName()
{
    Load();
    return m_companyName;
}

const std::u16string& CVersionInfo::GetLegalCopyright()
{
    Load();
    return m_legalCopyright;
}

const std::u16string& CVersionInfo::GetFileVersion()
{
    Load();
    return m_fileVersion;
}

const std::u16string& CVersionInfo::GetProductVersion()
{
    Load();
    return m_productVersion;
}

void CVersionInfo::Load()
{
    // One attempt only, successful or not: the texts cannot change while the program runs.
    if (m_loaded) {
        return;
    }
    // Set before the source is asked, so a failed load is not repeated and the texts stay empty.
    m_loaded = true;
    platform::VersionData data;
    if (!platform::VersionSource().Load(data)) {
        return;
    }
    const auto take = [](std::u16string& field, const std::u16string& value) {
        if (!value.empty()) {
            field = value;
        }
    };
    take(m_companyName, data.companyName);
    take(m_legalCopyright, data.legalCopyright);
    take(m_productVersion, data.productVersion);

    // "1, 2, 0, 5" as the resource writes it becomes "1.2.0.5".
    std::u16string version;
    for (const char16_t c : data.fileVersion) {
        if (c != u' ') {
            version += c == u',' ? u'.' : c;
        }
    }
    // Of the two versions only this one is rewritten; the product version is kept as delivered.
    take(m_fileVersion, version);
}
