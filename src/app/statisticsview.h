#pragma once

// What the pages of the Statistics screen show: the figures of the book, taken once, and how the
// screen writes them. The sheet is one; the pages reach it through FromPage and need nothing of the
// sheet itself.

#include "model/statistics.h"

#include <QString>

class CLogbook;
class CPreferences;
class CVxPropertyPage;
class COleDateTime;

class CStatisticsView
{
public:
    // today: the day the currency and the months count to.
    CStatisticsView(const CLogbook& logbook, const CPreferences& preferences, const COleDateTime& today);

    // The statistics a page of the Statistics screen shows; null for a page of another sheet.
    static const CStatisticsView* FromPage(const CVxPropertyPage& page);

    const CLogbook& GetLogbook() const { return m_logbook; }
    const CPreferences& GetPreferences() const { return m_preferences; }
    const CStatistics& GetStatistics() const { return m_statistics; }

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
    ~CStatisticsView() = default;

private:
    const CLogbook& m_logbook;
    const CPreferences& m_preferences;
    CStatistics m_statistics;
};
