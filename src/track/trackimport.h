#pragma once
// From recordings to log-book jumps: each file is read and examined on its own (AnalyseTrackFile,
// safe on any thread), then the jumps of the chosen analyses are numbered, checked against the book
// and each other, and built (PlanTrackImport); ApplyTrackImport finally hands them to the book.

#include "model/jump.h"
#include "model/profile.h"
#include "platform/core/services.h"
#include "track/jumpdetector.h"
#include "track/trackrecording.h"
#include "values/datetime.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CLogbook;

// What one file gave. Only what building the jump needs is kept, so a card of a thousand
// recordings stays small in memory.
struct CTrackAnalysis
{
    std::filesystem::path path;
    bool read = false; // false: the file was refused and message says why
    std::string message;
    TrackFormat format = TrackFormat::FlySight1;
    std::size_t points = 0;
    std::size_t skipped = 0;
    std::string sessionId;
    std::int64_t firstUtcMs = 0;
    CJumpDetection detection;
    // Waypoints from 10 s before the exit to the landing (or the end), about one a second, already
    // above the landing ground and in seconds after the exit.
    std::vector<CGpsProfilePoint> profile;

    bool HasJump() const { return read && detection.found; }
};

// Reads and examines one file.
CTrackAnalysis AnalyseTrackFile(const std::filesystem::path& path);
// Examines a recording already read.
CTrackAnalysis AnalyseTrack(const CTrackRecording& recording);

struct CTrackImportSkip
{
    std::filesystem::path path;
    std::string reason;
};

struct CTrackImportPlan
{
    // The jumps to add, in number order, and the file each came from.
    std::vector<std::unique_ptr<CJump>> jumps;
    std::vector<std::filesystem::path> sources;
    // Recordings not turned into jumps, and why.
    std::vector<CTrackImportSkip> skipped;
};

// Builds the jumps of the analyses that hold one: numbered after the book's last jump in the order
// of their exits, each recording already in the book (same FlySight 2 session or an exit within
// 2 s) or met twice skipped with a notice. Local times take the offset zone gives for the exit.
CTrackImportPlan PlanTrackImport(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses,
                                 const platform::ITimeZone& zone = platform::TimeZone());

// The exit as the jump's date: local time with the offset zone gives for that instant, to the second.
CDateTimeTz GetExitLocalTime(const CTrackAnalysis& analysis, const platform::ITimeZone& zone = platform::TimeZone());

// Adds the planned jumps to the book; returns how many were added.
std::size_t ApplyTrackImport(CLogbook& book, CTrackImportPlan& plan);

// The note an imported jump carries: where it came from, and the session that recognises it again.
std::u16string MakeImportNote(const CTrackAnalysis& analysis);

// The recording's name as the memory card shows it: "24-08-10/12-05-07.CSV" for FlySight 1,
// "24-08-10/14-30-02/TRACK.CSV" for FlySight 2.
std::string GetRecordingName(const CTrackAnalysis& analysis);
