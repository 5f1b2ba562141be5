/*
 * Turns the text of a GPS recording, in either FlySight form, into fixes with UTC times in
 * milliseconds and speeds scaled to metres per second. ReadTrackFile drives a CTrackReader:
 * ExpectBytes if the size is known, Feed for the chunks in file order, then Finish once. Feed cuts
 * the bytes into lines, Line tells the two forms apart by the first one, and the column names
 * decide what Row picks out of the rows after them. Speeds from unit-bearing columns stay as
 * written until Finish, because a missing unit is fitted over the whole recording. The first error
 * sticks and stops the reader, while an unusable row only adds to m_skipped.
 */
#include "track/trackreader.h"

#include "values/datetime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

const char* GetTrackFormatText(TrackFormat format)
{
    return format == TrackFormat::FlySight2 ? "FlySight 2" : "FlySight 1";
}

namespace
{

// A line longer than this is no fix of either format; it is skipped without being kept whole.
constexpr std::size_t kMaxLineBytes = 4096;
// Much larger than kMaxLineBytes, so most lines lie whole inside one chunk and Feed can parse them
// in place without a copy.
constexpr std::size_t kChunkBytes = 64 * 1024;

// The carriage return of a CRLF file is removed here. TrimField does not strip it, so without this
// step it would stay in the last field and spoil a number or a column name.
std::string_view TrimLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

std::string_view TrimField(std::string_view field)
{
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
        field.remove_prefix(1);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
        field.remove_suffix(1);
    }
    return field;
}

// Splits at the next comma; the field is what comes before it. Fields are short, so a plain loop
// beats a library search here.
std::string_view NextField(std::string_view& rest, bool& more)
{
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    const char* p = begin;
    while (p != end && *p != ',') {
        ++p;
    }
    const std::string_view field(begin, static_cast<std::size_t>(p - begin));
    // A comma at the very end still announces one more field: "a," gives "a" with more true, then
    // an empty field with more false. Callers test more before they call again, since an exhausted
    // rest looks just like an empty field.
    more = p != end;
    rest = more ? std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)) : std::string_view{};
    if (!field.empty() &&
        (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' || field.back() == '\t')) {
        return TrimField(field);
    }
    return field;
}

