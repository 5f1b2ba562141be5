/*
 * Keeps three value parts of a jump in a storable state and moves them to and from XML. Values
 * from a file arrive through ReadStart and the plain setters, values from the editor through
 * Update, which first brings its arguments to stored form and then reports whether a field really
 * changed. Write chooses its elements by the kind or state, so a value that does not apply can
 * stay in memory without reaching the file. The parts share no state with each other.
 */
#include "model/jumpparts.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "model/tolerance.h"
#include "values/numbers.h"
#include "xml/xmlparser.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

// Indexed by the value of FallrateKind, so the order must follow the enum: index 3 is Manual. A
// new kind needs its word at the matching place.
constexpr std::u16string_view kKindTexts[] = {schema::value::standard, schema::value::vertical, schema::value::custom,
                                              schema::value::manual, schema::value::import};

// Compares exactly, which suits counts and the kind; speeds go through AssignSpeed and its
// tolerance.
template <typename T> bool Assign(T& field, const T& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

// Stores a speed that differs beyond the tolerance.
bool AssignSpeed(double& field, double value)
{
    // A value within the tolerance is dropped and the field keeps its old digits, so a rounded
    // copy of the same speed is no change.
    if (!ValuesDiffer(field, value)) {
        return false;
    }
    field = value;
    return true;
}

// Clears a speed; only one that did not already count as zero is a change.
bool ClearSpeed(double& field)
{
    const bool changed = !IsZeroValue(field);
    // Zeroed even when no change is reported, so no tiny remainder stays behind.
    field = 0.0;
    return changed;
}

} // namespace

std::u16string_view GetFallrateKindText(FallrateKind kind)
{
    // A cast can put any int into the enum, so both ends are checked before indexing. SetKind and
    // Update use the empty result as their test for an invalid kind.
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= static_cast<int>(std::size(kKindTexts))) {
        return {};
    }
    return kKindTexts[index];
}

bool ParseFallrateKind(std::u16string_view text, FallrateKind& kind)
{
    for (std::size_t i = 0; i < std::size(kKindTexts); ++i) {
        if (text == kKindTexts[i]) {
            kind = static_cast<FallrateKind>(i);
            return true;
        }
    }
    return false;
}

bool IsPresetKind(FallrateKind kind)
{
    return kind == FallrateKind::Standard || kind == FallrateKind::Vertical || kind == FallrateKind::Custom;
}

// CJumpFallrate

void CJumpFallrate::SetKind(FallrateKind kind)
{
    // A kind without a word, such as 7, is stored as Standard.
    m_kind = GetFallrateKindText(kind).empty() ? FallrateKind::Standard : kind;
}

bool CJumpFallrate::Update(FallrateKind kind, int exit, int open, int ffTime, double vMax, double vAvg)
{
    if (GetFallrateKindText(kind).empty()) {
        kind = FallrateKind::Standard;
    }
    // Brought to stored form before comparing: a raw -5 against a stored 0 would otherwise report
    // a change although 0 is stored again.
    exit = StoredCount(exit);
    open = StoredCount(open);
    ffTime = StoredCount(ffTime);
    vMax = StoredAmount(vMax);
    vAvg = StoredAmount(vAvg);
    bool changed = Assign(m_kind, kind);
    // The new kind is already stored, so a switch to Import is reported while the other arguments
    // are ignored.
    if (m_kind == FallrateKind::Import) {
        return changed;
    }
    // With |= the right side runs even when a change is already known; a short-circuit || would
    // leave later fields unassigned.
    changed |= Assign(m_exit, exit);
    changed |= Assign(m_open, open);
    // m_cpTime is left alone here: one from an earlier import stays in memory, but Write puts it
    // out for Import only.
    if (m_kind == FallrateKind::Manual) {
        changed |= Assign(m_ffTime, ffTime);
        changed |= AssignSpeed(m_vMax, vMax);
        changed |= AssignSpeed(m_vAvg, vAvg);
        return changed;
    }
    changed |= Assign(m_ffTime, 0);
    changed |= Assign(m_cpTime, 0);
    changed |= ClearSpeed(m_vMax);
    changed |= ClearSpeed(m_vAvg);
    return changed;
}

