#pragma once

// The jump editor's second page: the fallrate kind, the freefall time ("Delay"), the speeds vMax
// and vAvg and the ground wind. For the preset kinds delay and speeds follow from the Details
// page's altitudes; Manual takes them as typed; an imported jump keeps its measured values, and
// choosing "Import" again after another kind brings them back, altitudes, date and time included.

#include "model/jumpparts.h"
#include "model/limits.h"
#include "values/datetime.h"
#include "widgets/vxpropertypage.h"

class CDlgJump;

class CDlgJumpPageFallrate : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int KindId = 1201;
    static constexpr int DelayId = 1196;
    static constexpr int VMaxId = 1202;
    static constexpr int VAvgId = 1203;
    static constexpr int VMaxSpinId = 1206;
    static constexpr int VAvgSpinId = 1207;
    static constexpr int DelaySpinId = 1208;
    static constexpr int VMaxUnitId = 1211;
    static constexpr int VAvgUnitId = 1212;
    static constexpr int WindSpeedId = 1216;
    static constexpr int WindSpeedSpinId = 1217;
    static constexpr int WindDirectionId = 1218;
    static constexpr int WindDirectionSpinId = 1219;
    static constexpr int NoWindId = 1220;
    static constexpr int WindUnitId = 1221;
    static constexpr int WindLabelId = 1222;
    static constexpr int DirectionLabelId = 1223;
    static constexpr int DegreeId = 1228;

    static constexpr int MaxDelay = 200;
    static constexpr int MaxSpeed = kMaxJumpSpeed;
    static constexpr int MaxWindSpeed = 99;
    static constexpr int MaxWindDirection = 359;

    // What an imported jump brought along, taken when the page is created.
    struct ImportedValues
    {
        COleDateTime date;
        bool noTime = false;
        COleDateTime time;
        int exitAltitude = 0;
        int openAltitude = 0;
        int delay = 0;
        int vMax = 0;
        int vAvg = 0;
    };

    CDlgJumpPageFallrate();

    bool ValidatePage(std::u16string& message) override;

    // Delay and speeds of a preset kind from the Details page's altitudes; the edits show them.
    void Recompute();

    FallrateKind fallrateKind = FallrateKind::Standard; // the kind list holds the kinds in their order
    int delay = 0;                                      // seconds
    int vMax = 0;                                       // display speed unit
    int vAvg = 0;
    int windSpeed = 0; // display wind unit
    int windDirection = 0;
    bool noWind = false;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnCommand(int id) override;

private:
    CDlgJump* GetJumpSheet() const;
    void UpdateWindControls();
    void OnKindChanged(int index);
    void RestoreImportedValues();

    ImportedValues m_imported;
};
