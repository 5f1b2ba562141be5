#include "exchange/csvcolumns.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{

// A column of nullopt means the header must match nothing. Cases that give no unit expect None.
struct HeaderCase
{
    std::u16string header;
    std::optional<CsvColumn> column;
    CsvUnit unit = CsvUnit::None;
};

// Cuts each UTF-16 unit to one char, which is enough for the ASCII headers shown in failure
// messages.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

TEST(CsvHeaders, NamesOtherLogBooksUse)
{
    using enum CsvColumn;
    const HeaderCase cases[] = {
        {u"Jump #", Number},      {u"No.", Number},         {u"Jump No", Number}, {u"Nr", Number},
        {u"#", Number},           {u"Location", Place},     {u"Dropzone", Place}, {u"Drop Zone", Place},
        {u"DZ", Place},           {u"Exit altitude", Exit}, {u"Altitude", Exit},  {u"Deployment", Open},
        {u"Pull altitude", Open}, {u"Depl. Alt", Open},     {u"Delay", Freefall}, {u"Freefall time", Freefall},
        {u"Plane", Aircraft},     {u"Jump type", Type},     {u"Notes", Note},     {u"Comments", Note},
        {u"Description", Note},   {u"Rig", Equipment},      {u"Gear", Equipment}, {u"Signed by", Signer},
        {u"Wind", WindSpeed},     {u"Units", AltitudeUnit},
    };
    for (const HeaderCase& c : cases) {
        EXPECT_EQ(MatchCsvHeader(c.header).column, c.column) << Narrow(c.header);
    }
}

TEST(CsvHeaders, CaseBlanksUnderscoresHyphensAndCamelCaseFoldAlike)
{
    for (std::u16string header : {u"Exit Altitude", u"exitAltitude", u"exit_altitude", u"EXIT-ALTITUDE",
                                  u"  exit   altitude ", u"ExitAlt", u"exit.alt"}) {
        EXPECT_EQ(MatchCsvHeader(header).column, CsvColumn::Exit) << Narrow(header);
    }
    // A run of capitals ends before the capital that starts the next word: DZName is read as DZ
    // and Name, not as one word.
    EXPECT_EQ(MatchCsvHeader(u"DZName").column, CsvColumn::Place);
    EXPECT_EQ(MatchCsvHeader(u"UTCOffset").column, CsvColumn::UtcOffset);
}

TEST(CsvHeaders, UnitsInBracketsOrAsTheLastWord)
{
    using enum CsvColumn;
    const HeaderCase cases[] = {
        {u"Exit [ft]", Exit, CsvUnit::Feet},
        {u"Exit (ft)", Exit, CsvUnit::Feet},
        {u"Exit altitude feet", Exit, CsvUnit::Feet},
        {u"Exit altitude in metres", Exit, CsvUnit::Metres},
        {u"Open [m]", Open, CsvUnit::Metres},
        {u"Freefall [s]", Freefall, CsvUnit::Seconds},
        {u"Delay (sec)", Freefall, CsvUnit::Seconds},
        {u"Max Speed [km/h]", MaxSpeed, CsvUnit::KilometresPerHour},
        {u"Max speed km/h", MaxSpeed, CsvUnit::KilometresPerHour},
        {u"Avg Speed (mph)", AvgSpeed, CsvUnit::MilesPerHour},
        {u"Wind Speed [kn]", WindSpeed, CsvUnit::Knots},
        {u"Canopy [s]", Canopy, CsvUnit::Seconds},
        {u"Date (d/m/y)", Date},
        {u"Exit [km/h]", std::nullopt, CsvUnit::KilometresPerHour},
        {u"Place [m]", std::nullopt, CsvUnit::Metres},
        // "Canopy" alone names the canopy flown; with seconds, the time under it.
        {u"Canopy", Equipment},
        // Other log books' and tools' words for the gear and for a date with its time.
        {u"gearUsed", Equipment},
        {u"Harness", Equipment},
        {u"Main canopy", Equipment},
        {u"Timestamp", Date},
        {u"Date/Time", Date},
        {u"Date and time", Date},
    };
    for (const HeaderCase& c : cases) {
        const CsvHeaderMatch match = MatchCsvHeader(c.header);
        EXPECT_EQ(match.column, c.column) << Narrow(c.header);
        EXPECT_EQ(match.unit, c.unit) << Narrow(c.header);
    }
}

TEST(CsvHeaders, EveryExportHeaderMatchesItsColumn)
{
    for (int i = 0; i < CsvExportColumnCount; ++i) {
        const auto column = static_cast<CsvColumn>(i);
        std::u16string header(GetCsvColumnName(column));
        EXPECT_EQ(MatchCsvHeader(header).column == column, column != CsvColumn::Canopy) << Narrow(header);
        // The review's and the command line's choices are the export's names where the unit is fixed.
        EXPECT_EQ(FindCsvColumnByName(GetCsvChoiceName(column)), column);
        EXPECT_EQ(MatchCsvHeader(GetCsvChoiceName(column)).column, column) << Narrow(GetCsvChoiceName(column));
    }
    EXPECT_EQ(GetCsvChoiceName(CsvColumn::Canopy), u"Canopy [s]");
    EXPECT_EQ(GetCsvChoiceName(CsvColumn::Equipment), u"Equipment");
    EXPECT_EQ(FindCsvColumnByName(u"Canopy"), std::nullopt) << "canopy alone is no time";
    EXPECT_EQ(FindCsvColumnByName(u"max speed"), CsvColumn::MaxSpeed);
    EXPECT_EQ(FindCsvColumnByName(u"nothing"), std::nullopt);
}

} // namespace
