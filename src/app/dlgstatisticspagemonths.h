#pragma once

// The Statistics screen's Months page: the jumps of each month as bars, the last 12 or 24 months
// at first, moved back month by month to the first jump with the arrows or a drag. A tap on a
// bar gives its month's count below the chart.

#include "widgets/vxpropertypage.h"

class CStatisticsView;
class CVxBarChart;
class QPushButton;

class CDlgStatisticsPageMonths : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int EarlierId = 1310;
    static constexpr int PeriodId = 1311;
    static constexpr int LaterId = 1312;
    static constexpr int ChartId = 1313;
    static constexpr int TwelveId = 1314;
    static constexpr int TwentyFourId = 1315;
    static constexpr int SelectionId = 1316;

    CDlgStatisticsPageMonths();

    // Null before the page exists.
    CVxBarChart* GetChart() const { return m_chart; }
    // The texts above and below the chart.
    QString GetPeriodText() const;
    QString GetSelectionText() const;

protected:
    void OnInitDialog() override;
    bool OnCommand(int id) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CStatisticsView* GetStatisticsSheet() const;
    void UpdateTexts();
    void LayoutPage();

    CVxBarChart* m_chart = nullptr; // a child of the page
};