// The whole field as a finite number, nothing left over ("20.-002" is not one).
bool ParseNumberSlowly(std::string_view field, double& out)
{
    const char* first = field.data();
    // from_chars takes a minus sign but not a plus, so the plus is stepped over. The field must
    // not be empty here; ParseTrackNumber has made sure of that.
    if (*first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, field.data() + field.size(), value);
    // from_chars also accepts "inf" and "nan". They are turned down because a NaN would pass the
    // range checks in Row, where its comparisons are false.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Reads exactly count digits at pos, with no sign or space allowed, and leaves out alone on
// failure. The callers ask for 2 or 4 digits, so value cannot overflow an int.
bool ParseDigits(std::string_view text, std::size_t pos, std::size_t count, int& out)
{
    if (pos + count > text.size()) {
        return false;
    }
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Metres per second per unit, for the unit texts FlySight and the tools that convert its files
// write; 0 when the text names no speed unit.
double SpeedScale(std::string_view unit)
{
    // Units come bare or in brackets: "(km/h)" loses its brackets and gives 1/3.6, so 180 in the
    // column becomes 50 m/s.
    unit = TrimField(unit);
    if (unit.size() >= 2 && unit.front() == '(' && unit.back() == ')') {
        unit = unit.substr(1, unit.size() - 2);
    }
    if (unit == "m/s") {
        return 1.0;
    }
    if (unit == "km/h" || unit == "kmh" || unit == "kph") {
        return 1.0 / 3.6;
    }
    if (unit == "mph") {
        return 0.44704;
    }
    if (unit == "kt" || unit == "kts" || unit == "knots") {
        return 1852.0 / 3600.0;
    }
    if (unit == "ft/s") {
        return 0.3048;
    }
    return 0.0;
}

// Ground distance in metres between two nearby positions.
double GroundDistance(const CTrackFix& a, const CTrackFix& b)
{
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    // Treats the small patch between the two points as flat. A degree of longitude shrinks with
    // the cosine of the latitude: 0.001 degrees is about 111 m at the equator and about 56 m at 60
    // degrees north.
    const double meanLat = (a.lat + b.lat) * 0.5 * kRadians;
    const double dx = (b.lon - a.lon) * kRadians * std::cos(meanLat);
    const double dy = (b.lat - a.lat) * kRadians;
    return kEarthRadius * std::sqrt(dx * dx + dy * dy);
}

// The first year a log book's dates hold; a logger that writes the year 0000 has no date yet.
constexpr int kFirstYear = 100;

// The calendar day of "YYYY-MM-DD" as days since 1970; false for a day that does not exist or that
// a log book cannot hold.
bool ParseDay(std::string_view text, std::int64_t& days)
{
    int year = 0, month = 0, day = 0;
    // text[4] and text[7] are read without a length check of their own, so the caller must have
    // made sure of the length; both callers demand at least 20 characters, the length of
    // "YYYY-MM-DDTHH:MM:SSZ".
    if (!ParseDigits(text, 0, 4, year) || year < kFirstYear || text[4] != '-' || !ParseDigits(text, 5, 2, month) ||
        text[7] != '-' || !ParseDigits(text, 8, 2, day) || !IsCivilDate({year, month, day})) {
        return false;
    }
    days = DaysFromCivil({year, month, day});
    return true;
}

// The time of day and the 'Z' after "YYYY-MM-DD", in milliseconds.
bool ParseTimeOfDay(std::string_view text, std::int64_t& ms)
{
    // THH:MM:SS[.f...]Z
    int hour = 0, minute = 0, second = 0;
    // A second of 60 is let through for leap seconds. It simply carries on: 23:59:60 gives
    // 86,400,000 ms, the same instant as the next midnight.
    if (text[10] != 'T' || !ParseDigits(text, 11, 2, hour) || text[13] != ':' || !ParseDigits(text, 14, 2, minute) ||
        text[16] != ':' || !ParseDigits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 60) {
        return false;
    }
    std::size_t pos = 19;
    int fraction = 0; // in tenths of a millisecond, for rounding
    if (text[pos] == '.') {
        ++pos;
        const std::size_t digitsStart = pos;
        // The first four decimals count, with weights 1000, 100, 10 and 1; later ones are passed
        // over once scale reaches 0. They must still be digits, or the test for 'Z' below fails.
        int scale = 1000;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (scale > 0) {
                fraction += (text[pos] - '0') * scale;
                scale /= 10;
            }
            ++pos;
        }
        if (pos == digitsStart) {
            return false;
        }
    }
    // The length is compared first, so text[pos] is not read past the end when the decimals run to
    // the end of the text without a 'Z'.
    if (pos + 1 != text.size() || text[pos] != 'Z') {
        return false;
    }
    // Adding 5 before the division rounds to the nearest millisecond: ".1256" gives fraction 1256
    // and so 126 ms. ".9996" gives 1000 ms, which moves into the next second by plain addition.
    ms = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + (fraction + 5) / 10;
    return true;
}

} // namespace

bool ParseTrackNumber(std::string_view field, double& out)
{
    // Loggers write plain decimals ("-89.0738881", "226.873"). Up to 15 digits they are exact as
    // an integer, and one division by an exact power of ten rounds them as from_chars would;
    // everything else (exponents, long digit strings, words) goes to from_chars.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (field.empty()) {
        return false;
    }
    const char* p = field.data();
    const char* const end = p + field.size();
    const bool negative = *p == '-';
    if (negative || *p == '+') {
        ++p;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A stray character, no digit at all or more than 15 digits ends the fast path. A mantissa
    // that wrapped round in a very long digit string does no harm, because it is dropped here and
    // the field is read again from its start.
    if (p != end || digits == 0 || digits > 15) {
        return ParseNumberSlowly(field, out);
    }
    // For "-89.0738881" the mantissa is 890738881 with 7 decimals, so the division gives
    // 89.0738881 and the sign is put back afterwards. decimals never exceeds digits, so the index
    // stays within the table's 16 entries.
    const double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    out = negative ? -value : value;
    return true;
}

