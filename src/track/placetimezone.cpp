/*
 * Finds the time zone whose principal location is nearest to a position and answers its UTC offset
 * at a given moment. Find scans the cached list of zone centres and passes the winner's name to
 * Load, which parses the TZif file of that name into listed changes plus an optional closing rule.
 * UtcOffsetAt uses the listed changes first and the rule from the last change on. Both caches live
 * for the whole process behind their own mutex, and a zone is filled once by Parse before it is
 * shared as const.
 */
#include "track/placetimezone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// A missing file gives an empty string, which the callers need not tell apart: ZoneCentres then
// finds no lines and Parse fails on the header size. The loop tests gcount rather than the stream,
// because the last short block sets the fail state although its bytes are good.
std::string ReadFile(const std::filesystem::path& path, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return bytes.size() <= limit ? bytes : std::string();
}

// The caller must have checked that at + size lies within bytes. Four-byte values pass through
// int32 so that their sign survives: FF FF B9 B0 gives -18000, not 4294949296.
std::int64_t BigEndian(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    if (size == 4) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    return static_cast<std::int64_t>(value);
}

// "+4230-08745" or "+423000-0874500" (ISO 6709) to degrees.
bool ParseCoordinates(const std::string& text, double& lat, double& lon)
{
    // The search starts at 1 to step over the latitude's own sign and stop at the longitude's. In
    // "+4230-08745" it finds 5, so the halves are "+4230", giving 42.5, and "-08745", giving
    // -87.75. An empty text finds nothing, so text[0] is not read for it.
    std::size_t split = text.find_first_of("+-", 1);
    if (split == std::string::npos || (text[0] != '+' && text[0] != '-')) {
        return false;
    }
    const auto degrees = [](const std::string& part, int degreeDigits, double& out) {
        const std::string digits = part.substr(1);
        // Degrees and two digits of minutes are the least that is accepted; the digit check also
        // keeps std::stod from throwing on other text.
        if (digits.size() < static_cast<std::size_t>(degreeDigits + 2) ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return false;
        }
        double value = std::stod(digits.substr(0, static_cast<std::size_t>(degreeDigits)));
        value += std::stod(digits.substr(static_cast<std::size_t>(degreeDigits), 2)) / 60.0;
        if (digits.size() >= static_cast<std::size_t>(degreeDigits + 4)) {
            value += std::stod(digits.substr(static_cast<std::size_t>(degreeDigits + 2), 2)) / 3600.0;
        }
        // The sign comes from the character, not from the degrees: "-0030" has zero degrees but
        // must become -0.5.
        out = part[0] == '-' ? -value : value;
        return true;
    };
    return degrees(text.substr(0, split), 2, lat) && degrees(text.substr(split), 3, lon);
}

struct CZoneCentre
{
    double lat, lon;
    std::string name;
};

// The principal locations of zone1970.tab, read once.
const std::vector<CZoneCentre>& ZoneCentres(const std::filesystem::path& zoneinfo)
{
    // The lock is held while the table is read, so a second thread waits for the full list. The
    // returned reference outlives the lock: an unordered_map keeps its elements in place when it
    // grows, and a list is not changed once filled. A table that could not be read stays cached as
    // an empty list.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::vector<CZoneCentre>> cache;
    const std::lock_guard lock(mutex);
    auto [it, fresh] = cache.try_emplace(zoneinfo.string());
    if (fresh) {
        std::istringstream in(ReadFile(zoneinfo / "zone1970.tab", 1 << 20));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::istringstream fields(line);
            std::string codes, coordinates, name;
            double lat = 0.0, lon = 0.0;
            // Any columns after the name are ignored. A line with a missing field or bad
            // coordinates is skipped without giving up the rest of the table.
            if (std::getline(fields, codes, '\t') && std::getline(fields, coordinates, '\t') &&
                std::getline(fields, name, '\t') && ParseCoordinates(coordinates, lat, lon)) {
                it->second.push_back({lat, lon, name});
            }
        }
    }
    return it->second;
}

