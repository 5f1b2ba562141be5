/*
 * Turns the figures of a log book into display text and lets a property page find the sheet that
 * holds them. m_statistics is built once in the constructor, for the given day. Distances and
 * their unit both follow m_preferences, so the number and its label agree.
 */
#include "app/statisticsview.h"

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "values/numbers.h"
#include "widgets/vxpropertypage.h"
#include "widgets/vxpropertysheet.h"

#include <algorithm>
#include <climits>
#include <cmath>

using platform::LoadQString;
using platform::ToQString;

CStatisticsView::CStatisticsView(const CLogbook& logbook, const CPreferences& preferences, const COleDateTime& today)
    : m_logbook(logbook), m_preferences(preferences), m_statistics(logbook, today)
{}

const CStatisticsView* CStatisticsView::FromPage(const CVxPropertyPage& page)
{
    // Null when the page has no sheet or belongs to a sheet of another type, so callers must
    // check.
    return dynamic_cast<const CStatisticsView*>(page.GetSheet());
}

QString CStatisticsView::FormatCount(long long count)
{
    // Clamping keeps a huge count from wrapping: 3000000000 shows as 2147483647.
    return ToQString(FormatFixedInt(static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX)), 0, false));
}

QString CStatisticsView::FormatDistance(double metres) const
{
    // The test uses the converted value: -0.04 becomes 0.0, while -0.06 is kept and rounds to
    // -0.1.
    const double shown = m_preferences.DistanceToDisplay(metres);
    // A difference of rounding is no distance: never "-0.0".
    return FormatShownDistance(std::abs(shown) < 0.05 ? 0.0 : shown);
}

QString CStatisticsView::FormatShownDistance(double shown)
{
    // Expects a value already in the display unit; nothing is converted here.
    return ToQString(FormatFixedDouble(shown, RoundMode::Nearest, 1, false));
}

QString CStatisticsView::GetDistanceUnit() const
{
    return m_preferences.IsMetric() ? QStringLiteral(" [km]") : QStringLiteral(" [mi]");
}

QString CStatisticsView::FormatSeconds(long long seconds)
{
    return ToQString(FormatDuration(static_cast<int>(std::clamp<long long>(seconds, INT_MIN, INT_MAX)), true));
}

QString CStatisticsView::FormatDay(const COleDateTime& date)
{
    return date.IsValid() ? ToQString(FormatDate(date)) : QString();
}

QString CStatisticsView::FormatMonth(int year, int month)
{
    // The month names must have consecutive string ids from MonthJanuary. A month outside 1 to 12
    // is clamped, so 0 gives January and 13 December.
    return LoadQString(strings::MonthJanuary + static_cast<unsigned>(std::clamp(month, 1, 12) - 1)) + u' ' +
           QString::number(year);
}