// The form without a cache, which needs no reader. Line uses it to try the time field of a
// possible units line, while the rows go through CTrackReader::ParseTime.
bool ParseTrackTime(std::string_view text, std::int64_t& utcMs)
{
    std::int64_t days = 0, ms = 0;
    if (text.size() < 20 || !ParseDay(text, days) || !ParseTimeOfDay(text, ms)) {
        return false;
    }
    utcMs = days * 86400000 + ms;
    return true;
}

bool CTrackReader::ParseTime(std::string_view text, std::int64_t& utcMs)
{
    // A recording spans a day or two: the day is worked out once and reused while it repeats.
    if (text.size() < 20) {
        return false;
    }
    const std::string_view day = text.substr(0, 10);
    // Compares the ten characters of the date with the last date worked out. Only when they
    // differ, as at midnight, is the calendar sum done again.
    if (day != std::string_view(m_dayText, m_dayTextSize)) {
        std::int64_t days = 0;
        if (!ParseDay(text, days)) {
            return false;
        }
        // Stored only after ParseDay accepted the date, so a broken one cannot replace the day
        // that the following rows still use.
        std::copy(day.begin(), day.end(), m_dayText);
        m_dayTextSize = day.size();
        m_dayMs = days * 86400000;
    }
    std::int64_t ms = 0;
    if (!ParseTimeOfDay(text, ms)) {
        return false;
    }
    utcMs = m_dayMs + ms;
    return true;
}

std::string FormatTrackTime(std::int64_t utcMs)
{
    std::int64_t days = utcMs / 86400000;
    std::int64_t ms = utcMs % 86400000;
    // Division rounds towards zero, so a time before 1970 needs moving to the day before: -1 ms
    // gives day 0 and -1, which become day -1 and 86,399,999, printed as 1969-12-31T23:59:59.999Z.
    if (ms < 0) {
        ms += 86400000;
        --days;
    }
    const CCivilDate date = CivilFromDays(days);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year, date.month, date.day,
                  static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return text;
}

CTrackReader::CTrackReader()
{
    // Room for an ordinary row cut in two by a chunk's edge, so that joining its halves seldom has
    // to allocate.
    m_pending.reserve(256);
}

void CTrackReader::ExpectBytes(std::uintmax_t bytes)
{
    // A fix row takes some 60 to 120 bytes; the estimate is only a start.
    constexpr std::uintmax_t kBytesPerFix = 70;
    // A file of 7,000,000 bytes reserves room for 100,000 fixes. The size is capped first, so that
    // a huge figure from the caller cannot ask for a huge block; a low estimate only means the
    // vector grows later.
    m_fixes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, kMaxTrackFileBytes) / kBytesPerFix));
}

// Keeps the first error, the one nearest the cause. Otherwise the checks in Finish could replace
// it with a more general one.
void CTrackReader::Refuse(TrackReadError error)
{
    if (m_error == TrackReadError::None) {
        m_error = error;
    }
}

// Chunks may be cut anywhere, even inside a number: "12,3" and then "4\n" reach Line as "12,34".
// The part after the last newline waits in m_pending for the next call or for Finish. After false,
// the reader accepts no more bytes.
bool CTrackReader::Feed(std::string_view bytes)
{
    if (m_error != TrackReadError::None) {
        return false;
    }
    m_bytes += bytes.size();
    // Counts what really arrives, so the limit also holds when the file's size could not be asked
    // beforehand or the file grows while it is read.
    if (m_bytes > kMaxTrackFileBytes) {
        Refuse(TrackReadError::TooLarge);
        return false;
    }
    // Text never holds a NUL; a file that does is an image, an archive or a broken card sector.
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
        Refuse(TrackReadError::Binary);
        return false;
    }
    while (!bytes.empty() && m_error == TrackReadError::None) {
        const std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            // The unfinished line would pass the limit, so its text is dropped and only the flag
            // stays. This keeps m_pending small for a file without newlines, however long it is.
            if (m_pending.size() + bytes.size() > kMaxLineBytes) {
                m_pendingOverlong = true;
                m_pending.clear();
            } else {
                m_pending.append(bytes);
            }
            break;
        }
        const std::string_view head = bytes.substr(0, newline);
        bytes.remove_prefix(newline + 1);
        // The end of the overlong line is reached: it counts as one skipped row, and reading goes
        // on with the line after it.
        if (m_pendingOverlong) {
            m_pendingOverlong = false;
            m_pending.clear();
            ++m_skipped;
            continue;
        }
        if (m_pending.empty()) {
            // A line that lies whole in this chunk is passed as a view of the caller's bytes. Line
            // must therefore copy whatever it wants to keep, as it does with the session and
            // device names.
            Line(head);
        } else {
            m_pending.append(head);
            Line(m_pending);
            m_pending.clear();
        }
    }
    return m_error == TrackReadError::None;
}

