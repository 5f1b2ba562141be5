/*
 * Turns the bytes of a table into a plan of jumps to add to a log book. CCsvImport::Read comes
 * first and keeps the header texts and the raw records; Review then interprets them with the
 * user's answers and changes nothing in the importer, so it can be repeated after each new answer.
 * Review settles what each header means, returns early while the units or the order of day and
 * month are open, and otherwise has a CRowReader fill one plan row for each record, refused rows
 * included with their reason. LooksLikeLogbookCsv stands apart and judges a file by its header
 * alone.
 */
#include "exchange/csvimport.h"

#include "model/limits.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace
{

// One hour; longer freefalls are refused as out of range.
constexpr int kMaxFreefall = 3600; // seconds
// Ten hours, in seconds like the limit above.
constexpr int kMaxCanopy = 36000;
// Compared after conversion, so the limit is the same in whatever unit the file has: about 194
// knots.
constexpr double kMaxWindSpeed = 100.0; // m/s
// Speeds come back from display units with the rounding of the conversion.
constexpr double kSpeedSlack = 1e-6;
// How much of a file LooksLikeLogbookCsv decodes at most.
constexpr std::size_t kSniffBytes = 64 * 1024;

// Returns a string of its own, so callers may pass a view of a temporary.
std::u16string Trimmed(std::u16string_view text)
{
    return std::u16string(TrimCsvText(text));
}

// A text the export kept from Excel's formulas with a leading apostrophe.
std::u16string WithoutFormulaGuard(std::u16string text)
{
    // The apostrophe goes only when one of the four signs follows: "'=A1" becomes "=A1", while
    // "'til sunset" keeps it.
    if (text.size() >= 2 && text[0] == u'\'' &&
        (text[1] == u'=' || text[1] == u'+' || text[1] == u'-' || text[1] == u'@')) {
        text.erase(0, 1);
    }
    return text;
}

// A header or cell kept in a note without its control characters (tab and line ends stay): copied
// into every jump's note, a few stray ones of a damaged header would make the book's own export
// read as no text at all.
std::u16string WithoutControls(std::u16string text)
{
    std::erase_if(text, [](char16_t c) { return (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F; });
    return text;
}

// "\n" and lone "\r" as the note's "\r\n".
std::u16string NoteLines(std::u16string_view text)
{
    std::u16string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            // A pair is one line end: skipping its second half keeps "\r\n" from becoming two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            lines += u"\r\n";
        } else if (text[i] == u'\n') {
            lines += u"\r\n";
        } else {
            lines += text[i];
        }
    }
    return lines;
}

