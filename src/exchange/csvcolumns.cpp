/*
 * Turns header texts into columns and units, and columns and units back into names. A header
 * passes through TakeBracketedUnits, which lifts out a unit in brackets, and SplitWords;
 * MatchCsvHeader then takes off a unit at the end, writes out abbreviations, joins the words into
 * one key and looks it up among the synonyms. UnitFits decides last, so a column is reported only
 * with a unit its values can have. The functions work from constant tables and keep no state
 * between calls, but the tables depend on each other: a synonym has to be spelled as the earlier
 * steps leave it.
 */
#include "exchange/csvcolumns.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{

// Indexed by the value of CsvColumn, so the names must stand in the order of the enumeration. A
// name too many does not compile, but one too few leaves an empty name at the end.
constexpr std::array<std::u16string_view, CsvColumnCount> kColumnNames = {
    u"Number",  u"Date",         u"Time",           u"UTC Offset", u"Place",        u"Aircraft",  u"Type",
    u"Exit",    u"Open",         u"Freefall",       u"Canopy",     u"Fallrate",     u"Max Speed", u"Avg Speed",
    u"Landing", u"Landing Size", u"Points",         u"Team",       u"Malfunction",  u"Equipment", u"Note",
    u"Signed",  u"Signer",       u"Wind Direction", u"Wind Speed", u"Altitude Unit"};

struct UnitWord
{
    std::u16string_view word;
    CsvUnit unit;
};

// Folded as ParseCsvUnit folds: lower case, no blanks or full stops.
constexpr UnitWord kUnitWords[] = {
    {u"m", CsvUnit::Metres},
    {u"meter", CsvUnit::Metres},
    {u"meters", CsvUnit::Metres},
    {u"metre", CsvUnit::Metres},
    {u"metres", CsvUnit::Metres},
    {u"ft", CsvUnit::Feet},
    {u"feet", CsvUnit::Feet},
    {u"foot", CsvUnit::Feet},
    {u"s", CsvUnit::Seconds},
    {u"sec", CsvUnit::Seconds},
    {u"secs", CsvUnit::Seconds},
    {u"second", CsvUnit::Seconds},
    {u"seconds", CsvUnit::Seconds},
    {u"m/s", CsvUnit::MetresPerSecond},
    {u"mps", CsvUnit::MetresPerSecond},
    {u"km/h", CsvUnit::KilometresPerHour},
    {u"kmh", CsvUnit::KilometresPerHour},
    {u"kph", CsvUnit::KilometresPerHour},
    {u"kmph", CsvUnit::KilometresPerHour},
    {u"ft/s", CsvUnit::FeetPerSecond},
    {u"fps", CsvUnit::FeetPerSecond},
    {u"mph", CsvUnit::MilesPerHour},
    {u"mi/h", CsvUnit::MilesPerHour},
    {u"kn", CsvUnit::Knots},
    {u"kt", CsvUnit::Knots},
    {u"kts", CsvUnit::Knots},
    {u"knot", CsvUnit::Knots},
    {u"knots", CsvUnit::Knots},
    {u"\u00b0", CsvUnit::Degrees},
    {u"deg", CsvUnit::Degrees},
    {u"degree", CsvUnit::Degrees},
    {u"degrees", CsvUnit::Degrees},
};

// Replaces one whole word of a header, after SplitWords has put it in lower case.
struct Abbreviation
{
    // Compared with a complete word, so "no" becomes "number" in "Jump No" but "Note" stays as it
    // is.
    std::u16string_view shortForm;
    std::u16string_view word;
};

// The long form is not looked up again, and it is what reaches kSynonyms: "Max Speed" arrives
// there as "maximumspeed", so a synonym for it has to be written with "maximum".
constexpr Abbreviation kAbbreviations[] = {
    {u"alt", u"altitude"},  {u"depl", u"deployment"},  {u"dep", u"deployment"}, {u"deploy", u"deployment"},
    {u"no", u"number"},     {u"nr", u"number"},        {u"num", u"number"},     {u"nbr", u"number"},
    {u"#", u"number"},      {u"n\u00b0", u"number"},   {u"ff", u"freefall"},    {u"max", u"maximum"},
    {u"avg", u"average"},   {u"ave", u"average"},      {u"dz", u"dropzone"},    {u"ac", u"aircraft"},
    {u"dir", u"direction"}, {u"desc", u"description"}, {u"spd", u"speed"},      {u"ht", u"height"},
};

