/*
 * Fills a log book with drawn values, many of them at or past the edges of what its fields can
 * hold, and compares two books down to their first difference. One CChoices, fed by a seeded
 * engine or a byte buffer, is passed by reference through the builders; the draws advance it, so
 * adding, dropping or moving one changes what later draws yield for the same seed or input.
 * BuildLogbook clears the book, draws the settings and then appends up to five jumps.
 * CompareLogbooks takes settings, jumps and totals in that order and collects into one
 * CDifference, whose text stays empty when nothing differs.
 */
#include "randombook.h"

#include "model/logbook.h"
#include "platform/core/textconv.h"

#include <array>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace randombook
{

// ---- choices ----

CChoices::CChoices(std::uint32_t seed) : m_seeded(true), m_engine(seed) {}

// Only the pointer is kept, so the bytes must outlive this object.
CChoices::CChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

// Seeded, this is the low eight bits of one engine draw. From a buffer it is the next byte, and
// zero once the buffer is used up, without moving m_used past the end.
std::uint8_t CChoices::Byte()
{
    if (m_seeded) {
        return static_cast<std::uint8_t>(m_engine());
    }
    return m_used < m_size ? m_data[m_used++] : 0;
}

// Returns a value from 0 to bound - 1, or 0 for a bound of 0 or 1, which uses up no choice. The
// seeded branch spends one engine draw whatever the bound. Once a buffer has run out the result is
// 0, so the loops that count down from a drawn number end quickly on short input.
std::uint32_t CChoices::Below(std::uint32_t bound)
{
    if (bound <= 1) {
        return 0;
    }
    if (m_seeded) {
        return m_engine() % bound;
    }
    // As few bytes as the bound needs, so that a fuzz input stays short.
    std::uint32_t value = 0;
    // A bound up to 256 takes one byte and one up to 65536 takes two. With bound 3000 the bytes
    // 0x0F and 0xA0 make 4000, and the remainder below gives 1000.
    for (std::uint32_t range = 1; range < bound; range <<= 8) {
        value = (value << 8) | Byte();
        // At a range of 2^24 another shift by eight would wrap to zero, which is below the bound
        // again, and the loop would not end. Four bytes already fill the value, so it stops here.
        if (range > (UINT32_MAX >> 8)) {
            break;
        }
    }
    // The remainder favours small results a little: for a bound of 100 and one byte, 0 to 55 can
    // come from three byte values each, 56 to 99 from two.
    return value % bound;
}

// Eight bytes, the first drawn ending up highest. A seeded source spends eight engine draws on it,
// because Byte uses just eight bits of each.
std::uint64_t CChoices::Bits64()
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | Byte();
    }
    return value;
}

namespace
{

// ---- values ----

std::u16string Unit(char16_t unit)
{
    // The parentheses matter: with braces the 1 would become a character of its own and the text
    // would have two units. Building from a count also keeps a zero unit, which a literal passed
    // as a pointer would end at.
    return std::u16string(1, unit);
}

const std::vector<std::u16string>& TextPieces()
{
    static const std::vector<std::u16string> pieces = {
        u"Eloy", u"Empuriabrava", u"M\u00fcnchen-Riem", u"\u0141\u00f3d\u017a", u"\u20ac 12,50", u"Skydive, Spaceland",
        // white space the reader trims at the ends of a text
        u" ", u"   ", u"\t", u"\r\n", u"\n", u"\r", u"\v", u"\f",
        // markup and references, which must stay text
        u"<", u">", u"&", u"&amp;", u"\"", u"'", u"]]>", u"<![CDATA[x]]>", u"<!--", u"-->", u"<p>", u"</p>", u"&#x41;",
        u"&#0;", u"&lt", u"<?xml version=\"1.0\"?>", u"<p style=\"margin: 0\">",
        // beyond the basic plane, as pairs and as lone halves
        u"\U0001F600", u"\U0010FFFF", u"\U00010000", Unit(0xD800), Unit(0xDBFF), Unit(0xDC00), Unit(0xDFFF),
        // characters that are no characters, or invisible ones
        Unit(0), Unit(0x7F), Unit(0x85), Unit(0xA0), Unit(0x2028), Unit(0xFEFF), Unit(0xFFFE), Unit(0xFFFF)};
    return pieces;
}

// Puts a text together from up to five parts, after an occasional run of 300 to 3299 equal
// letters. Neighbouring parts can combine: 0xD800 followed by 0xDC00 becomes a valid pair, and "<"
// before a word looks like the start of a tag. The result may be empty.
std::u16string Text(CChoices& c)
{
    const auto& pieces = TextPieces();
    std::u16string text;
    if (c.Percent(3)) {
        // One long run, as an imported description may be.
        text.assign(300 + c.Below(3000), static_cast<char16_t>(u'a' + c.Below(26)));
    }
    const std::uint32_t count = c.Below(6);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Six of the eight outcomes pick a listed piece. The other two add a unit from 1 to 31, or
        // one from the whole 16-bit range, which includes zero and lone surrogates.
        switch (c.Below(8)) {
        case 0:
            text += static_cast<char16_t>(1 + c.Below(0x1F)); // a control character
            break;
        case 1:
            text += static_cast<char16_t>(c.Below(0x10000)); // any unit
            break;
        default:
            text += pieces[c.Below(static_cast<std::uint32_t>(pieces.size()))];
            break;
        }
    }
    return text;
}