// Central angle between two places, radians.
double Angle(double lat1, double lon1, double lat2, double lon2)
{
    // The haversine formula, which stays accurate for places close together. Rounding can push a
    // slightly above 1 for opposite points, and the max keeps the square root from becoming NaN.
    const double p1 = lat1 * kPi / 180.0, p2 = lat2 * kPi / 180.0;
    const double dp = p2 - p1, dl = (lon2 - lon1) * kPi / 180.0;
    const double a =
        std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1.0 - a)));
}

// Days since 1970-01-01 of a civil date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, kept to the year.
int YearOf(std::int64_t utcSeconds)
{
    // Integer division cuts toward zero, so negative times are shifted first: -1 becomes day -1,
    // in 1969, and not day 0.
    std::int64_t z = (utcSeconds >= 0 ? utcSeconds : utcSeconds - 86399) / 86400 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

// A POSIX offset or time "[+-]hh[:mm[:ss]]" in seconds; advances at.
bool ParseClock(const std::string& text, std::size_t& at, int& seconds)
{
    // Reads one to three numbers and stops at the first character that is not a colon, leaving at
    // there for the caller. "5:30" gives 5 * 3600 + 30 * 60 = 19800. After a failure at may have
    // moved, so the caller has to give up the text.
    int sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        sign = text[at] == '-' ? -1 : 1;
        ++at;
    }
    int parts[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (at >= text.size() || text[at] != ':') {
                break;
            }
            ++at;
        }
        const std::size_t begin = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            parts[k] = parts[k] * 10 + (text[at] - '0');
            ++at;
        }
        // Three digits are allowed because a rule's time may run over several days of hours.
        if (at == begin || at - begin > 3) {
            return false;
        }
    }
    seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

// Accepts a name in angle brackets, which may hold digits and signs ("<-03>3"), or at least three
// plain letters. Without the brackets the digits would be taken for the offset.
bool ParseName(const std::string& text, std::size_t& at)
{
    const std::size_t begin = at;
    if (at < text.size() && text[at] == '<') {
        at = text.find('>', at);
        if (at == std::string::npos) {
            return false;
        }
        ++at;
        return true;
    }
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at - begin >= 3;
}

// ",Mm.w.d[/time]"
bool ParseChange(const std::string& text, std::size_t& at, int& month, int& week, int& day, int& time)
{
    // The day-number forms of POSIX have no M here and are refused.
    if (at + 1 >= text.size() || text[at] != ',' || text[at + 1] != 'M') {
        return false;
    }
    at += 2;
    int values[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (at >= text.size() || text[at] != '.') {
                return false;
            }
            ++at;
        }
        const std::size_t begin = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            values[k] = values[k] * 10 + (text[at] - '0');
            ++at;
        }
        if (at == begin) {
            return false;
        }
    }
    month = values[0], week = values[1], day = values[2];
    // Two o'clock is the POSIX default when no time is given. In ",M10.5.0/3" the text after the
    // slash replaces it with 10800.
    time = 7200;
    if (at < text.size() && text[at] == '/') {
        ++at;
        if (!ParseClock(text, at, time)) {
            return false;
        }
    }
    // RuleChange relies on these ranges: the month goes straight into the date arithmetic, and a
    // week above 5 is not expected there.
    return month >= 1 && month <= 12 && week >= 1 && week <= 5 && day >= 0 && day <= 6;
}

} // namespace

std::shared_ptr<const CPlaceTimeZone> CPlaceTimeZone::Find(double lat, double lon,
                                                           const std::filesystem::path& zoneinfo)
{
    // NaN must be stopped here: it compares false with everything, so the first centre in the list
    // would win. A null result makes GetJumpLocalTime fall back to the computer's zone.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) {
        return nullptr;
    }
    const CZoneCentre* nearest = nullptr;
    double best = 0.0;
    for (const CZoneCentre& centre : ZoneCentres(zoneinfo)) {
        const double angle = Angle(lat, lon, centre.lat, centre.lon);
        // The first centre is taken whatever its angle; on a tie the one listed earlier stays.
        if (nearest == nullptr || angle < best) {
            nearest = &centre;
            best = angle;
        }
    }
    return nearest != nullptr ? Load(nearest->name, zoneinfo) : nullptr;
}

