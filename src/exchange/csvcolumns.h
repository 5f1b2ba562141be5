#pragma once

// The columns of a log-book table, their header texts, and the matching of the header names other
// log books and spreadsheets use to them: case, blanks, underscores, hyphens and camelCase do not
// count, a unit in brackets or as the last word is taken off and kept, and common abbreviations
// ("Alt", "Depl", "No", "Nr", "#") stand for their words.

#include <optional>
#include <string>
#include <string_view>

enum class CsvColumn : int
{
    Number,
    Date,
    Time,
    UtcOffset,
    Place,
    Aircraft,
    Type,
    Exit,
    Open,
    Freefall,
    Canopy,
    Fallrate,
    MaxSpeed,
    AvgSpeed,
    Landing,
    LandingSize,
    Points,
    Team,
    Malfunction,
    Equipment,
    Note,
    Signed,
    Signer,
    WindDirection,
    WindSpeed,
    // A column holding "m" or "ft" for the altitudes of its row; read, never written.
    AltitudeUnit,
};

inline constexpr int CsvColumnCount = static_cast<int>(CsvColumn::AltitudeUnit) + 1;
// The columns an export writes, in their order.
inline constexpr int CsvExportColumnCount = static_cast<int>(CsvColumn::WindSpeed) + 1;

// The units a header can name.
enum class CsvUnit
{
    None,
    Metres,
    Feet,
    Seconds,
    MetresPerSecond,
    KilometresPerHour,
    FeetPerSecond,
    MilesPerHour,
    Knots,
    Degrees,
};

enum class CsvQuantity
{
    Text,
    Altitude,
    Duration,
    Speed,
    WindSpeed,
    Direction,
};

// What a column's values measure, and so which units fit it.
CsvQuantity GetCsvQuantity(CsvColumn column);
bool UnitFits(CsvColumn column, CsvUnit unit);

// The name of a column without a unit ("Exit", "Max Speed"): the export's header before its unit,
// and what the review screen offers to assign.
std::u16string_view GetCsvColumnName(CsvColumn column);
// The column as the export names it where its unit is the same in every file ("Canopy [s]",
// "Equipment"): what the review offers to read a header as.
std::u16string GetCsvChoiceName(CsvColumn column);
// The unit as a header writes it in brackets ("ft", "km/h"); empty for None.
std::u16string_view GetCsvUnitText(CsvUnit unit);
// "m", "meters", "feet", "kmh", "(s)" and the like; nullopt for anything else.
std::optional<CsvUnit> ParseCsvUnit(std::u16string_view text);

struct CsvHeaderMatch
{
    std::optional<CsvColumn> column; // nullopt: the header names nothing we know
    CsvUnit unit = CsvUnit::None;    // the unit the header names, None when it names none
};

// The column a header names, and the unit it names with it. A unit that does not fit the
// column ("Exit [km/h]") leaves the header unmatched, so that it is not read in the wrong unit.
CsvHeaderMatch MatchCsvHeader(std::u16string_view header);

// The column named exactly (ignoring case and blanks) by one of GetCsvChoiceName's texts.
std::optional<CsvColumn> FindCsvColumnByName(std::u16string_view name);
