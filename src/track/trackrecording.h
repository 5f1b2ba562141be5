#pragma once
// One recording of a jumper's GPS logger: its fixes in time order and what the reader learned
// about the file on the way.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class TrackFormat
{
    FlySight1,
    FlySight2
};

// "FlySight 1" or "FlySight 2".
const char* GetTrackFormatText(TrackFormat format);

// One position fix. Speeds are stored as the file gives them once their unit is known; a recording
// says which of them it carries.
struct CTrackFix
{
    std::int64_t utcMs = 0; // milliseconds since 1970-01-01 00:00 UTC
    double lat = 0.0;
    double lon = 0.0;
    double hMSL = 0.0;        // metres
    float velD = 0.0f;        // metres per second, down positive
    float groundSpeed = 0.0f; // metres per second over the ground
    // The receiver's own estimates of its errors (one sigma); 0 where the file gives none.
    float vAcc = 0.0f; // of the altitude, metres
    float sAcc = 0.0f; // of the speeds, metres per second
};

struct CTrackRecording
{
    std::filesystem::path path;
    TrackFormat format = TrackFormat::FlySight1;
    std::vector<CTrackFix> fixes;
    // Rows that were not fixes: fields that do not parse, missing fields, a fix worse than 3D,
    // a time that does not move forward.
    std::size_t skipped = 0;
    bool hasPosition = false;
    bool hasVerticalSpeed = false;
    bool hasGroundSpeed = false;
    // FlySight 2 names each recording session; empty for FlySight 1.
    std::string sessionId;
    std::string deviceId;

    // Seconds of fix i after the first fix.
    double SecondsAt(std::size_t i) const { return static_cast<double>(fixes[i].utcMs - fixes.front().utcMs) / 1000.0; }
};