// The zone an ISO date and time ends in ("...T08:30:00Z", "... 10:30+02:00"); false without one.
bool TrailingZone(std::u16string_view text, std::int16_t& minutes)
{
    // The zone is looked for behind the last T or blank, in the part with the time. In
    // "2026-07-12T08:30:00Z" that part is "08:30:00Z", and "Z" goes to ParseCsvUtcOffset.
    const std::size_t time = text.find_last_of(u"Tt ");
    if (time == std::u16string_view::npos) {
        return false;
    }
    const std::size_t zone = text.find_first_of(u"Zz+", time + 1);
    return zone != std::u16string_view::npos && ParseCsvUtcOffset(text.substr(zone), minutes);
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Folds A to Z and leaves other characters alone, which is enough for the fixed fallrate names
    // it is used on.
    auto lower = [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch; };
    // The lengths have to be compared first, because std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Display-unit conversions of the preferences, one set per unit system.
struct Conversions
{
    Conversions()
    {
        metricMs.Set(CPreferences::Metric, 0, 0);
        metricKmh.Set(CPreferences::Metric, 1, 0);
        imperialFts.Set(CPreferences::Imperial, 0, 0);
        imperialMph.Set(CPreferences::Imperial, 1, 0);
    }

    // Gives metres per second, the unit speeds are stored in, so a value already in that unit
    // falls through to the default unchanged.
    double SpeedToStored(double value, CsvUnit unit) const
    {
        switch (unit) {
        case CsvUnit::KilometresPerHour:
            return metricKmh.SpeedFromDisplay(value);
        case CsvUnit::FeetPerSecond:
            return imperialFts.SpeedFromDisplay(value);
        case CsvUnit::MilesPerHour:
            return imperialMph.SpeedFromDisplay(value);
        case CsvUnit::Knots:
            return metricMs.WindFromDisplay(value);
        default:
            return value;
        }
    }

    // Knots and miles per hour are the two units the preferences show wind in, so they use the
    // wind conversion; the other units are converted like any speed.
    double WindToStored(double value, CsvUnit unit) const
    {
        switch (unit) {
        case CsvUnit::Knots:
            return metricMs.WindFromDisplay(value);
        case CsvUnit::MilesPerHour:
            return imperialMph.WindFromDisplay(value);
        default:
            return SpeedToStored(value, unit);
        }
    }

    CPreferences metricMs;
    CPreferences metricKmh;
    CPreferences imperialFts;
    CPreferences imperialMph;
};

// Fills a CImportRow from one record, using the decisions Review made about the headers. It holds
// references to the headers, answers, book, conversions and zone, so these must outlive it, and
// the headers must not change after construction because their positions are remembered. Reading
// changes nothing in the reader, so rows do not affect each other.
class CRowReader
{
public:
    CRowReader(const std::vector<CsvHeaderInfo>& headers, const CsvImportAnswers& answers,
               std::optional<DateOrder> order, const CLogbook& book, const Conversions& conversions,
               const platform::ITimeZone& zone)
        : m_headers(headers), m_answers(answers), m_order(order), m_book(book), m_conversions(conversions), m_zone(zone)
    {
        // -1 marks a column no header supplies. The array starts as zeros, which would otherwise
        // point each column at the first header.
        m_index.fill(-1);
        for (std::size_t i = 0; i < headers.size(); ++i) {
            // A header kept in the note is never read as a column, even when it names one; a
            // repeated header is passed over below, so the first one supplies the column.
            if (headers[i].inNote) {
                m_inNote.push_back(i);
            } else if (headers[i].column && !headers[i].taken) {
                m_index[static_cast<std::size_t>(*headers[i].column)] = static_cast<int>(i);
            }
        }
    }

    bool Has(CsvColumn column) const { return m_index[static_cast<std::size_t>(column)] >= 0; }

    // The unit system the row's values without a unit of their own are in; nullopt when neither
    // the row nor the answers say.
    bool RowSystem(const CsvRecord& record, std::optional<CsvUnit>& system, std::u16string& reason) const
    {
        // The row's own unit cell comes before the user's answer, so one file may mix rows in
        // metres and in feet.
        const std::u16string cell = Cell(record, CsvColumn::AltitudeUnit);
        if (!cell.empty()) {
            const auto unit = ParseCsvUnit(cell);
            // Only the two altitude units name a system; a cell with "km/h" is a known unit but
            // still refuses the row.
            if (!unit || (*unit != CsvUnit::Metres && *unit != CsvUnit::Feet)) {
                reason = FormatString(strings::CsvBadUnit, cell);
                return false;
            }
            system = *unit;
            return true;
        }
        // May still be empty. That is no failure here; Read refuses the row only if it has a value
        // that needs the system.
        system = m_answers.units;
        return true;
    }

    // Whether the row has a value that only a unit system can read.
    bool NeedsSystem(const CsvRecord& record) const
    {
        // Durations and the wind direction are not listed, because their unit is never in
        // question.
        for (CsvColumn column :
             {CsvColumn::Exit, CsvColumn::Open, CsvColumn::MaxSpeed, CsvColumn::AvgSpeed, CsvColumn::WindSpeed}) {
            // Has must be asked first: Header uses the stored index without checking it, and -1
            // would reach outside the vector. A column whose header names a unit needs no system.
            if (Has(column) && Header(column).unit == CsvUnit::None && !Cell(record, column).empty()) {
                return true;
            }
        }
        return false;
    }

    // Fills row and returns true, or returns false with the reason. After a failure the row may be
    // partly filled, so its values must not be used.
    bool Read(const CsvRecord& record, CImportRow& row, std::u16string& reason) const
    {
        std::optional<CsvUnit> system;
        if (!RowSystem(record, system, reason)) {
            return false;
        }
        // Checked before anything is converted, because ReadAltitude and SpeedUnit would otherwise
        // quietly fall back to metric units.
        if (NeedsSystem(record) && !system) {
            reason = LoadString(strings::CsvNoUnit);
            return false;
        }
        // The chain stops at the first part that fails, so the reason names the first problem
        // found in this order.
        return ReadNumber(record, row, reason) && ReadDate(record, row, reason) &&
               ReadFallrate(record, system, row, reason) && ReadWind(record, system, row, reason) &&
               ReadTexts(record, row, reason);
    }

private:
    // Valid only when Has(column) is true.
    const CsvHeaderInfo& Header(CsvColumn column) const
    {
        return m_headers[static_cast<std::size_t>(m_index[static_cast<std::size_t>(column)])];
    }

    std::u16string Cell(const CsvRecord& record, CsvColumn column) const
    {
        const int index = m_index[static_cast<std::size_t>(column)];
        // A column the file lacks and a row that ends too early look the same to callers: an empty
        // cell.
        if (index < 0 || static_cast<std::size_t>(index) >= record.fields.size()) {
            return {};
        }
        return Trimmed(platform::Utf8ToUtf16(record.fields[static_cast<std::size_t>(index)]));
    }

    // A text cell as it stands apart from white space at its ends.
    std::u16string TextCell(const CsvRecord& record, CsvColumn column) const
    {
        return WithoutFormulaGuard(Cell(record, column));
    }

    // Returns false so that a check can refuse and leave in one statement. The message quotes the
    // header, so the column must be present.
    bool Refuse(CsvColumn column, const std::u16string& text, unsigned id, std::u16string& reason) const
    {
        reason = FormatString(id, Header(column).text, text);
        return false;
    }

    bool ReadNumber(const CsvRecord& record, CImportRow& row, std::u16string& reason) const
    {
        const std::u16string text = Cell(record, CsvColumn::Number);
        if (text.empty()) {
            // Valid numbers begin at 1, so 0 stands for a row that gives none.
            row.values.number = 0;
            return true;
        }
        double number = 0;
        // "12.5" fails against its floor, and 0 fails the lower bound. The range is tested while
        // the number is still a double, which makes the cast below well defined.
        if (!ParseCsvNumber(text, number) || number != std::floor(number) || number < 1 || number > kMaxJumpNumber) {
            reason = FormatString(strings::CsvBadNumber, text);
            return false;
        }
        row.values.number = static_cast<int>(number);
        return true;
    }

    bool ReadDate(const CsvRecord& record, CImportRow& row, std::u16string& reason) const
    {
        const std::u16string text = Cell(record, CsvColumn::Date);
        // The one cell a row cannot do without.
        if (text.empty()) {
            reason = LoadString(strings::CsvNoDate);
            return false;
        }
        CsvDate date;
        if (!ParseCsvDate(text, m_order, date)) {
            reason = FormatString(strings::CsvBadDate, text);
            return false;
        }
        row.values.date = date.date;
        // A time found in the date cell counts first; a Time cell that is not empty replaces it
        // below.
        row.values.timeOfDay = date.time;

        const std::u16string time = Cell(record, CsvColumn::Time);
        if (!time.empty()) {
            COleDateTime value;
            if (!ParseCsvTime(time, value)) {
                reason = FormatString(strings::CsvBadTime, time);
                return false;
            }
            row.values.timeOfDay = value;
        }

        // An offset of its own comes first, then a zone at the end of the date cell, then the
        // jumper's time zone. The last is worked out from the row's date and time, so both must be
        // set before this point.
        const std::u16string offset = Cell(record, CsvColumn::UtcOffset);
        if (!offset.empty()) {
            if (!ParseCsvUtcOffset(offset, row.utcOffset)) {
                return Refuse(CsvColumn::UtcOffset, offset, strings::CsvBadValue, reason);
            }
        } else if (!date.time || !TrailingZone(text, row.utcOffset)) {
            // The offset in force where the jumper lives on that day, not on the day of the import;
            // a timestamp that names its zone ("2026-07-12T08:30:00Z") keeps that one.
            row.utcOffset = GetUtcOffsetOfLocalTime(m_zone, row.GetDateTime().GetValue());
        }
        return true;
    }

    // A number cell: false with the reason when it is given and cannot be read; value unchanged when empty.
    bool ReadValue(const CsvRecord& record, CsvColumn column, double& value, std::u16string& reason,
                   bool thousandsOnly = false) const
    {
        const std::u16string text = Cell(record, column);
        if (text.empty()) {
            return true;
        }
        if (!ParseCsvNumber(text, value, thousandsOnly)) {
            return Refuse(column, text, strings::CsvBadValue, reason);
        }
        return true;
    }

    bool ReadAltitude(const CsvRecord& record, CsvColumn column, std::optional<CsvUnit> system, int& metres,
                      std::u16string& reason) const
    {
        double value = 0;
        // One exit serves two cases: without the column the reason is still empty and the result
        // is true; after an unreadable number ReadValue has filled it and the result is false.
        // This needs an empty reason on entry.
        if (!Has(column) || !ReadValue(record, column, value, reason, true)) {
            return reason.empty();
        }
        // The header's unit comes before the row's system. The fallback to metres can only meet an
        // empty cell, whose value is 0 in either unit, because Read has refused other rows without
        // a unit.
        const CsvUnit unit =
            Header(column).unit != CsvUnit::None ? Header(column).unit : system.value_or(CsvUnit::Metres);
        // Altitudes are stored in whole metres: 13123 ft is 3999.89 m and becomes 4000.
        const double stored = std::round(unit == CsvUnit::Feet ? value * 0.3048 : value);
        // Tested before the cast, so a huge number is refused instead of overflowing an int.
        if (stored < 0 || stored > kMaxJumpAltitude) {
            return Refuse(column, Cell(record, column), strings::CsvOutOfRange, reason);
        }
        metres = static_cast<int>(stored);
        return true;
    }

    bool ReadDuration(const CsvRecord& record, CsvColumn column, int maximum, int& seconds, bool& given,
                      std::u16string& reason) const
    {
        const std::u16string text = Cell(record, column);
        // Tells an empty cell from one that says 0; ReadFallrate chooses the kind of fallrate by
        // it.
        given = !text.empty();
        if (!given) {
            return true;
        }
        int value = 0;
        if (!ParseCsvDuration(text, value)) {
            return Refuse(column, text, strings::CsvBadValue, reason);
        }
        if (value > maximum) {
            return Refuse(column, text, strings::CsvOutOfRange, reason);
        }
        seconds = value;
        return true;
    }

    CsvUnit SpeedUnit(CsvColumn column, std::optional<CsvUnit> system, bool wind) const
    {
        // The unit in the header wins; the defaults below are for headers that name none.
        if (Header(column).unit != CsvUnit::None) {
            return Header(column).unit;
        }
        // Rows in feet take miles per hour for both speed and wind. Rows in metres take km/h for
        // speeds and knots for the wind.
        if (system == CsvUnit::Feet) {
            return CsvUnit::MilesPerHour;
        }
        return wind ? CsvUnit::Knots : CsvUnit::KilometresPerHour;
    }

    bool ReadSpeed(const CsvRecord& record, CsvColumn column, std::optional<CsvUnit> system, double& stored,
                   std::u16string& reason) const
    {
        double value = 0;
        // Leaves before stored is touched, so an empty cell keeps the row's default.
        if (!Has(column) || Cell(record, column).empty()) {
            return true;
        }
        if (!ReadValue(record, column, value, reason)) {
            return false;
        }
        const double speed = m_conversions.SpeedToStored(value, SpeedUnit(column, system, false));
        // The slack lets a speed right at the limit pass when conversion has put it a trace above.
        if (speed < 0 || speed > kMaxJumpSpeed + kSpeedSlack) {
            return Refuse(column, Cell(record, column), strings::CsvOutOfRange, reason);
        }
        stored = speed;
        return true;
    }

    bool ReadFallrate(const CsvRecord& record, std::optional<CsvUnit> system, CImportRow& row,
                      std::u16string& reason) const
    {
        // Both altitudes are read before they are compared below; an opening at exactly the exit
        // altitude is accepted.
        if (!ReadAltitude(record, CsvColumn::Exit, system, row.values.exit, reason) ||
            !ReadAltitude(record, CsvColumn::Open, system, row.values.open, reason)) {
            return false;
        }
        if (row.values.open > row.values.exit) {
            reason = LoadString(strings::CsvOpenAboveExit);
            return false;
        }
        bool freefallGiven = false;
        bool canopyGiven = false;
        if (!ReadDuration(record, CsvColumn::Freefall, kMaxFreefall, row.values.ffTime, freefallGiven, reason) ||
            !ReadDuration(record, CsvColumn::Canopy, kMaxCanopy, row.cpTime, canopyGiven, reason) ||
            !ReadSpeed(record, CsvColumn::MaxSpeed, system, row.values.vMax, reason) ||
            !ReadSpeed(record, CsvColumn::AvgSpeed, system, row.values.vAvg, reason)) {
            return false;
        }

        const std::u16string kindText = Cell(record, CsvColumn::Fallrate);
        if (kindText.empty()) {
            // Without a kind, a freefall time in the file is taken as entered by hand: "45" gives
            // Manual, an empty cell gives Standard.
            row.values.kind = freefallGiven ? FallrateKind::Manual : FallrateKind::Standard;
            return true;
        }
        for (FallrateKind kind : {FallrateKind::Standard, FallrateKind::Vertical, FallrateKind::Custom,
                                  FallrateKind::Manual, FallrateKind::Import}) {
            // Compares with the same texts the export writes, so an exported kind is read back as
            // itself.
            if (EqualsIgnoringCase(kindText, GetFallrateKindText(kind))) {
                row.values.kind = kind;
                return true;
            }
        }
        reason = FormatString(strings::CsvBadFallrate, kindText);
        return false;
    }

    bool ReadWind(const CsvRecord& record, std::optional<CsvUnit> system, CImportRow& row, std::u16string& reason) const
    {
        if (Has(CsvColumn::WindSpeed) && !Cell(record, CsvColumn::WindSpeed).empty()) {
            double value = 0;
            if (!ReadValue(record, CsvColumn::WindSpeed, value, reason)) {
                return false;
            }
            // Passing true makes knots the default for a metric row whose header has no unit.
            const double speed = m_conversions.WindToStored(value, SpeedUnit(CsvColumn::WindSpeed, system, true));
            if (speed < 0 || speed > kMaxWindSpeed + kSpeedSlack) {
                return Refuse(CsvColumn::WindSpeed, Cell(record, CsvColumn::WindSpeed), strings::CsvOutOfRange, reason);
            }
            row.values.windSpeed = speed;
        }
        if (Has(CsvColumn::WindDirection) && !Cell(record, CsvColumn::WindDirection).empty()) {
            double direction = 0;
            if (!ReadValue(record, CsvColumn::WindDirection, direction, reason)) {
                return false;
            }
            // Whole degrees from 0 to 360; 270.5 is refused, not rounded.
            if (direction < 0 || direction > 360 || direction != std::floor(direction)) {
                return Refuse(CsvColumn::WindDirection, Cell(record, CsvColumn::WindDirection), strings::CsvOutOfRange,
                              reason);
            }
            // 360 and 0 are the same direction, and storing 0 for both leaves one value for it.
            row.values.windDirection = static_cast<int>(direction) % 360;
        }
        return true;
    }

    bool ReadCount(const CsvRecord& record, CsvColumn column, int maximum, int& out, std::u16string& reason) const
    {
        double value = 0;
        if (!Has(column) || Cell(record, column).empty()) {
            return true;
        }
        if (!ReadValue(record, column, value, reason)) {
            return false;
        }
        // Refuses fractions and values out of range before the cast to int.
        if (value < 0 || value > maximum || value != std::floor(value)) {
            return Refuse(column, Cell(record, column), strings::CsvOutOfRange, reason);
        }
        out = static_cast<int>(value);
        return true;
    }

    // Links the row to a rig of this book, or else keeps the text as a description. It cannot
    // refuse a row.
    void ReadEquipment(const CsvRecord& record, CImportRow& row) const
    {
        std::u16string text = TextCell(record, CsvColumn::Equipment);
        if (text.empty()) {
            return;
        }
        for (const CEquipment& rig : m_book.GetSettings().GetEquipments().GetRigs()) {
            const std::u16string name = rig.GetRigDisplayName();
            const std::size_t close = name.find(u"] ");
            // A display name such as "[2] Blue rig" matches in full or by the part after the
            // bracket, "Blue rig". The first rig that matches is taken.
            if (name == text || (close != std::u16string::npos && name.substr(close + 2) == text)) {
                row.values.rigNumber = rig.GetNumber();
                return;
            }
        }
        // A rig this book does not have: its text, without a number that would point at another rig.
        if (text.front() == u'[') {
            // "[7] Old rig" keeps "Old rig"; without a closing bracket the text stays whole.
            const std::size_t close = text.find(u']');
            if (close != std::u16string::npos) {
                text = Trimmed(std::u16string_view(text).substr(close + 1));
            }
        }
        row.values.equipmentDescription = text;
    }

    // Builds the note in a fixed order: the Note cell, the headers kept in the note, then the line
    // about the signature. The later parts append, so the Note cell has to be assigned first.
    bool ReadTexts(const CsvRecord& record, CImportRow& row, std::u16string& reason) const
    {
        if (!ReadCount(record, CsvColumn::LandingSize, kMaxCanopySize, row.values.size, reason) ||
            !ReadCount(record, CsvColumn::Points, kMaxJumpPoints, row.values.points, reason)) {
            return false;
        }
        row.values.place = TextCell(record, CsvColumn::Place);
        row.values.aircraft = TextCell(record, CsvColumn::Aircraft);
        row.values.type = TextCell(record, CsvColumn::Type);
        row.values.landing = TextCell(record, CsvColumn::Landing);
        row.values.team = TextCell(record, CsvColumn::Team);
        row.values.malfunction = TextCell(record, CsvColumn::Malfunction);
        ReadEquipment(record, row);

        // The note keeps its inner white space; only the ends of the cell are trimmed.
        row.values.noteText = NoteLines(TextCell(record, CsvColumn::Note));
        // What no column of a log book holds stays with the jump, under its header.
        for (const std::size_t index : m_inNote) {
            // A short row simply has nothing for this header.
            if (index >= record.fields.size()) {
                continue;
            }
            const std::u16string value =
                WithoutControls(WithoutFormulaGuard(Trimmed(platform::Utf8ToUtf16(record.fields[index]))));
            if (!value.empty()) {
                // Gives lines such as "Weather: sunny". Both parts lose their control characters,
                // since the header is repeated in each jump.
                const std::u16string line = WithoutControls(m_headers[index].text) + u": " + NoteLines(value);
                // The line break goes between parts only, so a note that was empty does not begin
                // with a blank line.
                row.values.noteText = row.values.noteText.empty() ? line : row.values.noteText + u"\r\n" + line;
            }
        }

        bool flag = false;
        const std::u16string signedText = Cell(record, CsvColumn::Signed);
        if (!signedText.empty() && !ParseCsvFlag(signedText, flag)) {
            return Refuse(CsvColumn::Signed, signedText, strings::CsvBadValue, reason);
        }
        const std::u16string signer = TextCell(record, CsvColumn::Signer);
        // A signer's name is enough, even when the Signed cell is empty. The signature becomes
        // text in the note, and Review counts these rows.
        row.wasSigned = flag || !signer.empty();
        if (row.wasSigned) {
            const std::u16string line =
                signer.empty() ? LoadString(strings::CsvSignedNoName) : FormatString(strings::CsvSignedBy, signer);
            row.values.noteText = row.values.noteText.empty() ? line : row.values.noteText + u"\r\n" + line;
        }
        return true;
    }

    const std::vector<CsvHeaderInfo>& m_headers;
    const CsvImportAnswers& m_answers;
    // Empty in the reader that only looks for open questions, and when no date called for an
    // order.
    std::optional<DateOrder> m_order;
    const CLogbook& m_book;
    const Conversions& m_conversions;
    const platform::ITimeZone& m_zone;
    // The position of the header that supplies each column, or -1.
    std::array<int, CsvColumnCount> m_index{};
    std::vector<std::size_t> m_inNote; // headers kept in the note, in their order
};

// Describes why a record could not be split into fields. For None the text is empty, so callers
// check for a fault first.
std::u16string RecordFault(CsvRecordFault fault)
{
    switch (fault) {
    case CsvRecordFault::UnclosedQuote:
        return LoadString(strings::CsvUnclosedQuote);
    case CsvRecordFault::TextAfterQuote:
        return LoadString(strings::CsvTextAfterQuote);
    case CsvRecordFault::FieldTooLong:
        return FormatString(strings::CsvFieldTooLong,
                            FormatFixedInt(static_cast<int>(CCsvReader::MaxFieldBytes), 0, false));
    case CsvRecordFault::TooManyFields:
        return FormatString(strings::CsvTooManyFields, IntToText(static_cast<int>(CCsvReader::MaxFields), true));
    case CsvRecordFault::None:
        break;
    }
    return {};
}

std::vector<std::u16string> HeaderTexts(const CsvRecord& record)
{
    std::vector<std::u16string> headers;
    headers.reserve(record.fields.size());
    for (const std::string& field : record.fields) {
        // Empty headers are kept as well, so that position i here is field i of each record.
        headers.push_back(WithoutFormulaGuard(Trimmed(platform::Utf8ToUtf16(field))));
    }
    return headers;
}

// Date + at least one more column of ours.
bool IsLogbookHeader(const std::vector<std::u16string>& headers)
{
    bool date = false;
    int matched = 0;
    for (const std::u16string& header : headers) {
        const CsvHeaderMatch match = MatchCsvHeader(header);
        if (match.column) {
            ++matched;
            date |= *match.column == CsvColumn::Date;
        }
    }
    // A date alone is found in many tables: "Date" with "Amount" has one match and is turned down.
    return date && matched >= 2;
}

} // namespace

