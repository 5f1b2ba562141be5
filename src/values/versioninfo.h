/*
 * Each getter makes sure the texts are loaded, then returns a reference to the object's own
 * member, so the reference must not outlive the object.
 */
#pragma once

// The program's own version texts, loaded once on first use.

#include <string>

class CVersionInfo
{
public:
    CVersionInfo() = default;
    virtual ~CVersionInfo() = default;

    const std::u16string& GetCompanyName();
    const std::u16string& GetLegalCopyright();
    const std::u16string& GetFileVersion();
    const std::u16string& GetProductVersion();

private:
    void Load();

    bool m_loaded = false;
    std::u16string m_companyName;
    std::u16string m_legalCopyright;
    std::u16string m_fileVersion;
    std::u16string m_productVersion;
};
