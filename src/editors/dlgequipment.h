#pragma once

// The rig dialog: harness, main and reserve canopy and AAD of one rig with their serial numbers
// and sizes, the last inspection or repack date, the jumps made on it before and whether it is
// still in use. OK checks the fields and stores them in the rig it was given.

#include "model/limits.h"
#include "values/datetime.h"
#include "widgets/vxdialog.h"

#include <string>

class CEquipment;

class CDlgEquipment : public CVxDialog
{
    Q_OBJECT

public:
    static constexpr int HarnessId = 1021;
    static constexpr int MainId = 1022;
    static constexpr int ReserveId = 1023;
    static constexpr int AadId = 1024;
    static constexpr int InspectionDateId = 1025;
    static constexpr int MainSizeId = 1026;
    static constexpr int ReserveSizeId = 1027;
    static constexpr int HarnessSerialId = 1028;
    static constexpr int MainSerialId = 1029;
    static constexpr int ReserveSerialId = 1030;
    static constexpr int AadSerialId = 1031;
    static constexpr int MainSizeLabelId = 1032;
    static constexpr int ReserveSizeLabelId = 1033;
    static constexpr int ReserveSerialLabelId = 1036;
    static constexpr int AadSerialLabelId = 1037;
    static constexpr int ActiveId = 1238;
    static constexpr int PreviousJumpsId = 1245;
    static constexpr int PreviousJumpsSpinId = 1246;

    static constexpr int MaxPreviousJumps = kMaxPreviousJumps;
    static constexpr int MaxSize = kMaxCanopySize;

    // rig: the caller's copy, changed only on OK.
    CDlgEquipment(QWidget* parent, CEquipment& rig);

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateReserveFields();
    void UpdateAadFields();
    bool Refuse(unsigned messageId, int controlId);

    CEquipment& m_rig;
    std::u16string m_harness;
    std::u16string m_harnessSerial;
    std::u16string m_main;
    std::u16string m_mainSerial;
    int m_mainSize = 0;
    std::u16string m_reserve;
    std::u16string m_reserveSerial;
    int m_reserveSize = 0;
    std::u16string m_aad;
    std::u16string m_aadSerial;
    COleDateTime m_inspectionDate;
    int m_previousJumps = 0;
    bool m_active = false;
};
