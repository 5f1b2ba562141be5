/*
 * Keeps one jump's values, applies edits to them and carries them to and from the log-book XML. An
 * edit starts as the flat copy CJumpEdit::Of makes and returns through Set, which normalises the
 * values with the Stored functions, compares before it stores and stamps the modified time only if
 * something differs. Reading runs on parser callbacks: OnStartElement takes attributes and hands
 * nested elements on, while OnEndElement stores the text of simple ones. A note is held as
 * paragraph markup, so plain text is converted on the way in by BuildNoteMarkup and on the way out
 * by GetNoteText.
 */
#include "model/jump.h"

#include "model/filevalues.h"
#include "model/freefall.h"
#include "model/logsettings.h"
#include "model/notetextreader.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

constexpr std::u16string_view kParagraphStart = u"<p style=\"margin: 0\">";
constexpr std::u16string_view kParagraphEnd = u"</p>";
// Only the pair splits lines. A lone CR or LF stays inside its paragraph, where AppendEscaped
// turns it into a reference.
constexpr std::u16string_view kLineBreak = u"\r\n";

// The result tells whether the field changed, so that Set can gather the answers of many fields
// into one flag.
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
            // Below 0x20 two hex digits always suffice: a tab, 0x09, gives the digits 0 and 9, so
            // &#x09;.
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
            // "a\r\n" leaves start at the end of the text and gives the same single paragraph as
            // "a", while "a\r\n\r\nb" gives three, the middle one empty.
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

// Saturates instead of wrapping, because the difference of two ints can need more than 32 bits.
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

// A date and time the file can write, or the calendar's first day.
COleDateTime WritableOrFirstDay(const COleDateTime& value)
{
    const COleDateTime stored = StoredDateTime(value);
    return stored.IsValid() ? stored : COleDateTime();
}

} // namespace

// The date goes through StoredDateTime and so keeps its seconds. A date that cannot be written is
// replaced rather than refused, which leaves both dates valid for Write to format.
CJump::CJump(int number, const CDateTimeTz& date, const COleDateTime& modified)
{
    m_content.number = StoredCount(number);
    m_content.date.Set(WritableOrFirstDay(date.GetValue()), date.GetOffset());
    m_content.modified = WritableOrFirstDay(modified);
}

// Takes finished markup and escapes nothing; plain text belongs in SetNoteText, or a "<" in it
// would be read as a tag.
void CJump::SetNote(std::u16string_view markup)
{
    m_content.note = StoredText(markup);
}

// Replaces the note whatever it held, a formatted one too. UpdateNote is the path that protects
// formatted notes.
void CJump::SetNoteText(std::u16string_view text)
{
    m_content.note = text.empty() ? std::u16string() : BuildNoteMarkup(text);
}

CJumpEdit CJumpEdit::Of(const CJump& jump)
{
    const CJumpFallrate& fallrate = jump.GetFallrate();
    const CEquipmentRef& equipment = jump.GetEquipment();
    // Designated initialisers must follow the order in which CJumpEdit declares its members. A
    // member left out here would keep its default, and Set would then write that default over the
    // jump's value.
    CJumpEdit edit{
        .number = jump.GetNumber(),
        .date = jump.GetDateTime().GetValue(),
        .timeOfDay = jump.HasTime() ? std::optional(jump.GetDateTime().GetValue()) : std::nullopt,
        .kind = fallrate.GetKind(),
        .exit = fallrate.GetExit(),
        .open = fallrate.GetOpen(),
        .ffTime = fallrate.GetFfTime(),
        .vMax = fallrate.GetVMax(),
        .vAvg = fallrate.GetVAvg(),
        .windDirection = jump.GetWind().GetDirection(),
        .windSpeed = jump.GetWind().GetSpeed(),
        .rigNumber = equipment.GetKind() == CEquipmentRef::Kind::Rig ? equipment.GetRigNumber() : 0,
        .equipmentDescription = equipment.GetDescription(),
        .malfunction = jump.GetMalfunction(),
        .place = jump.GetPlace(),
        .aircraft = jump.GetAircraft(),
        .type = jump.GetType(),
        .landing = jump.GetLanding(),
        .size = jump.GetSize(),
        .points = jump.GetPoints(),
        .team = jump.GetTeam(),
        .signer = jump.GetSignature().GetSignerText(),
        .signatureLines = jump.GetSignature().GetLines(),
    };
    // A formatted note has no plain text; Set keeps it whatever text it is given.
    jump.GetNoteText(edit.noteText);
    return edit;
}

// 30 December 1899 is day zero of a COleDateTime and stands for "no date" here. A valid value that
// Split cannot take apart still counts as dated.
bool CJump::HasDate() const
{
    const COleDateTime& value = m_content.date.GetValue();
    const auto f = value.Split();
    return value.IsValid() && !(f && f->year == 1899 && f->month == 12 && f->day == 30);
}

