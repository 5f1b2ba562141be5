/*
 * Writes the selected jumps of a log book as CSV text in memory. ExportCsv writes a header row and
 * then lets WriteJump add the fields of each jump through CRowWriter, which guards free text
 * against being run as a formula. Headers and values meet only by position, and the unit in a
 * header must be the one its values were converted to, so GetCsvExportHeader and WriteJump have to
 * change together.
 */
#include "exchange/csvexport.h"

#include "exchange/csvcolumns.h"
#include "exchange/csvvalues.h"
#include "exchange/csvwriter.h"
#include "exchange/jumptext.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "values/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace
{

// A stored speed this close to zero is written as an empty cell.
constexpr double kTolerance = 1e-8;

std::string IntText(int value)
{
    return std::to_string(value);
}

// For values where zero means that nothing was entered; the import leaves its field untouched on
// an empty cell.
std::string IntTextOrEmpty(int value)
{
    return value == 0 ? std::string() : std::to_string(value);
}

// A speed as the jump editor shows it: in whole display units, rounded as the editor rounds. The
// import reads it back in the same units, so the editor shows the same value again. A light wind
// or speed that whole units would write as 0 gets its tenth (at least 0.1): read back as 0 it
// would be no wind at all, and the wind's direction would be lost with it.
std::string ShownSpeed(double display)
{
    const int whole = static_cast<int>(RoundValue(display, RoundMode::Nearest, 0));
    if (whole != 0 || !(display > 0)) {
        return IntText(whole);
    }
    // 0.34 gives "0.3", and 0.02 would round to 0 but is raised to "0.1". The upper bound keeps a
    // single digit after the point.
    const int tenths = std::clamp(static_cast<int>(std::lround(display * 10)), 1, 9);
    return "0." + IntText(tenths);
}

std::string DateText(const COleDateTime& date)
{
    // An invalid date has no usable parts, so its cell stays empty.
    if (!date.IsValid()) {
        return {};
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return buffer;
}

std::string TimeText(const CJump& jump)
{
    // Without this a jump whose time is unknown would appear to be at midnight.
    if (!jump.HasTime()) {
        return {};
    }
    const COleDateTime& value = jump.GetDateTime().GetValue();
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", value.GetHour(), value.GetMinute());
    return buffer;
}

std::u16string SpeedUnitText(const CPreferences& preferences)
{
    if (preferences.IsMetric() != 0) {
        return preferences.GetSpeedUnit() != 0 ? u"km/h" : u"m/s";
    }
    return preferences.GetSpeedUnit() != 0 ? u"mph" : u"ft/s";
}

// Excel runs a cell starting with one of these as a formula.
bool LooksLikeFormula(std::u16string_view text)
{
    return !text.empty() && (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' ||
                             text[0] == u'\t' || text[0] == u'\r');
}

// Keeps free text, which may need the apostrophe, apart from values made here, which must stay as
// they are: a number or offset that begins with a sign is no formula. The writer is borrowed and
// has to outlive this object.
class CRowWriter
{
public:
    CRowWriter(CCsvWriter& writer, bool forExcel) : m_writer(writer), m_forExcel(forExcel) {}

    void Text(std::u16string_view text)
    {
        if (m_forExcel && LooksLikeFormula(text)) {
            m_writer.Field(u"'" + std::u16string(text));
        } else {
            m_writer.Field(text);
        }
    }
    void Plain(const std::string& text) { m_writer.FieldUtf8(text); }

private:
    CCsvWriter& m_writer;
    bool m_forExcel;
};

// The fields must follow the order of CsvColumn from Number to WindSpeed. Ending the row is left
// to the caller.
void WriteJump(CRowWriter& row, const CJump& jump, const CLogSettings& settings, const CPreferences& preferences)
{
    const CJumpFallrate& fallrate = jump.GetFallrate();
    // Whole units are enough to get whole metres back: at 0.3048 m to the foot, 4000 m is written
    // as 13123 ft, which the import turns into 3999.89 and rounds to 4000.
    auto altitude = [&](int metres) { return std::to_string(std::llround(preferences.AltitudeToDisplay(metres))); };
    auto speed = [&](double stored) {
        return std::fabs(stored) <= kTolerance ? std::string() : ShownSpeed(preferences.SpeedToDisplay(stored));
    };

    row.Plain(IntText(jump.GetNumber()));
    row.Plain(DateText(jump.GetDateTime().GetValue()));
    row.Plain(TimeText(jump));
    row.Plain(jump.GetDateTime().GetValue().IsValid()
                  ? platform::Utf16ToUtf8(FormatCsvUtcOffset(jump.GetDateTime().GetOffset()))
                  : std::string());
    row.Text(jump.GetPlace());
    row.Text(jump.GetAircraft());
    row.Text(jump.GetType());
    row.Plain(altitude(fallrate.GetExit()));
    row.Plain(altitude(fallrate.GetOpen()));
    row.Plain(IntText(jump.GetFreefallTime(settings)));
    row.Plain(IntTextOrEmpty(fallrate.GetCpTime()));
    row.Text(GetFallrateKindText(fallrate.GetKind()));
    row.Plain(speed(fallrate.GetVMax()));
    row.Plain(speed(fallrate.GetVAvg()));
    row.Text(jump.GetLanding());
    row.Plain(IntTextOrEmpty(jump.GetSize()));
    row.Plain(IntTextOrEmpty(jump.GetPoints()));
    row.Text(jump.GetTeam());
    row.Text(jump.GetMalfunction());
    row.Text(jump.GetEquipmentText(settings));
    row.Text(GetPlainNote(jump));
    // The import turns this cell and the signer's into a line of the jump's note.
    row.Plain(jump.IsSigned() ? "Yes" : "No");
    row.Text(jump.GetSignature().GetSignerText());
    const CJumpWind& wind = jump.GetWind();
    if (wind.HasWind()) {
        row.Plain(IntText(wind.GetDirection()));
        row.Plain(ShownSpeed(preferences.WindToDisplay(wind.GetSpeed())));
    } else {
        // Both cells are written empty so that the row keeps its number of fields.
        row.Plain({});
        row.Plain({});
    }
}

} // namespace

std::u16string GetCsvExportHeader(int column, const CPreferences& preferences)
{
    const auto which = static_cast<CsvColumn>(column);
    std::u16string header(GetCsvColumnName(which));
    const bool metric = preferences.IsMetric() != 0;
    switch (GetCsvQuantity(which)) {
    case CsvQuantity::Altitude:
        header += metric ? u" [m]" : u" [ft]";
        break;
    case CsvQuantity::Duration:
        header += u" [s]";
        break;
    case CsvQuantity::Speed:
        header += u" [" + SpeedUnitText(preferences) + u"]";
        break;
    // The wind's unit follows the unit system alone, not the chosen speed unit.
    case CsvQuantity::WindSpeed:
        header += metric ? u" [kn]" : u" [mph]";
        break;
    case CsvQuantity::Direction:
    case CsvQuantity::Text:
        break;
    }
    return header;
}

std::string ExportCsv(const CLogbook& book, const CPreferences& preferences, const CsvExportOptions& options)
{
    const std::vector<const CJump*> jumps = SelectJumps(book, options.range);
    std::string out;
    // An estimate to save reallocations, not a limit.
    out.reserve(256 + jumps.size() * 200);
    if (options.forExcel) {
        // The mark has to be the first bytes of the file, so it goes in before the writer adds
        // anything.
        out += "\xEF\xBB\xBF";
    }
    CCsvWriter writer(out);
    // Stops before AltitudeUnit, which the import can read but no export writes.
    for (int column = 0; column < CsvExportColumnCount; ++column) {
        writer.Field(GetCsvExportHeader(column, preferences));
    }
    writer.EndRow();

    CRowWriter row(writer, options.forExcel);
    for (const CJump* jump : jumps) {
        WriteJump(row, *jump, book.GetSettings(), preferences);
        writer.EndRow();
    }
    return out;
}
