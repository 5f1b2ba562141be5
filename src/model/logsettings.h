#pragma once

// Everything in a log book that is not a jump: the owner's membership and qualifications, the
// rigs, the fallrate presets, the keyword texts and what was jumped before the log book began.

#include "model/equipment.h"
#include "model/membership.h"
#include "xml/xmlparser.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CXmlWriter;

// A warning due on a day: the membership about to expire, or a rig to be inspected.
struct CDateAlarm
{
    enum class Kind
    {
        Membership,
        Inspection
    };

    Kind kind = Kind::Membership;
    int rigNumber = 0; // Inspection only
    // The expiry, or the day the rig's inspection is due.
    COleDateTime date;

    bool operator==(const CDateAlarm&) const = default;
};

class CLogSettings : public CXmlHandler
{
public:
    static constexpr int FallrateCount = 3; // Standard, Vertical, Custom
    static constexpr int KeywordCount = 4;

    // The words the jump editor offers in parentheses: the type of a video, night or coach jump,
    // and the malfunction of a reserve ride.
    enum class Keyword : int
    {
        Video = 0,
        Night = 1,
        Coach = 2,
        Reserve = 3
    };

    CLogSettings();
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CLogSettings() override = default;
    CLogSettings(const CLogSettings&) = default;
    CLogSettings& operator=(const CLogSettings&) = default;
    CLogSettings(CLogSettings&&) noexcept = default;
    CLogSettings& operator=(CLogSettings&&) noexcept = default;

    // Back to a new log book's settings.
    void Reset();

    // The preferences dialog's update; the speed is stored finite and not negative, the counts not
    // negative. True when anything changed.
    bool SetPreferences(double customSpeed, int previousJumps, int previousDelay);
    // The user profile's update of the membership and the three lists, whose entries are stored as
    // the file gives them back (an entry of blanks is none). True when anything changed.
    bool SetProfile(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays,
                    const std::vector<std::u16string>& licenses, const std::vector<std::u16string>& ratings,
                    const std::vector<std::u16string>& awards);

    int GetPreviousJumps() const { return m_previousJumps; }
    int GetPreviousDelay() const { return m_previousDelay; }

    const std::vector<std::u16string>& GetLicenses() const { return m_licenses; }
    const std::vector<std::u16string>& GetRatings() const { return m_ratings; }
    const std::vector<std::u16string>& GetAwards() const { return m_awards; }
    // The list with "\r\n" between entries.
    std::u16string GetLicensesText() const;
    std::u16string GetRatingsText() const;
    std::u16string GetAwardsText() const;
    // The trimmed, non-empty lines of an edit text, replacing the list's entries.
    static void SplitLines(std::u16string_view text, std::vector<std::u16string>& list);

    // Terminal speed of preset 0 Standard, 1 Vertical or 2 Custom in m/s; 0.0 for other indexes.
    double GetFallrateSpeed(int index) const;
    // Empty for a value outside the four.
    const std::u16string& GetKeyword(Keyword keyword) const;

    const CMembership& GetMembership() const { return m_membership; }
    CMembership& GetMembership() { return m_membership; }
    const CEquipmentList& GetEquipments() const { return m_equipments; }
    CEquipmentList& GetEquipments() { return m_equipments; }

    // The warnings due on today (a date at 00:00): the membership's when its alarm is on, then
    // one for each active rig with an inspection date, in list order, when rig alarms are on. A
    // warning starts on the day the alarm days reach the date, that day included, and stays.
    std::vector<CDateAlarm> GetDueAlarms(const COleDateTime& today) const;

    void Write(CXmlWriter& writer) const;

private:
    int m_previousJumps = 0;
    int m_previousDelay = 0;
    CMembership m_membership;
    std::vector<std::u16string> m_licenses;
    std::vector<std::u16string> m_ratings;
    std::vector<std::u16string> m_awards;
    CEquipmentList m_equipments;
    std::array<double, FallrateCount> m_fallrateSpeeds{};
    std::array<std::u16string, KeywordCount> m_keywords;
};