std::shared_ptr<const CPlaceTimeZone> CPlaceTimeZone::Load(const std::string& name,
                                                           const std::filesystem::path& zoneinfo)
{
    // A zone's name is a path below the folder, never one out of it.
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
        return nullptr;
    }
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const CPlaceTimeZone>> cache;
    const std::lock_guard lock(mutex);
    // The folder is part of the key, so the same name under two data folders gives two entries.
    const std::string key = (zoneinfo / name).string();
    if (const auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto zone = std::make_shared<CPlaceTimeZone>();
    zone->m_name = name;
    if (!zone->Parse(ReadFile(zoneinfo / name, 1 << 20))) {
        // The null is cached too, so a file that failed is not read again in this process.
        zone.reset();
    }
    cache.emplace(key, zone);
    return zone;
}

// Appends to m_times and m_offsets, so it must run once on a fresh object. On false the object may
// be half filled, and Load drops it.
bool CPlaceTimeZone::Parse(const std::string& bytes)
{
    constexpr std::size_t kHeader = 44;
    const auto counts = [&](std::size_t at, std::int64_t(&out)[6]) {
        if (bytes.size() < at + kHeader || bytes.compare(at, 4, "TZif") != 0) {
            return false;
        }
        for (int k = 0; k < 6; ++k) {
            out[k] = BigEndian(bytes, at + 20 + 4 * static_cast<std::size_t>(k), 4);
            // The limit keeps the size sums below small, and negative counts would turn into huge
            // sizes.
            if (out[k] < 0 || out[k] > 100000) {
                return false;
            }
        }
        return true;
    };
    std::int64_t c[6]; // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    if (!counts(0, c)) {
        return false;
    }
    const char version = bytes[4];
    std::size_t at = kHeader;
    std::size_t timeSize = 4;
    // The first block is skipped by its own counts: 5 bytes for each change (4 of time, 1 of
    // type), 6 for each type, 8 for each leap second. The next call of counts then overwrites c
    // with the numbers of the second block.
    if (version >= '2') {
        // Past the first block to the one with 64-bit times.
        at += static_cast<std::size_t>(c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0]);
        if (!counts(at, c)) {
            return false;
        }
        at += kHeader;
        timeSize = 8;
    }
    const std::size_t timecnt = static_cast<std::size_t>(c[3]), typecnt = static_cast<std::size_t>(c[4]);
    const std::size_t dataEnd = at + timecnt * (timeSize + 1) + typecnt * 6 + static_cast<std::size_t>(c[5]) +
                                static_cast<std::size_t>(c[2]) * (timeSize + 4) + static_cast<std::size_t>(c[1] + c[0]);
    // One check for the whole block lets the loops below read without further tests. At least one
    // type is needed because m_before takes the first.
    if (typecnt == 0 || bytes.size() < dataEnd) {
        return false;
    }
    std::vector<int> typeOffsets(typecnt);
    const std::size_t types = at + timecnt * (timeSize + 1);
    for (std::size_t k = 0; k < typecnt; ++k) {
        typeOffsets[k] = static_cast<int>(BigEndian(bytes, types + 6 * k, 4));
    }
    m_before = typeOffsets[0];
    for (std::size_t k = 0; k < timecnt; ++k) {
        // The type indexes follow after all the times, not beside each one, hence the offset of
        // timecnt * timeSize.
        const std::size_t type = static_cast<unsigned char>(bytes[at + timecnt * timeSize + k]);
        if (type >= typecnt) {
            return false;
        }
        // The two vectors grow in step, since UtcOffsetAt uses a position in one as index into the
        // other. It also searches m_times by halves and so relies on the file's ascending order.
        m_times.push_back(BigEndian(bytes, at + k * timeSize, timeSize));
        m_offsets.push_back(typeOffsets[type]);
    }
    // The rule stands between two newlines after the data. Its result is ignored on purpose:
    // m_rule.valid tells whether it can be used, and without it the zone still has its listed
    // changes.
    if (version >= '2' && bytes.size() > dataEnd + 1 && bytes[dataEnd] == '\n') {
        const std::size_t end = bytes.find('\n', dataEnd + 1);
        if (end != std::string::npos) {
            ParseRule(bytes.substr(dataEnd + 1, end - dataEnd - 1), m_rule);
        }
    }
    return true;
}