// One accepted spelling of a column; a column may have many, but a key should stand for one
// column, because LookUp stops at the first entry that matches.
struct Synonym
{
    // The whole header as one lower-case run without blanks, units or abbreviations; it must be
    // equal, not merely contained.
    std::u16string_view key;
    CsvColumn column;
};

// Header names after folding: words joined, abbreviations written out.
constexpr Synonym kSynonyms[] = {
    {u"number", CsvColumn::Number},
    {u"jump", CsvColumn::Number},
    {u"jumpnumber", CsvColumn::Number},
    {u"date", CsvColumn::Date},
    {u"jumpdate", CsvColumn::Date},
    {u"day", CsvColumn::Date},
    // A date with its time of day.
    {u"datetime", CsvColumn::Date},
    {u"dateandtime", CsvColumn::Date},
    {u"timestamp", CsvColumn::Date},
    {u"jumpdatetime", CsvColumn::Date},
    {u"jumptimestamp", CsvColumn::Date},
    {u"time", CsvColumn::Time},
    {u"timeofday", CsvColumn::Time},
    {u"jumptime", CsvColumn::Time},
    {u"utcoffset", CsvColumn::UtcOffset},
    {u"offset", CsvColumn::UtcOffset},
    {u"timezone", CsvColumn::UtcOffset},
    {u"tz", CsvColumn::UtcOffset},
    {u"utc", CsvColumn::UtcOffset},
    {u"gmtoffset", CsvColumn::UtcOffset},
    {u"zone", CsvColumn::UtcOffset},
    {u"place", CsvColumn::Place},
    {u"location", CsvColumn::Place},
    {u"dropzone", CsvColumn::Place},
    {u"dropzonename", CsvColumn::Place},
    {u"airfield", CsvColumn::Place},
    {u"airport", CsvColumn::Place},
    {u"site", CsvColumn::Place},
    {u"jumpsite", CsvColumn::Place},
    {u"aircraft", CsvColumn::Aircraft},
    {u"plane", CsvColumn::Aircraft},
    {u"airplane", CsvColumn::Aircraft},
    {u"aeroplane", CsvColumn::Aircraft},
    {u"aircrafttype", CsvColumn::Aircraft},
    {u"type", CsvColumn::Type},
    {u"jumptype", CsvColumn::Type},
    {u"discipline", CsvColumn::Type},
    {u"category", CsvColumn::Type},
    {u"exit", CsvColumn::Exit},
    {u"exitaltitude", CsvColumn::Exit},
    {u"exitheight", CsvColumn::Exit},
    {u"altitude", CsvColumn::Exit},
    {u"height", CsvColumn::Exit},
    {u"open", CsvColumn::Open},
    {u"opening", CsvColumn::Open},
    {u"openaltitude", CsvColumn::Open},
    {u"openingaltitude", CsvColumn::Open},
    {u"openingheight", CsvColumn::Open},
    {u"deployment", CsvColumn::Open},
    {u"deploymentaltitude", CsvColumn::Open},
    {u"deploymentheight", CsvColumn::Open},
    {u"pull", CsvColumn::Open},
    {u"pullaltitude", CsvColumn::Open},
    {u"pullheight", CsvColumn::Open},
    {u"freefall", CsvColumn::Freefall},
    {u"freefalltime", CsvColumn::Freefall},
    {u"freefalldelay", CsvColumn::Freefall},
    {u"delay", CsvColumn::Freefall},
    {u"canopytime", CsvColumn::Canopy},
    {u"canopyflighttime", CsvColumn::Canopy},
    {u"fallrate", CsvColumn::Fallrate},
    {u"fallratekind", CsvColumn::Fallrate},
    {u"maximumspeed", CsvColumn::MaxSpeed},
    {u"maximumverticalspeed", CsvColumn::MaxSpeed},
    {u"maximumfallrate", CsvColumn::MaxSpeed},
    {u"vmax", CsvColumn::MaxSpeed},
    {u"topspeed", CsvColumn::MaxSpeed},
    {u"averagespeed", CsvColumn::AvgSpeed},
    {u"averageverticalspeed", CsvColumn::AvgSpeed},
    {u"averagefallrate", CsvColumn::AvgSpeed},
    {u"vavg", CsvColumn::AvgSpeed},
    {u"landing", CsvColumn::Landing},
    {u"landingsize", CsvColumn::LandingSize},
    {u"size", CsvColumn::LandingSize},
    {u"points", CsvColumn::Points},
    {u"score", CsvColumn::Points},
    {u"team", CsvColumn::Team},
    {u"malfunction", CsvColumn::Malfunction},
    {u"malfunctions", CsvColumn::Malfunction},
    {u"cutaway", CsvColumn::Malfunction},
    {u"equipment", CsvColumn::Equipment},
    {u"rig", CsvColumn::Equipment},
    {u"gear", CsvColumn::Equipment},
    {u"container", CsvColumn::Equipment},
    {u"harness", CsvColumn::Equipment},
    {u"canopy", CsvColumn::Equipment},
    {u"maincanopy", CsvColumn::Equipment},
    {u"canopyname", CsvColumn::Equipment},
    {u"canopyused", CsvColumn::Equipment},
    {u"gearused", CsvColumn::Equipment},
    {u"rigused", CsvColumn::Equipment},
    {u"rigname", CsvColumn::Equipment},
    {u"equipmentused", CsvColumn::Equipment},
    {u"note", CsvColumn::Note},
    {u"notes", CsvColumn::Note},
    {u"comment", CsvColumn::Note},
    {u"comments", CsvColumn::Note},
    {u"description", CsvColumn::Note},
    {u"remark", CsvColumn::Note},
    {u"remarks", CsvColumn::Note},
    {u"details", CsvColumn::Note},
    {u"signed", CsvColumn::Signed},
    {u"issigned", CsvColumn::Signed},
    {u"verified", CsvColumn::Signed},
    {u"signer", CsvColumn::Signer},
    {u"signedby", CsvColumn::Signer},
    {u"signature", CsvColumn::Signer},
    {u"witness", CsvColumn::Signer},
    {u"verifiedby", CsvColumn::Signer},
    {u"winddirection", CsvColumn::WindDirection},
    {u"windspeed", CsvColumn::WindSpeed},
    {u"wind", CsvColumn::WindSpeed},
    {u"unit", CsvColumn::AltitudeUnit},
    {u"units", CsvColumn::AltitudeUnit},
    {u"altitudeunit", CsvColumn::AltitudeUnit},
    {u"altitudeunits", CsvColumn::AltitudeUnit},
};

