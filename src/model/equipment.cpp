/*
 * Keeps rigs and alarm settings in the form the file can give back, so that an edited book and the
 * same book read again compare equal. Reading and writing mirror each other: the list opens a rig
 * for each equipment element and hands the parser to it, and the rig fills its own fields as their
 * elements end. Edits go through the two Set methods, which clean the values, drop what depends on
 * an absent name and report whether anything differs. That report rests on the rig's equality,
 * which the list also uses to compare whole sets of rigs.
 */
#include "model/equipment.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

// The status makes the date null; the 0.0 is only a placeholder. Equality, Write and ReadDate all
// rely on this status for a rig without a date.
COleDateTime NullDate()
{
    return COleDateTime(0.0, COleDateTime::null);
}

bool SameInspectionDay(const COleDateTime& a, const COleDateTime& b)
{
    // Without two valid dates only the status can be compared: null equals null, but null differs
    // from a valid or an unreadable date.
    if (!a.IsValid() || !b.IsValid()) {
        return a.GetStatus() == b.GetStatus();
    }
    return a.GetDatePart() == b.GetDatePart();
}

// A text element that may hold an empty text; a date that does not parse refuses the element.
bool ReadDate(const CXmlParser& parser, COleDateTime& out)
{
    const std::u16string text = parser.GetText();
    // Write leaves a null date out, but an element that is present and empty is accepted as no
    // date rather than refused.
    if (text.empty()) {
        out = NullDate();
        return true;
    }
    return ParseIsoUtc(text, out);
}

} // namespace

// CEquipment

CEquipment::CEquipment(int number, bool active) : m_number(StoredCount(number)), m_active(active) {}

bool CEquipment::operator==(const CEquipment& other) const
{
    // The texts are compared as stored, so a rig read from the file and one that went through Set
    // are equal only if their texts match to the letter. A new field has to be added here too, or
    // Set and the list would miss its changes.
    return m_number == other.m_number && m_active == other.m_active && m_previousJumps == other.m_previousJumps &&
           m_harness == other.m_harness && m_harnessSerial == other.m_harnessSerial &&
           m_mainCanopy == other.m_mainCanopy && m_mainSize == other.m_mainSize && m_mainSerial == other.m_mainSerial &&
           m_reserveCanopy == other.m_reserveCanopy && m_reserveSize == other.m_reserveSize &&
           m_reserveSerial == other.m_reserveSerial && m_aad == other.m_aad && m_aadSerial == other.m_aadSerial &&
           SameInspectionDay(m_inspectionDate, other.m_inspectionDate);
}

bool CEquipment::Set(bool active, int previousJumps, std::u16string_view harness, std::u16string_view harnessSerial,
                     std::u16string_view mainCanopy, int mainSize, std::u16string_view mainSerial,
                     std::u16string_view reserveCanopy, int reserveSize, std::u16string_view reserveSerial,
                     std::u16string_view aad, std::u16string_view aadSerial, const COleDateTime& inspectionDate)
{
    // The fields are overwritten one by one below, so the old state is copied first for the
    // comparison at the end.
    const CEquipment before(*this);
    m_active = active;
    m_previousJumps = StoredCount(previousJumps);

    // The reader gives a name of blanks back as none, so its serial and size would be lost.
    m_harness = StoredText(harness);
    // Tested on the stored text, not on the argument: a harness given as blanks is stored empty
    // and so takes its serial with it.
    const bool hasHarness = !m_harness.empty();
    m_harnessSerial = hasHarness ? StoredText(harnessSerial) : std::u16string();

    m_mainCanopy = StoredText(mainCanopy);
    const bool hasMain = !m_mainCanopy.empty();
    // Canopy sizes follow the name as the serials do. A size of 150 given with a blank canopy name
    // is stored as 0, since Write would skip it anyway.
    m_mainSize = hasMain ? StoredCount(mainSize) : 0;
    m_mainSerial = hasMain ? StoredText(mainSerial) : std::u16string();

    m_reserveCanopy = StoredText(reserveCanopy);
    const bool hasReserve = !m_reserveCanopy.empty();
    m_reserveSize = hasReserve ? StoredCount(reserveSize) : 0;
    m_reserveSerial = hasReserve ? StoredText(reserveSerial) : std::u16string();

    m_aad = StoredText(aad);
    m_aadSerial = m_aad.empty() ? std::u16string() : StoredText(aadSerial);

    // Only a complete rig is inspected; an unreadable date counts as none rather than being
    // stored as a date that cannot be written.
    const COleDateTime day = inspectionDate.GetDatePart();
    // Complete here means a harness and a main canopy; reserve and AAD are not asked for. Clearing
    // the main canopy of an inspected rig therefore also clears its date.
    m_inspectionDate = hasHarness && hasMain && inspectionDate.IsValid() && day.IsValid() ? day : NullDate();
    // Equality looks at the day alone, so a date that only loses its time of day here is not
    // reported as a change.
    return !(before == *this);
}