// Midnight stands for "no time", judged by hour and minute alone: 00:00:45 has no time, 00:01:00
// has one. A jump made at midnight cannot be told from one without a time.
bool CJump::HasTime() const
{
    const COleDateTime& value = m_content.date.GetValue();
    const auto f = value.Split();
    return value.IsValid() && (!f || f->hour != 0 || f->minute != 0);
}

// Subtracts in 64 bits before clamping, so extreme altitudes cannot overflow. The result is
// negative when the opening is above the exit.
int CJump::GetFreefallDistance() const
{
    return ClampToInt(static_cast<std::int64_t>(m_content.fallrate.GetExit()) - m_content.fallrate.GetOpen());
}

// Preset kinds compute the time from the height and the speed the settings hold for that kind, so
// it follows a change of the settings; manual and imported jumps return the time they store.
int CJump::GetFreefallTime(const CLogSettings& settings) const
{
    const FallrateKind kind = m_content.fallrate.GetKind();
    if (IsPresetKind(kind)) {
        const double height =
            static_cast<double>(static_cast<std::int64_t>(m_content.fallrate.GetExit()) - m_content.fallrate.GetOpen());
        // The numeric value of the kind selects the speed, so the order of FallrateKind must agree
        // with the settings.
        const double seconds =
            RoundValue(FreefallTime(height, settings.GetFallrateSpeed(static_cast<int>(kind))), RoundMode::Nearest, 0);
        // The limit is tested while the value is still a double, because converting one that does
        // not fit an int is undefined behaviour.
        return seconds >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(seconds);
    }
    if (kind == FallrateKind::Manual || kind == FallrateKind::Import) {
        return m_content.fallrate.GetFfTime();
    }
    return 0;
}

// A rig is stored by number and its name looked up at each call, so the text follows the settings.
// A number they do not hold gives an empty text.
std::u16string CJump::GetEquipmentText(const CLogSettings& settings) const
{
    switch (m_content.equipment.GetKind()) {
    case CEquipmentRef::Kind::Rig:
        if (const CEquipment* rig = settings.GetEquipments().FindRig(m_content.equipment.GetRigNumber())) {
            return rig->GetRigDisplayName();
        }
        return {};
    case CEquipmentRef::Kind::Description:
        return m_content.equipment.GetDescription();
    default:
        return {};
    }
}

// Returns false, with out untouched, when the note cannot be read as paragraphs. An empty note is
// a success with an empty text.
bool CJump::GetNoteText(std::u16string& out) const
{
    if (m_content.note.empty()) {
        out.clear();
        return true;
    }
    CNoteTextReader reader;
    CXmlParser parser(&reader);
    // A note without any paragraph is not paragraph markup; reading it as empty text would let
    // the editor erase it.
    if (!parser.ParseString(m_content.note) || reader.GetParagraphCount() == 0) {
        return false;
    }
    out = reader.GetText();
    return true;
}

bool CJump::HasFormattedNote() const
{
    if (m_content.note.empty()) {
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
        if (m_content.note.empty()) {
            return false;
        }
        // CJumpEdit::Of leaves noteText empty for a formatted note, so an empty text arriving here
        // may just be an edit that never touched the note. Clearing would lose it.
        if (HasFormattedNote()) {
            return false;
        }
        m_content.note.clear();
        return true;
    }
    std::u16string current;
    if (!GetNoteText(current)) {
        return false; // formatted notes are never replaced
    }
    // Compared as text, not as markup: a note whose markup is spelled differently from
    // BuildNoteMarkup's stays as it is while its words are the same.
    if (current == text) {
        return false;
    }
    // Texts that read back differently (a leading empty line) can still give the same markup.
    return Assign(m_content.note, BuildNoteMarkup(text));
}

bool CJump::Set(const CJumpEdit& edit)
{
    // The results are joined with |= rather than ||, which would skip the remaining updates after
    // the first change.
    bool changed = Assign(m_content.number, StoredCount(edit.number));
    // Without a valid date the jump keeps its old date and time, and the edit's time of day is
    // ignored as well.
    if (StoredDateTime(edit.date).IsValid()) {
        const bool hasTime = edit.timeOfDay && StoredDateTime(*edit.timeOfDay).IsValid();
        changed |= m_content.date.SetDateAndTime(edit.date, hasTime ? &*edit.timeOfDay : nullptr, true);
    }
    changed |= m_content.fallrate.Update(edit.kind, edit.exit, edit.open, edit.ffTime, edit.vMax, edit.vAvg);
    changed |= m_content.wind.Update(edit.windDirection, edit.windSpeed);
    changed |= m_content.equipment.Update(edit.rigNumber, edit.equipmentDescription);
    changed |= Assign(m_content.malfunction, StoredText(edit.malfunction));
    changed |= Assign(m_content.place, StoredText(edit.place));
    changed |= Assign(m_content.aircraft, StoredText(edit.aircraft));
    changed |= Assign(m_content.type, StoredText(edit.type));
    changed |= Assign(m_content.landing, StoredText(edit.landing));
    changed |= Assign(m_content.size, StoredCount(edit.size));
    changed |= Assign(m_content.points, StoredCount(edit.points));
    changed |= Assign(m_content.team, StoredText(edit.team));
    changed |= UpdateNote(edit.noteText);
    changed |= m_signature.SetFrom(edit.signer, edit.signatureLines);
    if (changed) {
        m_content.modified = COleDateTime::GetCurrentUtcTime();
    }
    return changed;
}

