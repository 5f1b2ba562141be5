// A jump's track written as KML and GPX and read back with the project's own XML parser: the
// documents are well-formed and hold the points and the marks.

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "track/trackexport.h"
#include "track/trackimport.h"
#include "track/trackreader.h"
#include "tracktest.h"
#include "xml/xmlparser.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using tracktest::Fixture;

// Every element's name and text, and the lat/lon of the GPX points, in document order.
class CCollect : public CXmlHandler
{
public:
    bool OnStartElement(CXmlParser& parser, std::string_view name) override
    {
        if (name == "trkpt" || name == "wpt") {
            double lat = 0.0, lon = 0.0;
            EXPECT_TRUE(parser.GetAttributeDouble("lat", lat, true) && parser.GetAttributeDouble("lon", lon, true));
            positions.push_back({lat, lon});
        }
        return true;
    }
    bool OnEndElement(CXmlParser& parser, std::string_view name) override
    {
        texts[std::string(name)].push_back(platform::Utf16ToUtf8(parser.GetText()));
        return true;
    }

    std::map<std::string, std::vector<std::string>> texts;
    std::vector<std::pair<double, double>> positions;
};

CCollect ReadBack(const std::string& document)
{
    CCollect collect;
    CXmlParser parser(&collect);
    EXPECT_TRUE(parser.ParseString(platform::Utf8ToUtf16(document))) << document.substr(0, 300);
    return collect;
}

CTrackAnalysis Analyse(const std::string& name)
{
    CTrackRecording rec;
    std::string message;
    EXPECT_TRUE(ReadTrackFile(Fixture(name), rec, message)) << message;
    return AnalyseTrack(rec);
}

TEST(TrackExport, KmlHoldsThePathAndTheThreeMarks)
{
    const CTrackAnalysis analysis = Analyse("hop-and-pop.csv");
    ASSERT_TRUE(analysis.HasJump());
    const CTrackExport track = MakeTrackExport(analysis, 0);
    ASSERT_TRUE(track.HasTrack());
    const CCollect kml = ReadBack(WriteTrackKml({track}));
    // One path line per point, then one point for each mark.
    const std::vector<std::string>& coordinates = kml.texts.at("coordinates");
    ASSERT_EQ(coordinates.size(), 4u);
    std::istringstream lines(coordinates[0]);
    std::size_t points = 0;
    for (std::string line; lines >> line;) {
        ++points;
    }
    EXPECT_EQ(points, track.points.size());
    const std::vector<std::string>& names = kml.texts.at("name");
    for (const char* mark : {"Exit", "Deployment", "Landing"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), mark), names.end()) << mark;
    }
    EXPECT_EQ(kml.texts.at("altitudeMode").front(), "relativeToGround");
    // The exit's point stands at the exit's height above the ground.
    const CTrackJump& jump = analysis.detection.jumps[0];
    const std::string exitPoint = coordinates[1];
    EXPECT_NEAR(std::stod(exitPoint.substr(exitPoint.rfind(',') + 1)), jump.AboveGround(jump.exit), 0.1);
}

TEST(TrackExport, GpxHoldsThePointsWithTheirTimesAndTheMarksAsWaypoints)
{
    const CTrackAnalysis analysis = Analyse("two-loads.csv");
    ASSERT_EQ(analysis.detection.jumps.size(), 2u);
    const std::vector<CTrackExport> tracks = {MakeTrackExport(analysis, 0), MakeTrackExport(analysis, 1)};
    const CCollect gpx = ReadBack(WriteTrackGpx(tracks));
    EXPECT_EQ(gpx.texts.at("trk").size(), 2u);
    EXPECT_EQ(gpx.texts.at("trkpt").size(), tracks[0].points.size() + tracks[1].points.size());
    EXPECT_EQ(gpx.texts.at("wpt").size(), 6u);
    // The first waypoint is the first jump's exit, at its time.
    EXPECT_EQ(gpx.texts.at("time")[1], FormatTrackTime(analysis.detection.jumps[0].exit.utcMs));
    EXPECT_NEAR(gpx.positions.front().first, analysis.detection.jumps[0].exit.lat, 1e-4);
    EXPECT_EQ(gpx.texts.at("name")[1], "Exit");
    // The second track is named apart from the first.
    EXPECT_NE(tracks[0].name, tracks[1].name);
}

TEST(TrackExport, AnImportedJumpGivesTheTrackItWasImportedWith)
{
    platform::CFakePlatform fake;
    const CTrackAnalysis analysis = Analyse("hop-and-pop.csv");
    CLogbook book;
    CImportPlan plan = PlanTrackImport(book, {analysis}, CPreferences());
    ASSERT_EQ(ApplyImportPlan(book, plan), 1u);
    const CTrackExport track = MakeTrackExport(*book.GetJumps()[0]);
    EXPECT_EQ(track.name, "Jump 1");
    EXPECT_EQ(track.points.size(), analysis.profiles[0].size());
    EXPECT_EQ(track.marks.size(), 3u);
    // The jump keeps its time to the second; the points count from it.
    EXPECT_NEAR(static_cast<double>(track.exitUtcMs), static_cast<double>(analysis.detection.jumps[0].exit.utcMs),
                500.0);
    // A name that XML would take for markup is written as text.
    CTrackExport odd = track;
    odd.name = "Jump <1> & \"more\"";
    EXPECT_EQ(ReadBack(WriteTrackKml({odd})).texts.at("name").front(), odd.name);
    EXPECT_EQ(ReadBack(WriteTrackGpx({odd})).texts.at("name").front(), odd.name);
}

} // namespace