// Covers A to Z and the accented capitals of Latin-1; 0xD7 in the middle of that range is the
// multiplication sign, not a letter. Letters outside these ranges count as neither upper nor lower
// case and so start no new word.
bool IsUpper(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7);
}

// The Latin-1 small letters run from 0xDF to 0xFF, with the division sign 0xF7 left out.
bool IsLower(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= 0xDF && ch <= 0xFF && ch != 0xF7);
}

// Independent of the locale, so a header matches the same way on each computer. Characters outside
// the two ranges come back unchanged.
char16_t ToLower(char16_t ch)
{
    if (ch >= u'A' && ch <= u'Z') {
        return static_cast<char16_t>(ch + (u'a' - u'A'));
    }
    // Capital and small letters lie 0x20 apart here as well: 0xC9 becomes 0xE9.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) {
        return static_cast<char16_t>(ch + 0x20);
    }
    return ch;
}

// The colon lets "Date:" match as "date", and the no-break space is what spreadsheets and web
// pages may put in place of a blank.
bool IsWordBreak(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'_' || ch == u'-' || ch == u'.' || ch == u':' || ch == u'\u00a0';
}

// Lower case, without blanks or full stops: "Km/h" and "km / h." fold alike.
std::u16string FoldUnit(std::u16string_view text)
{
    std::u16string folded;
    for (char16_t ch : text) {
        // The slash stays, because the unit words need it: "M / S." folds to "m/s".
        // FindCsvColumnByName uses the same folding for column names.
        if (ch != u' ' && ch != u'.' && ch != u'\t') {
            folded += ToLower(ch);
        }
    }
    return folded;
}

// The words of a header: broken at blanks, underscores, hyphens, full stops and camelCase
// boundaries ("exitAltitude", "DZName"); '#' and '/' stand alone.
std::vector<std::u16string> SplitWords(std::u16string_view text)
{
    std::vector<std::u16string> words;
    std::u16string word;
    // Ends the current word, if there is one, so several breaks in a row give no empty words. The
    // clear is needed because a moved-from string may hold anything.
    auto flush = [&] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (IsWordBreak(ch)) {
            flush();
            continue;
        }
        // As a word of its own, '#' can be written out as "number": "Jump#" gives "jump" and "#",
        // later "jumpnumber". The slash is kept so that MatchCsvHeader can put a unit such as
        // "km/h" together again.
        if (ch == u'#' || ch == u'/') {
            flush();
            words.emplace_back(1, ch);
            continue;
        }
        // A word that is not empty ends with the character before this one, so i is at least 1
        // here and text[i - 1] exists.
        if (IsUpper(ch) && !word.empty()) {
            const char16_t previous = text[i - 1];
            const bool nextLower = i + 1 < text.size() && IsLower(text[i + 1]);
            // Two boundaries count. In "exitAltitude" the A follows a small letter; in "DZName"
            // the N follows a capital but has a small letter after it, which gives "dz" and
            // "name". The Z has neither, so the run of capitals stays together.
            if (IsLower(previous) || (IsUpper(previous) && nextLower)) {
                flush();
            }
        }
        word += ch;
    }
    flush();
    // Lower case comes last, because the camelCase boundaries above are found by the case of the
    // letters.
    for (std::u16string& w : words) {
        std::transform(w.begin(), w.end(), w.begin(), ToLower);
    }
    return words;
}

