#pragma once

// The owner's membership expiry and the alarm that warns before it.

#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <string_view>

class CXmlWriter;

class CMembership : public CXmlHandler
{
public:
    CMembership() = default;
    CMembership(const CMembership&) = default;
    CMembership& operator=(const CMembership&) = default;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CMembership() override = default;

    // A null expiration date means the membership does not expire.
    bool HasExpiry() const { return m_expirationDate.IsValid(); }
    // alarmDays -1 means off; the alarm needs an expiry.
    bool IsAlarmOn() const { return HasExpiry() && m_alarmDays >= 0; }
    const COleDateTime& GetExpirationDate() const { return m_expirationDate; }
    int GetAlarmDays() const { return m_alarmDays; }

    void Reset();
    // The user profile's update; switching the expiry off also switches the alarm off, as does an
    // expiry date that is no date; alarm days below 0 are no alarm. Only the date of expiryDate is
    // kept. True when anything changed.
    bool Set(bool hasExpiry, const COleDateTime& expiryDate, bool alarmOn, int alarmDays);

    // The membership element, only when there is an expiry.
    void Write(CXmlWriter& writer) const;

private:
    COleDateTime m_expirationDate{0.0, COleDateTime::null};
    int m_alarmDays = -1;
};
