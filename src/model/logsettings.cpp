/*
 * Keeps the settings of a log book that are not jumps and moves them between dialogs, alarm checks
 * and XML. Setters bring input into stored form first and then compare, so their result says
 * whether the held data really changed. Reading is driven by parser events: OnStartElement takes
 * attributes or passes the parser on to the membership or equipment member, and OnEndElement takes
 * element texts. Elements absent from the input leave their fields untouched, so reading relies on
 * the defaults that Reset puts in place. Write produces the same elements that the two handlers
 * recognise.
 */
#include "model/logsettings.h"

#include "model/filevalues.h"
#include "model/schema.h"
#include "model/tolerance.h"
#include "model/trim.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;
namespace at = schema::attribute;

namespace
{

// In m/s, in the same order as kFallrateNames; the index is the preset number that
// GetFallrateSpeed takes.
constexpr double kDefaultSpeeds[CLogSettings::FallrateCount] = {52.5, 76.0, 22.3};
constexpr std::u16string_view kFallrateNames[CLogSettings::FallrateCount] = {
    schema::value::standard, schema::value::vertical, schema::value::custom};
// Position of the custom preset in both arrays above. SetPreferences and OnStartElement change
// this slot alone, so it must move along if the arrays are reordered.
constexpr int kCustomIndex = 2;

// Indexed by the Keyword enum and parallel to kKeywordElements; reordering one without the others
// would pair a text with the wrong element.
constexpr std::u16string_view kDefaultKeywords[CLogSettings::KeywordCount] = {u"Video", u"Night", u"Coach", u"Reserve"};
constexpr const char* kKeywordElements[CLogSettings::KeywordCount] = {el::videoJump, el::nightJump, el::coachJump,
                                                                      el::reserveActivated};

// Both the separator JoinLines inserts and the one SplitLines searches for, so a joined list can
// be split again.
constexpr std::u16string_view kLineBreak = u"\r\n";

// Puts breaks between entries only, with none at the end; an empty list gives an empty text.
std::u16string JoinLines(const std::vector<std::u16string>& list)
{
    std::u16string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += kLineBreak;
        }
        text += list[i];
    }
    return text;
}

// Lists compare by their joined text, so an edit that only moves line breaks around is no change.
bool AssignList(std::vector<std::u16string>& stored, const std::vector<std::u16string>& givenEntries)
{
    // Entries are brought into stored form and empty ones dropped before comparing, so stray
    // blanks do not count as a change. With {"A\r\nB"} stored and {"A", "B"} given, both sides
    // join to "A\r\nB": the result is false and the stored list keeps its single entry.
    std::vector<std::u16string> given;
    for (const std::u16string& entry : givenEntries) {
        std::u16string text = StoredText(entry);
        if (!text.empty()) {
            given.push_back(std::move(text));
        }
    }
    if (JoinLines(stored) == JoinLines(given)) {
        return false;
    }
    stored = std::move(given);
    return true;
}

// An empty list writes not even its container; on reading, the list then simply stays as Reset
// left it.
void WriteList(CXmlWriter& writer, const char* container, const char* entry, const std::vector<std::u16string>& list)
{
    if (list.empty()) {
        return;
    }
    writer.StartElement(container);
    for (const std::u16string& text : list) {
        writer.WriteElement(entry, text);
    }
    writer.EndElement();
}

} // namespace

// The member initialisers leave speeds at 0.0 and keywords empty, so the real defaults come from
// Reset.
CLogSettings::CLogSettings()
{
    Reset();
}

void CLogSettings::Reset()
{
    m_previousJumps = 0;
    m_previousDelay = 0;
    m_membership.Reset();
    m_licenses.clear();
    m_ratings.clear();
    m_awards.clear();
    m_equipments.Reset();
    for (int i = 0; i < FallrateCount; ++i) {
        m_fallrateSpeeds[i] = kDefaultSpeeds[i];
    }
    for (int i = 0; i < KeywordCount; ++i) {
        m_keywords[i] = kDefaultKeywords[i];
    }
}

