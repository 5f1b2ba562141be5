#include "model/jump.h"

#include "model/filevalues.h"
#include "model/logsettings.h"
#include "model/notetextreader.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

constexpr std::u16string_view kParagraphStart = u"<p style=\"margin: 0\">";
constexpr std::u16string_view kParagraphEnd = u"</p>";
constexpr std::u16string_view kLineBreak = u"\r\n";

template <typename T, typename V> bool Assign(T& field, const V& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

// Markup characters become entities so the paragraph stays readable; control characters become
// references because a raw line break would cut the paragraph's text when it is read back.
void AppendEscaped(std::u16string& out, std::u16string_view line)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    for (const char16_t ch : line) {
        switch (ch) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            if (ch < 0x20) {
                out += u"&#x";
                out += kHex[ch >> 4];
                out += kHex[ch & 0xF];
                out += u';';
            } else {
                out += ch;
            }
        }
    }
}

void AppendParagraph(std::u16string& out, std::u16string_view line)
{
    out += kParagraphStart;
    AppendEscaped(out, line);
    out += kParagraphEnd;
}

// One paragraph per line; the text after the last line break only when it is not empty.
std::u16string BuildNoteMarkup(std::u16string_view text)
{
    std::u16string markup;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(kLineBreak, start);
        if (end == std::u16string_view::npos) {
            if (start < text.size()) {
                AppendParagraph(markup, text.substr(start));
            }
            break;
        }
        AppendParagraph(markup, text.substr(start, end - start));
        start = end + kLineBreak.size();
    }
    return markup;
}

int ClampToInt(std::int64_t value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Beyond this the speed of any real terminal speed has long been steady (a day of freefall).
constexpr long kMaxUnsteadySteps = 1000000;
// The longest cycle the rounded speed is looked for in once it stops changing.
constexpr std::size_t kMaxSpeedCycle = 8;

struct RepeatedSum
{
    double sum;
    std::uint64_t count; // additions made
    bool stalled;        // a step no longer moves the sum
};

// x = x + steps[i % steps.size()] for i = 0, 1, ... (every step > 0) in double precision, until
// maxCount additions are made or x reaches target; the same sum, bit for bit, as the plain loop.
// Within one binade of x each addition rounds by an amount that depends only on whether x is an
// odd or even multiple of the binade's unit, so a block of two passes through the steps adds the
// same once two blocks in a row did: a run of blocks inside the binade is one exact multiplication.
RepeatedSum AddRepeatedly(double x, std::span<const double> steps, std::uint64_t maxCount, double target)
{
    const std::uint64_t period = steps.size();
    const std::uint64_t blockLength = 2 * period;
    std::uint64_t done = 0;
    while (done < maxCount && x < target) {
        const double next = x + steps[done % period];
        if (next == x) {
            return {x, done, true};
        }
        x = next;
        ++done;
        if (done == maxCount || !(x < target) || !(x >= DBL_MIN)) {
            continue;
        }
        double middle = x;
        double end = x;
        for (std::uint64_t i = 0; i < 2 * blockLength; ++i) {
            end = end + steps[(done + i) % period];
            if (i + 1 == blockLength) {
                middle = end;
            }
        }
        const double block = middle - x;
        int exponent = 0;
        std::frexp(x, &exponent);
        const double top = std::ldexp(1.0, exponent); // x lies in [top / 2, top)
        const double unit = std::ldexp(1.0, exponent - 53);
        // Every sum up to top - unit rounds as within the binade, and all of them are exact.
        const double space = top - unit - x;
        if (!(block > 0.0) || end - middle != block || end - x > space) {
            continue;
        }
        const auto units = static_cast<std::uint64_t>(block / unit);
        std::uint64_t run = static_cast<std::uint64_t>(space / unit) / units;
        if (target < top) {
            // Only blocks that end short of the target; the last additions are made one by one.
            const auto missing = static_cast<std::uint64_t>((target - x) / unit);
            run = std::min(run, (missing - 1) / units);
        }
        run = std::min(run, (maxCount - done) / blockLength);
        x += static_cast<double>(run) * block;
        done += run * blockLength;
    }
    return {x, done, false};
}

// The fall that the stepped model follows, solved exactly: s = T^2 / g * ln cosh(g t / T).
double ContinuousFreefallTime(double height, double speed)
{
    constexpr double g = 9.81;
    const double x = g * height / (speed * speed);
    if (!(x < 40.0)) {
        return height / speed + speed / g * std::log(2.0); // acosh(e^x) = x + ln 2 here
    }
    if (x < 1e-8) {
        return std::sqrt(2.0 * height / g); // no drag to speak of
    }
    return speed / g * std::acosh(std::exp(x));
}

// A date and time the file can write, or the calendar's first day.
COleDateTime WritableOrFirstDay(const COleDateTime& value)
{
    const COleDateTime stored = StoredDateTime(value);
    return stored.IsValid() ? stored : COleDateTime();
}

} // namespace