// Takes every part in brackets or parentheses out of the header; one that names a unit sets unit.
std::u16string TakeBracketedUnits(std::u16string_view header, CsvUnit& unit)
{
    std::u16string rest;
    std::size_t i = 0;
    while (i < header.size()) {
        const char16_t open = header[i];
        if (open == u'[' || open == u'(') {
            const char16_t close = open == u'[' ? u']' : u')';
            // A bracket that is never closed is no unit; it falls through and is copied like any
            // other character.
            const std::size_t end = header.find(close, i + 1);
            if (end != std::u16string_view::npos) {
                // Text in brackets that names no unit is dropped all the same: "Exit (AGL) [ft]"
                // leaves "Exit" with Feet. When several parts name a unit, the last one counts.
                if (const auto named = ParseCsvUnit(header.substr(i + 1, end - i - 1))) {
                    unit = *named;
                }
                // The blank keeps the words on both sides apart: "Exit[m]altitude" must not become
                // one word.
                rest += u' ';
                i = end + 1;
                continue;
            }
        }
        rest += open;
        ++i;
    }
    return rest;
}

// Needs the complete key. An empty key, as a blank header or one with nothing but a bracketed unit
// gives, finds nothing.
std::optional<CsvColumn> LookUp(std::u16string_view key)
{
    for (const Synonym& synonym : kSynonyms) {
        if (synonym.key == key) {
            return synonym.column;
        }
    }
    return std::nullopt;
}

} // namespace

CsvQuantity GetCsvQuantity(CsvColumn column)
{
    switch (column) {
    case CsvColumn::Exit:
    case CsvColumn::Open:
        return CsvQuantity::Altitude;
    case CsvColumn::Freefall:
    case CsvColumn::Canopy:
        return CsvQuantity::Duration;
    case CsvColumn::MaxSpeed:
    case CsvColumn::AvgSpeed:
        return CsvQuantity::Speed;
    case CsvColumn::WindSpeed:
        return CsvQuantity::WindSpeed;
    case CsvColumn::WindDirection:
        return CsvQuantity::Direction;
    // Counts such as LandingSize and Points fall here too, as do dates and times of day, so
    // UnitFits accepts no unit in their headers.
    default:
        return CsvQuantity::Text;
    }
}

bool UnitFits(CsvColumn column, CsvUnit unit)
{
    // A header without a unit fits any column; the import then takes the unit from the row or asks
    // for it.
    if (unit == CsvUnit::None) {
        return true;
    }
    switch (GetCsvQuantity(column)) {
    case CsvQuantity::Altitude:
        return unit == CsvUnit::Metres || unit == CsvUnit::Feet;
    case CsvQuantity::Duration:
        return unit == CsvUnit::Seconds;
    // Knots are missing here and allowed for the wind below: "Max Speed [kn]" stays unmatched
    // while "Wind Speed [kn]" is read.
    case CsvQuantity::Speed:
        return unit == CsvUnit::MetresPerSecond || unit == CsvUnit::KilometresPerHour ||
               unit == CsvUnit::FeetPerSecond || unit == CsvUnit::MilesPerHour;
    case CsvQuantity::WindSpeed:
        return unit == CsvUnit::MetresPerSecond || unit == CsvUnit::KilometresPerHour ||
               unit == CsvUnit::FeetPerSecond || unit == CsvUnit::MilesPerHour || unit == CsvUnit::Knots;
    case CsvQuantity::Direction:
        return unit == CsvUnit::Degrees;
    case CsvQuantity::Text:
        return false;
    }
    return false;
}

std::u16string_view GetCsvColumnName(CsvColumn column)
{
    // A negative value turns into a very large index, so the single comparison below catches both
    // ends of the range.
    const auto index = static_cast<std::size_t>(column);
    return index < kColumnNames.size() ? kColumnNames[index] : std::u16string_view();
}