// Sends a line on according to the state so far: the first non-empty one fixes the format, the one
// after a FlySight 1 header may hold units, and the rest are data. Blank lines change no state and
// are not counted as skipped.
void CTrackReader::Line(std::string_view line)
{
    line = TrimLine(line);
    if (line.empty()) {
        return;
    }
    if (!m_started) {
        m_started = true;
        // A UTF-8 byte order mark would otherwise stick to the first column name, and "time" would
        // not be recognised.
        if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
            static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF) {
            line.remove_prefix(3);
        }
        // Catches binary files that happen to hold no NUL in their first chunk. Only the first
        // line is tested this way, which spares the rows the cost.
        for (const char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                Refuse(TrackReadError::Binary);
                return;
            }
        }
        if (line.starts_with("$FLYS")) {
            m_flySight2 = true;
            return;
        }
        HeaderLine(line);
        return;
    }
    if (m_flySight2) {
        FlySight2Line(line);
        return;
    }
    if (m_unitsPossible) {
        // Cleared before the test, so only the line straight after the header can be taken for
        // units. If its time field parses, the line is the first fix and falls through to Row.
        m_unitsPossible = false;
        // The units line: its time field is a word such as "(UTC)", never a time.
        std::string_view rest = line;
        bool more = true;
        std::size_t index = 0;
        bool isUnits = false;
        while (more && index < m_columns.size()) {
            const std::string_view field = NextField(rest, more);
            if (m_columns[index] == Column::Time) {
                std::int64_t ms = 0;
                isUnits = !ParseTrackTime(field, ms);
                break;
            }
            ++index;
        }
        if (isUnits) {
            SetUnits(line);
            return;
        }
    }
    Row(line);
}

void CTrackReader::HeaderLine(std::string_view line)
{
    SetColumns(line);
    if (!m_haveColumns) {
        Refuse(TrackReadError::NotARecording);
        return;
    }
    // Only this format has units on an unmarked line. FlySight 2 marks its units with "$UNIT", so
    // FlySight2Line leaves the flag alone.
    m_unitsPossible = true;
}

// Sorts lines by their leading tag; the number given to substr is the length of that tag with its
// comma. Only GNSS lines feed the columns, units and fixes, and the $VAR lines give the session
// and the device.
void CTrackReader::FlySight2Line(std::string_view line)
{
    if (line.starts_with("$GNSS,")) {
        // Fields have a meaning only by their place in the column list, so a GNSS row that comes
        // before its "$COL" line cannot be read and is counted as skipped.
        if (m_haveColumns) {
            Row(line.substr(6));
        } else {
            ++m_skipped;
        }
        return;
    }
    if (line.starts_with("$COL,GNSS,")) {
        SetColumns(line.substr(10));
        if (!m_haveColumns) {
            Refuse(TrackReadError::NotARecording);
        }
        return;
    }
    if (line.starts_with("$UNIT,GNSS,")) {
        SetUnits(line.substr(11));
        return;
    }
    if (line.starts_with("$VAR,")) {
        std::string_view rest = line.substr(5);
        bool more = true;
        const std::string_view name = NextField(rest, more);
        // The value is all that follows the name, so further commas in it are kept.
        const std::string_view value = more ? TrimField(rest) : std::string_view{};
        if (name == "SESSION_ID") {
            m_sessionId = value;
        } else if (name == "DEVICE_ID") {
            m_deviceId = value;
        }
        return;
    }
    if (line.front() == '$') {
        return; // "$DATA", "$IMU", "$BARO", ... and any sensor a later firmware adds
    }
    ++m_skipped;
}