// Expects a valid position in headers. A header that names a column already supplied by another
// gets its own wording, which tells the user why it was not used.
std::u16string CsvImportReview::DescribeKeptInNote(int header) const
{
    const CsvHeaderInfo& info = headers[static_cast<std::size_t>(header)];
    return info.taken && info.column
               ? FormatString(strings::CsvTakenKeptInNote, info.text, GetCsvChoiceName(*info.column))
               : FormatString(strings::CsvKeptInNote, info.text);
}

bool CCsvImport::Read(std::string_view bytes, std::u16string& message)
{
    // Cleared first, so that a read that fails leaves nothing of an earlier file.
    m_headers.clear();
    m_rows.clear();
    std::string text;
    CsvTextFault fault = CsvTextFault::None;
    if (!DecodeCsvText(bytes, text, fault)) {
        message = LoadString(fault == CsvTextFault::Binary ? strings::CsvBinary : strings::CsvEmpty);
        return false;
    }

    std::size_t start = 0;
    const char separator = DetectCsvSeparator(text, start);
    // The table may start below the top of the text; counting the line ends before it keeps
    // reported line numbers those of the file. With one line skipped the count starts at 2.
    const int firstLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(start), '\n'));
    CCsvReader reader(std::string_view(text).substr(start), separator, firstLine);
    CsvRecord record;
    bool header = false;
    while (reader.Next(record)) {
        if (!header) {
            if (record.fault == CsvRecordFault::None && record.IsBlank()) {
                continue;
            }
            // Columns cannot be told from a damaged header, so the whole file is refused; a
            // damaged row further down costs only itself.
            if (record.fault != CsvRecordFault::None) {
                message = LoadString(strings::CsvNoHeader);
                m_headers.clear();
                return false;
            }
            m_headers = HeaderTexts(record);
            header = true;
            continue;
        }
        // Blank lines are skipped, but a record with a fault is kept, so that Review can list it
        // as refused with its line.
        if (record.fault == CsvRecordFault::None && record.IsBlank()) {
            continue;
        }
        // Checked before adding, so exactly MaxRows rows are accepted and one more refuses the
        // file as a whole.
        if (static_cast<int>(m_rows.size()) >= MaxRows) {
            message = FormatString(strings::CsvTooManyRows, FormatFixedInt(MaxRows, 0, false));
            m_headers.clear();
            m_rows.clear();
            return false;
        }
        m_rows.push_back(std::move(record));
        // The move has left the old record in no defined state; the reader gets a fresh one.
        record = CsvRecord();
    }
    if (!header) {
        message = LoadString(strings::CsvEmpty);
        return false;
    }
    // One known header is enough here, and it need not be the date: the user can still assign the
    // others in the review.
    const bool matchesAny = std::any_of(m_headers.begin(), m_headers.end(),
                                        [](const std::u16string& text) { return MatchCsvHeader(text).column; });
    if (!matchesAny) {
        message = LoadString(strings::CsvNoHeader);
        m_headers.clear();
        m_rows.clear();
        return false;
    }
    m_separator = separator;
    return true;
}