// FindCsvColumnByName compares against exactly these texts, so a change here also changes which
// names it accepts.
std::u16string GetCsvChoiceName(CsvColumn column)
{
    std::u16string name(GetCsvColumnName(column));
    // A time is always in seconds, whatever else the file measures in.
    if (GetCsvQuantity(column) == CsvQuantity::Duration) {
        name += u" [s]";
    }
    return name;
}

// Each text is also in kUnitWords for the same unit, so ParseCsvUnit reads it back; keep the two
// in step.
std::u16string_view GetCsvUnitText(CsvUnit unit)
{
    switch (unit) {
    case CsvUnit::Metres:
        return u"m";
    case CsvUnit::Feet:
        return u"ft";
    case CsvUnit::Seconds:
        return u"s";
    case CsvUnit::MetresPerSecond:
        return u"m/s";
    case CsvUnit::KilometresPerHour:
        return u"km/h";
    case CsvUnit::FeetPerSecond:
        return u"ft/s";
    case CsvUnit::MilesPerHour:
        return u"mph";
    case CsvUnit::Knots:
        return u"kn";
    case CsvUnit::Degrees:
        return u"\u00b0";
    case CsvUnit::None:
        break;
    }
    return {};
}

// Expects the bare unit: TakeBracketedUnits passes what stands between the brackets, not the
// brackets. Empty text matches no entry and gives nullopt.
std::optional<CsvUnit> ParseCsvUnit(std::u16string_view text)
{
    const std::u16string folded = FoldUnit(text);
    for (const UnitWord& entry : kUnitWords) {
        if (entry.word == folded) {
            return entry.unit;
        }
    }
    return std::nullopt;
}

CsvHeaderMatch MatchCsvHeader(std::u16string_view header)
{
    CsvHeaderMatch match;
    CsvUnit unit = CsvUnit::None;
    std::vector<std::u16string> words = SplitWords(TakeBracketedUnits(header, unit));

    // "Exit altitude in feet", "Max speed km/h": a unit as the last word ("km/h" arrives as three).
    if (words.size() >= 4 && words[words.size() - 2] == u"/") {
        // "Max speed km/h" arrives as max, speed, km, / and h; the last three make "km/h" and two
        // words remain. Asking for at least four words leaves one for the column's name.
        if (const auto named = ParseCsvUnit(words[words.size() - 3] + u"/" + words.back())) {
            unit = *named;
            words.resize(words.size() - 3);
        }
    } else if (words.size() >= 2) {
        // "Exit altitude in feet" loses "feet" here and "in" below, which leaves "exitaltitude". A
        // unit found at the end replaces one found in brackets.
        if (const auto named = ParseCsvUnit(words.back())) {
            unit = *named;
            words.pop_back();
            // The size is checked again so that at least one word is left to look up.
            if (words.size() >= 2 && words.back() == u"in") {
                words.pop_back();
            }
        }
    }

    std::u16string key;
    for (const std::u16string& word : words) {
        // A slash that belongs to no unit only separates words: "Date/Time" becomes "datetime",
        // which is a date column.
        if (word == u"/") {
            continue;
        }
        // A view of the word or of the constant table; both outlive the append below.
        std::u16string_view written = word;
        for (const Abbreviation& abbreviation : kAbbreviations) {
            if (abbreviation.shortForm == word) {
                written = abbreviation.word;
                break;
            }
        }
        key += written;
    }

    std::optional<CsvColumn> column = LookUp(key);
    // "Canopy" alone names the canopy flown; only with seconds does it name the time under it.
    if (key == u"canopy" && unit == CsvUnit::Seconds) {
        column = CsvColumn::Canopy;
    }
    if (column && !UnitFits(*column, unit)) {
        column.reset();
    }
    match.column = column;
    // The unit is reported even when the column was dropped: if the user assigns a column to the
    // header by hand, the import uses this unit where it fits.
    match.unit = unit;
    return match;
}

std::optional<CsvColumn> FindCsvColumnByName(std::u16string_view name)
{
    // Folding both sides makes "canopy[S]" find "Canopy [s]". The unit is part of the name, so
    // "Canopy" without it is not found.
    const std::u16string folded = FoldUnit(name);
    for (int i = 0; i < CsvColumnCount; ++i) {
        if (FoldUnit(GetCsvChoiceName(static_cast<CsvColumn>(i))) == folded) {
            return static_cast<CsvColumn>(i);
        }
    }
    return std::nullopt;
}