// Fills rule as it goes but sets valid last, so a text that fails midway leaves a rule nobody
// uses. "CST6CDT,M3.2.0,M11.1.0" gives standard -21600, dst -18000, start 3/2/0 and end 11/1/0,
// both at 7200.
bool CPlaceTimeZone::ParseRule(const std::string& text, CRule& rule)
{
    std::size_t at = 0;
    int west = 0;
    if (!ParseName(text, at) || !ParseClock(text, at, west)) {
        return false;
    }
    // POSIX counts offsets positive to the west, the class to the east.
    rule.standard = -west;
    if (at < text.size() && ParseName(text, at)) {
        rule.hasDst = true;
        // Summer time is one hour ahead unless the text gives its own offset before the comma.
        rule.dst = rule.standard + 3600;
        if (at < text.size() && text[at] != ',') {
            if (!ParseClock(text, at, west)) {
                return false;
            }
            rule.dst = -west;
        }
        // Only the month-week-day form is known; a zone with another keeps its listed changes.
        if (!ParseChange(text, at, rule.startMonth, rule.startWeek, rule.startDay, rule.startTime) ||
            !ParseChange(text, at, rule.endMonth, rule.endWeek, rule.endDay, rule.endTime)) {
            return false;
        }
    }
    rule.valid = at == text.size();
    return rule.valid;
}

std::int64_t CPlaceTimeZone::RuleChange(int year, int month, int week, int day, int time, int offset)
{
    const std::int64_t first = DaysFromCivil(year, static_cast<unsigned>(month), 1);
    // The remainder lies between -6 and 6; adding 11 (Thursday's 4 plus 7) keeps it positive.
    // Sunday is 0.
    const int firstWeekday = static_cast<int>(((first % 7) + 11) % 7); // 1970-01-01 was a Thursday
    // For the second Sunday of March 2024 the first is a Friday (5): (0 - 5 + 7) % 7 + 7 is 9 days
    // on, March 10.
    std::int64_t date = first + (day - firstWeekday + 7) % 7 + 7 * (week - 1);
    const std::int64_t next =
        month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, static_cast<unsigned>(month + 1), 1);
    while (date >= next) {
        date -= 7; // week 5: the last such day of the month
    }
    // The time is read on the wall clock before the change, so offset must be the one in force
    // until then: 2:00 at -21600 is 08:00 UTC.
    return date * 86400 + time - offset;
}

int CPlaceTimeZone::UtcOffsetAt(std::int64_t utcSeconds) const
{
    int seconds = m_before;
    // upper_bound finds the first change later than the moment, so the one before it applies, and
    // a change counts from its very second.
    const auto after = std::upper_bound(m_times.begin(), m_times.end(), utcSeconds);
    if (after != m_times.begin()) {
        seconds = m_offsets[static_cast<std::size_t>(after - m_times.begin() - 1)];
    }
    if (m_rule.valid && (m_times.empty() || utcSeconds >= m_times.back())) {
        seconds = m_rule.standard;
        if (m_rule.hasDst) {
            // The rule's year is the local one, which differs from the UTC year for some hours
            // around New Year.
            const int year = YearOf(utcSeconds + m_rule.standard);
            const std::int64_t start = RuleChange(year, m_rule.startMonth, m_rule.startWeek, m_rule.startDay,
                                                  m_rule.startTime, m_rule.standard);
            const std::int64_t end =
                RuleChange(year, m_rule.endMonth, m_rule.endWeek, m_rule.endDay, m_rule.endTime, m_rule.dst);
            // In the southern hemisphere summer time spans the turn of the year.
            const bool summer =
                start < end ? utcSeconds >= start && utcSeconds < end : utcSeconds >= start || utcSeconds < end;
            seconds = summer ? m_rule.dst : m_rule.standard;
        }
    }
    // Minutes, cut toward zero: an old local mean time of -21036 seconds gives -350.
    return seconds / 60;
}
