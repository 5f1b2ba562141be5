#pragma once

// The Statistics screen: the log book looked back on, on six pages: Years (with the currency),
// Months, Places, Aircraft, Types and Rigs. The figures are taken once when the screen opens and
// shown in the display units of the preferences; the screen changes nothing.

#include "app/dlgstatisticspagemonths.h"
#include "app/dlgstatisticspageranking.h"
#include "app/dlgstatisticspagerigs.h"
#include "app/dlgstatisticspageyears.h"
#include "model/statistics.h"
#include "widgets/vxpropertysheet.h"

#include <QString>

class CLogbook;
class CPreferences;

class CDlgStatistics : public CVxPropertySheet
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

    // The statistics sheet a page was added to; null for a page of another sheet.
    static CDlgStatistics* FromPage(const CVxPropertyPage& page);

    const CLogbook& GetLogbook() const { return m_logbook; }
    const CPreferences& GetPreferences() const { return m_preferences; }
    const CStatistics& GetStatistics() const { return m_statistics; }

    CDlgStatisticsPageYears& GetYearsPage() { return m_years; }
    CDlgStatisticsPageMonths& GetMonthsPage() { return m_months; }
    CDlgStatisticsPageRanking& GetPlacesPage() { return m_places; }
    CDlgStatisticsPageRanking& GetAircraftPage() { return m_aircraft; }
    CDlgStatisticsPageRanking& GetTypesPage() { return m_types; }
    CDlgStatisticsPageRigs& GetRigsPage() { return m_rigs; }

    // Figures as the screen shows them: counts and distances with the user's separators (the
    // distances in km or mi to a tenth), durations as H:MM:SS, dates in the short date format.
    static QString FormatCount(long long count);
    QString FormatDistance(double metres) const;
    // A distance already in km or mi, as the home screen shows it.
    static QString FormatShownDistance(double shown);
    QString GetDistanceUnit() const; // " [km]" or " [mi]"
    static QString FormatSeconds(long long seconds);
    static QString FormatDay(const COleDateTime& date);
    // "Aug 2008".
    static QString FormatMonth(int year, int month);

protected:
    void CommitChanges() override;

private:
    const CLogbook& m_logbook;
    const CPreferences& m_preferences;
    CStatistics m_statistics;
    CDlgStatisticsPageYears m_years;
    CDlgStatisticsPageMonths m_months;
    CDlgStatisticsPageRanking m_places;
    CDlgStatisticsPageRanking m_aircraft;
    CDlgStatisticsPageRanking m_types;
    CDlgStatisticsPageRigs m_rigs;
};
