/*
 * Turns jumps into KML and GPX text. Each MakeTrackExport overload brings its source, a logged
 * jump or a freshly analysed recording, into the same CTrackExport, and the two writers work from
 * that alone. Point and mark times are seconds after the exit and altitudes are above the landing
 * ground, so exitUtcMs is what ties a track to the calendar. Marks carry no position of their own;
 * the writers borrow it from the point nearest in time.
 */
#include "track/trackexport.h"

#include "model/jump.h"
#include "platform/core/textconv.h"
#include "track/trackimport.h"
#include "track/trackreader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as days since 1899-12-30

// Serves element text and would serve quoted attributes as well. It works on single bytes, and
// those of a multi-byte UTF-8 character are all 0x80 or above, so they pass unchanged; the
// unsigned cast keeps them from counting as control characters.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters are not allowed in XML 1.0; a name never needs them.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
        }
    }
    return out;
}

std::string Number(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The point nearest in time to a mark, for its position.
const CGpsProfilePoint& Nearest(const std::vector<CGpsProfilePoint>& points, double t)
{
    // points must not be empty, since the end iterator would be dereferenced; both writers check
    // this first. The points need not be sorted, and on a tie the earlier one is taken.
    const auto at =
        std::min_element(points.begin(), points.end(), [t](const CGpsProfilePoint& a, const CGpsProfilePoint& b) {
            return std::fabs(a.t - t) < std::fabs(b.t - t);
        });
    return *at;
}

// KML wants the longitude first. Seven decimals of a degree are about a centimetre.
std::string Coordinates(double lon, double lat, double above)
{
    return Number(lon, 7) + "," + Number(lat, 7) + "," + Number(above, 1);
}

} // namespace

CTrackExport MakeTrackExport(const CJump& jump)
{
    CTrackExport track;
    track.name = "Jump " + std::to_string(jump.GetNumber());
    const CDateTimeTz& date = jump.GetDateTime();
    // The log book keeps the exit in local time, as days with a fraction. 25570.5 days gives 1.5 *
    // 86400 = 129600 seconds, still local.
    const double local = (date.GetValue().GetDays() - kUnixEpochDays) * 86400.0;
    // Rounded to whole seconds because the fraction of a day is seldom exact in a double. The
    // offset is in minutes: with 120 the 129600 becomes 122400 seconds, then 122400000 ms. This
    // undoes the shift made in GetExitLocalTime.
    track.exitUtcMs =
        (static_cast<std::int64_t>(std::llround(local)) - static_cast<std::int64_t>(date.GetOffset()) * 60) * 1000;
    const CProfile& profile = jump.GetProfile();
    track.points = profile.GetGpsWaypoints();
    track.marks = profile.GetAnnotations();
    return track;
}

// k must be below the number of jumps; it is not checked. It indexes profiles as well, where
// AnalyseTrack puts one entry for each jump in the same order.
CTrackExport MakeTrackExport(const CTrackAnalysis& analysis, std::size_t k)
{
    CTrackExport track;
    const CTrackJump& jump = analysis.detection.jumps[k];
    // The number counts from 1 and appears only when there are several: the jump with k = 1 ends
    // in " #2".
    track.name = GetRecordingName(analysis) + (analysis.detection.jumps.size() > 1 ? " #" + std::to_string(k + 1) : "");
    track.exitUtcMs = jump.exit.utcMs;
    track.points = analysis.profiles[k];
    track.marks.push_back({jump.AboveGround(jump.exit), 0.0, u"Exit"});
    // Moments count from the first fix, marks from the exit, hence the difference.
    track.marks.push_back({jump.AboveGround(jump.deployment), jump.deployment.t - jump.exit.t, u"Deployment"});
    if (jump.landing) {
        track.marks.push_back({jump.AboveGround(*jump.landing), jump.landing->t - jump.exit.t, u"Landing"});
    }
    return track;
}

