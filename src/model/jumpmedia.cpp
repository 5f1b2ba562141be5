/*
 * Keeps a jump's picture and video references and moves them between the program and their XML
 * elements. Set brings the values into stored form and reports whether anything changed, Write
 * leaves out what is empty, and ReadStart takes everything from the element's attributes.
 */
#include "model/jumpmedia.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "model/tolerance.h"
#include "values/numbers.h"
#include "xml/xmlparser.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

// CJumpImage

bool CJumpImage::Set(std::u16string_view givenName, std::u16string_view givenThumbnail)
{
    // A name of blanks alone would be written and then refused as no name at all.
    std::u16string name = StoredText(givenName);
    std::u16string thumbnail = StoredText(givenThumbnail);
    if (m_name == name && m_thumbnail == thumbnail) {
        return false;
    }
    m_name = std::move(name);
    m_thumbnail = std::move(thumbnail);
    return true;
}

void CJumpImage::Write(CXmlWriter& writer) const
{
    // Only attributes with a value are written, and no element when both are empty, since
    // ReadStart refuses an element that has neither.
    if (!m_name.empty() && !m_thumbnail.empty()) {
        writer.WriteElement(el::image, u"", at::name, m_name, at::thumbnail, m_thumbnail);
    } else if (!m_name.empty()) {
        writer.WriteElement(el::image, u"", at::name, m_name);
    } else if (!m_thumbnail.empty()) {
        writer.WriteElement(el::image, u"", at::thumbnail, m_thumbnail);
    }
}

bool CJumpImage::ReadStart(CXmlParser& parser)
{
    std::u16string name;
    std::u16string thumbnail;
    const bool hasName = parser.GetAttribute(at::name, name);
    const bool hasThumbnail = parser.GetAttribute(at::thumbnail, thumbnail);
    if (name.empty() && thumbnail.empty()) {
        return false;
    }
    // A missing attribute leaves its field as it was.
    if (hasName) {
        m_name = std::move(name);
    }
    if (hasThumbnail) {
        m_thumbnail = std::move(thumbnail);
    }
    return true;
}

// CJumpVideo

bool CJumpVideo::Set(std::u16string_view givenName, double givenOffset)
{
    std::u16string name = StoredText(givenName);
    // An offset counts only with a name, because Write drops a video without one.
    const double offset = name.empty() ? 0.0 : StoredAmount(givenOffset);
    // Offsets are compared within a tolerance, so a tiny difference is no change.
    if (m_name == name && !ValuesDiffer(m_offset, offset)) {
        return false;
    }
    m_name = std::move(name);
    m_offset = offset;
    return true;
}

void CJumpVideo::Write(CXmlWriter& writer) const
{
    if (m_name.empty()) {
        return;
    }
    const std::u16string offset = DoubleToText(m_offset, false);
    // A missing offset reads back as 0.
    if (offset.empty()) {
        writer.WriteElement(el::video, u"", at::name, m_name);
    } else {
        writer.WriteElement(el::video, u"", at::name, m_name, at::offset, offset);
    }
}

bool CJumpVideo::ReadStart(CXmlParser& parser)
{
    std::u16string name;
    if (!parser.GetAttribute(at::name, name)) {
        return false;
    }
    double offset = 0.0;
    // An offset that is missing or does not parse becomes 0; only a missing name refuses the
    // element.
    if (!parser.GetAttributeDouble(at::offset, offset, false)) {
        offset = 0.0;
    }
    m_name = std::move(name);
    m_offset = offset;
    return true;
}
