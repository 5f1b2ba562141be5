/*
 * Keeps the program's user-visible texts in one map from number to UTF-16 text and hands them out,
 * either as they stand or with placeholders filled in. LoadString copies a single text out of the
 * map; the FormatString overloads pack their arguments into a list, and Format loads the pattern
 * through LoadString and fills it in one pass from left to right. The map is built on the first
 * lookup and not changed afterwards, so there is nothing to set up before a call. An unknown
 * number leads to an empty text on both paths, not to an error.
 */
#include "resources/stringtable.h"

#include "buildinfo.h"

#include <initializer_list>
#include <map>

namespace
{

// The map is a local static behind a function, not a global, so it exists as soon as somebody asks
// for it, even when the first caller is the initializer of a static object in another source file.
// C++ guarantees that it is built once even if several threads make the first call together.
// Afterwards it is only read, through a const reference, so lookups need no lock. Whoever makes it
// changeable at run time, for instance to switch languages, loses that property.
const std::map<unsigned, std::u16string>& Table()
{
    // Each id may have one row: a second row with the same id is dropped without an error.
    // Singular and plural are separate rows, such as StepImportJump and StepImportJumps, because
    // Format knows no plural rules and the caller has to pick the id. The months are found by
    // adding to MonthJanuary, so the eleven ids after it belong to them: month 4 is MonthJanuary +
    // 3, "Apr". Marks like '&' for a mnemonic, or "[*]", which Qt replaces in a window title, are
    // plain characters here and have to survive a rewording.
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
        {strings::OpenBackupCopy, u"Open the backup copy from %1 with %2 jumps?"},
        {strings::OpenBackupCopyOne, u"Open the backup copy from %1 with 1 jump?"},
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
        {strings::LockUnavailable,
         u"The log book cannot be locked against other programs, so it is not opened to be changed: the lock file %1 "
         u"cannot be used. %2"},
        {strings::LockUnavailableSave,
         u"The file cannot be locked against other programs, so it was not saved: the lock file %1 cannot be used. %2"},
        {strings::OpenReadOnlyQuestion, u"Open the log book read-only?"},
        {strings::NoSpaceLeft, u"There is not enough space on the disk."},
        {strings::FileBusy, u"Another program is using the file at this moment. Try again in a moment."},
        {strings::BookInUseCli, u"The log book is open in %1: close it there first."},
        {strings::MediumReadOnly, u"The medium is read-only."},
        {strings::DiskError, u"The disk reported an error."},
        {strings::NameTooLong, u"The name is too long for the disk."},
        {strings::IsALink, u"It is a symbolic link."},
        {strings::IsNotAFile, u"It is a folder, a device or a pipe, not a file."},
        {strings::FolderMissing, u"The folder does not exist."},
        {strings::BackupNotMade, u"The backup copy %1 could not be made, so the log book was not replaced. %2"},
        {strings::KeepDamagedQuestion,
         u"The log book %1 was read from its backup copy because the file is damaged. Keep the damaged file as %2 "
         u"before it is replaced?"},
        {strings::KeepDamaged, u"Keep"},
        {strings::DiscardDamaged, u"Discard"},
        {strings::DamagedNotKept, u"The damaged file could not be kept as %1, so it was not replaced. %2"},
        {strings::LockOfOtherHost,
         u"The lock was written on %1. If the log book is no longer open there, choose \"Open anyway\"."},
        {strings::LockOfOtherHostCli,
         u"The lock was written on %1. If the log book is no longer open there, remove the lock file %2."},

        {strings::MembershipExpires, u"Your membership/license will expire %1."},
        {strings::InspectionDue, u"Equipment %1 needs to be inspected %2."},
        {strings::DeleteJump, u"Do you want to delete jump number %1?"},
        {strings::CurrencyLapsed, u"Your last jump was %1 days ago (current within %2 days)."},
        {strings::DiscardChanges, u"Discard the changes?"},
        {strings::Discard, u"Discard"},
        {strings::KeepEditing, u"Keep editing"},
        {strings::StepNewJump, u"New Jump %1"},
        {strings::StepImportJump, u"Import of 1 Jump"},
        {strings::StepImportJumps, u"Import of %1 Jumps"},
        {strings::StepDeleteJump, u"Delete Jump %1"},
        {strings::StepChangeJump, u"Change Jump %1"},
        {strings::StepSignJump, u"Sign Jump %1"},
        {strings::StepPreferences, u"Preferences Change"},
        {strings::StepProfile, u"User Profile Change"},
        {strings::StepEquipment, u"Equipment Change"},
        {strings::StepSettings, u"Settings Change"},
        {strings::StepMerge, u"Merge of Another Copy"},
        {strings::UndoNamed, u"&Undo %1"},
        {strings::RedoNamed, u"&Redo %1"},
        {strings::UndoPlain, u"&Undo"},
        {strings::RedoPlain, u"&Redo"},
        {strings::TipNewBook, u"New Log Book"},
        {strings::TipOpenBook, u"Open Log Book"},
        {strings::TipBack, u"Back"},
        {strings::TipNewJump, u"New Jump"},
        {strings::TipSign, u"Sign Jumps"},
        {strings::TipList, u"Jump List"},
        {strings::TipExit, u"Exit"},
        {strings::TitleBook, u"%1[*] \u2013 Ventari"},
        {strings::TitleBookReadOnly, u"%1 (read-only)[*] \u2013 Ventari"},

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
        {strings::ImportFilter,
         u"GPS Recordings and Tables of Jumps|*.csv;*.CSV;*.tsv;*.TSV;*.txt;*.TXT|All Files (*)|*|"},
        {strings::ImportDate, u"Date"},
        {strings::ImportExit, u"Exit"},
        {strings::ImportOpening, u"Open"},
        {strings::ImportDelay, u"Delay"},
        {strings::ImportJumpDetail, u"%1\nExit %2"},
        {strings::ImportNoJump, u"%1\n%2"},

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
        {strings::TrackDeployment, u"Deployment"},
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

        {strings::CsvEmpty, u"The file holds no jumps: it is empty."},
        {strings::CsvBinary, u"The file is not a text file, so it holds no table of jumps."},
        {strings::CsvNoHeader, u"The first row of the file names no column of a log book (such as Number, Date, Place "
                               u"or Exit), so the file cannot be read as a table of jumps."},
        {strings::CsvTooManyRows,
         u"The file has more than %1 rows. No log book holds that many jumps; nothing was read."},
        {strings::CsvUnreadable, u"The file could not be read."},
        {strings::CsvUnclosedQuote, u"A quoted field begins on this line and is never closed."},
        {strings::CsvTextAfterQuote, u"Text follows a closing quote; a quote inside a quoted field must be doubled."},
        {strings::CsvFieldTooLong, u"A field is longer than %1 bytes."},
        {strings::CsvTooManyFields, u"The row has more than %1 fields."},
        {strings::CsvNoDate, u"The row gives no date."},
        {strings::CsvBadDate, u"The date \"%1\" cannot be read."},
        {strings::CsvBadNumber, u"The jump number \"%1\" is not a whole number from 1 to 99999."},
        {strings::CsvBadValue, u"%1: \"%2\" cannot be read."},
        {strings::CsvOutOfRange, u"%1: \"%2\" is out of range."},
        {strings::CsvOpenAboveExit, u"The opening altitude is above the exit altitude."},
        {strings::CsvBadUnit, u"The unit \"%1\" is neither m nor ft."},
        {strings::CsvNoUnit, u"The row names no unit for its altitudes."},
        {strings::CsvBadFallrate, u"The fallrate \"%1\" is none of Standard, Vertical, Custom, Manual and Import."},
        {strings::CsvBadTime, u"The time \"%1\" cannot be read."},
        {strings::CsvNoDateColumn, u"No column of the file is read as the date. Every jump needs one: assign it."},
        {strings::CsvNoNumberLeft, u"No jump number above the last one is left."},
        {strings::CsvSignedBy, u"Signed by %1"},
        {strings::CsvSignedNoName, u"Signed"},
        {strings::CsvAskUnits, u"The file does not say whether its altitudes are in metres or in feet."},
        {strings::CsvAskDateOrder, u"The dates of the file read as day/month/year or as month/day/year, and none of "
                                   u"them tells which."},
        {strings::CsvDayFirstFound, u"Dates are read day first, as line %1 shows."},
        {strings::CsvMonthFirstFound, u"Dates are read month first, as line %1 shows."},
        {strings::CsvOneSignedUnsigned, u"One signed jump comes back unsigned: a table holds no signature ink. The "
                                        u"signer is named in its note."},
        {strings::CsvSignedUnsigned, u"%1 signed jumps come back unsigned: a table holds no signature ink. The signers "
                                     u"are named in their notes."},

        {strings::PageDate, u"Date"},
        {strings::PagePlace, u"Place / Aircraft"},
        {strings::PageExit, u"Exit [%1]"},
        {strings::PageOpen, u"Open [%1]"},
        {strings::PageDelay, u"Delay"},
        {strings::PageType, u"Type"},
        {strings::PageJumps, u"Jumps"},
        {strings::PageRange, u"Jumps %1 to %2"},
        {strings::PageNumber, u"Page %1 of %2"},
        {strings::PageBroughtForward, u"Brought forward"},
        {strings::PageThisPage, u"This page"},
        {strings::PageCarriedForward, u"Carried forward"},
        {strings::PageTitle, u"Log Book"},

        {strings::ImportPageFile, u"File"},
        {strings::ImportPageJumps, u"Jumps"},
        {strings::ImportPageRefused, u"Refused"},
        {strings::ImportPageColumns, u"Columns"},
        {strings::ImportJumpsToAdd, u"%1 jumps to add"},
        {strings::ImportOneJumpToAdd, u"One jump to add"},
        {strings::ImportNoJumpToAdd, u"No jump to add"},
        {strings::ImportRowsRefused, u"%1 rows refused"},
        {strings::ImportOneRowRefused, u"One row refused"},
        {strings::ImportNumbersInBook, u"%1 numbers already in the book"},
        {strings::ImportOneNumberInBook, u"One number already in the book"},
        {strings::ImportLeaveOut, u"Leave out"},
        {strings::ImportNothingToAdd, u"No row of the file can be added."},
        {strings::ImportRowSkipped, u"skipped"},
        {strings::ImportTooLarge, u"The file is larger than %1 MB; no table of jumps is that large."},
        {strings::ImportChooseUnits, u"Please choose whether the altitudes are in metres or in feet."},
        {strings::ImportChooseDateOrder, u"Please choose whether the dates give the day or the month first."},
        {strings::ExportCaption, u"Export"},
        {strings::PrintCaption, u"Print"},
        {strings::ExportNoJumps, u"No jump is in the chosen range."},
        {strings::ExportWriteError, u"The file %1 could not be written."},
        {strings::ExportOverLogbook,
         u"%1 is a log book. An export never replaces a log book: please choose another file."},
        {strings::ExportNotARegularFile,
         u"%1 is a folder, a device or a pipe. An export writes only a regular file: please choose another."},
        {strings::ExportWriteErrorBecause, u"The file %1 could not be written: %2."},
        {strings::ExportNoSpace, u"there is not enough space on the disk"},
        {strings::ExportReadOnlyMedium, u"the medium is read-only"},
        {strings::ExportNotAllowed, u"you are not allowed to write there"},
        {strings::ExportNoFolder, u"the folder does not exist"},
        {strings::ExportStandardOutput, u"The table could not be written to standard output."},
        {strings::OpenCaption, u"Open"},
        {strings::OpenReading, u"%1 of %2 KB read"},
        {strings::ExportJumpCount, u"%1 jumps"},
        {strings::ExportOneJump, u"One jump"},
        {strings::ExportJumpsOnPages, u"%1 jumps on %2 pages"},
        {strings::ExportOneJumpOnOnePage, u"One jump on one page"},
        {strings::PrintError, u"The pages could not be printed."},
        {strings::ExportJumpsOnOnePage, u"%1 jumps on one page"},
        {strings::FindPlaceholder, u"Find jumps"},
        {strings::FindCount, u"%1 of %2"},
        {strings::ImportRefusedLine, u"Line %1: %2"},
        {strings::ImportMoreRefused, u"... and %1 more"},
        {strings::ImportFileName, u"File %1"},
        {strings::ImportLine, u"Line"},
        {strings::ImportPlace, u"Place"},
        {strings::ImportRowsInFile, u"%1 rows in the file"},
        {strings::ImportSeveralTables, u"What you chose holds %1 tables of jumps. Please import one table at a time."},
        {strings::ImportTableWithOthers,
         u"What you chose holds a table of jumps together with other files. Please import the table on its own."},

        {strings::ImportInBookAs, u"already in the log book as jump %1"},
        {strings::ImportSameRecording, u"the same recording as %1"},
        {strings::ImportNumberInBook, u"jump %1 is in the log book already"},
        {strings::ImportTooShort, u"no jump: too short to hold a jump"},
        {strings::ImportNoFreefall, u"no jump: no freefall: the fastest descent was %1"},
        {strings::ImportNoCanopy, u"no jump: no canopy descent after the fastest descent"},
        {strings::ImportImpossible, u"no jump: no possible jump: a freefall of %1 s that lost %2"},
        {strings::ImportExitAfterGap, u"exit not recorded: the fixes came back in freefall at %1"},
        {strings::ImportExitAtStart, u"exit not recorded: the recording starts in freefall at %1"},
        {strings::ImportEndsInAir, u"no landing: the recording ends in the air at %1"},
        {strings::ImportNoStop, u"no landing: the jumper never stops on the ground"},
        {strings::ExportTrack, u"Export Track..."},
        {strings::ImportSameInBook, u"%1 jumps already in the book"},
        {strings::ImportOneSameInBook, u"One jump already in the book"},
        {strings::ImportKeepInNote, u"Keep in the note"},
        {strings::ImportNotRecordingShort, u"not a recording"},
        {strings::ImportNoJumpShort, u"no jump"},
        {strings::CsvTakenKeptInNote, u"The column \"%1\" names %2, which an earlier column is read as already: its "
                                      u"values are kept in each jump's note as \"%1: value\"."},
        {strings::CsvKeptInNote, u"The column \"%1\" matches nothing of a log book: its values are kept in each "
                                 u"jump's note as \"%1: value\"."},
    };
    // Hands out a reference to the static, which stays valid after the return and until the
    // statics are destroyed at program end. Returning by value would copy all the texts at each
    // lookup.
    return table;
}

} // namespace