std::u16string CEquipment::GetRigDisplayName() const
{
    std::u16string text = u"[";
    text += IntToText(m_number, true);
    text += u"] ";
    text += m_harness;
    if (!m_mainCanopy.empty()) {
        text += u", ";
        text += m_mainCanopy;
        // A size of 0 stands for not given and is left out: "[2] Alpha, Omega" instead of "[2]
        // Alpha, Omega 0".
        if (m_mainSize > 0) {
            text += u' ';
            text += IntToText(m_mainSize, true);
        }
    }
    if (!m_reserveCanopy.empty()) {
        text += u", ";
        text += m_reserveCanopy;
        if (m_reserveSize > 0) {
            text += u' ';
            text += IntToText(m_reserveSize, true);
        }
    }
    return text;
}

void CEquipment::Write(CXmlWriter& writer) const
{
    writer.StartElement(el::equipment, at::n, IntToText(m_number, true), at::active, BoolToText(m_active));
    writer.WriteElement(el::previousJumps, IntToText(m_previousJumps, true));
    // The name decides for its whole group. Once it is there, serial and size are written even
    // when empty or 0.
    if (!m_harness.empty()) {
        writer.WriteElement(el::harness, m_harness);
        writer.WriteElement(el::harnessSerial, m_harnessSerial);
    }
    if (!m_mainCanopy.empty()) {
        writer.WriteElement(el::mainCanopy, m_mainCanopy);
        writer.WriteElement(el::mainSize, IntToText(m_mainSize, true));
        writer.WriteElement(el::mainSerial, m_mainSerial);
    }
    if (!m_reserveCanopy.empty()) {
        writer.WriteElement(el::reserveCanopy, m_reserveCanopy);
        writer.WriteElement(el::reserveSize, IntToText(m_reserveSize, true));
        writer.WriteElement(el::reserveSerial, m_reserveSerial);
    }
    if (!m_aad.empty()) {
        writer.WriteElement(el::aad, m_aad);
        writer.WriteElement(el::aadSerial, m_aadSerial);
    }
    if (m_inspectionDate.GetStatus() != COleDateTime::null) {
        writer.WriteElement(el::inspectionDate, FormatIsoUtc(m_inspectionDate));
    }
    writer.EndElement();
}

bool CEquipment::OnEndElement(CXmlParser& parser, std::string_view name)
{
    struct TextField
    {
        const char* name;
        std::u16string CEquipment::*field;
    };
    // Maps element names to the text members, so one loop serves all of them. The texts are taken
    // as the parser gives them, without the cleaning Set does; numbers and the date follow below
    // because they can be refused.
    static constexpr TextField kTexts[] = {
        {el::harness, &CEquipment::m_harness},
        {el::harnessSerial, &CEquipment::m_harnessSerial},
        {el::mainCanopy, &CEquipment::m_mainCanopy},
        {el::mainSerial, &CEquipment::m_mainSerial},
        {el::reserveCanopy, &CEquipment::m_reserveCanopy},
        {el::reserveSerial, &CEquipment::m_reserveSerial},
        {el::aad, &CEquipment::m_aad},
        {el::aadSerial, &CEquipment::m_aadSerial},
    };
    for (const TextField& text : kTexts) {
        if (name == text.name) {
            this->*text.field = parser.GetText();
            return true;
        }
    }
    if (name == el::previousJumps) {
        return parser.GetTextInt(m_previousJumps, false);
    }
    if (name == el::mainSize) {
        return parser.GetTextInt(m_mainSize, false);
    }
    if (name == el::reserveSize) {
        return parser.GetTextInt(m_reserveSize, false);
    }
    if (name == el::inspectionDate) {
        return ReadDate(parser, m_inspectionDate);
    }
    // An element not known here, or the end of the rig itself, is passed over without an error.
    return true;
}

