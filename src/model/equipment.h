#pragma once

// The equipment rigs and the inspection alarm settings they share.

#include "values/datetime.h"
#include "xml/xmlparser.h"

#include <string>
#include <string_view>
#include <vector>

class CXmlWriter;

class CEquipment : public CXmlHandler
{
public:
    // A negative number is 0, as the file holds rig numbers without a sign.
    CEquipment(int number, bool active);
    CEquipment(const CEquipment&) = default;
    CEquipment(CEquipment&&) = default;
    CEquipment& operator=(const CEquipment&) = default;
    CEquipment& operator=(CEquipment&&) = default;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CEquipment() override = default;

    // Every field; strings exactly, the inspection date by its day (two null dates are equal).
    bool operator==(const CEquipment& other) const;

    int GetNumber() const { return m_number; }
    bool IsActive() const { return m_active; }
    int GetPreviousJumps() const { return m_previousJumps; }
    const std::u16string& GetHarness() const { return m_harness; }
    const std::u16string& GetHarnessSerial() const { return m_harnessSerial; }
    const std::u16string& GetMainCanopy() const { return m_mainCanopy; }
    int GetMainSize() const { return m_mainSize; }
    const std::u16string& GetMainSerial() const { return m_mainSerial; }
    const std::u16string& GetReserveCanopy() const { return m_reserveCanopy; }
    int GetReserveSize() const { return m_reserveSize; }
    const std::u16string& GetReserveSerial() const { return m_reserveSerial; }
    const std::u16string& GetAad() const { return m_aad; }
    const std::u16string& GetAadSerial() const { return m_aadSerial; }
    // Null when the rig has no inspection date.
    const COleDateTime& GetInspectionDate() const { return m_inspectionDate; }

    // The rig dialog's update: a component without a name keeps none of its other fields, and a
    // rig without harness or main canopy has no inspection date. Texts are stored as the file
    // gives them back (a name of blanks is no name) and counts are never negative. True when
    // anything changed.
    bool Set(bool active, int previousJumps, std::u16string_view harness, std::u16string_view harnessSerial,
             std::u16string_view mainCanopy, int mainSize, std::u16string_view mainSerial,
             std::u16string_view reserveCanopy, int reserveSize, std::u16string_view reserveSerial,
             std::u16string_view aad, std::u16string_view aadSerial, const COleDateTime& inspectionDate);

    // "[2] Alpha, Omega 150, Delta 143": number, harness, main and reserve with their sizes.
    std::u16string GetRigDisplayName() const;

    void Write(CXmlWriter& writer) const;

private:
    int m_number;
    bool m_active;
    int m_previousJumps = 0;
    std::u16string m_harness;
    std::u16string m_harnessSerial;
    std::u16string m_mainCanopy;
    int m_mainSize = 0;
    std::u16string m_mainSerial;
    std::u16string m_reserveCanopy;
    int m_reserveSize = 0;
    std::u16string m_reserveSerial;
    std::u16string m_aad;
    std::u16string m_aadSerial;
    COleDateTime m_inspectionDate{0.0, COleDateTime::null};
};

class CEquipmentList : public CXmlHandler
{
public:
    CEquipmentList() = default;
    bool OnStartElement(CXmlParser& parser, std::string_view name) override;
    bool OnEndElement(CXmlParser& parser, std::string_view name) override;
    ~CEquipmentList() override = default;
    CEquipmentList(const CEquipmentList&) = default;
    CEquipmentList& operator=(const CEquipmentList&) = default;
    CEquipmentList(CEquipmentList&&) noexcept = default;
    CEquipmentList& operator=(CEquipmentList&&) noexcept = default;

    // alarmDays -1 means rig alarms are off.
    bool AreAlarmsOn() const { return m_alarmDays >= 0; }
    int GetAlarmDays() const { return m_alarmDays; }
    int GetInspectionCycle() const { return m_inspectionCycle; }
    const std::vector<CEquipment>& GetRigs() const { return m_rigs; }
    // The first rig with that number, or nullptr.
    const CEquipment* FindRig(int number) const;

    void Reset();
    // The equipment sheet's update; switching the alarms off keeps the cycle, and alarm days below
    // 0 switch them off. The rigs are replaced by copies of the given ones unless both lists are
    // equal. True when anything changed.
    bool Set(bool alarmsOn, int alarmDays, int inspectionCycle, const std::vector<CEquipment>& rigs);

    // The equipments element, when rig alarms are on or a rig exists.
    void Write(CXmlWriter& writer) const;

private:
    int m_alarmDays = -1;
    int m_inspectionCycle = 365;
    std::vector<CEquipment> m_rigs;
};
