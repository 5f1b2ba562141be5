#include "resources/stringtable.h"

#include "buildinfo.h"

#include <map>

namespace
{

const std::map<unsigned, std::u16string>& Table()
{
    static const std::map<unsigned, std::u16string> table = {
        {strings::WriteError, u"An error occured while writing the ventari file."},
        {strings::OpenError, u"The file could not be opened."},
        {strings::SaveError, u"The file could not be saved."},
        {strings::MaxLicenses, u"Max. 4 licenses are allowed."},
        {strings::MaxRatings, u"Max. 4 ratings are allowed."},
        {strings::MaxAwards, u"Max. 10 awards are allowed."},
        {strings::InvalidValue, u"Please enter a valid value."},
        {strings::NoHarness, u"Please enter a harness."},
        {strings::NoMainCanopy, u"Please enter a main canopy."},
        {strings::ValueBetween, u"Please enter a value between %1 and %2."},
        {strings::OpenAboveExit, u"Please enter a value for the open height that is less than the exit height."},
        {strings::NoTime, u"Please enter a time."},
        {strings::InvalidEquipment,
         u"Please select an eqipment from the list or enter your equipment without preceeding [n]."},
        {strings::InvalidFile, u"The file is no valid ventari file."},
        {strings::UnsupportedVersion,
         std::u16string(u"The file version (%1) can not be processed. Please install an actual version of Ventari "
                        u"or contact ") +
             buildinfo::kSupportEmail + u"."},
        {strings::ParserError, u"Parser error: %1"},
        {strings::NoSigner, u"Please enter a signer or delete the signature."},
        {strings::NoSignature, u"Please sign the jump or delete the signer."},
        {strings::NumberInUse, u"Please enter a different jump number. The jump number must be unique."},

        {strings::MembershipExpires, u"Your membership/license will expire %1."},
        {strings::InspectionDue, u"Equipment %1 needs to be inspected %2."},
        {strings::DeleteJump, u"Do you want to delete jump number %1?"},
        {strings::CurrencyLapsed, u"Your last jump was %1 days ago (current within %2 days)."},

        {strings::UserProfile, u"User Profile"},
        {strings::Membership, u"Membership"},
        {strings::Licenses, u"Licenses"},
        {strings::Ratings, u"Ratings"},
        {strings::Awards, u"Awards"},
        {strings::Equipment, u"Equipment"},
        {strings::Alarm, u"Alarm"},
        {strings::CustomFallrate, u"Custom Fallrate"},
        {strings::NumberOfJumps, u"Number of Jumps"},
        {strings::FreefallTime, u"Freefall Time"},
        {strings::FreefallDistance, u"Freefall Dist."},
        {strings::CanopyDistance, u"Canopy Dist."},
        {strings::LastJump, u"Last Jump"},
        {strings::Equipments, u"Equipments"},
        {strings::Jump, u"Jump"},
        {strings::Details, u"Details"},
        {strings::Time, u"Time"},
        {strings::Fallrate, u"Fallrate"},
        {strings::FallrateStandard, u"Standard"},
        {strings::FallrateVertical, u"Vertical"},
        {strings::FallrateCustom, u"Custom"},
        {strings::FallrateImport, u"Import"},
        {strings::FallrateManual, u"Manual"},
        {strings::Info, u"Info"},
        {strings::Note, u"Note"},
        {strings::Signature, u"Signature"},

        {strings::Statistics, u"Statistics"},
        {strings::StatisticsYears, u"Years"},
        {strings::StatisticsMonths, u"Months"},
        {strings::StatisticsPlaces, u"Places"},
        {strings::StatisticsAircraft, u"Aircraft"},
        {strings::StatisticsTypes, u"Types"},
        {strings::StatisticsRigs, u"Rigs"},
        {strings::Profile, u"Profile"},
        {strings::ProfileAltitude, u"Altitude"},
        {strings::ProfileSpeed, u"Speed"},
        {strings::GroundTrack, u"Ground Track"},
        {strings::NoWaypoints, u"The profile holds no waypoints."},
        {strings::NoPositions, u"The profile holds no positions."},
        {strings::TrackExit, u"Exit"},
        {strings::TrackLanding, u"Landing"},
        {strings::WindDirection, u"Direction"},
        {strings::ColumnYear, u"Year"},
        {strings::ColumnJumps, u"Jumps"},
        {strings::ColumnTime, u"Time"},
        {strings::ColumnFreefall, u"FF"},
        {strings::ColumnCanopy, u"CP"},
        {strings::RowPrevious, u"Previous"},
        {strings::RowTotal, u"Total"},
        {strings::RowNoDate, u"No date"},
        {strings::ColumnLast, u"Last"},
        {strings::RowOthers, u"Others (%1)"},
        {strings::RowNotEntered, u"Not entered"},
        {strings::ColumnRig, u"Rig"},
        {strings::ColumnSinceInspection, u"Since insp."},
        {strings::DaysSinceLastJump, u"Days since last jump"},
        {strings::JumpsWithinDays, u"Jumps in 30/90/365 days"},
        {strings::NotCurrent, u"Not current: over %1 days"},
        {strings::Current, u"Current within %1 days"},
        {strings::NoJumpYet, u"No jump yet"},
        {strings::JumpsInMonth, u"Jumps in %1: %2"},
        {strings::JumpsInMonthsShown, u"Jumps in these months: %1"},
        {strings::Inspection, u"Inspection"},
        {strings::SinceInspection, u"Since inspection"},
        {strings::LoggedJumps, u"Logged"},
        {strings::MonthJanuary, u"Jan"},
        {strings::MonthJanuary + 1, u"Feb"},
        {strings::MonthJanuary + 2, u"Mar"},
        {strings::MonthJanuary + 3, u"Apr"},
        {strings::MonthJanuary + 4, u"May"},
        {strings::MonthJanuary + 5, u"Jun"},
        {strings::MonthJanuary + 6, u"Jul"},
        {strings::MonthJanuary + 7, u"Aug"},
        {strings::MonthJanuary + 8, u"Sep"},
        {strings::MonthJanuary + 9, u"Oct"},
        {strings::MonthJanuary + 10, u"Nov"},
        {strings::MonthJanuary + 11, u"Dec"},
        {strings::ColumnPlace, u"Place"},
        {strings::ColumnAircraft, u"Aircraft"},
        {strings::ColumnType, u"Type"},
    };
    return table;
}

} // namespace

std::u16string LoadString(unsigned id)
{
    const auto& table = Table();
    const auto it = table.find(id);
    return it == table.end() ? std::u16string() : it->second;
}

std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second)
{
    const std::u16string pattern = LoadString(id);
    std::u16string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
            out += pattern[i + 1] == u'1' ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
