#pragma once

// The signature of the person who confirmed a jump: signer name and id and the ink lines drawn
// with the stylus. Once a jump is signed its signature never changes.

#include "xml/xmlparser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlWriter;

// A point in pixels of the ink control's client area.
struct CSignaturePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const CSignaturePoint&) const = default;
};

using SignatureLine = std::vector<CSignaturePoint>;
using SignatureLines = std::vector<SignatureLine>;

class CSignature : public CXmlHandler
{
public:
    CSignature() = default;
    CSignature(const CSignature&) = default;
    CSignature(CSignature&&) = default;
    CSignature& operator=(const CSignature&) = default;
    CSignature& operator=(CSignature&&) = default;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CSignature() override = default;

    // Empty: no signer name and no lines.
    bool IsEmpty() const { return m_name.empty() && m_lines.empty(); }
    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetId() const { return m_id; }
    // "name" or "name, id".
    std::u16string GetSignerText() const;
    const SignatureLines& GetLines() const { return m_lines; }

    // Takes over a new signature while none is stored. The signer text splits at its first comma
    // into name and id (a leading comma stays part of the name); both are stored as the file gives
    // them back, and ink points left of or above the control as 0. A signature needs a name or ink:
    // an id alone is not taken. True when anything changed.
    bool SetFrom(std::u16string_view signerText, const SignatureLines& lines);

    // The name from the signature element's attribute (file reading), as the file gives it back.
    // Without name and ink the signature is empty and keeps no id either.
    void SetName(std::u16string_view name);

    // The signature element; the caller writes it only for a signature that is not empty.
    void Write(CXmlWriter& writer) const;

private:
    std::u16string m_name;
    std::u16string m_id;
    SignatureLines m_lines;
};