int Int(CChoices& c)
{
    switch (c.Below(9)) {
    case 0:
        return 0;
    case 1:
        return static_cast<int>(c.Below(1000));
    case 2:
        // Gives -1 down to -1000; the extra 1 keeps zero out of the negative case.
        return -static_cast<int>(c.Below(1000)) - 1;
    case 3:
        return INT_MAX;
    case 4:
        return INT_MIN;
    case 5:
        // Keeps the low half of the 64 bits, so of eight buffer bytes the first four have no
        // effect on the result. The cast makes the upper half of the unsigned range negative.
        return static_cast<int>(static_cast<std::uint32_t>(c.Bits64()));
    case 6:
        return 1;
    default:
        return static_cast<int>(c.Below(100000));
    }
}

// The sign is drawn before the case is known, so it uses up a choice even where the case ignores
// it.
double Double(CChoices& c)
{
    const double sign = c.Percent(50) ? 1.0 : -1.0;
    switch (c.Below(11)) {
    case 0:
        return 0.0;
    case 1:
        return -0.0;
    case 2:
        return c.Below(100000) / 100.0;
    case 3:
        return -(c.Below(100000) / 100.0);
    case 4:
        return std::numeric_limits<double>::quiet_NaN();
    case 5:
        return sign * std::numeric_limits<double>::infinity();
    case 6:
        // at and around the tolerance below which a decimal counts as zero
        return sign * std::array{1e-9, 1e-8, 1.0000001e-8, 2e-8, 5e-15}[c.Below(5)];
    case 7:
        // Some of these are not stored as written: 9007199254740993 is 2^53 + 1 and becomes
        // 9007199254740992, and 1e15 + 0.3 becomes 1e15 + 0.25, because doubles of that size are
        // 0.125 apart. 4.9e-324 is the smallest value above zero.
        return sign * std::array{DBL_MAX, 1e300, DBL_MIN, 4.9e-324, 1e15 + 0.3, 9007199254740993.0}[c.Below(6)];
    case 8:
        // Any bit pattern is possible here, including NaNs with unusual payloads, infinities and
        // subnormal numbers.
        return std::bit_cast<double>(c.Bits64());
    case 9:
        return sign * (c.Below(1000) + 1) / 3.0;
    default:
        return c.Below(400) / 4.0;
    }
}

COleDateTime Date(CChoices& c)
{
    switch (c.Below(11)) {
    case 0:
        return COleDateTime(100, 1, 1, 0, 0, 0);
    case 1:
        return COleDateTime(9999, 12, 31, 23, 59, 59);
    case 2:
        return COleDateTime(0.0, COleDateTime::null);
    case 3:
        // The value beside the invalid status is mostly a plausible date, so code that looks at
        // the value and skips the status gets noticed.
        return COleDateTime(c.Below(100000) / 7.0, COleDateTime::invalid);
    case 4:
        return COleDateTime(0.0);
    case 5: {
        // the last moment of the calendar and a little more, which rounds past its end
        const double last = COleDateTime(9999, 12, 31, 23, 59, 59).GetDays();
        // Dividing by 86400 turns the steps into seconds: 0.4 and 0.6 lie on either side of half a
        // second, 1.0 is the first midnight after the calendar, and 86400 is a whole day further.
        return COleDateTime(last + std::array{0.4, 0.6, 1.0, 86400.0}[c.Below(4)] / 86400.0);
    }
    case 6: {
        const double first = COleDateTime(100, 1, 1, 0, 0, 0).GetDays();
        return COleDateTime(first - std::array{0.4, 0.6, 1.0, 86400.0}[c.Below(4)] / 86400.0);
    }
    case 7:
        // before 1899-12-30 the fraction counts forward from midnight
        return COleDateTime(-(c.Below(200000) / 8.0));
    // The day count can be anything Double yields, NaN and infinity among them, or a number far
    // outside the calendar.
    case 8:
        return COleDateTime(Double(c));
    // Ordinary dates from 1900 to 2099. The day goes up to 31 for any month, so days such as 31
    // February turn up as well.
    default:
        return COleDateTime(1900 + static_cast<int>(c.Below(200)), 1 + static_cast<int>(c.Below(12)),
                            1 + static_cast<int>(c.Below(31)), static_cast<int>(c.Below(24)),
                            static_cast<int>(c.Below(60)), static_cast<int>(c.Below(60)));
    }
}

