#pragma once

// The altitude profile of a jump imported from a recording device. It is read from the file,
// kept and written back exactly as read; the jump editor shows it (profileseries.h) without
// changing it.

#include "xml/xmlparser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlWriter;

// A barometric waypoint: altitude and time. Points are plain values held in vectors, as a
// profile may carry thousands of them.
struct CProfilePoint
{
    double a = 0.0;
    double t = 0.0;

    void Write(CXmlWriter& writer) const;
};

// A GPS waypoint: latitude and longitude stay 0.0 until the file supplies them.
struct CGpsProfilePoint : CProfilePoint
{
    double lat = 0.0;
    double lon = 0.0;

    void Write(CXmlWriter& writer) const;
};

struct CProfileAnnotation
{
    double a = 0.0;
    double t = 0.0;
    std::u16string txt;
};

struct CProfileWind
{
    std::int32_t direction = 0;
    double speed = 0.0;
    std::int32_t altitude = 0;
};

class CProfile : public CXmlHandler
{
public:
    enum class Type : int
    {
        None = 0,
        Baro = 1,
        Gps = 2
    };

    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CProfile() override = default;

    Type GetType() const { return m_type; }
    // "baro" or "gps", compared exactly; any other text leaves the type and returns false. The
    // waypoints held become points of the new kind (a barometric point has no position), as
    // the file would read them.
    bool SetType(std::u16string_view text);
    // "baro", "gps", or empty for None.
    std::u16string_view GetTypeText() const;

    double GetQne() const { return m_qne; }
    // Decimals are stored finite; NaN and infinities as 0.
    void SetQne(double qne);

    // Waypoints of the profile's kind; a profile holds barometric or GPS points as its type says.
    const std::vector<CProfilePoint>& GetWaypoints() const { return m_points; }
    const std::vector<CGpsProfilePoint>& GetGpsWaypoints() const { return m_gpsPoints; }
    std::size_t GetWaypointCount() const { return m_points.size() + m_gpsPoints.size(); }
    // Appends a waypoint of the profile's kind (latitude and longitude kept only for Gps);
    // false for a profile without a type.
    bool AddWaypoint(double a, double t, double lat = 0.0, double lon = 0.0);

    const std::vector<CProfileAnnotation>& GetAnnotations() const { return m_annotations; }
    // Its text as the file gives it back; false for a profile without a type, which holds nothing.
    bool AddAnnotation(const CProfileAnnotation& annotation);

    bool GetApply() const { return m_apply; }
    void SetApply(bool apply) { m_apply = apply; }
    const std::vector<CProfileWind>& GetWinds() const { return m_winds; }
    // The speed finite and not negative; false for a profile without a type.
    bool AddWind(const CProfileWind& wind);

    // The profile element; nothing for a profile without a type.
    void Write(CXmlWriter& writer) const;

private:
    Type m_type = Type::None;
    double m_qne = 0.0;
    std::vector<CProfilePoint> m_points;
    std::vector<CGpsProfilePoint> m_gpsPoints;
    std::vector<CProfileAnnotation> m_annotations;
    bool m_apply = false;
    std::vector<CProfileWind> m_winds;
};
