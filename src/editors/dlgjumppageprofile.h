#pragma once

// The jump editor's Profile page, for a jump that carries a recorded profile: the altitude and
// the descent speed over time with the annotations, the winds below when there are any, and for
// a GPS profile the ground track on a second tab. The page only shows: the profile stays as it
// is stored, and nothing on it can change the jump.

#include "widgets/vxpropertypage.h"

class CDlgJump;
class CVxGroundTrack;
class CVxProfileChart;
class CVxTableModel;
class CVxTableView;
class QPushButton;
class QTabBar;

class CDlgJumpPageProfile : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int TabsId = 1260;
    static constexpr int ChartId = 1261;
    static constexpr int TrackId = 1262;
    static constexpr int WindsId = 1263;
    static constexpr int ExportId = 1264;

    enum Tab
    {
        ChartTab = 0,
        TrackTab = 1
    };

    CDlgJumpPageProfile();

    // Null before the page exists; the tabs, the track and the winds also for a profile without them.
    CVxProfileChart* GetChart() const { return m_chart; }
    CVxGroundTrack* GetTrack() const { return m_track; }
    QTabBar* GetTabs() const { return m_tabs; }
    CVxTableView* GetWinds() const { return m_winds; }
    // "Export Track...": for a GPS profile in a sheet that can write tracks; null otherwise.
    QPushButton* GetExportButton() const { return m_export; }
    CVxTableModel* GetWindsModel() const { return m_windsModel; }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgJump* GetJumpSheet() const;
    void ShowTab(int tab);
    void FillWinds();
    void LayoutPage();

    // Children of the page.
    CVxProfileChart* m_chart = nullptr;
    CVxGroundTrack* m_track = nullptr;
    QTabBar* m_tabs = nullptr;
    CVxTableView* m_winds = nullptr;
    CVxTableModel* m_windsModel = nullptr;
    QPushButton* m_export = nullptr;
};
