/*
 * Builds the sheet from six page members, handing each to the base with its title. The view base
 * is constructed ahead of the pages, which find it through CStatisticsView::FromPage.
 */
#include "app/dlgstatistics.h"

#include "platform/qt/modalwindow.h"
#include "resources/stringtable.h"

CDlgStatistics::CDlgStatistics(QWidget* parent, const CLogbook& logbook, const CPreferences& preferences,
                               const COleDateTime& today)
    : CVxPropertySheet(strings::Statistics, parent, false, YearsPage), CStatisticsView(logbook, preferences, today),
      m_places(CDlgStatisticsPageRanking::Places), m_aircraft(CDlgStatisticsPageRanking::Aircraft),
      m_types(CDlgStatisticsPageRanking::Types)
{
    // Added in the order of PageIndex, so YearsPage = 0 is the first page and RigsPage = 5 the
    // last.
    AddPage(m_years, strings::StatisticsYears);
    AddPage(m_months, strings::StatisticsMonths);
    AddPage(m_places, strings::StatisticsPlaces);
    AddPage(m_aircraft, strings::StatisticsAircraft);
    AddPage(m_types, strings::StatisticsTypes);
    AddPage(m_rigs, strings::StatisticsRigs);
    SetNavigation(false);
}

void CDlgStatistics::CommitChanges()
{
    // Nothing to store: the screen only shows.
    EndModal(platform::IDOK);
}