std::int16_t Offset(CChoices& c)
{
    constexpr std::array<std::int16_t, 10> offsets = {0, 60, -60, 6039, -6039, 6040, -6040, 32767, -32768, 5999};
    // One time in five the offset is any 16-bit value; going through the unsigned type first maps
    // 0xFFFF to -1. Otherwise it comes from the list, which holds values next to each other, such
    // as 6039 and 6040, and both ends of the type.
    if (c.Percent(20)) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(c.Below(0x10000)));
    }
    return offsets[c.Below(offsets.size())];
}

// A draw of 0 to 6 becomes -1 to 5, and the cast checks nothing, so whoever receives the result
// may get a number that names no kind.
FallrateKind Kind(CChoices& c)
{
    return static_cast<FallrateKind>(static_cast<int>(c.Below(7)) - 1); // Standard to Import, and two beyond
}

std::vector<std::u16string> Texts(CChoices& c)
{
    std::vector<std::u16string> texts(c.Below(4));
    for (std::u16string& text : texts) {
        text = Text(c);
    }
    return texts;
}

// Up to three lines of up to four points. A line without points is possible and differs from
// having no line at all.
SignatureLines Lines(CChoices& c)
{
    SignatureLines lines(c.Below(4));
    for (SignatureLine& line : lines) {
        line.resize(c.Below(5));
        for (CSignaturePoint& point : line) {
            point.x = Int(c);
            point.y = Int(c);
        }
    }
    return lines;
}

// ---- the book ----

CEquipment Rig(CChoices& c)
{
    // Each value is drawn in a statement of its own, since C++ leaves the order in which call
    // arguments are evaluated open. Drawn inside the Set call, the same seed could give another
    // rig with another compiler.
    const int number = Int(c);
    const bool created = c.Percent(50);
    CEquipment rig(number, created);
    const bool active = c.Percent(50);
    const int previousJumps = Int(c);
    const std::u16string harness = Text(c);
    const std::u16string harnessSerial = Text(c);
    const std::u16string mainCanopy = Text(c);
    const int mainSize = Int(c);
    const std::u16string mainSerial = Text(c);
    const std::u16string reserveCanopy = Text(c);
    const int reserveSize = Int(c);
    const std::u16string reserveSerial = Text(c);
    const std::u16string aad = Text(c);
    const std::u16string aadSerial = Text(c);
    const COleDateTime inspection = Date(c);
    rig.Set(active, previousJumps, harness, harnessSerial, mainCanopy, mainSize, mainSerial, reserveCanopy, reserveSize,
            reserveSerial, aad, aadSerial, inspection);
    return rig;
}

// Draws the preferences, the profile and the rigs, and passes on each group in one call. The
// expiry and the alarm days are drawn and passed even when their switch is off. Of the fallrate
// speeds only the custom one is drawn, and keywords are not drawn at all.
void BuildSettings(CLogSettings& settings, CChoices& c)
{
    const double customSpeed = Double(c);
    const int previousJumps = Int(c);
    const int previousDelay = Int(c);
    settings.SetPreferences(customSpeed, previousJumps, previousDelay);

    const bool hasExpiry = c.Percent(70);
    const COleDateTime expiry = Date(c);
    const bool alarmOn = c.Percent(50);
    const int alarmDays = Int(c);
    const std::vector<std::u16string> licenses = Texts(c);
    const std::vector<std::u16string> ratings = Texts(c);
    const std::vector<std::u16string> awards = Texts(c);
    settings.SetProfile(hasExpiry, expiry, alarmOn, alarmDays, licenses, ratings, awards);

    std::vector<CEquipment> rigs;
    for (std::uint32_t i = c.Below(4); i > 0; --i) {
        // Rig numbers are drawn independently, so two rigs may share one, and they need not be
        // positive.
        rigs.push_back(Rig(c));
    }
    const bool rigAlarms = c.Percent(50);
    const int rigAlarmDays = Int(c);
    const int cycle = Int(c);
    settings.GetEquipments().Set(rigAlarms, rigAlarmDays, cycle, rigs);
}

