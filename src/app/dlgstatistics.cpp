#include "app/dlgstatistics.h"

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <algorithm>
#include <climits>

using platform::LoadQString;
using platform::ToQString;

CDlgStatistics::CDlgStatistics(QWidget* parent, const CLogbook& logbook, const CPreferences& preferences,
                               const COleDateTime& today)
    : CVxPropertySheet(strings::Statistics, parent, false, YearsPage), m_logbook(logbook), m_preferences(preferences),
      m_statistics(logbook, today), m_places(CDlgStatisticsPageRanking::Places),
      m_aircraft(CDlgStatisticsPageRanking::Aircraft), m_types(CDlgStatisticsPageRanking::Types)
{
    AddPage(m_years, strings::StatisticsYears);
    AddPage(m_months, strings::StatisticsMonths);
    AddPage(m_places, strings::StatisticsPlaces);
    AddPage(m_aircraft, strings::StatisticsAircraft);
    AddPage(m_types, strings::StatisticsTypes);
    AddPage(m_rigs, strings::StatisticsRigs);
    SetNavigation(false);
}

CDlgStatistics* CDlgStatistics::FromPage(const CVxPropertyPage& page)
{
    return qobject_cast<CDlgStatistics*>(page.GetSheet());
}

void CDlgStatistics::CommitChanges()
{
    // Nothing to store: the screen only shows.
    EndModal(platform::IDOK);
}

QString CDlgStatistics::FormatCount(long long count)
{
    return ToQString(FormatFixedInt(static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX)), 0, false));
}

QString CDlgStatistics::FormatDistance(double metres) const
{
    const double shown = m_preferences.DistanceToDisplay(metres);
    // A difference of rounding is no distance: never "-0.0".
    return FormatShownDistance(std::abs(shown) < 0.05 ? 0.0 : shown);
}

QString CDlgStatistics::FormatShownDistance(double shown)
{
    return ToQString(FormatFixedDouble(shown, RoundMode::Nearest, 1, false));
}

QString CDlgStatistics::GetDistanceUnit() const
{
    return m_preferences.IsMetric() ? QStringLiteral(" [km]") : QStringLiteral(" [mi]");
}

QString CDlgStatistics::FormatSeconds(long long seconds)
{
    return ToQString(FormatDuration(static_cast<int>(std::clamp<long long>(seconds, INT_MIN, INT_MAX)), true));
}

QString CDlgStatistics::FormatDay(const COleDateTime& date)
{
    return date.IsValid() ? ToQString(FormatDate(date)) : QString();
}

QString CDlgStatistics::FormatMonth(int year, int month)
{
    return LoadQString(strings::MonthJanuary + static_cast<unsigned>(std::clamp(month, 1, 12) - 1)) + u' ' +
           QString::number(year);
}
