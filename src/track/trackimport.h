#pragma once
// From recordings to log-book jumps: each file is read and examined on its own (AnalyseTrackFile,
// safe on any thread), then the analyses become the rows of an import plan (PlanTrackImport), which
// ApplyImportPlan hands to the book.

#include "model/importplan.h"
#include "model/jump.h"
#include "model/profile.h"
#include "platform/core/services.h"
#include "track/jumpdetector.h"
#include "track/trackrecording.h"
#include "values/datetime.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class CLogbook;
class CPreferences;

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
    bool hasPosition = false; // the moments carry where they were
    CJumpDetection detection;
    // For each jump: waypoints from 10 s before the exit to the landing (or the end), about one a
    // second, already above the landing ground and in seconds after the exit.
    std::vector<std::vector<CGpsProfilePoint>> profiles;

    bool HasJump() const { return read && detection.Found(); }
};

// Reads and examines one file.
CTrackAnalysis AnalyseTrackFile(const std::filesystem::path& path);
// Examines a recording already read.
CTrackAnalysis AnalyseTrack(const CTrackRecording& recording);

// The plan of the analyses: a row for each jump found, in the order of their exits, and one for
// each file that gave none, with the reason in the preferences' units; a row's origin is the index
// of its analysis. A jump with a moment the recording could not give is planned unchosen, with the
// warning that says which as its reason. Local
// times are the drop zone's (GetJumpLocalTime), zone's only for a recording without positions; the
// equipment is the book's only active rig. The jumps the book holds already (the same FlySight 2
// session, or the same exit) or the plan holds twice are skipped, the others numbered after the
// book's last jump.
CImportPlan PlanTrackImport(const CLogbook& book, const std::vector<CTrackAnalysis>& analyses,
                            const CPreferences& preferences, const platform::ITimeZone& zone = platform::TimeZone());

// The exit as the jump's date: local time with the offset zone gives for that instant, to the second.
CDateTimeTz GetExitLocalTime(const CTrackJump& jump, const platform::ITimeZone& zone = platform::TimeZone());
// The exit of jump k as the jumper's log shows it: in the time of the place, from the recording's
// position and the system's time-zone data; in computer's zone when there is no position (or no data).
CDateTimeTz GetJumpLocalTime(const CTrackAnalysis& analysis, std::size_t k,
                             const platform::ITimeZone& computer = platform::TimeZone());

// Why a recording that was read holds no jump ("no jump: no freefall: the fastest descent was
// 0.7 mph"), in the preferences' units.
std::u16string GetNoJumpReason(const CJumpDetection& detection, const CPreferences& preferences);

// What to check of a jump ("exit not recorded: the fixes came back in freefall at 4,378 m"), in
// the preferences' units; empty for a jump whose every moment was found.
std::u16string GetJumpWarning(const CTrackJump& jump, const CPreferences& preferences);

// The note an imported jump carries: where it came from, and the session that recognises it again.
std::u16string MakeImportNote(const CTrackAnalysis& analysis);

// The recording's name as the memory card shows it: "24-08-10/12-05-07.CSV" for FlySight 1,
// "24-08-10/14-30-02/TRACK.CSV" for FlySight 2.
std::string GetRecordingName(const CTrackAnalysis& analysis);