// Gives a jump a full set of values in one edit. Nothing is matched up: the open altitude may lie
// above the exit, the average speed may exceed the maximum, and the rig number may name no rig of
// the settings.
void EditJump(CJump& jump, CChoices& c)
{
    const int number = Int(c);
    const COleDateTime date = Date(c);
    const COleDateTime time = Date(c);
    const bool hasTime = c.Percent(50);
    const FallrateKind kind = Kind(c);
    const int exit = Int(c);
    const int open = Int(c);
    const int ffTime = Int(c);
    const double vMax = Double(c);
    const double vAvg = Double(c);
    const int windDirection = Int(c);
    const double windSpeed = Double(c);
    const int rig = Int(c);
    const std::u16string description = Text(c);
    const std::u16string malfunction = Text(c);
    const std::u16string place = Text(c);
    const std::u16string aircraft = Text(c);
    const std::u16string type = Text(c);
    const std::u16string landing = Text(c);
    const int size = Int(c);
    const int points = Int(c);
    const std::u16string team = Text(c);
    const std::u16string note = Text(c);
    const std::u16string signer = Text(c);
    const SignatureLines lines = Lines(c);
    // Designated initializers must keep the order in which CJumpEdit declares its fields. The
    // draws above have an order of their own, so a field can move here without changing what a
    // seed produces.
    jump.Set(CJumpEdit{.number = number,
                       .date = date,
                       .timeOfDay = hasTime ? std::optional(time) : std::nullopt,
                       .kind = kind,
                       .exit = exit,
                       .open = open,
                       .ffTime = ffTime,
                       .vMax = vMax,
                       .vAvg = vAvg,
                       .windDirection = windDirection,
                       .windSpeed = windSpeed,
                       .rigNumber = rig,
                       .equipmentDescription = description,
                       .malfunction = malfunction,
                       .place = place,
                       .aircraft = aircraft,
                       .type = type,
                       .landing = landing,
                       .size = size,
                       .points = points,
                       .team = team,
                       .noteText = note,
                       .signer = signer,
                       .signatureLines = lines});
}

// What an importer sets beside the editor's values: measured fallrate, media, formatted note,
// altitude profile, signature.
void ImportInto(CJump& jump, CChoices& c)
{
    // Each group has its own chance, so a jump may get none of them or several. They are applied
    // on top of whatever EditJump set before, and the setters are called singly instead of through
    // one edit.
    if (c.Percent(40)) {
        CJumpFallrate& fallrate = jump.GetFallrate();
        fallrate.SetKind(Kind(c));
        fallrate.SetExit(Int(c));
        fallrate.SetOpen(Int(c));
        fallrate.SetFfTime(Int(c));
        fallrate.SetCpTime(Int(c));
        fallrate.SetVMax(Double(c));
        fallrate.SetVAvg(Double(c));
    }
    if (c.Percent(40)) {
        const std::u16string name = Text(c);
        const std::u16string thumbnail = Text(c);
        jump.GetImage().Set(name, thumbnail);
    }
    if (c.Percent(30)) {
        const std::u16string name = Text(c);
        const double offset = Double(c);
        jump.GetVideo().Set(name, offset);
    }
    if (c.Percent(20)) {
        // Half of the notes are wrapped in paragraph markup with the drawn text put in unescaped,
        // so a "<" or "]]>" from TextPieces can end up in the middle of it.
        jump.SetNote(c.Percent(50) ? Text(c) : u"<p style=\"margin: 0\"><b>" + Text(c) + u"</b></p>");
    }
    if (c.Percent(30)) {
        CProfile& profile = jump.GetProfile();
        // The third type is drawn once, before the rounds, so both rounds choose from the same
        // three. It is usually neither of the two named types.
        const std::array<std::u16string, 3> types = {u"baro", u"gps", Text(c)};
        // A second round works on the same profile: it sets type and qne again and adds more
        // points, annotations and winds to those of the first, possibly under a different type.
        for (std::uint32_t round = 1 + c.Below(2); round > 0; --round) {
            profile.SetType(types[c.Below(3)]);
            profile.SetQne(Double(c));
            for (std::uint32_t i = c.Below(4); i > 0; --i) {
                const double a = Double(c);
                const double t = Double(c);
                const double lat = Double(c);
                const double lon = Double(c);
                profile.AddWaypoint(a, t, lat, lon);
            }
            for (std::uint32_t i = c.Below(3); i > 0; --i) {
                CProfileAnnotation annotation;
                annotation.a = Double(c);
                annotation.t = Double(c);
                annotation.txt = Text(c);
                profile.AddAnnotation(annotation);
            }
            profile.SetApply(c.Percent(50));
            for (std::uint32_t i = c.Below(3); i > 0; --i) {
                CProfileWind wind;
                wind.direction = Int(c);
                wind.speed = Double(c);
                wind.altitude = Int(c);
                profile.AddWind(wind);
            }
        }
    }
    if (c.Percent(30)) {
        if (c.Percent(50)) {
            // Half of these signers get a comma and a second text. Either text may be empty or
            // contain a comma itself, as some of the pieces do. The other branch gives a name
            // without any lines.
            const std::u16string signer = Text(c) + (c.Percent(50) ? u"," + Text(c) : u"");
            jump.GetSignature().SetFrom(signer, Lines(c));
        } else {
            jump.GetSignature().SetName(Text(c));
        }
    }
}

