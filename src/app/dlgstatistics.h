#pragma once

// The Statistics screen: the log book looked back on, on six pages: Years (with the currency),
// Months, Places, Aircraft, Types and Rigs. The figures are taken once when the screen opens and
// shown in the display units of the preferences; the screen changes nothing.

#include "app/dlgstatisticspagemonths.h"
#include "app/dlgstatisticspageranking.h"
#include "app/dlgstatisticspagerigs.h"
#include "app/dlgstatisticspageyears.h"
#include "app/statisticsview.h"
#include "widgets/vxpropertysheet.h"

#include <QString>

class CLogbook;
class CPreferences;

class CDlgStatistics : public CVxPropertySheet, public CStatisticsView
{
    Q_OBJECT

public:
    enum PageIndex
    {
        YearsPage = 0,
        MonthsPage = 1,
        PlacesPage = 2,
        AircraftPage = 3,
        TypesPage = 4,
        RigsPage = 5
    };

    // today: the day the currency and the months count to.
    CDlgStatistics(QWidget* parent, const CLogbook& logbook, const CPreferences& preferences,
                   const COleDateTime& today);

    CDlgStatisticsPageYears& GetYearsPage() { return m_years; }
    CDlgStatisticsPageMonths& GetMonthsPage() { return m_months; }
    CDlgStatisticsPageRanking& GetPlacesPage() { return m_places; }
    CDlgStatisticsPageRanking& GetAircraftPage() { return m_aircraft; }
    CDlgStatisticsPageRanking& GetTypesPage() { return m_types; }
    CDlgStatisticsPageRigs& GetRigsPage() { return m_rigs; }

protected:
    void CommitChanges() override;

private:
    CDlgStatisticsPageYears m_years;
    CDlgStatisticsPageMonths m_months;
    CDlgStatisticsPageRanking m_places;
    CDlgStatisticsPageRanking m_aircraft;
    CDlgStatisticsPageRanking m_types;
    CDlgStatisticsPageRigs m_rigs;
};