double FreefallTime(double height, double terminalSpeed)
{
    if (std::fabs(terminalSpeed) < 1e-8) {
        return 0.0;
    }
    if (height <= 0.0) {
        return 0.0;
    }
    const double gDt = 9.81 * 0.1;
    const double dt = 0.1;
    const double terminalSquared = terminalSpeed * terminalSpeed;
    double v = 0.0;
    double s = 0.0;
    double t = 0.0;
    // The latest speeds and distances, by step number modulo the longest cycle.
    std::array<double, kMaxSpeedCycle> speeds{};
    std::array<double, kMaxSpeedCycle> distances{};
    for (long step = 0; step < kMaxUnsteadySteps; ++step) {
        v = v + (1.0 - v * v / terminalSquared) * gDt;
        const double distance = v * dt;
        s = s + distance;
        t = t + dt;
        if (!(s < height)) {
            return t;
        }
        // Once the rounded speed repeats, it repeats for ever: count the remaining steps instead
        // of taking them.
        for (std::size_t period = 1; period <= kMaxSpeedCycle && period <= static_cast<std::size_t>(step); ++period) {
            if (speeds[static_cast<std::size_t>(step - static_cast<long>(period)) % kMaxSpeedCycle] != v) {
                continue;
            }
            std::array<double, kMaxSpeedCycle> cycle{};
            for (std::size_t i = 0; i < period; ++i) {
                const long from = step - static_cast<long>(period) + 1 + static_cast<long>(i);
                cycle[i] = from == step ? distance : distances[static_cast<std::size_t>(from) % kMaxSpeedCycle];
            }
            const std::span<const double> steps(cycle.data(), period);
            if (std::all_of(steps.begin(), steps.end(), [](double d) { return d > 0.0; })) {
                const RepeatedSum fall = AddRepeatedly(s, steps, UINT64_MAX, height);
                if (!fall.stalled) {
                    const double tick[] = {dt};
                    return AddRepeatedly(t, tick, fall.count, HUGE_VAL).sum;
                }
            }
            return ContinuousFreefallTime(height, std::fabs(terminalSpeed));
        }
        speeds[static_cast<std::size_t>(step) % kMaxSpeedCycle] = v;
        distances[static_cast<std::size_t>(step) % kMaxSpeedCycle] = distance;
        // Below about 1 m/s the step is too coarse: the speed swings ever wider until it falls
        // below -terminalSpeed, and from there it only falls further, so the height is never reached.
        if (v < -std::fabs(terminalSpeed)) {
            break;
        }
    }
    return ContinuousFreefallTime(height, std::fabs(terminalSpeed));
}

CJump::CJump(int number, const CDateTimeTz& date, const COleDateTime& modified)
    : m_number(StoredCount(number)), m_date(date), m_modified(WritableOrFirstDay(modified))
{
    m_date.Set(WritableOrFirstDay(date.GetValue()), date.GetOffset());
}

void CJump::SetNote(std::u16string_view markup)
{
    m_note = StoredText(markup);
}

bool CJump::HasTime() const
{
    const COleDateTime& value = m_date.GetValue();
    return value.IsValid() && (value.GetHour() != 0 || value.GetMinute() != 0);
}

bool CJump::HasDate() const
{
    const COleDateTime& value = m_date.GetValue();
    return value.IsValid() && !(value.GetYear() == 1899 && value.GetMonth() == 12 && value.GetDay() == 30);
}

