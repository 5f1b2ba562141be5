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

    // Alarms and questions
    MembershipExpires = 5005,
    InspectionDue = 5006,
    DeleteJump = 5007,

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

    // Tables of jumps: reading a file, refused rows, questions
    CsvEmpty = 8400,
    CsvBinary = 8401,
    CsvNoHeader = 8402,
    CsvTooManyRows = 8403,
    CsvUnreadable = 8404,
    CsvUnclosedQuote = 8410,
    CsvTextAfterQuote = 8411,
    CsvFieldTooLong = 8412,
    CsvTooManyFields = 8413,
    CsvNoDate = 8414,
    CsvBadDate = 8415,
    CsvBadNumber = 8416,
    CsvBadValue = 8417,
    CsvOutOfRange = 8418,
    CsvOpenAboveExit = 8419,
    CsvBadUnit = 8420,
    CsvNoUnit = 8421,
    CsvBadFallrate = 8422,
    CsvBadTime = 8423,
    CsvNoDateColumn = 8424,
    CsvNoNumberLeft = 8425,
    CsvSignedBy = 8430,
    CsvSignedNoName = 8431,
    CsvAskUnits = 8440,
    CsvAskDateOrder = 8441,
    CsvAskColumn = 8442,
    CsvDayFirstFound = 8443,
    CsvMonthFirstFound = 8444,
    CsvOneSignedUnsigned = 8445,
    CsvSignedUnsigned = 8446,
    CsvColumnTaken = 8447,

    // Printed log pages
    PageDate = 8460,
    PagePlace = 8461,
    PageExit = 8462,
    PageOpen = 8463,
    PageDelay = 8464,
    PageType = 8465,
    PageJumps = 8466,
    PageRange = 8467,
    PageNumber = 8468,
    PageBroughtForward = 8469,
    PageThisPage = 8470,
    PageCarriedForward = 8471,
    PageTitle = 8472,

    // The import, export and print windows
    ImportCaption = 8490,
    ImportPageFile = 8491,
    ImportPageJumps = 8492,
    ImportPageRefused = 8493,
    ImportPageColumns = 8494,
    ImportJumpsToAdd = 8495,
    ImportOneJumpToAdd = 8496,
    ImportNoJumpToAdd = 8497,
    ImportRowsRefused = 8498,
    ImportOneRowRefused = 8499,
    ImportNumbersInBook = 8500,
    ImportOneNumberInBook = 8501,
    ImportLeaveOut = 8502,
    ImportNothingToAdd = 8503,
    ImportSkipped = 8504,
    ImportTooLarge = 8505,
    ImportChooseUnits = 8506,
    ImportChooseDateOrder = 8507,
    ExportCaption = 8510,
    PrintCaption = 8511,
    ExportNoJumps = 8512,
    ExportWriteError = 8513,
    ExportJumpCount = 8514,
    ExportOneJump = 8515,
    ExportJumpsOnPages = 8516,
    ExportOneJumpOnOnePage = 8517,
    PrintError = 8518,
    ExportJumpsOnOnePage = 8519,
    ImportRefusedLine = 8520,
    ImportMoreRefused = 8521,
    ImportFileName = 8522,
    ImportLine = 8523,
    ImportPlace = 8524,
    ImportRowsInFile = 8525,
};
} // namespace strings

// The text of entry id; empty when there is no such entry.
std::u16string LoadString(unsigned id);

// The text of entry id with every "%1" replaced by first and every "%2" by second. The
// replacements are whole texts: a "%2" inside first is not replaced again.
std::u16string FormatString(unsigned id, std::u16string_view first, std::u16string_view second = {});
