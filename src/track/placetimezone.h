#pragma once
// The time zone of a place on Earth from the time-zone data the system has (tzdata): the zone of
// zone1970.tab whose principal location is nearest, and that zone's rules from its TZif file, so a
// jump is logged in the drop zone's local time whatever the computer's zone.

#include "platform/core/services.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CPlaceTimeZone final : public platform::ITimeZone
{
public:
    // The zone of the place, or null when the data is missing or unreadable.
    static std::shared_ptr<const CPlaceTimeZone> Find(double lat, double lon,
                                                      const std::filesystem::path& zoneinfo = kSystemZoneInfo);
    // A zone's rules read from its TZif file; null when it cannot be read.
    static std::shared_ptr<const CPlaceTimeZone> Load(const std::string& name,
                                                      const std::filesystem::path& zoneinfo = kSystemZoneInfo);

    int UtcOffsetAt(std::int64_t utcSeconds) const override;
    const std::string& GetName() const { return m_name; }

    static constexpr const char* kSystemZoneInfo = "/usr/share/zoneinfo";

private:
    // A rule of the POSIX form the file ends with ("CST6CDT,M3.2.0,M11.1.0"), for the times after
    // its last listed change.
    struct CRule
    {
        bool valid = false;
        int standard = 0; // seconds east of UTC
        bool hasDst = false;
        int dst = 0;
        int startMonth = 0, startWeek = 0, startDay = 0, startTime = 7200;
        int endMonth = 0, endWeek = 0, endDay = 0, endTime = 7200;
    };

    bool Parse(const std::string& bytes);
    static bool ParseRule(const std::string& text, CRule& rule);
    static std::int64_t RuleChange(int year, int month, int week, int day, int time, int offset);

    std::string m_name;
    std::vector<std::int64_t> m_times; // UTC seconds of each change
    std::vector<int> m_offsets;        // seconds east of UTC from each change on
    int m_before = 0;                  // before the first change
    CRule m_rule;
};
