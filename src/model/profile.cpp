/*
 * Stores a jump's recorded profile and reads and writes it as XML. The type decides which of two
 * waypoint vectors is in use, and the other stays empty; SetType moves the points across when the
 * type changes. SetType has to succeed before waypoints are read or anything is added, because a
 * profile without a type refuses them. While reading, a waypoint is created when its element
 * starts, and its position is filled in when the nested elements end.
 */
#include "model/profile.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

// The size attributes are for the file's readers; reading here counts the elements and does not
// look at them.
std::u16string CountText(std::size_t count)
{
    return IntToText(static_cast<int>(count), true);
}

} // namespace

void CProfilePoint::Write(CXmlWriter& writer) const
{
    writer.WriteElement(el::wpt, u"", at::a, DoubleToText(a, true), at::t, DoubleToText(t, true));
}

void CGpsProfilePoint::Write(CXmlWriter& writer) const
{
    // Start and end tag even without children, so the reader still sees the attributes.
    writer.StartElement(el::wpt, at::a, DoubleToText(a, true), at::t, DoubleToText(t, true));
    // Position goes into child elements, unlike altitude and time, which is why OnEndElement
    // handles it separately.
    writer.WriteElement(el::lat, DoubleToText(lat, false));
    writer.WriteElement(el::lon, DoubleToText(lon, false));
    writer.EndElement();
}

// Converts by appending to the other vector, which is empty unless the type is already the
// requested one; in that case there is nothing to move and the call changes nothing. Going from
// GPS to barometric drops the positions, and going back gives 0.0 for both coordinates.
bool CProfile::SetType(std::u16string_view text)
{
    if (text == schema::value::baro) {
        for (const CGpsProfilePoint& point : m_gpsPoints) {
            m_points.push_back(CProfilePoint{point.a, point.t});
        }
        m_gpsPoints.clear();
        m_type = Type::Baro;
        return true;
    }
    if (text == schema::value::gps) {
        for (const CProfilePoint& point : m_points) {
            m_gpsPoints.push_back(CGpsProfilePoint{point, 0.0, 0.0});
        }
        m_points.clear();
        m_type = Type::Gps;
        return true;
    }
    return false;
}

void CProfile::SetQne(double qne)
{
    m_qne = StoredNumber(qne);
}

std::u16string_view CProfile::GetTypeText() const
{
    switch (m_type) {
    case Type::Baro:
        return schema::value::baro;
    case Type::Gps:
        return schema::value::gps;
    default:
        return {};
    }
}

bool CProfile::AddWaypoint(double a, double t, double lat, double lon)
{
    // Normalised before the type is looked at, so NaN or an infinity never enters either vector by
    // this way.
    a = StoredNumber(a);
    t = StoredNumber(t);
    lat = StoredNumber(lat);
    lon = StoredNumber(lon);
    switch (m_type) {
    case Type::Baro:
        m_points.push_back(CProfilePoint{a, t});
        return true;
    case Type::Gps:
        m_gpsPoints.push_back(CGpsProfilePoint{{a, t}, lat, lon});
        return true;
    default:
        return false;
    }
}

bool CProfile::AddAnnotation(const CProfileAnnotation& annotation)
{
    if (m_type == Type::None) {
        return false;
    }
    m_annotations.push_back({StoredNumber(annotation.a), StoredNumber(annotation.t), StoredText(annotation.txt)});
    return true;
}

bool CProfile::AddWind(const CProfileWind& wind)
{
    // Checked because Write puts out nothing for a profile without a type, so an entry accepted
    // here would be lost on saving.
    if (m_type == Type::None) {
        return false;
    }
    // Direction and altitude are integers and need no check for finite values; only the speed is
    // normalised.
    m_winds.push_back({wind.direction, StoredAmount(wind.speed), wind.altitude});
    return true;
}