// ---- comparison ----

std::string Shown(std::u16string_view text)
{
    std::string shown = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            shown += static_cast<char>(unit);
        } else {
            // Six characters and the closing zero need seven bytes, as a unit has at most four hex
            // digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            shown += escape;
        }
    }
    // The cut affects the display alone, since the comparison has been made on the full texts. Two
    // long texts that differ late may therefore look the same in the message.
    if (shown.size() > 200) {
        shown = shown.substr(0, 200) + "...";
    }
    return shown + "\"";
}

std::string Shown(double value)
{
    char text[40];
    // Seventeen significant digits tell any two different doubles apart, so a reported pair does
    // not print as the same number: 0.1 shows as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Collects the outcome of a comparison but keeps just the first difference. The order of the calls
// therefore decides what is reported, which is why the functions below compare a count or kind
// before what depends on it.
class CDifference
{
public:
    const std::string& First() const { return m_first; }
    bool Found() const { return !m_first.empty(); }

    void Text(const std::string& where, std::u16string_view a, std::u16string_view b)
    {
        if (a != b) {
            Note(where, Shown(a), Shown(b));
        }
    }
    void Int(const std::string& where, long long a, long long b)
    {
        if (a != b) {
            Note(where, std::to_string(a), std::to_string(b));
        }
    }
    // Within the file's tolerance, as it writes and reads decimals.
    void Double(const std::string& where, double a, double b)
    {
        // The negated tests let NaN count as zero, so NaN equals 0.0 but not 5.0. Values of 5e-9
        // and -9e-9 are 1.4e-8 apart, yet pass because both are within the zero tolerance. The
        // tolerance is absolute, so numbers as large as 1e300 must match exactly.
        const bool bothZero = !(std::fabs(a) > 1e-8) && !(std::fabs(b) > 1e-8);
        if (!bothZero && !(std::fabs(a - b) <= 1e-8)) {
            Note(where, Shown(a), Shown(b));
        }
    }
    // By the text it is written as; an unwritable date has none.
    void Date(const std::string& where, const COleDateTime& a, const COleDateTime& b)
    {
        // Two dates with the same text are equal whatever their status or stored value, and so are
        // two that both give an empty text.
        Text(where, FormatIsoUtc(a), FormatIsoUtc(b));
    }

private:
    void Note(const std::string& where, const std::string& a, const std::string& b)
    {
        // The noted text contains at least the separators, so it is not empty and Found can rely
        // on that.
        if (m_first.empty()) {
            m_first = where + ": " + a + " | " + b;
        }
    }

    std::string m_first;
};

void CompareLists(CDifference& d, const std::string& where, const std::vector<std::u16string>& a,
                  const std::vector<std::u16string>& b)
{
    // The count comes first, so a missing entry is reported as such and not as a changed text. The
    // loop stops at the shorter list to stay within both.
    d.Int(where + " count", static_cast<long long>(a.size()), static_cast<long long>(b.size()));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        d.Text(where + " " + std::to_string(i), a[i], b[i]);
    }
}

