#pragma once
// Streaming reader of FlySight recordings. FlySight 1 writes a header line of column names, a line
// of units and one row per fix; FlySight 2 writes "$FLYS", "$VAR", "$COL", "$UNIT" and "$DATA"
// lines and then "$GNSS" rows in the order of its "$COL,GNSS" line. Columns are found by their
// names. A row that does not give a usable fix is skipped and counted; only a file that is not a
// recording at all is refused.

#include "track/trackrecording.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class TrackReadError
{
    None,
    CannotOpen,
    TooLarge,
    Binary,
    NotARecording,
    NoUsableRows,
    ReadFailed
};

// The largest file taken for a recording; a FlySight writes a few megabytes an hour.
inline constexpr std::uintmax_t kMaxTrackFileBytes = 1024ull * 1024 * 1024;

class CTrackReader
{
public:
    CTrackReader();

    // The size of the whole input when it is known, so that room for its fixes is made once.
    void ExpectBytes(std::uintmax_t bytes);
    // Takes the next bytes of the file, split anywhere. False once the input is refused; further
    // bytes are then ignored.
    bool Feed(std::string_view bytes);
    // Ends the input. On success the fixes move into out (its path is left alone); false when the
    // input was refused or gave no usable fix.
    bool Finish(CTrackRecording& out);

    TrackReadError GetError() const { return m_error; }
    std::size_t GetSkipped() const { return m_skipped; }

private:
    enum class Column : unsigned char
    {
        Other,
        Time,
        Lat,
        Lon,
        HMsl,
        VelN,
        VelE,
        VelD,
        GpsFix,
        GroundSpeed,
        VerticalSpeed,
        VAcc,
        SAcc
    };

    void Line(std::string_view line);
    void HeaderLine(std::string_view line);
    void FlySight2Line(std::string_view line);
    void SetColumns(std::string_view names);
    void SetUnits(std::string_view units);
    void Row(std::string_view fields);
    void Refuse(TrackReadError error);
    bool ParseTime(std::string_view text, std::int64_t& utcMs);
    // Unit of the speed columns without one, found from how fast the altitude changes; false when
    // the ground speed's unit cannot be known.
    bool ScaleUnnamedSpeeds(std::vector<CTrackFix>& fixes) const;

    TrackReadError m_error = TrackReadError::None;
    bool m_started = false;
    bool m_flySight2 = false;
    bool m_haveColumns = false;
    bool m_unitsPossible = false; // FlySight 1: the line after the header may be the units
    bool m_pendingOverlong = false;
    std::string m_pending;
    std::vector<Column> m_columns;
    std::size_t m_neededFields = 0;
    bool m_hasLatLon = false;
    bool m_hasVelNE = false;
    bool m_hasVelD = false;
    bool m_hasGroundSpeed = false;
    bool m_hasVerticalSpeed = false;
    // Metres per second per unit of the speed columns; 0 while the file has not named the unit.
    double m_groundSpeedScale = 0.0;
    double m_verticalSpeedScale = 0.0;
    std::vector<CTrackFix> m_fixes;
    std::size_t m_skipped = 0;
    std::uintmax_t m_bytes = 0;
    std::string m_sessionId;
    std::string m_deviceId;
    // The day of the last time parsed, as text and in milliseconds since 1970.
    char m_dayText[10] = {};
    std::size_t m_dayTextSize = 0;
    std::int64_t m_dayMs = 0;
};

// Reads the file at path, streaming it in chunks. On failure out is unchanged and message says why,
// naming the file.
bool ReadTrackFile(const std::filesystem::path& path, CTrackRecording& out, std::string& message);

// The reason for a refusal as a sentence naming the file.
std::string DescribeTrackReadError(TrackReadError error, const std::filesystem::path& path, std::size_t skipped = 0);

// Whether the first bytes of a file look like a recording of either format, for telling
// recordings apart from other files in a folder.
bool LooksLikeTrack(std::string_view head);

// "2016-10-23T20:56:18.80Z" with any number of fraction digits, to milliseconds since 1970 (UTC);
// false, out unchanged, for anything else.
bool ParseTrackTime(std::string_view text, std::int64_t& utcMs);
// A field as a finite number, the whole field and nothing else; false, out unchanged, otherwise.
bool ParseTrackNumber(std::string_view field, double& out);
// The same form as ParseTrackTime with three fraction digits.
std::string FormatTrackTime(std::int64_t utcMs);
