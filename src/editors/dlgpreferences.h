#pragma once

// The preferences dialog: the display units and speed unit of this device, and three values of
// the open log book that are shown in them: the Custom fallrate speed, the jumps and the freefall
// time made before the log book began. OK writes the preferences to the registry and hands the
// three values to the log book's settings; Cancel changes nothing. The days within which the
// jumper wants to stay current belong to the preferences of the device (0: no warning).

#include "widgets/vxdialog.h"
#include "widgets/vxnumbercombo.h"
#include "widgets/vxtimecombo.h"

class CLogbook;
class CPreferences;

class CDlgPreferences : public CVxDialog
{
    Q_OBJECT

public:
    static constexpr int UnitsId = 1050;
    static constexpr int SpeedUnitId = 1051;
    static constexpr int GlideId = 1052;
    static constexpr int FallrateId = 1055;
    static constexpr int PreviousJumpsId = 1056;
    static constexpr int PreviousJumpsSpinId = 1057;
    static constexpr int FreefallTimeId = 1058;
    static constexpr int FallrateLabelId = 1059;
    static constexpr int CurrentWithinId = 1060;
    static constexpr int CurrentWithinSpinId = 1061;
    static constexpr int MaxCurrentWithin = 9999; // days; 0 switches the warning off

    CDlgPreferences(QWidget* parent, CPreferences& preferences, CLogbook& logbook);

    CVxNumberCombo& GetFallrateField() { return m_fallrate; }

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillSpeedUnits();
    void UpdateFallrateLabel();
    void OnUnitsChanged(int index);
    void OnSpeedUnitChanged(int index);
    // The Custom speed to store for what the field holds; the stored one when the field shows it.
    double CustomSpeedToStore(double stored) const;

    CPreferences& m_preferences;
    CLogbook& m_logbook;
    int m_units = 0;
    int m_speedUnit = 0;
    int m_glideDisplay = -1;
    CVxNumberCombo m_fallrate;
    int m_previousJumps = 0;
    CVxTimeCombo m_freefallTime;
    int m_fallrateTenths = 0;
    int m_currentWithin = 0;
};