CsvImportReview CCsvImport::Review(const CLogbook& book, const CsvImportAnswers& answers,
                                   const platform::ITimeZone& zone) const
{
    CsvImportReview review;

    // What every header is read as: the user's choice, else what it names.
    std::set<CsvColumn> taken;
    for (std::size_t i = 0; i < m_headers.size(); ++i) {
        CsvHeaderInfo info;
        info.text = m_headers[i];
        const CsvHeaderMatch match = MatchCsvHeader(info.text);
        info.matched = match.column;
        const auto answer = answers.assignments.find(static_cast<int>(i));
        // Keeping a header in the note comes before an assignment, and both come before what the
        // header itself names.
        if (answers.keptInNote.count(static_cast<int>(i)) > 0) {
            info.assigned = true;
            // A header without text would give a note line without a name, so it is left out.
            info.inNote = !info.text.empty();
        } else if (answer != answers.assignments.end()) {
            info.assigned = true;
            info.column = answer->second;
            // An assigned column keeps the header's unit only where it fits. "Exit [km/h]"
            // assigned to Exit has no usable unit, and the units question may follow from it.
            info.unit = info.column && UnitFits(*info.column, match.unit) ? match.unit : CsvUnit::None;
        } else {
            info.column = match.column;
            info.unit = match.unit;
        }
        if (info.column) {
            // Headers are taken in file order: with "Altitude" and "Exit height" both naming Exit,
            // the first supplies the column and the second is marked as taken.
            if (!taken.insert(*info.column).second) {
                info.taken = true;
            }
        }
        // Headers nobody has decided on are listed for the user and meanwhile go into the note, so
        // their values are not lost if no answer comes.
        if (!info.assigned && (!info.column || info.taken) && !info.text.empty()) {
            review.undecided.push_back(static_cast<int>(i));
            info.inNote = true;
        }
        review.headers.push_back(std::move(info));
    }
    review.hasDateColumn = taken.count(CsvColumn::Date) > 0;

    const Conversions conversions;
    // This reader only finds out which rows lack a unit; it reads no dates, so it needs no date
    // order.
    CRowReader probe(review.headers, answers, std::nullopt, book, conversions, zone);

    // The questions: units, and the order of day and month.
    int dayFirstLine = 0;
    // The first line that shows each order; 0 means none was seen, as lines are counted from 1.
    int monthFirstLine = 0;
    bool ambiguous = false;
    int dateIndex = -1;
    for (std::size_t i = 0; i < review.headers.size(); ++i) {
        // At most one Date header is not taken, so this finds the one CRowReader uses.
        if (review.headers[i].column == CsvColumn::Date && !review.headers[i].taken) {
            dateIndex = static_cast<int>(i);
        }
    }
    for (const CsvRecord& record : m_rows) {
        if (record.fault != CsvRecordFault::None) {
            continue;
        }
        std::optional<CsvUnit> system;
        std::u16string ignored;
        // A row with a bad unit cell makes RowSystem fail and raises no question, since an answer
        // would not help it; it is refused later.
        if (!answers.units && probe.NeedsSystem(record) && probe.RowSystem(record, system, ignored) && !system) {
            review.needsUnits = true;
        }
        if (dateIndex >= 0 && static_cast<std::size_t>(dateIndex) < record.fields.size()) {
            switch (GetDateOrderHint(platform::Utf8ToUtf16(record.fields[static_cast<std::size_t>(dateIndex)]))) {
            case DateOrderHint::DayFirst:
                dayFirstLine = dayFirstLine == 0 ? record.line : dayFirstLine;
                break;
            case DateOrderHint::MonthFirst:
                monthFirstLine = monthFirstLine == 0 ? record.line : monthFirstLine;
                break;
            case DateOrderHint::Ambiguous:
                ambiguous = true;
                break;
            case DateOrderHint::None:
                break;
            }
        }
    }
    std::optional<DateOrder> order = answers.dateOrder;
    // The user's answer is final; the dates are weighed only without one.
    if (!order) {
        if (dayFirstLine != 0 && monthFirstLine == 0) {
            // One date that fits a single order settles it for the whole file, and its line is
            // kept as the evidence.
            order = review.dateOrderFound = DateOrder::DayFirst;
            review.dateOrderLine = dayFirstLine;
        } else if (monthFirstLine != 0 && dayFirstLine == 0) {
            order = review.dateOrderFound = DateOrder::MonthFirst;
            review.dateOrderLine = monthFirstLine;
        } else if (ambiguous || (dayFirstLine != 0 && monthFirstLine != 0)) {
            review.needsDateOrder = true;
        }
    }
    // While a question is open the plan stays empty, because rows read under a guess could be
    // wrong without any sign of it.
    if (review.needsUnits || review.needsDateOrder) {
        return review;
    }

    // The rows.
    review.plan.rows.reserve(m_rows.size());
    const CRowReader reader(review.headers, answers, order, book, conversions, zone);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CsvRecord& record = m_rows[i];
        CImportRow& row = review.plan.rows.emplace_back();
        row.line = record.line;
        row.origin = i;
        // The fault is tested first, as the fields of such a record are not to be read.
        if (record.fault != CsvRecordFault::None) {
            row.state = ImportRowState::Refused;
            row.reason = RecordFault(record.fault);
        } else if (!review.hasDateColumn) {
            row.state = ImportRowState::Refused;
            // Stated once for the missing column; the reader would report each row as if only its
            // own date were empty.
            row.reason = LoadString(strings::CsvNoDateColumn);
        } else if (!reader.Read(record, row, row.reason)) {
            // Read has already written the reason into the row.
            row.state = ImportRowState::Refused;
        }
    }
    CompletePlan(book, review.plan, answers.duplicates);
    for (const CImportRow& row : review.plan.rows) {
        // Counted after CompletePlan, which receives the answer about duplicates, so that IsToAdd
        // is asked of the completed plan.
        review.signedCount += row.IsToAdd() && row.wasSigned ? 1 : 0;
    }
    return review;
}

bool LooksLikeLogbookCsv(std::string_view bytes)
{
    // The header is all it takes; a table's first rows are enough to decode.
    std::string_view head = bytes.substr(0, kSniffBytes);
    // A cut file most likely ends inside a line; going back to the last line end drops the broken
    // rest. Without any line end the piece is used as it is.
    if (head.size() < bytes.size()) {
        const std::size_t lastLine = head.find_last_of('\n');
        if (lastLine != std::string_view::npos) {
            head = head.substr(0, lastLine + 1);
        }
    }
    std::string text;
    CsvTextFault fault = CsvTextFault::None;
    if (!DecodeCsvText(head, text, fault)) {
        return false;
    }
    std::size_t start = 0;
    const char separator = DetectCsvSeparator(text, start);
    CCsvReader reader(std::string_view(text).substr(start), separator);
    CsvRecord record;
    while (reader.Next(record)) {
        if (!record.IsBlank()) {
            // The first record that is not blank decides, just as it becomes the header in Read;
            // later rows are not searched for a header.
            return record.fault == CsvRecordFault::None && IsLogbookHeader(HeaderTexts(record));
        }
    }
    return false;
}