// Translates the names into one Column per field, which Row then follows by index. Unknown names
// keep their place as Other; leaving them out would shift every column after them. Time and hMSL
// are the two a recording cannot do without.
void CTrackReader::SetColumns(std::string_view names)
{
    m_columns.clear();
    m_hasLatLon = m_hasVelNE = m_hasVelD = m_hasGroundSpeed = m_hasVerticalSpeed = false;
    bool hasTime = false, hasHeight = false, hasLat = false, hasLon = false, hasVelN = false, hasVelE = false;
    std::string_view rest = names;
    bool more = true;
    while (more) {
        const std::string_view name = NextField(rest, more);
        Column column = Column::Other;
        if (name == "time") {
            // A second "time" column is ignored. For the other known names a repeated column is
            // read too, and in Row the last one wins.
            column = hasTime ? Column::Other : Column::Time;
            hasTime = true;
        } else if (name == "hMSL") {
            column = Column::HMsl;
            hasHeight = true;
        } else if (name == "lat") {
            column = Column::Lat;
            hasLat = true;
        } else if (name == "lon") {
            column = Column::Lon;
            hasLon = true;
        } else if (name == "velN") {
            column = Column::VelN;
            hasVelN = true;
        } else if (name == "velE") {
            column = Column::VelE;
            hasVelE = true;
        } else if (name == "velD") {
            column = Column::VelD;
            m_hasVelD = true;
        } else if (name == "gpsFix") {
            column = Column::GpsFix;
        } else if (name == "vAcc") {
            column = Column::VAcc;
        } else if (name == "sAcc") {
            column = Column::SAcc;
        } else if (name == "h_speed") {
            column = Column::GroundSpeed;
            m_hasGroundSpeed = true;
        } else if (name == "v_speed") {
            column = Column::VerticalSpeed;
            m_hasVerticalSpeed = true;
        }
        m_columns.push_back(column);
    }
    m_hasLatLon = hasLat && hasLon;
    m_hasVelNE = hasVelN && hasVelE;
    m_haveColumns = hasTime && hasHeight;
    // Ends one past the last known column, so Row neither reads nor demands what follows. With
    // "time,lat,lon,hMSL,velN,velE,velD,hAcc,numSV" it is 7, and a row cut off after velD is still
    // a fix.
    m_neededFields = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] != Column::Other) {
            m_neededFields = i + 1;
        }
    }
}

// Needs the columns to be set first, as units are matched to them by position. Only h_speed and
// v_speed are looked up; velN, velE and velD are taken as metres per second. A scale of 0 marks an
// unknown unit for ScaleUnnamedSpeeds.
void CTrackReader::SetUnits(std::string_view units)
{
    std::string_view rest = units;
    bool more = true;
    for (std::size_t index = 0; more && index < m_columns.size(); ++index) {
        const std::string_view unit = NextField(rest, more);
        if (m_columns[index] == Column::GroundSpeed) {
            m_groundSpeedScale = SpeedScale(unit);
        } else if (m_columns[index] == Column::VerticalSpeed) {
            m_verticalSpeedScale = SpeedScale(unit);
        }
    }
}