// Compares the normalised values, not the given ones: input that normalises to what is already
// held reports no change. The speed goes through ValuesDiffer rather than a plain comparison of
// doubles.
bool CLogSettings::SetPreferences(double givenSpeed, int givenJumps, int givenDelay)
{
    const double customSpeed = StoredAmount(givenSpeed);
    const int previousJumps = StoredCount(givenJumps);
    const int previousDelay = StoredCount(givenDelay);
    bool changed = false;
    if (ValuesDiffer(m_fallrateSpeeds[kCustomIndex], customSpeed)) {
        m_fallrateSpeeds[kCustomIndex] = customSpeed;
        changed = true;
    }
    if (m_previousJumps != previousJumps) {
        m_previousJumps = previousJumps;
        changed = true;
    }
    if (m_previousDelay != previousDelay) {
        m_previousDelay = previousDelay;
        changed = true;
    }
    return changed;
}

bool CLogSettings::SetProfile(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays,
                              const std::vector<std::u16string>& licenses, const std::vector<std::u16string>& ratings,
                              const std::vector<std::u16string>& awards)
{
    // The |= operator does not short-circuit, so every list is assigned even when an earlier part
    // has already changed.
    bool changed = m_membership.Set(hasExpiry, expiryDate, alarmOn, alarmDays);
    changed |= AssignList(m_licenses, licenses);
    changed |= AssignList(m_ratings, ratings);
    changed |= AssignList(m_awards, awards);
    return changed;
}

std::u16string CLogSettings::GetLicensesText() const
{
    return JoinLines(m_licenses);
}

std::u16string CLogSettings::GetRatingsText() const
{
    return JoinLines(m_ratings);
}

std::u16string CLogSettings::GetAwardsText() const
{
    return JoinLines(m_awards);
}

// Cuts at each "\r\n", trims every piece and skips the empty ones: " A \r\n\r\nB " gives "A" and
// "B". The list is cleared before the text is read, so the text must not be a view into one of its
// entries.
void CLogSettings::SplitLines(std::u16string_view text, std::vector<std::u16string>& list)
{
    list.clear();
    std::u16string_view rest = TrimWhiteSpace(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find(kLineBreak);
        // On the last line end is npos, and substr then takes all that remains.
        const std::u16string_view piece = TrimWhiteSpace(rest.substr(0, end));
        if (!piece.empty()) {
            list.emplace_back(piece);
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        // A break was found at end, so this start is at most the length of rest and substr cannot
        // throw.
        rest = rest.substr(end + kLineBreak.size());
    }
}

double CLogSettings::GetFallrateSpeed(int index) const
{
    if (index < 0 || index >= FallrateCount) {
        return 0.0;
    }
    return m_fallrateSpeeds[index];
}

const std::u16string& CLogSettings::GetKeyword(Keyword keyword) const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::u16string empty;
    const int index = static_cast<int>(keyword);
    if (index < 0 || index >= KeywordCount) {
        return empty;
    }
    return m_keywords[index];
}

// Moves today forward by the alarm days and compares with the date. For an expiry on 30 June with
// 10 alarm days, 20 June gives 30 June and is due, while 19 June gives 29 June and is not. There
// is no upper bound, so a date long past is still reported.
std::vector<CDateAlarm> CLogSettings::GetDueAlarms(const COleDateTime& today) const
{
    const auto isDue = [&today](int alarmDays, const COleDateTime& date) {
        return today + COleDateTimeSpan(static_cast<double>(alarmDays)) >= date;
    };
    std::vector<CDateAlarm> due;
    // IsAlarmOn also requires an expiry, so isDue never gets a null date here.
    if (m_membership.IsAlarmOn() && isDue(m_membership.GetAlarmDays(), m_membership.GetExpirationDate())) {
        due.push_back({CDateAlarm::Kind::Membership, 0, m_membership.GetExpirationDate()});
    }
    if (!m_equipments.AreAlarmsOn()) {
        return due;
    }
    const COleDateTimeSpan cycle(static_cast<double>(m_equipments.GetInspectionCycle()));
    for (const CEquipment& rig : m_equipments.GetRigs()) {
        // Without a valid inspection date there is nothing to add the cycle to, so such a rig
        // gives no warning.
        if (!rig.IsActive() || !rig.GetInspectionDate().IsValid()) {
            continue;
        }
        // An inspection on 1 March with a cycle of 180 days is due on 28 August; 14 alarm days
        // make the warning start on 14 August.
        const COleDateTime dueDate = rig.GetInspectionDate() + cycle;
        if (isDue(m_equipments.GetAlarmDays(), dueDate)) {
            due.push_back({CDateAlarm::Kind::Inspection, rig.GetNumber(), dueDate});
        }
    }
    return due;
}