void CJumpFallrate::Write(CXmlWriter& writer) const
{
    writer.WriteElement(el::fallrate, u"", at::name, GetFallrateKindText(m_kind));
    writer.WriteElement(el::exit, IntToText(m_exit, false));
    writer.WriteElement(el::open, IntToText(m_open, false));
    // Tested twice below because cpTime is written between ffTime and the speeds.
    const bool measured = m_kind == FallrateKind::Manual || m_kind == FallrateKind::Import;
    if (measured) {
        writer.WriteElement(el::ffTime, IntToText(m_ffTime, false));
    }
    if (m_kind == FallrateKind::Import) {
        writer.WriteElement(el::cpTime, IntToText(m_cpTime, false));
    }
    if (measured) {
        writer.WriteElement(el::vMax, DoubleToText(m_vMax, false));
        writer.WriteElement(el::vAvg, DoubleToText(m_vAvg, false));
    }
}

bool CJumpFallrate::ReadStart(CXmlParser& parser)
{
    std::u16string name;
    if (!parser.GetAttribute(at::name, name)) {
        return false;
    }
    // A kind word of a later version leaves the default.
    ParseFallrateKind(name, m_kind);
    return true;
}

// CJumpWind

bool CJumpWind::HasWind() const
{
    // Speed alone decides, so a direction with zero speed is no wind and is not written.
    return !IsZeroValue(m_speed);
}

void CJumpWind::Set(int direction, double speed)
{
    m_direction = StoredCount(direction);
    m_speed = StoredAmount(speed);
}

bool CJumpWind::Update(int direction, double speed)
{
    direction = StoredCount(direction);
    speed = StoredAmount(speed);
    // The speed must be stored first, because HasWind() on the next line reads m_speed. A
    // direction of 270 with speed 0 ends as direction 0.
    bool changed = AssignSpeed(m_speed, speed);
    changed |= Assign(m_direction, HasWind() ? direction : 0);
    return changed;
}

void CJumpWind::Write(CXmlWriter& writer) const
{
    if (!HasWind()) {
        return;
    }
    writer.WriteElement(el::wind, u"", at::direction, IntToText(m_direction, true), at::speed,
                        DoubleToText(m_speed, true));
}

bool CJumpWind::ReadStart(CXmlParser& parser)
{
    // Read into locals, so a refused element leaves the stored wind as it was.
    int direction = 0;
    double speed = 0.0;
    if (!parser.GetAttributeInt(at::direction, direction, false) ||
        !parser.GetAttributeDouble(at::speed, speed, false)) {
        return false;
    }
    Set(direction, speed);
    return true;
}

// CEquipmentRef

void CEquipmentRef::SetRig(int number)
{
    // Kind, number and description change together, so a reference never holds both a rig and a
    // text. A number of 0 still makes a Rig, not None.
    m_kind = Kind::Rig;
    m_rigNumber = StoredCount(number);
    m_description.clear();
}

void CEquipmentRef::SetDescription(std::u16string_view text)
{
    std::u16string description = StoredText(text);
    // Keeps the rule that Kind::Description comes with a text that is not empty.
    if (description.empty()) {
        Clear();
        return;
    }
    m_kind = Kind::Description;
    m_rigNumber = 0;
    m_description = std::move(description);
}

void CEquipmentRef::Clear()
{
    m_kind = Kind::None;
    m_rigNumber = 0;
    m_description.clear();
}

bool CEquipmentRef::Update(int rigNumber, std::u16string_view text)
{
    // Compared in stored form, as m_description holds it; otherwise the same text could count as a
    // change.
    const std::u16string description = StoredText(text);
    if (rigNumber >= 1) {
        if (m_kind == Kind::Rig && m_rigNumber == rigNumber) {
            return false;
        }
        SetRig(rigNumber);
        return true;
    }
    if (!description.empty()) {
        if (m_kind == Kind::Description && m_description == description) {
            return false;
        }
        SetDescription(description);
        return true;
    }
    const bool changed = m_kind != Kind::None;
    Clear();
    return changed;
}

void CEquipmentRef::Write(CXmlWriter& writer) const
{
    if (m_kind == Kind::Rig) {
        writer.WriteElement(el::equipment, u"", at::n, IntToText(m_rigNumber, true));
    } else if (m_kind == Kind::Description) {
        writer.WriteElement(el::equipment, u"", at::description, m_description);
    }
}

bool CEquipmentRef::ReadStart(CXmlParser& parser)
{
    int number = 0;
    // The number wins when both attributes are present, as in Update, but here 0 is accepted as
    // well.
    if (parser.GetAttributeInt(at::n, number, false)) {
        SetRig(number);
        return true;
    }
    std::u16string description;
    if (parser.GetAttribute(at::description, description) && !description.empty()) {
        SetDescription(description);
    }
    return true;
}