// Builds one fix and appends it only when all checks pass; otherwise the row adds one to m_skipped
// and leaves no trace in m_fixes. An empty or unreadable field in a known column rejects the whole
// row.
void CTrackReader::Row(std::string_view line)
{
    CTrackFix fix;
    double velN = 0.0, velE = 0.0, value = 0.0;
    bool haveTime = false;
    std::string_view rest = line;
    bool more = true;
    std::size_t index = 0;
    for (; index < m_neededFields; ++index) {
        if (!more) {
            ++m_skipped; // a row cut short
            return;
        }
        const std::string_view field = NextField(rest, more);
        const Column column = m_columns[index];
        if (column == Column::Other) {
            continue;
        }
        if (column == Column::Time) {
            if (!ParseTime(field, fix.utcMs)) {
                ++m_skipped;
                return;
            }
            haveTime = true;
            continue;
        }
        if (!ParseTrackNumber(field, value)) {
            ++m_skipped;
            return;
        }
        switch (column) {
        case Column::Lat:
            fix.lat = value;
            break;
        case Column::Lon:
            fix.lon = value;
            break;
        case Column::HMsl:
            fix.hMSL = value;
            break;
        case Column::VelN:
            velN = value;
            break;
        case Column::VelE:
            velE = value;
            break;
        case Column::VelD:
            fix.velD = static_cast<float>(value);
            break;
        case Column::GroundSpeed:
            fix.groundSpeed = static_cast<float>(value);
            break;
        case Column::VerticalSpeed:
            // velD has priority over v_speed wherever the two columns stand. Without this test the
            // later one would overwrite the other, perhaps in another unit or with the opposite
            // sign.
            if (!m_hasVelD) {
                fix.velD = static_cast<float>(value);
            }
            break;
        case Column::VAcc:
            // Capped so that an enormous figure still fits a float; the row is kept, with an
            // accuracy that is plainly poor.
            fix.vAcc = static_cast<float>(std::min(value, 1e6));
            break;
        case Column::SAcc:
            fix.sAcc = static_cast<float>(std::min(value, 1e6));
            break;
        case Column::GpsFix:
            // Only a 3D fix has a usable altitude.
            if (value < 3.0) {
                ++m_skipped;
                return;
            }
            break;
        default:
            break;
        }
    }
    // Values no receiver on this planet reports are a corrupted row, not a fix.
    if (!haveTime || std::fabs(fix.lat) > 90.0 || std::fabs(fix.lon) > 180.0 || std::fabs(fix.hMSL) > 100000.0 ||
        std::fabs(fix.velD) > 1000.0f || std::fabs(velN) > 1000.0 || std::fabs(velE) > 1000.0) {
        ++m_skipped;
        return;
    }
    // Keeps the times in m_fixes strictly rising, so the time between two different fixes is never
    // zero. The speeds worked out later divide by it.
    if (!m_fixes.empty() && fix.utcMs <= m_fixes.back().utcMs) {
        ++m_skipped; // a time that goes backwards or repeats
        return;
    }
    // The two velocity components take priority over an h_speed column: 30 north and 40 east give
    // 50 m/s.
    if (m_hasVelNE) {
        fix.groundSpeed = static_cast<float>(std::sqrt(velN * velN + velE * velE));
    }
    m_fixes.push_back(fix);
}

// Brings v_speed and h_speed to metres per second, with velD positive downwards. Columns that velD
// or velN and velE have replaced are left alone. Returns false when the h_speed unit stays
// unknown, which tells Finish not to rely on those values.
bool CTrackReader::ScaleUnnamedSpeeds(std::vector<CTrackFix>& fixes) const
{
    const bool verticalFromColumn = !m_hasVelD && m_hasVerticalSpeed;
    const bool groundFromColumn = !m_hasVelNE && m_hasGroundSpeed;
    double vertical = verticalFromColumn ? m_verticalSpeedScale : 1.0;
    double ground = groundFromColumn ? m_groundSpeedScale : 1.0;
    if (verticalFromColumn && vertical == 0.0) {
        // Fit the column to the rate at which the altitude falls; its sign and unit follow.
        double sumVr = 0.0, sumVv = 0.0;
        for (std::size_t i = 1; i + 1 < fixes.size(); ++i) {
            // The altitude change is taken from the fix before to the fix after, centred on the
            // fix whose speed it is compared with. Gaps over 5 seconds are left out, as the
            // average over them says little about that moment.
            const double dt = static_cast<double>(fixes[i + 1].utcMs - fixes[i - 1].utcMs) / 1000.0;
            if (dt <= 0.0 || dt > 5.0) {
                continue;
            }
            // Earlier minus later altitude, so falling is positive, the same sense as velD.
            const double rate = (fixes[i - 1].hMSL - fixes[i + 1].hMSL) / dt;
            if (std::fabs(rate) > 150.0) {
                continue; // a jump of the altitude, not a speed
            }
            sumVr += fixes[i].velD * rate;
            sumVv += static_cast<double>(fixes[i].velD) * fixes[i].velD;
        }
        // The least-squares slope through zero, that is metres per second per unit of the column.
        // Speeds of -180 while the altitude falls at 50 m/s give about -0.278: kilometres per
        // hour, counted positive upwards. A column of zeros gives nothing to fit and is taken as
        // metres per second.
        const double fitted = sumVv > 0.0 ? sumVr / sumVv : 1.0;
        static constexpr double kUnits[] = {1.0, 1.0 / 3.6, 0.44704, 1852.0 / 3600.0, 0.3048};
        double best = 1.0;
        for (const double unit : kUnits) {
            // Logarithms compare ratios, so being 10 % off counts the same for a small unit as for
            // a large one. If fitted is 0 both sides are infinite, the test fails and best stays
            // 1.0.
            if (std::fabs(std::log(std::fabs(fitted) / unit)) < std::fabs(std::log(std::fabs(fitted) / best))) {
                best = unit;
            }
        }
        vertical = fitted < 0.0 ? -best : best;
        // An unnamed h_speed borrows the unit found for v_speed, without the sign, since a ground
        // speed has no direction. This happens only when v_speed had to be fitted itself.
        if (groundFromColumn && ground == 0.0) {
            ground = best;
        }
    }
    // A ground speed of no known unit is worse than none: it would take a canopy for a car.
    const bool groundKnown = !groundFromColumn || ground != 0.0;
    if (!groundKnown) {
        ground = 1.0;
    }
    if (vertical == 1.0 && ground == 1.0) {
        return groundKnown;
    }
    for (CTrackFix& fix : fixes) {
        if (verticalFromColumn) {
            fix.velD = static_cast<float>(fix.velD * vertical);
        }
        if (groundFromColumn) {
            fix.groundSpeed = static_cast<float>(fix.groundSpeed * ground);
        }
    }
    return groundKnown;
}