void CompareRig(CDifference& d, const std::string& where, const CEquipment& a, const CEquipment& b)
{
    d.Int(where + " number", a.GetNumber(), b.GetNumber());
    d.Int(where + " active", a.IsActive(), b.IsActive());
    d.Int(where + " previous jumps", a.GetPreviousJumps(), b.GetPreviousJumps());
    d.Text(where + " harness", a.GetHarness(), b.GetHarness());
    d.Text(where + " harness serial", a.GetHarnessSerial(), b.GetHarnessSerial());
    d.Text(where + " main", a.GetMainCanopy(), b.GetMainCanopy());
    d.Int(where + " main size", a.GetMainSize(), b.GetMainSize());
    d.Text(where + " main serial", a.GetMainSerial(), b.GetMainSerial());
    d.Text(where + " reserve", a.GetReserveCanopy(), b.GetReserveCanopy());
    d.Int(where + " reserve size", a.GetReserveSize(), b.GetReserveSize());
    d.Text(where + " reserve serial", a.GetReserveSerial(), b.GetReserveSerial());
    d.Text(where + " aad", a.GetAad(), b.GetAad());
    d.Text(where + " aad serial", a.GetAadSerial(), b.GetAadSerial());
    d.Date(where + " inspection", a.GetInspectionDate(), b.GetInspectionDate());
}

void CompareSettings(CDifference& d, const CLogSettings& a, const CLogSettings& b)
{
    d.Int("previous jumps", a.GetPreviousJumps(), b.GetPreviousJumps());
    d.Int("previous delay", a.GetPreviousDelay(), b.GetPreviousDelay());
    for (int i = 0; i < CLogSettings::FallrateCount; ++i) {
        d.Double("fallrate speed " + std::to_string(i), a.GetFallrateSpeed(i), b.GetFallrateSpeed(i));
    }
    for (int i = 0; i < CLogSettings::KeywordCount; ++i) {
        const auto keyword = static_cast<CLogSettings::Keyword>(i);
        d.Text("keyword " + std::to_string(i), a.GetKeyword(keyword), b.GetKeyword(keyword));
    }
    const CMembership& ma = a.GetMembership();
    const CMembership& mb = b.GetMembership();
    d.Int("membership expires", ma.HasExpiry(), mb.HasExpiry());
    d.Date("membership expiry", ma.GetExpirationDate(), mb.GetExpirationDate());
    d.Int("membership alarm", ma.IsAlarmOn(), mb.IsAlarmOn());
    d.Int("membership alarm days", ma.GetAlarmDays(), mb.GetAlarmDays());
    CompareLists(d, "license", a.GetLicenses(), b.GetLicenses());
    CompareLists(d, "rating", a.GetRatings(), b.GetRatings());
    CompareLists(d, "award", a.GetAwards(), b.GetAwards());

    const CEquipmentList& ea = a.GetEquipments();
    const CEquipmentList& eb = b.GetEquipments();
    // Comparing the switch before anything that depends on it makes it enough to test one side
    // below: if the two disagree, that is already noted.
    d.Int("rig alarms", ea.AreAlarmsOn(), eb.AreAlarmsOn());
    d.Int("rig alarm days", ea.GetAlarmDays(), eb.GetAlarmDays());
    // The cycle is written only while the alarms are on.
    if (ea.AreAlarmsOn()) {
        d.Int("inspection cycle", ea.GetInspectionCycle(), eb.GetInspectionCycle());
    }
    d.Int("rigs", static_cast<long long>(ea.GetRigs().size()), static_cast<long long>(eb.GetRigs().size()));
    for (std::size_t i = 0; i < std::min(ea.GetRigs().size(), eb.GetRigs().size()); ++i) {
        CompareRig(d, "rig " + std::to_string(i), ea.GetRigs()[i], eb.GetRigs()[i]);
    }
}