void CLogSettings::Write(CXmlWriter& writer) const
{
    writer.StartElement(el::settings);
    m_membership.Write(writer);
    WriteList(writer, el::licenses, el::license, m_licenses);
    WriteList(writer, el::ratings, el::rating, m_ratings);
    WriteList(writer, el::awards, el::award, m_awards);
    m_equipments.Write(writer);

    // All three presets are written, although OnStartElement takes only the custom speed back.
    writer.StartElement(el::fallrates);
    for (int i = 0; i < FallrateCount; ++i) {
        writer.WriteElement(el::fallrate, u"", at::name, kFallrateNames[i], at::speed,
                            DoubleToText(m_fallrateSpeeds[i], true));
    }
    writer.EndElement();

    writer.StartElement(el::keywords);
    for (int i = 0; i < KeywordCount; ++i) {
        writer.WriteElement(kKeywordElements[i], m_keywords[i]);
    }
    writer.EndElement();

    writer.WriteElement(el::previousJumps, IntToText(m_previousJumps, false));
    writer.WriteElement(el::previousDelay, IntToText(m_previousDelay, false));
    writer.EndElement();
}

// The parser is given the address of a member here, so this object must stay in place while it is
// being read. Names not handled are accepted and ignored.
bool CLogSettings::OnStartElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::membership) {
        parser.SetHandler(&m_membership);
    } else if (name == el::equipments) {
        parser.SetHandler(&m_equipments);
    } else if (name == el::fallrate) {
        std::u16string fallrate;
        // A fallrate without a name cannot be matched to a preset and is refused.
        if (!parser.GetAttribute(at::name, fallrate)) {
            return false;
        }
        // Only the Custom preset can differ between log books; the others are fixed.
        if (fallrate == kFallrateNames[kCustomIndex]) {
            return parser.GetAttributeDouble(at::speed, m_fallrateSpeeds[kCustomIndex], false);
        }
    }
    return true;
}

bool CLogSettings::OnEndElement(CXmlParser& parser, std::string_view name)
{
    // Pairs an element name with a pointer to member, so one static table serves every object; the
    // list is reached through this.
    struct ListElement
    {
        const char* name;
        std::vector<std::u16string> CLogSettings::*list;
    };
    static constexpr ListElement kLists[] = {
        {el::license, &CLogSettings::m_licenses},
        {el::rating, &CLogSettings::m_ratings},
        {el::award, &CLogSettings::m_awards},
    };
    for (const ListElement& list : kLists) {
        if (name == list.name) {
            std::u16string text = parser.GetText();
            // Empty entries are skipped, as in AssignList. Others are appended to what the list
            // holds, so reading into a used object needs Reset first.
            if (!text.empty()) {
                (this->*list.list).push_back(std::move(text));
            }
            return true;
        }
    }
    // A keyword element replaces the default even when its text is empty; only a missing element
    // keeps the default.
    for (int i = 0; i < KeywordCount; ++i) {
        if (name == kKeywordElements[i]) {
            m_keywords[i] = parser.GetText();
            return true;
        }
    }
    if (name == el::previousJumps) {
        return parser.GetTextInt(m_previousJumps, false);
    }
    if (name == el::previousDelay) {
        return parser.GetTextInt(m_previousDelay, false);
    }
    return true;
}