// Call once, after the last Feed: the fixes are moved out, so a second call would find none. On
// failure out is left untouched and GetError gives the reason.
bool CTrackReader::Finish(CTrackRecording& out)
{
    // A file need not end with a newline, so its last row may still be waiting. It is handled
    // before the checks below, because in a very short file it may be the header or the only fix.
    if (m_error == TrackReadError::None && !m_pending.empty()) {
        Line(m_pending);
        m_pending.clear();
    } else if (m_pendingOverlong) {
        ++m_skipped;
    }
    m_pendingOverlong = false;
    // The order gives the more telling reason: without columns there can be no fixes either, and
    // "no usable rows" would hide that the file is something else.
    if (m_error == TrackReadError::None && !m_haveColumns) {
        Refuse(TrackReadError::NotARecording);
    }
    if (m_error == TrackReadError::None && m_fixes.empty()) {
        Refuse(TrackReadError::NoUsableRows);
    }
    if (m_error != TrackReadError::None) {
        return false;
    }
    const bool groundKnown = ScaleUnnamedSpeeds(m_fixes);
    const bool hasGroundSpeed = m_hasVelNE || (m_hasGroundSpeed && groundKnown);
    if (!hasGroundSpeed && m_hasLatLon) {
        // Speed over the ground from the positions on either side of each fix.
        for (std::size_t i = 0; i < m_fixes.size(); ++i) {
            // The first and last fix have a neighbour on one side only and use themselves as the
            // other end. With a single fix both ends are the same, dt is 0 and the speed becomes
            // 0.
            const std::size_t a = i == 0 ? 0 : i - 1;
            const std::size_t b = i + 1 < m_fixes.size() ? i + 1 : i;
            const double dt = static_cast<double>(m_fixes[b].utcMs - m_fixes[a].utcMs) / 1000.0;
            m_fixes[i].groundSpeed = dt > 0.0 ? static_cast<float>(GroundDistance(m_fixes[a], m_fixes[b]) / dt) : 0.0f;
        }
    }
    out.format = m_flySight2 ? TrackFormat::FlySight2 : TrackFormat::FlySight1;
    out.fixes = std::move(m_fixes);
    m_fixes.clear();
    out.skipped = m_skipped;
    out.hasPosition = m_hasLatLon;
    out.hasVerticalSpeed = m_hasVelD || m_hasVerticalSpeed;
    // Positions are enough, because the loop above has then filled in the speeds. With neither
    // positions nor a known unit this is false, even though the fixes may hold raw h_speed values.
    out.hasGroundSpeed = hasGroundSpeed || m_hasLatLon;
    out.sessionId = m_sessionId;
    out.deviceId = m_deviceId;
    return true;
}

