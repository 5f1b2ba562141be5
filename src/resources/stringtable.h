#pragma once

// The program's string table: every user-visible message and label, loaded by its number.

#include <string>
#include <string_view>

namespace strings
{
enum Id : unsigned
{
    // File errors and validation
    WriteError = 4000,
    OpenError = 4001,
    SaveError = 4002,
    MaxLicenses = 4003,
    MaxRatings = 4004,
    MaxAwards = 4005,
    InvalidValue = 4006,
    NoHarness = 4007,
    NoMainCanopy = 4008,
    ValueBetween = 4009,
    OpenAboveExit = 4010,
    NoTime = 4012,
    InvalidEquipment = 4013,
    InvalidFile = 4014,
    UnsupportedVersion = 4015,
    ParserError = 4016,
    NoSigner = 4017,
    NoSignature = 4018,
    NumberInUse = 4019,

    // Reading, saving and guarding log-book files
    BookNotOpened = 4100,
    OpenBackupCopy = 4101,
    FileDamaged = 4102,
    FileMissing = 4103,
    FileUnreadable = 4104,
    FileNoAccess = 4105,
    NotARegularFile = 4106,
    FileTooLarge = 4107,
    OutOfMemory = 4108,
    BookInUse = 4109,
    LockHolderText = 4110,
    OpenReadOnly = 4111,
    OpenAnyway = 4112,
    BookReadOnly = 4113,
    ChangedOnDisk = 4114,
    ChangedNotAutoSaved = 4115,
    SavedNotDurable = 4116,
    SaveTargetInUse = 4117,
    ReplaceVersion = 4118,
    DontSave = 4119,
    ChangedBeforeLeaving = 4120,
    AnotherProgram = 4121,
    LogbookFiles = 4122,
    AllFiles = 4123,

    // Alarms and questions
    MembershipExpires = 5005,
    InspectionDue = 5006,
    DeleteJump = 5007,
    CurrencyLapsed = 5020,

    // Captions and labels
    UserProfile = 6000,
    Membership = 6001,
    Licenses = 6002,
    Ratings = 6003,
    Awards = 6004,
    Equipment = 6005,
    Alarm = 6008,
    CustomFallrate = 6009,
    NumberOfJumps = 6010,
    FreefallTime = 6011,
    FreefallDistance = 6012,
    CanopyDistance = 6013,
    LastJump = 6014,
    Equipments = 6015,
    Jump = 6018,
    Details = 6019,
    Time = 6020,
    Fallrate = 6021,
    FallrateStandard = 6022,
    FallrateVertical = 6023,
    FallrateCustom = 6024,
    FallrateImport = 6025,
    FallrateManual = 6026,
    Info = 6027,
    Note = 6028,
    Signature = 6029,
    // Jumps from GPS recordings
    ImportCaption = 6200,
    ImportReading = 6201,
    ImportFound = 6202,
    ImportNoBook = 6203,
    ImportNoRecording = 6204,
    ImportFolderTitle = 6205,
    ImportFilter = 6206,
    ImportDate = 6207,
    ImportExit = 6208,
    ImportOpening = 6209,
    ImportDelay = 6210,
    ImportJumpDetail = 6211,
    ImportNoJump = 6212,
    ImportSkipped = 6213,

    // Statistics and the profile of a jump
    Statistics = 6100,
    StatisticsYears = 6101,
    StatisticsMonths = 6102,
    StatisticsPlaces = 6103,
    StatisticsAircraft = 6104,
    StatisticsTypes = 6105,
    StatisticsRigs = 6106,
    Profile = 6107,
    ProfileAltitude = 6108,
    ProfileSpeed = 6109,
    GroundTrack = 6110,
    NoWaypoints = 6111,
    NoPositions = 6112,
    TrackExit = 6113,
    TrackLanding = 6114,
    WindDirection = 6116,
    ColumnYear = 6117,
    ColumnJumps = 6118,
    ColumnTime = 6119,
    ColumnFreefall = 6120,
    ColumnCanopy = 6121,
    RowPrevious = 6122,
    RowTotal = 6123,
    RowNoDate = 6124,
    ColumnLast = 6125,
    RowOthers = 6126,
    RowNotEntered = 6127,
    ColumnRig = 6128,
    ColumnSinceInspection = 6129,
    DaysSinceLastJump = 6130,
    JumpsWithinDays = 6131,
    NotCurrent = 6132,
    Current = 6133,
    NoJumpYet = 6134,
    JumpsInMonth = 6135,
    JumpsInMonthsShown = 6136,
    Inspection = 6137,
    SinceInspection = 6138,
    LoggedJumps = 6139,
    MonthJanuary = 6140, // to MonthDecember = 6151, short names
    ColumnPlace = 6152,
    ColumnAircraft = 6153,
    ColumnType = 6154,
};
} // namespace strings

// The text of entry id; empty when there is no such entry.
std::u16string LoadString(unsigned id);

// The text of entry id with every "%1" replaced by first and every "%2" by second. The
// replacements are whole texts: a "%2" inside first is not replaced again.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second = {});
// The same with "%3" replaced by third.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second,
                            std::u16string_view third);