int CJump::GetFreefallDistance() const
{
    return ClampToInt(static_cast<std::int64_t>(m_fallrate.GetExit()) - m_fallrate.GetOpen());
}

int CJump::GetFreefallTime(const CLogSettings& settings) const
{
    const FallrateKind kind = m_fallrate.GetKind();
    if (IsPresetKind(kind)) {
        const double height =
            static_cast<double>(static_cast<std::int64_t>(m_fallrate.GetExit()) - m_fallrate.GetOpen());
        const double seconds =
            RoundValue(FreefallTime(height, settings.GetFallrateSpeed(static_cast<int>(kind))), Nearest, 0);
        return seconds >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(seconds);
    }
    if (kind == FallrateKind::Manual || kind == FallrateKind::Import) {
        return m_fallrate.GetFfTime();
    }
    return 0;
}

std::u16string CJump::GetEquipmentText(const CLogSettings& settings) const
{
    switch (m_equipment.GetKind()) {
    case CEquipmentRef::Kind::Rig:
        if (const CEquipment* rig = settings.GetEquipments().FindRig(m_equipment.GetRigNumber())) {
            return rig->GetRigDisplayName();
        }
        return {};
    case CEquipmentRef::Kind::Description:
        return m_equipment.GetDescription();
    default:
        return {};
    }
}

bool CJump::GetNoteText(std::u16string& out) const
{
    if (m_note.empty()) {
        out.clear();
        return true;
    }
    CNoteTextReader reader;
    CXmlParser parser(&reader);
    // A note without any paragraph is not paragraph markup; reading it as empty text would let
    // the editor erase it.
    if (!parser.ParseString(m_note) || reader.GetParagraphCount() == 0) {
        return false;
    }
    out = reader.GetText();
    return true;
}

bool CJump::HasFormattedNote() const
{
    if (m_note.empty()) {
        return false;
    }
    std::u16string text;
    return !GetNoteText(text);
}

bool CJump::UpdateNote(std::u16string_view given)
{
    // A NUL would end a line's text when the markup is read back.
    std::u16string text(given);
    std::erase(text, u'\0');
    if (text.empty()) {
        if (m_note.empty()) {
            return false;
        }
        if (HasFormattedNote()) {
            return false;
        }
        m_note.clear();
        return true;
    }
    std::u16string current;
    if (!GetNoteText(current)) {
        return false; // formatted notes are never replaced
    }
    if (current == text) {
        return false;
    }
    // Texts that read back differently (a leading empty line) can still give the same markup.
    return Assign(m_note, BuildNoteMarkup(text));
}

void CJump::SetNoteText(std::u16string_view text)
{
    m_note = text.empty() ? std::u16string() : BuildNoteMarkup(text);
}

bool CJump::Set(int number, const COleDateTime& date, const COleDateTime* time, FallrateKind kind, int exit, int open,
                int ffTime, double vMax, double vAvg, int windDirection, double windSpeed, int rigNumber,
                std::u16string_view equipmentDescription, std::u16string_view malfunction, std::u16string_view place,
                std::u16string_view aircraft, std::u16string_view type, std::u16string_view landing, int size,
                int points, std::u16string_view team, std::u16string_view noteText, std::u16string_view signer,
                const SignatureLines& signatureLines)
{
    bool changed = Assign(m_number, StoredCount(number));
    if (StoredDateTime(date).IsValid()) {
        const bool hasTime = time != nullptr && StoredDateTime(*time).IsValid();
        changed |= m_date.SetDateAndTime(date, hasTime ? time : nullptr, true);
    }
    changed |= m_fallrate.Update(kind, exit, open, ffTime, vMax, vAvg);
    changed |= m_wind.Update(windDirection, windSpeed);
    changed |= m_equipment.Update(rigNumber, equipmentDescription);
    changed |= Assign(m_malfunction, StoredText(malfunction));
    changed |= Assign(m_place, StoredText(place));
    changed |= Assign(m_aircraft, StoredText(aircraft));
    changed |= Assign(m_type, StoredText(type));
    changed |= Assign(m_landing, StoredText(landing));
    changed |= Assign(m_size, StoredCount(size));
    changed |= Assign(m_points, StoredCount(points));
    changed |= Assign(m_team, StoredText(team));
    changed |= UpdateNote(noteText);
    changed |= m_signature.SetFrom(signer, signatureLines);
    if (changed) {
        m_modified = COleDateTime::GetCurrentUtcTime();
    }
    return changed;
}