// Gives a full sentence that names the file, or an empty text for None. skipped matters only for
// NoUsableRows, where 1 gives "1 row skipped" and other counts "rows".
std::string DescribeTrackReadError(TrackReadError error, const std::filesystem::path& path, std::size_t skipped)
{
    const std::string name = "\"" + path.string() + "\"";
    switch (error) {
    case TrackReadError::None:
        return {};
    case TrackReadError::CannotOpen:
        return name + " cannot be opened.";
    case TrackReadError::TooLarge:
        return name + " is larger than 1 GB, more than any GPS recording.";
    case TrackReadError::Binary:
        return name + " is a binary file, not a GPS recording.";
    case TrackReadError::NotARecording:
        return name + " is not a FlySight recording: it has no time and hMSL columns.";
    case TrackReadError::NoUsableRows:
        return name + " holds no usable fix (" + std::to_string(skipped) + (skipped == 1 ? " row" : " rows") +
               " skipped).";
    case TrackReadError::ReadFailed:
        return name + " could not be read to the end.";
    }
    return {};
}

// A quick test on the beginning of a file, without a reader. For FlySight 2 the head must reach as
// far as the "$COL,GNSS," line, otherwise a real recording is turned down; for FlySight 1 the
// header line is enough.
bool LooksLikeTrack(std::string_view head)
{
    if (head.find('\0') != std::string_view::npos) {
        return false;
    }
    if (head.starts_with("\xEF\xBB\xBF")) {
        head.remove_prefix(3);
    }
    if (head.starts_with("$FLYS")) {
        // FlySight 2 keeps other sensors in files of the same form; only GNSS columns make a track.
        return head.find("\n$COL,GNSS,") != std::string_view::npos;
    }
    const std::string_view first = TrimLine(head.substr(0, head.find('\n')));
    bool hasTime = false, hasHeight = false, more = true;
    std::string_view rest = first;
    while (more) {
        const std::string_view name = NextField(rest, more);
        hasTime = hasTime || name == "time";
        hasHeight = hasHeight || name == "hMSL";
    }
    return hasTime && hasHeight;
}

// Sets out only on success and message only on failure; the one not set keeps its old value.
bool ReadTrackFile(const std::filesystem::path& path, CTrackRecording& out, std::string& message)
{
    std::error_code ec;
    // Only a file of its own: a pipe or a device would hold the import up, or never end.
    if (!std::filesystem::is_regular_file(path, ec)) {
        message = DescribeTrackReadError(TrackReadError::CannotOpen, path);
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Refuses an oversized file before a byte is read. If the size cannot be had, reading goes
    // ahead without a reservation and Feed keeps the limit.
    if (!ec && size > kMaxTrackFileBytes) {
        message = DescribeTrackReadError(TrackReadError::TooLarge, path);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        message = DescribeTrackReadError(TrackReadError::CannotOpen, path);
        return false;
    }
    CTrackReader reader;
    if (!ec) {
        reader.ExpectBytes(size);
    }
    std::vector<char> chunk(kChunkBytes);
    bool failed = false;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        // Feed has refused the content, so the rest of the file is not read. failed stays false,
        // and Finish below returns false with the reader's own error.
        if (got > 0 && !reader.Feed(std::string_view(chunk.data(), got))) {
            break;
        }
        if (got < chunk.size()) {
            // A short read means the end of the file or a read error, and only ferror tells them
            // apart. Without it, a card that fails halfway would pass for a complete, shorter
            // recording.
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed) {
        message = DescribeTrackReadError(TrackReadError::ReadFailed, path);
        return false;
    }
    CTrackRecording recording;
    if (!reader.Finish(recording)) {
        message = DescribeTrackReadError(reader.GetError(), path, reader.GetSkipped());
        return false;
    }
    // The reader sees only bytes and knows no file name, so the path is added here.
    recording.path = path;
    out = std::move(recording);
    return true;
}