void CompareProfiles(CDifference& d, const std::string& where, const CProfile& a, const CProfile& b)
{
    // Has to come before the early return, or a profile present in just the second book would go
    // unnoticed.
    d.Int(where + " type", static_cast<int>(a.GetType()), static_cast<int>(b.GetType()));
    if (a.GetType() == CProfile::Type::None) {
        return; // nothing of it is written
    }
    d.Double(where + " qne", a.GetQne(), b.GetQne());
    d.Int(where + " waypoints", static_cast<long long>(a.GetWaypoints().size()),
          static_cast<long long>(b.GetWaypoints().size()));
    for (std::size_t i = 0; i < std::min(a.GetWaypoints().size(), b.GetWaypoints().size()); ++i) {
        const std::string at = where + " waypoint " + std::to_string(i);
        d.Double(at + " a", a.GetWaypoints()[i].a, b.GetWaypoints()[i].a);
        d.Double(at + " t", a.GetWaypoints()[i].t, b.GetWaypoints()[i].t);
    }
    d.Int(where + " gps waypoints", static_cast<long long>(a.GetGpsWaypoints().size()),
          static_cast<long long>(b.GetGpsWaypoints().size()));
    for (std::size_t i = 0; i < std::min(a.GetGpsWaypoints().size(), b.GetGpsWaypoints().size()); ++i) {
        const std::string at = where + " gps waypoint " + std::to_string(i);
        const CGpsProfilePoint& pa = a.GetGpsWaypoints()[i];
        const CGpsProfilePoint& pb = b.GetGpsWaypoints()[i];
        d.Double(at + " a", pa.a, pb.a);
        d.Double(at + " t", pa.t, pb.t);
        d.Double(at + " lat", pa.lat, pb.lat);
        d.Double(at + " lon", pa.lon, pb.lon);
    }
    d.Int(where + " annotations", static_cast<long long>(a.GetAnnotations().size()),
          static_cast<long long>(b.GetAnnotations().size()));
    for (std::size_t i = 0; i < std::min(a.GetAnnotations().size(), b.GetAnnotations().size()); ++i) {
        const std::string at = where + " annotation " + std::to_string(i);
        d.Double(at + " a", a.GetAnnotations()[i].a, b.GetAnnotations()[i].a);
        d.Double(at + " t", a.GetAnnotations()[i].t, b.GetAnnotations()[i].t);
        d.Text(at + " txt", a.GetAnnotations()[i].txt, b.GetAnnotations()[i].txt);
    }
    d.Int(where + " winds", static_cast<long long>(a.GetWinds().size()), static_cast<long long>(b.GetWinds().size()));
    // Whether the winds apply is written with them.
    if (!a.GetWinds().empty()) {
        d.Int(where + " apply", a.GetApply(), b.GetApply());
    }
    for (std::size_t i = 0; i < std::min(a.GetWinds().size(), b.GetWinds().size()); ++i) {
        const std::string at = where + " wind " + std::to_string(i);
        d.Int(at + " direction", a.GetWinds()[i].direction, b.GetWinds()[i].direction);
        d.Double(at + " speed", a.GetWinds()[i].speed, b.GetWinds()[i].speed);
        d.Int(at + " altitude", a.GetWinds()[i].altitude, b.GetWinds()[i].altitude);
    }
}

void CompareJumps(CDifference& d, const std::string& where, const CJump& a, const CJump& b)
{
    d.Int(where + " number", a.GetNumber(), b.GetNumber());
    // Compared as formatted text, so what the text leaves out does not count as a difference.
    d.Text(where + " date", FormatIsoDateTime(a.GetDateTime()), FormatIsoDateTime(b.GetDateTime()));
    d.Date(where + " modified", a.GetModified(), b.GetModified());
    d.Text(where + " place", a.GetPlace(), b.GetPlace());
    d.Text(where + " aircraft", a.GetAircraft(), b.GetAircraft());
    d.Text(where + " type", a.GetType(), b.GetType());
    d.Text(where + " landing", a.GetLanding(), b.GetLanding());
    d.Text(where + " team", a.GetTeam(), b.GetTeam());
    d.Text(where + " malfunction", a.GetMalfunction(), b.GetMalfunction());
    d.Int(where + " size", a.GetSize(), b.GetSize());
    d.Int(where + " points", a.GetPoints(), b.GetPoints());

    const CJumpFallrate& fa = a.GetFallrate();
    const CJumpFallrate& fb = b.GetFallrate();
    // The kind is compared first, since the choice of further fields rests on the first jump's
    // kind alone. Values that are skipped for a kind may differ without being reported.
    d.Int(where + " fallrate", static_cast<int>(fa.GetKind()), static_cast<int>(fb.GetKind()));
    d.Int(where + " exit", fa.GetExit(), fb.GetExit());
    d.Int(where + " open", fa.GetOpen(), fb.GetOpen());
    // A preset kind computes its freefall time; only measured kinds keep their times and speeds.
    const bool measured = fa.GetKind() == FallrateKind::Manual || fa.GetKind() == FallrateKind::Import;
    if (measured) {
        d.Int(where + " freefall time", fa.GetFfTime(), fb.GetFfTime());
        d.Double(where + " vMax", fa.GetVMax(), fb.GetVMax());
        d.Double(where + " vAvg", fa.GetVAvg(), fb.GetVAvg());
    }
    if (fa.GetKind() == FallrateKind::Import) {
        d.Int(where + " canopy time", fa.GetCpTime(), fb.GetCpTime());
    }

    d.Int(where + " wind", a.GetWind().HasWind(), b.GetWind().HasWind());
    // Direction and speed are left out when the expected jump has no wind; a wind on the other
    // side alone is caught by the line above.
    if (a.GetWind().HasWind()) {
        d.Int(where + " wind direction", a.GetWind().GetDirection(), b.GetWind().GetDirection());
        d.Double(where + " wind speed", a.GetWind().GetSpeed(), b.GetWind().GetSpeed());
    }
    const CEquipmentRef& ra = a.GetEquipment();
    const CEquipmentRef& rb = b.GetEquipment();
    d.Int(where + " equipment", static_cast<int>(ra.GetKind()), static_cast<int>(rb.GetKind()));
    d.Int(where + " equipment rig", ra.GetRigNumber(), rb.GetRigNumber());
    d.Text(where + " equipment description", ra.GetDescription(), rb.GetDescription());

    d.Text(where + " image", a.GetImage().GetName(), b.GetImage().GetName());
    d.Text(where + " thumbnail", a.GetImage().GetThumbnail(), b.GetImage().GetThumbnail());
    d.Text(where + " video", a.GetVideo().GetName(), b.GetVideo().GetName());
    d.Double(where + " video offset", a.GetVideo().GetOffset(), b.GetVideo().GetOffset());
    d.Text(where + " note", a.GetNote(), b.GetNote());
    CompareProfiles(d, where + " profile", a.GetProfile(), b.GetProfile());

    const CSignature& sa = a.GetSignature();
    const CSignature& sb = b.GetSignature();
    d.Int(where + " signed", a.IsSigned(), b.IsSigned());
    d.Text(where + " signer", sa.GetName(), sb.GetName());
    d.Text(where + " signer id", sa.GetId(), sb.GetId());
    d.Int(where + " ink lines", static_cast<long long>(sa.GetLines().size()),
          static_cast<long long>(sb.GetLines().size()));
    for (std::size_t i = 0; i < std::min(sa.GetLines().size(), sb.GetLines().size()); ++i) {
        const SignatureLine& la = sa.GetLines()[i];
        const SignatureLine& lb = sb.GetLines()[i];
        d.Int(where + " ink line " + std::to_string(i), static_cast<long long>(la.size()),
              static_cast<long long>(lb.size()));
        for (std::size_t p = 0; p < std::min(la.size(), lb.size()); ++p) {
            // These labels name the jump but neither the line nor the point, so a reported
            // difference has to be located by its values.
            d.Int(where + " ink point x", la[p].x, lb[p].x);
            d.Int(where + " ink point y", la[p].y, lb[p].y);
        }
    }
}

} // namespace