std::string WriteTrackKml(const std::vector<CTrackExport>& tracks)
{
    // The document takes the first track's name; an empty list still gives a well-formed document.
    std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
                      Escaped(tracks.empty() ? std::string() : tracks.front().name) + "</name>\n";
    kml += "<Style id=\"path\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";
    for (const CTrackExport& track : tracks) {
        kml += "<Folder>\n<name>" + Escaped(track.name) + "</name>\n";
        // The path in 3D: the altitudes are above the landing ground, as Google Earth takes them.
        kml += "<Placemark>\n<name>" + Escaped(track.name) +
               "</name>\n<styleUrl>#path</styleUrl>\n<LineString>\n"
               "<altitudeMode>relativeToGround</altitudeMode>\n<coordinates>\n";
        for (const CGpsProfilePoint& p : track.points) {
            kml += Coordinates(p.lon, p.lat, p.a) + " ";
        }
        kml += "</coordinates>\n</LineString>\n</Placemark>\n";
        for (const CProfileAnnotation& mark : track.marks) {
            // Without points there is no position for any mark, and Nearest must not be called.
            if (track.points.empty()) {
                break;
            }
            // Only the position comes from the point; altitude and time stay those of the mark.
            const CGpsProfilePoint& at = Nearest(track.points, mark.t);
            // Converted to UTF-8 before escaping, as Escaped works on bytes.
            kml += "<Placemark>\n<name>" + Escaped(platform::Utf16ToUtf8(mark.txt)) + "</name>\n<description>" +
                   Number(mark.a, 0) + " m above the ground, " + Number(mark.t, 1) +
                   " s after the exit</description>\n<Point>\n<altitudeMode>relativeToGround</altitudeMode>\n"
                   "<coordinates>" +
                   Coordinates(at.lon, at.lat, mark.a) + "</coordinates>\n</Point>\n</Placemark>\n";
        }
        kml += "</Folder>\n";
    }
    return kml + "</Document>\n</kml>\n";
}

std::string WriteTrackGpx(const std::vector<CTrackExport>& tracks)
{
    // Rounded rather than cut, because a tenth such as 12.3 may come out a hair below 12300 ms and
    // lose a millisecond.
    const auto time = [](const CTrackExport& track, double t) {
        return FormatTrackTime(track.exitUtcMs + static_cast<std::int64_t>(std::llround(t * 1000.0)));
    };
    std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx version=\"1.1\" creator=\"Ventari\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    // The metadata needs a first track for its name and time, so an empty list leaves it out.
    if (!tracks.empty()) {
        gpx += "<metadata><name>" + Escaped(tracks.front().name) + "</name><time>" + time(tracks.front(), 0.0) +
               "</time></metadata>\n";
    }
    // The marks as waypoints first, as GPX orders them; elevations are above the landing ground, as
    // the log book keeps them.
    for (const CTrackExport& track : tracks) {
        for (const CProfileAnnotation& mark : track.marks) {
            if (track.points.empty()) {
                break;
            }
            const CGpsProfilePoint& at = Nearest(track.points, mark.t);
            gpx += "<wpt lat=\"" + Number(at.lat, 7) + "\" lon=\"" + Number(at.lon, 7) + "\"><ele>" +
                   Number(mark.a, 1) + "</ele><time>" + time(track, mark.t) + "</time><name>" +
                   Escaped(platform::Utf16ToUtf8(mark.txt)) + "</name></wpt>\n";
        }
    }
    // A second pass over the tracks, since the waypoints of all of them have to stand before the
    // first trk element.
    for (const CTrackExport& track : tracks) {
        gpx +=
            "<trk><name>" + Escaped(track.name) + "</name><desc>elevations above the landing ground</desc><trkseg>\n";
        for (const CGpsProfilePoint& p : track.points) {
            gpx += "<trkpt lat=\"" + Number(p.lat, 7) + "\" lon=\"" + Number(p.lon, 7) + "\"><ele>" + Number(p.a, 1) +
                   "</ele><time>" + time(track, p.t) + "</time></trkpt>\n";
        }
        gpx += "</trkseg></trk>\n";
    }
    return gpx + "</gpx>\n";
}
