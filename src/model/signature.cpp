/*
 * Keeps a signer's name, id and ink lines, and moves them between the signing dialog's data,
 * memory and the XML log book. SetFrom fills an unsigned signature once, while reading goes
 * through SetName and the parser callbacks, which append to whatever lines are there. Write
 * produces the elements that those callbacks take apart again.
 */
#include "model/signature.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

std::u16string CSignature::GetSignerText() const
{
    std::u16string text = m_name;
    if (!m_id.empty()) {
        text += u", ";
        text += m_id;
    }
    return text;
}

bool CSignature::SetFrom(std::u16string_view signerText, const SignatureLines& lines)
{
    if (!IsEmpty()) {
        return false;
    }
    if (signerText.empty() && lines.empty()) {
        return false;
    }
    // Only the first comma splits: "A,B,C" gives the name "A" and the id text "B,C".
    const std::size_t comma = signerText.find(u',');
    std::u16string name;
    std::u16string id;
    if (comma == std::u16string_view::npos || comma == 0) {
        name = StoredText(signerText);
    } else {
        name = StoredText(signerText.substr(0, comma));
        id = StoredText(signerText.substr(comma + 1));
    }
    // Without name and ink nothing of the signature would be written.
    if (name.empty() && lines.empty()) {
        return false;
    }
    // Members change only after every check has passed, so a refused call leaves the signature as
    // it was.
    m_name = std::move(name);
    m_id = std::move(id);
    m_lines = lines;
    for (SignatureLine& line : m_lines) {
        for (CSignaturePoint& point : line) {
            point.x = StoredCount(point.x);
            point.y = StoredCount(point.y);
        }
    }
    return true;
}

void CSignature::SetName(std::u16string_view name)
{
    m_name = StoredText(name);
    if (IsEmpty()) {
        m_id.clear(); // an empty signature is not written, with its id
    }
}

void CSignature::Write(CXmlWriter& writer) const
{
    writer.StartElement(el::signature, at::name, m_name);
    writer.WriteElement(el::id, m_id);
    if (!m_lines.empty()) {
        // The sizes only inform: the callbacks below do not read them and let the lines grow as
        // elements arrive.
        writer.StartElement(el::lines, at::size, IntToText(static_cast<int>(m_lines.size()), true));
        for (const SignatureLine& line : m_lines) {
            writer.StartElement(el::line, at::size, IntToText(static_cast<int>(line.size()), true));
            for (const CSignaturePoint& point : line) {
                writer.WriteElement(el::p, u"", at::x, IntToText(point.x, true), at::y, IntToText(point.y, true));
            }
            writer.EndElement();
        }
        writer.EndElement();
    }
    writer.EndElement();
}

bool CSignature::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::p) {
        int x = 0;
        int y = 0;
        // The point is added only once both coordinates have been read, so no half-read point is
        // kept.
        if (!parser.GetAttributeInt(at::x, x, false) || !parser.GetAttributeInt(at::y, y, false)) {
            return false;
        }
        // A point outside any line starts one rather than being lost.
        if (m_lines.empty()) {
            m_lines.emplace_back();
        }
        m_lines.back().push_back(CSignaturePoint{x, y});
        return true;
    }
    if (name == el::line) {
        // The points that follow go to the last line, so a line must be opened here before its
        // points arrive.
        m_lines.emplace_back();
    }
    return true;
}

bool CSignature::OnEndElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::id) {
        // The id is element text and complete only at the end tag, unlike the name, which is an
        // attribute.
        m_id = parser.GetText();
    }
    return true;
}