// The text comes back with its placeholders still in it: LoadString(strings::PageNumber) gives
// "Page %1 of %2", so an entry with "%1" is meant to go through FormatString instead. The result
// is a copy that belongs to the caller, who may change or keep it without touching the table.
// Since a missing entry gives an empty text, an id that was added without a row in the table shows
// up as a blank label or message, not as a failure.
std::u16string LoadString(unsigned id)
{
    // The & matters: plain auto would copy the whole map here, and the iterator below would then
    // point into that copy.
    const auto& table = Table();
    // find leaves the map as it is when the id is absent. The subscript operator is no substitute,
    // as it inserts an empty entry for a missing key and therefore does not exist for a const map.
    const auto it = table.find(id);
    // The end iterator must be ruled out before it->second is read, because dereferencing it is
    // undefined. Callers can't tell a missing entry from one whose text is empty; both arrive as
    // an empty string.
    return it == table.end() ? std::u16string() : it->second;
}

namespace
{

// Replaces "%1" to "%n" for the n arguments given, each by a whole text.
std::u16string Format(unsigned id, std::initializer_list<std::u16string_view> arguments)
{
    // The pattern is a copy of its own, read only from here on, while the result grows separately
    // in out. For an unknown id the pattern is empty, the loop below doesn't run and the arguments
    // are dropped, so the result is empty as well.
    const std::u16string pattern = LoadString(id);
    // Inserted arguments go only into out, and the loop reads only pattern, so an argument is
    // never searched for placeholders. With BookInUse, first "a%2.vtl" and second "another
    // program", the result is "The log book a%2.vtl is open in another program." Replacing "%1"
    // and then "%2" within one string would also hit the "%2" in the file name.
    std::u16string out;
    // Only a starting capacity, to spare some reallocations while appending. The 32 extra
    // characters are no limit: longer arguments make the string grow as usual, and shorter ones
    // leave the room unused.
    out.reserve(pattern.size() + 32);
    // Takes one character per round, or two when a placeholder is found. Placeholders are
    // therefore filled where they stand in the text: a reworded entry may put "%2" before "%1" or
    // name "%1" twice, as CsvKeptInNote does, and needs no change in the callers.
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Looks one character ahead without reading past the pattern. At the last character next
        // becomes u'\0', which is below u'1', so a '%' at the very end fails the test below and is
        // copied as plain text.
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        // next - u'1' turns the digit into an index: "%1" is 0, "%2" is 1. Testing for at least
        // u'1' first keeps out "%0" and characters such as a space, for which the difference would
        // be negative. The comparison with size() keeps the access below inside the list: with two
        // arguments "%3" has index 2, 2 < 2 is false, and the "%3" stays visible in the text. Only
        // one digit is read, so "%10" is the first argument followed by "0".
        if (pattern[i] == u'%' && next >= u'1' && static_cast<std::size_t>(next - u'1') < arguments.size()) {
            // An initializer_list has no subscript operator, hence the step from begin(). The
            // index was checked in the condition above. An empty argument appends nothing, so its
            // placeholder simply vanishes from the text.
            out += *(arguments.begin() + (next - u'1'));
            // Skips the digit; the loop's own ++i then moves past the '%' counted as the current
            // character. Without this step the digit would be copied in the next round: "Page %1
            // of %2" with "3" and "12" would become "Page 31 of 122".
            ++i;
        } else {
            // Ordinary characters come through here, and so does a '%' that starts no usable
            // placeholder. There is no escape for a percent sign: "%%" stays as two signs, and in
            // "%%1" the first is copied while the second, together with the 1, is replaced by the
            // first argument.
            out += pattern[i];
        }
    }
    // The result holds its own characters. The views passed in need to live only until the call
    // returns, so callers may pass temporaries.
    return out;
}

} // namespace

// A caller with a single text leaves out second, which is then an empty view by the default in the
// header. Results can be nested: StepDeleteJump with "7" gives "Delete Jump 7", and passing that
// to UndoNamed gives "&Undo Delete Jump 7". Numbers have to be turned into text by the caller,
// since only text is taken here.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second)
{
    // The list has two elements even when second was left out. A "%2" in the pattern is then
    // replaced by nothing instead of staying visible, while a "%3" is out of range and stays.
    // Arguments the pattern doesn't name are ignored.
    return Format(id, {first, second});
}

// For patterns that go up to "%3", such as LockHolderText: with "4711", "desk" and "09:15" it
// gives "another Ventari (process 4711 on desk, since 09:15)". The number of arguments at the call
// picks the overload, so the same entry formatted with only two texts would show a literal "%3" to
// the user. The order of the arguments has to match the numbers in the table's text, which the
// compiler can't check, as all three have the same type.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second,
                            std::u16string_view third)
{
    // The position in this list is what gives each text its number. A pattern with "%4" would need
    // another overload with a longer list; Format takes its limit from the size of the list and
    // could stay as it is, up to "%9", the last single digit.
    return Format(id, {first, second, third});
}