// CEquipmentList

const CEquipment* CEquipmentList::FindRig(int number) const
{
    // The result points into m_rigs and holds only until the list is changed by Set, Reset or
    // reading another rig.
    for (const CEquipment& rig : m_rigs) {
        if (rig.GetNumber() == number) {
            return &rig;
        }
    }
    return nullptr;
}

void CEquipmentList::Reset()
{
    // The same values a new list starts with. Reading only appends rigs and sets what it finds, so
    // a list used again needs this first.
    m_alarmDays = -1;
    m_inspectionCycle = 365;
    m_rigs.clear();
}

bool CEquipmentList::Set(bool alarmsOn, int alarmDays, int givenCycle, const std::vector<CEquipment>& rigs)
{
    // Days below 0 are how the file says the alarms are off.
    alarmsOn = alarmsOn && alarmDays >= 0;
    // Cleaned before the comparison below, so that a negative cycle is not seen as a change every
    // time.
    const int inspectionCycle = StoredCount(givenCycle);
    const bool wasOn = AreAlarmsOn();
    bool changed = false;
    if (alarmsOn != wasOn) {
        changed = true;
        if (!alarmsOn) {
            m_alarmDays = -1;
        }
    }
    // With the alarms off the given cycle is ignored. From 30 days and a cycle of 365, a call with
    // alarms off and cycle 180 leaves -1 and 365.
    if (alarmsOn && (!wasOn || m_alarmDays != alarmDays || m_inspectionCycle != inspectionCycle)) {
        m_alarmDays = alarmDays;
        m_inspectionCycle = inspectionCycle;
        changed = true;
    }
    // The rigs are compared in order, so the same rigs in another sequence count as a change.
    if (m_rigs != rigs) {
        m_rigs = rigs;
        changed = true;
    }
    return changed;
}

void CEquipmentList::Write(CXmlWriter& writer) const
{
    if (!AreAlarmsOn() && m_rigs.empty()) {
        return;
    }
    writer.StartElement(el::equipments);
    // With rigs but no alarms both settings are left out, and a fresh list that reads this stays
    // at -1, which means off.
    if (AreAlarmsOn()) {
        writer.WriteElement(el::inspectionCycle, IntToText(m_inspectionCycle, true));
        writer.WriteElement(el::alarmDays, IntToText(m_alarmDays, true));
    }
    for (const CEquipment& rig : m_rigs) {
        rig.Write(writer);
    }
    writer.EndElement();
}

bool CEquipmentList::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name != el::equipment) {
        return true;
    }
    int number = 0;
    bool active = false;
    // Both attributes are read before the rig is appended, so a refused element leaves no rig
    // behind.
    if (!parser.GetAttributeInt(at::n, number, false) || !parser.GetAttributeBool(at::active, active)) {
        return false;
    }
    // Safe to hand out: the rig's element is closed before the next rig is appended.
    m_rigs.emplace_back(number, active);
    parser.SetHandler(&m_rigs.back());
    return true;
}

bool CEquipmentList::OnEndElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::inspectionCycle) {
        return parser.GetTextInt(m_inspectionCycle, false);
    }
    if (name == el::alarmDays) {
        // Any value from 0 up switches the alarms on, as there is no separate flag.
        return parser.GetTextInt(m_alarmDays, false);
    }
    return true;
}
