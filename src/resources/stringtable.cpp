#include "resources/stringtable.h"

#include "buildinfo.h"

#include <initializer_list>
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

        {strings::BookNotOpened, u"The log book %1 could not be opened. %2"},
        {strings::OpenBackupCopy, u"Open the backup copy from %1?"},
        {strings::FileDamaged, u"The file is damaged."},
        {strings::FileMissing, u"The file does not exist."},
        {strings::FileUnreadable, u"The file can not be read."},
        {strings::FileNoAccess, u"You are not allowed to use the file."},
        {strings::NotARegularFile,
         u"The file is a folder, a device or a pipe, not a log book; it is neither read nor replaced."},
        {strings::FileTooLarge,
         u"The file holds a single text or value of more than 64 MB, which no log book has; it was not opened."},
        {strings::OutOfMemory, u"There is not enough memory to open the file. The open log book stays as it was."},
        {strings::BookInUse, u"The log book %1 is open in %2."},
        {strings::LockHolderText, u"another Ventari (process %1 on %2, since %3)"},
        {strings::OpenReadOnly, u"Read-only"},
        {strings::OpenAnyway, u"Open anyway"},
        {strings::BookReadOnly,
         u"The log book was opened read-only and is not saved over its file. Save as another file to keep the "
         u"changes."},
        {strings::ChangedOnDisk, u"The log book %1 was changed by another program. Replace that version with yours?"},
        {strings::ChangedNotAutoSaved,
         u"The log book %1 was changed by another program, so your changes were not saved automatically. Save to "
         u"replace that version, or save as another file to keep both."},
        {strings::SavedNotDurable,
         u"The log book was saved, but the system could not confirm that it is safe on the disk yet. Save again "
         u"before switching the computer off."},
        {strings::SaveTargetInUse, u"The file %1 is open in %2 and was not replaced."},
        {strings::ReplaceVersion, u"Replace"},
        {strings::DontSave, u"Don't save"},
        {strings::ChangedBeforeLeaving,
         u"The log book %1 was changed by another program. Replace that version with your changes?"},
        {strings::AnotherProgram, u"another program"},
        {strings::LogbookFiles, u"Log books (*.vtz *.vtl)"},
        {strings::AllFiles, u"All files (*)"},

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
        {strings::ImportCaption, u"Import"},
        {strings::ImportReading, u"Reading %1 of %2 recordings..."},
        {strings::ImportFound, u"%1 of %2 recordings hold a new jump."},
        {strings::ImportNoBook, u"Open or create a log book before importing jumps."},
        {strings::ImportNoRecording, u"There is no GPS recording in what you chose."},
        {strings::ImportFolderTitle, u"Import a Folder or Memory Card"},
        {strings::ImportFilter, u"GPS Recordings (*.csv)|*.csv;*.CSV|All Files (*)|*|"},
        {strings::ImportDate, u"Date"},
        {strings::ImportExit, u"Exit"},
        {strings::ImportOpening, u"Open"},
        {strings::ImportDelay, u"Delay"},
        {strings::ImportJumpDetail, u"%1\nExit %2"},
        {strings::ImportNoJump, u"%1\n%2"},
        {strings::ImportSkipped, u"%1 not added: %2"},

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

namespace
{

// Replaces "%1" to "%n" for the n arguments given, each by a whole text.
std::u16string Format(unsigned id, std::initializer_list<std::u16string_view> arguments)
{
    const std::u16string pattern = LoadString(id);
    std::u16string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (pattern[i] == u'%' && next >= u'1' && static_cast<std::size_t>(next - u'1') < arguments.size()) {
            out += *(arguments.begin() + (next - u'1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second)
{
    return Format(id, {first, second});
}

std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second,
                            std::u16string_view third)
{
    return Format(id, {first, second, third});
}