void CJump::Write(CXmlWriter& writer) const
{
    writer.StartElement(el::jump, at::n, IntToText(m_number, true), at::ts, FormatIsoDateTime(m_date), at::mod,
                        FormatIsoUtc(m_modified));
    writer.WriteElement(el::dz, m_place);
    writer.WriteElement(el::ac, m_aircraft);
    writer.WriteElement(el::type, m_type);
    m_fallrate.Write(writer);
    m_wind.Write(writer);
    writer.WriteElement(el::landing, m_landing);
    m_equipment.Write(writer);
    writer.WriteElement(el::size, IntToText(m_size, false));
    writer.WriteElement(el::points, IntToText(m_points, false));
    writer.WriteElement(el::team, m_team);
    writer.WriteElement(el::malfunction, m_malfunction);
    m_image.Write(writer);
    m_video.Write(writer);
    writer.WriteElement(el::note, m_note);
    m_profile.Write(writer);
    if (!m_signature.IsEmpty()) {
        m_signature.Write(writer);
    }
    writer.EndElement();
}

bool CJump::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::fallrate) {
        return m_fallrate.ReadStart(parser);
    }
    if (name == el::wind) {
        return m_wind.ReadStart(parser);
    }
    if (name == el::equipment) {
        return m_equipment.ReadStart(parser);
    }
    if (name == el::image) {
        return m_image.ReadStart(parser);
    }
    if (name == el::video) {
        return m_video.ReadStart(parser);
    }
    if (name == el::profile) {
        std::u16string type;
        if (!parser.GetAttribute(at::type, type)) {
            return false;
        }
        // An unknown type leaves a profile that is not written and refuses any waypoint.
        m_profile.SetType(type);
        parser.SetHandler(&m_profile);
        return true;
    }
    if (name == el::signature) {
        std::u16string signer;
        if (!parser.GetAttribute(at::name, signer)) {
            return false;
        }
        m_signature.SetName(signer);
        parser.SetHandler(&m_signature);
        return true;
    }
    return true;
}

bool CJump::OnEndElement(CXmlParser& parser, std::string_view name)
{
    return ReadText(parser, name);
}

bool CJump::ReadText(CXmlParser& parser, std::string_view name)
{
    struct TextField
    {
        const char* name;
        std::u16string CJump::*field;
    };
    static constexpr TextField kTexts[] = {
        {el::dz, &CJump::m_place},        {el::ac, &CJump::m_aircraft}, {el::type, &CJump::m_type},
        {el::landing, &CJump::m_landing}, {el::team, &CJump::m_team},   {el::malfunction, &CJump::m_malfunction},
        {el::note, &CJump::m_note},
    };
    for (const TextField& text : kTexts) {
        if (name == text.name) {
            this->*text.field = parser.GetText();
            return true;
        }
    }

    using IntSetter = void (CJumpFallrate::*)(int);
    struct FallrateInt
    {
        const char* name;
        IntSetter set;
    };
    static constexpr FallrateInt kFallrateInts[] = {
        {el::exit, &CJumpFallrate::SetExit},
        {el::open, &CJumpFallrate::SetOpen},
        {el::ffTime, &CJumpFallrate::SetFfTime},
        {el::cpTime, &CJumpFallrate::SetCpTime},
    };
    for (const FallrateInt& item : kFallrateInts) {
        if (name == item.name) {
            int value = 0;
            if (!parser.GetTextInt(value, false)) {
                return false;
            }
            (m_fallrate.*item.set)(value);
            return true;
        }
    }
    if (name == el::vMax || name == el::vAvg) {
        double value = 0.0;
        if (!parser.GetTextDouble(value, false)) {
            return false;
        }
        if (name == el::vMax) {
            m_fallrate.SetVMax(value);
        } else {
            m_fallrate.SetVAvg(value);
        }
        return true;
    }
    if (name == el::size) {
        return parser.GetTextInt(m_size, false);
    }
    if (name == el::points) {
        return parser.GetTextInt(m_points, false);
    }
    return true;
}