void CProfile::Write(CXmlWriter& writer) const
{
    if (m_type == Type::None) {
        return;
    }
    writer.StartElement(el::profile, at::type, GetTypeText());
    writer.WriteElement(el::qne, DoubleToText(m_qne, false));
    if (GetWaypointCount() > 0) {
        writer.StartElement(el::waypoints, at::size, CountText(GetWaypointCount()));
        // Both loops run, but just one vector holds points, so a file never mixes the two kinds.
        for (const CProfilePoint& point : m_points) {
            point.Write(writer);
        }
        for (const CGpsProfilePoint& point : m_gpsPoints) {
            point.Write(writer);
        }
        writer.EndElement();
    }
    if (!m_annotations.empty()) {
        writer.StartElement(el::annotations, at::size, CountText(m_annotations.size()));
        for (const CProfileAnnotation& annotation : m_annotations) {
            writer.WriteElement(el::annotation, u"", at::a, DoubleToText(annotation.a, true), at::t,
                                DoubleToText(annotation.t, true), at::txt, annotation.txt);
        }
        writer.EndElement();
    }
    if (!m_winds.empty()) {
        // The apply flag is an attribute of this element, so it is saved only together with at
        // least one wind.
        writer.StartElement(el::winds, at::apply, BoolToText(m_apply), at::size, CountText(m_winds.size()));
        for (const CProfileWind& wind : m_winds) {
            writer.WriteElement(el::wind, u"", at::direction, IntToText(wind.direction, true), at::speed,
                                DoubleToText(wind.speed, true), at::altitude, IntToText(wind.altitude, true));
        }
        writer.EndElement();
    }
    writer.EndElement();
}

// Handles what arrives as attributes. A missing or unreadable required attribute returns false
// before anything is stored, so no half-filled entry is left behind.
bool CProfile::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::wpt) {
        double a = 0.0;
        double t = 0.0;
        if (m_type == Type::None || !parser.GetAttributeDouble(at::a, a, true) ||
            !parser.GetAttributeDouble(at::t, t, true)) {
            return false;
        }
        // Added now with position 0.0, because lat and lon end before the waypoint does and
        // OnEndElement needs the point to be there already.
        return AddWaypoint(a, t);
    }
    if (name == el::annotation) {
        CProfileAnnotation annotation;
        if (!parser.GetAttributeDouble(at::a, annotation.a, true) ||
            !parser.GetAttributeDouble(at::t, annotation.t, true) || !parser.GetAttribute(at::txt, annotation.txt)) {
            return false;
        }
        m_annotations.push_back(std::move(annotation));
        return true;
    }
    if (name == el::wind) {
        CProfileWind wind;
        int direction = 0;
        int altitude = 0;
        if (!parser.GetAttributeInt(at::direction, direction, true) ||
            !parser.GetAttributeDouble(at::speed, wind.speed, false) ||
            !parser.GetAttributeInt(at::altitude, altitude, true)) {
            return false;
        }
        wind.direction = direction;
        wind.altitude = altitude;
        m_winds.push_back(wind);
        return true;
    }
    // The flag belongs to the container; the single winds follow as their own elements.
    if (name == el::winds) {
        return parser.GetAttributeBool(at::apply, m_apply);
    }
    return true;
}

// Relies on document order: a coordinate goes to the last point added, which is the waypoint
// enclosing it.
bool CProfile::OnEndElement(CXmlParser& parser, std::string_view name)
{
    const bool isLat = name == el::lat;
    if (isLat || name == el::lon) {
        double value = 0.0;
        // Parsed before the type is checked, so a malformed coordinate is refused even where its
        // value would be dropped.
        if (!parser.GetTextDouble(value, true)) {
            return false;
        }
        // A barometric profile has no position; the value is dropped.
        if (m_type == Type::Gps && !m_gpsPoints.empty()) {
            (isLat ? m_gpsPoints.back().lat : m_gpsPoints.back().lon) = value;
        }
        return true;
    }
    if (name == el::qne) {
        return parser.GetTextDouble(m_qne, true);
    }
    return true;
}
