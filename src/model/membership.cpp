/*
 * Keeps an expiry day and an alarm lead time, filled from a parsed document's end tags or by one
 * update call, and writes them back as XML. A null date stands for no expiry, and the whole
 * element, alarm days included, is then left out.
 */
#include "model/membership.h"

#include "model/schema.h"
#include "values/numbers.h"
#include "xml/xmlwriter.h"

namespace el = schema::element;

void CMembership::Reset()
{
    m_expirationDate = COleDateTime(0.0, COleDateTime::null);
    m_alarmDays = -1;
}

bool CMembership::Set(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays)
{
    const COleDateTime expiryDay = expiryDate.GetDatePart();
    hasExpiry = hasExpiry && expiryDate.IsValid() && expiryDay.IsValid();
    alarmOn = alarmOn && alarmDays >= 0;
    // Taken before any member changes, because Reset clears the date that HasExpiry reads.
    bool changed = hasExpiry != HasExpiry();
    if (!hasExpiry) {
        Reset();
        return changed;
    }
    // Only days are compared: a stored date with time 18:00 matches the same day at 00:00 and
    // stays as it is.
    if (!m_expirationDate.IsValid() || m_expirationDate.GetDatePart() != expiryDay) {
        m_expirationDate = expiryDay;
        changed = true;
    }
    if (alarmOn != IsAlarmOn()) {
        changed = true;
    }
    if (!alarmOn) {
        m_alarmDays = -1;
        return changed;
    }
    if (!IsAlarmOn() || m_alarmDays != alarmDays) {
        m_alarmDays = alarmDays;
        changed = true;
    }
    return changed;
}

void CMembership::Write(CXmlWriter& writer) const
{
    if (!HasExpiry()) {
        return;
    }
    const COleDateTime day = m_expirationDate.GetDatePart();
    writer.StartElement(el::membership);
    writer.WriteElement(el::expirationDate, FormatIsoUtc(day));
    if (IsAlarmOn()) {
        writer.WriteElement(el::alarmDays, IntToText(m_alarmDays, true));
    }
    writer.EndElement();
}

bool CMembership::OnEndElement(CXmlParser& parser, std::string_view name)
{
    if (name == el::expirationDate) {
        const std::u16string text = parser.GetText();
        if (text.empty()) {
            // An empty element means no expiry and is not a parse failure.
            m_expirationDate = COleDateTime(0.0, COleDateTime::null);
            return true;
        }
        return ParseIsoUtc(text, m_expirationDate);
    }
    if (name == el::alarmDays) {
        return parser.GetTextInt(m_alarmDays, false);
    }
    // Other element names are accepted and ignored.
    return true;
}
