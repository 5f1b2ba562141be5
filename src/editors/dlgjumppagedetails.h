#pragma once

// The jump editor's first page: number, date and time of day, exit and opening altitude (display
// units, shown to tens), the equipment and the malfunction. The page is locked (date, time and
// altitudes read-only) while the jump is signed or its fallrate is the imported one, whose
// measured values belong together.

#include "model/jump.h"
#include "values/datetime.h"
#include "widgets/vxautocompletecombo.h"
#include "widgets/vxpropertypage.h"
#include "widgets/vxtimecombo.h"

#include <string>

class CDlgJump;

class CDlgJumpPageDetails : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int NumberId = 1189;
    static constexpr int NumberSpinId = 1190;
    static constexpr int DateId = 1191;
    static constexpr int NoTimeId = 1192;
    static constexpr int TimeId = 1193;
    static constexpr int ExitId = 1194;
    static constexpr int OpenId = 1195;
    static constexpr int TimeLabelId = 1197;
    static constexpr int ExitUnitId = 1199;
    static constexpr int OpenUnitId = 1200;
    static constexpr int EquipmentId = 1204;
    static constexpr int MalfunctionId = 1205;
    static constexpr int ExitSpinId = 1209;
    static constexpr int OpenSpinId = 1210;
    static constexpr int ExitLabelId = 1226;
    static constexpr int OpenLabelId = 1227;

    // The limits every import keeps too; the altitude is compared with the value shown.
    static constexpr int MaxNumber = kMaxJumpNumber;
    static constexpr int MaxAltitude = kMaxJumpAltitude;

    CDlgJumpPageDetails();

    bool ValidatePage(std::u16string& message) override;

    // Locked: the signed or imported values may not change.
    bool IsLocked() const { return m_locked; }
    // Shows date, time and altitudes of the members again (the fallrate page put back the
    // imported ones); nothing before the page exists.
    void ShowDateAndAltitudes();

    int equipmentRig = 0; // set by ValidatePage from the equipment text
    int number = 0;
    COleDateTime date; // the current local date and time until the sheet fills it
    bool noTime = false;
    CVxTimeCombo timeField;
    int exitAltitude = 0; // display units
    int openAltitude = 0;
    CVxAutoCompleteCombo equipmentCombo;
    std::u16string equipmentText;
    CVxAutoCompleteCombo malfunctionCombo;
    std::u16string malfunctionText;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDlgJump* GetJumpSheet() const;
    void FillEquipment();
    void FillMalfunction();
    void SetLocked(bool locked);
    void UpdateTimeControls();
    // A typed altitude is cut to its ten when the edit is left.
    void OnAltitudeEdited(int id);
    bool CheckEquipment(std::u16string& message);

    bool m_locked = false;
};
