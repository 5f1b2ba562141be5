#pragma once
// A jump's GPS track for other programs: KML for Google Earth (the path in 3D above the ground,
// with the exit, the deployment and the landing marked) and GPX (the points with their times).

#include "model/profile.h"

#include <cstdint>
#include <string>
#include <vector>

class CJump;
struct CTrackAnalysis;

struct CTrackExport
{
    std::string name;           // "Jump 1234"
    std::int64_t exitUtcMs = 0; // the time of the exit, which the points count from
    // Altitude above the landing ground, seconds after the exit, position.
    std::vector<CGpsProfilePoint> points;
    std::vector<CProfileAnnotation> marks; // "Exit", "Deployment", "Landing"

    bool HasTrack() const { return points.size() >= 2; }
};

// The track of an imported jump: its GPS profile and its marks; none for a jump without one.
CTrackExport MakeTrackExport(const CJump& jump);
// The track of jump k of a recording, named after the recording.
CTrackExport MakeTrackExport(const CTrackAnalysis& analysis, std::size_t k);

// Whole documents of one or more tracks (the jumps of one recording): in KML a folder for each with
// its path and its marks, in GPX a track for each and its marks as waypoints.
std::string WriteTrackKml(const std::vector<CTrackExport>& tracks);
std::string WriteTrackGpx(const std::vector<CTrackExport>& tracks);