// Exchanged as a whole, so that taking an edit back cannot fail half way.
static_assert(std::is_nothrow_swappable_v<CJumpContent>);
static_assert(std::is_nothrow_swappable_v<CSignature>);

// The caller receives the previous content, so a second call with the same object restores it, the
// modified time included. Image, video, profile and signature are not part of the content and
// stay.
void CJump::SwapContent(CJumpContent& content) noexcept
{
    std::swap(m_content, content);
}

void CJump::SwapSignature(CSignature& signature) noexcept
{
    std::swap(m_signature, signature);
}

void CJump::Write(CXmlWriter& writer) const
{
    writer.StartElement(el::jump, at::n, IntToText(m_content.number, true), at::ts, FormatIsoDateTime(m_content.date),
                        at::mod, FormatIsoUtc(m_content.modified));
    writer.WriteElement(el::dz, m_content.place);
    writer.WriteElement(el::ac, m_content.aircraft);
    writer.WriteElement(el::type, m_content.type);
    m_content.fallrate.Write(writer);
    m_content.wind.Write(writer);
    writer.WriteElement(el::landing, m_content.landing);
    m_content.equipment.Write(writer);
    writer.WriteElement(el::size, IntToText(m_content.size, false));
    writer.WriteElement(el::points, IntToText(m_content.points, false));
    writer.WriteElement(el::team, m_content.team);
    writer.WriteElement(el::malfunction, m_content.malfunction);
    m_image.Write(writer);
    m_video.Write(writer);
    writer.WriteElement(el::note, m_content.note);
    m_profile.Write(writer);
    // An unsigned jump gets no signature element, so reading it back never touches the signature.
    if (!m_signature.IsEmpty()) {
        m_signature.Write(writer);
    }
    writer.EndElement();
}

// Returning false refuses the input. Simple elements and unknown names pass with true; the text of
// the simple ones is taken at their end tag.
bool CJump::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::fallrate) {
        return m_content.fallrate.ReadStart(parser);
    }
    if (name == el::wind) {
        return m_content.wind.ReadStart(parser);
    }
    if (name == el::equipment) {
        return m_content.equipment.ReadStart(parser);
    }
    if (name == el::image) {
        return m_image.ReadStart(parser);
    }
    if (name == el::video) {
        return m_video.ReadStart(parser);
    }
    // The type is set before the handler changes, because the waypoints that follow are accepted
    // or refused by it.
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

// Matches by element name alone, whatever the order, so a repeated element overwrites the earlier
// value.
bool CJump::ReadText(CXmlParser& parser, std::string_view name)
{
    struct TextField
    {
        const char* name;
        std::u16string CJumpContent::*field;
    };
    // A new text field needs a row here and a WriteElement call in Write, or it will not survive
    // saving and opening.
    static constexpr TextField kTexts[] = {
        {el::dz, &CJumpContent::place},  {el::ac, &CJumpContent::aircraft},
        {el::type, &CJumpContent::type}, {el::landing, &CJumpContent::landing},
        {el::team, &CJumpContent::team}, {el::malfunction, &CJumpContent::malfunction},
        {el::note, &CJumpContent::note},
    };
    for (const TextField& text : kTexts) {
        if (name == text.name) {
            m_content.*text.field = parser.GetText();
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
            // Parsed into a local first, so a number that fails to parse never reaches the setter.
            int value = 0;
            if (!parser.GetTextInt(value, false)) {
                return false;
            }
            (m_content.fallrate.*item.set)(value);
            return true;
        }
    }
    if (name == el::vMax || name == el::vAvg) {
        double value = 0.0;
        if (!parser.GetTextDouble(value, false)) {
            return false;
        }
        if (name == el::vMax) {
            m_content.fallrate.SetVMax(value);
        } else {
            m_content.fallrate.SetVAvg(value);
        }
        return true;
    }
    if (name == el::size) {
        return parser.GetTextInt(m_content.size, false);
    }
    if (name == el::points) {
        return parser.GetTextInt(m_content.points, false);
    }
    // Unknown names are accepted, and so is the end tag of a container, which has no text of its
    // own to store.
    return true;
}