// Replaces whatever the book held, so the result does not depend on earlier content.
void BuildLogbook(CLogbook& book, CChoices& c)
{
    book.Replace(CLogbookContent());
    book.ChangeSettings([&](CLogSettings& settings) {
        BuildSettings(settings, c);
        return true;
    });
    for (std::uint32_t i = c.Below(6); i > 0; --i) {
        const COleDateTime value = Date(c);
        const std::int16_t offset = Offset(c);
        CDateTimeTz date;
        date.Set(value, offset);
        // Jump numbers are drawn like any other integer, so they may repeat, be negative or be out
        // of order.
        const int number = Int(c);
        const COleDateTime modified = Date(c);
        auto jump = std::make_unique<CJump>(number, date, modified);
        if (c.Percent(60)) {
            EditJump(*jump, c);
        }
        ImportInto(*jump, c);
        // The jump is finished before it is handed over, because the move gives the book ownership
        // and leaves the local pointer null.
        book.AddJump(std::move(jump));
    }
}

// Returns the first difference as "where: expected | actual", or an empty string. The order of the
// arguments matters beyond the message, as the expected book decides which dependent fields are
// compared.
std::string CompareLogbooks(const CLogbook& expected, const CLogbook& actual)
{
    CDifference d;
    CompareSettings(d, expected.GetSettings(), actual.GetSettings());
    const auto& ja = expected.GetJumps();
    const auto& jb = actual.GetJumps();
    d.Int("jumps", static_cast<long long>(ja.size()), static_cast<long long>(jb.size()));
    // Jumps are paired by position, not by number, so a changed order shows up as a difference.
    // The loop ends at the first one found, since later ones would be dropped anyway.
    for (std::size_t i = 0; i < std::min(ja.size(), jb.size()) && !d.Found(); ++i) {
        CompareJumps(d, "jump " + std::to_string(i), *ja[i], *jb[i]);
    }
    // The totals come from the books themselves and are not added up here, so they can still
    // differ when the jumps compare equal.
    d.Int("total freefall time", expected.GetTotalFreefallTime(), actual.GetTotalFreefallTime());
    d.Double("total freefall distance", expected.GetTotalFreefallDistance(), actual.GetTotalFreefallDistance());
    d.Double("total canopy distance", expected.GetTotalCanopyDistance(), actual.GetTotalCanopyDistance());
    return d.First();
}

} // namespace randombook
