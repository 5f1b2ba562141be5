// Pictures of the Statistics screen, for looking at: every page of a generated log book of some
// years, in both orientations, at 1x and 2x, imperial and metric, and the preferences with the
// currency setting: <build>/screenshots/statistics-<page>-<orientation>[-zoom2].png.

#include "app/dlgstatistics.h"
#include "apptest.h"
#include "generator.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/modalwindow.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "screenshots.h"
#include "widgets/vxbarchart.h"
#include "widgets/vxtable.h"

#include <QTabBar>
#include <QTest>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

// The program starts once per test on a generated book. For each round a test sets the zoom and
// orientation, and the units where they matter, then opens the screen anew; the pictures are taken
// from inside it by a queued step.
class StatisticsScreenshots : public AppTest
{
protected:
    void SetUp() override
    {
        GeneratorOptions options;
        options.jumps = 1400;
        // The fixed seed is there so that each run pictures the same book.
        options.seed = 31;
        options.profilePoints = 50;
        UseGeneratedLogbook(options);
        // Some weeks after the last jump of the generated book.
        fake.clock.utc = {2009, 2, 16, 12, 0, 0, 0};
        fake.profile.WriteInt(u"Preferences", u"CurrentWithin", 60);
        // The Statistics command calls this hook to open the screen.
        Editors().statistics = RunStatistics;
        Start();
    }

    // zoom only chooses the end of the file name; the caller has already set it on the frame.
    void Save(const QString& name, int zoom)
    {
        Pump();
        Frame().UpdateCommandUI();
        const QString file = ScreenshotFolder() + QStringLiteral("/statistics-") + name + u'-' +
                             (Frame().IsLandscape() ? QStringLiteral("landscape") : QStringLiteral("portrait")) +
                             (zoom == 2 ? QStringLiteral("-zoom2") : QString()) + QStringLiteral(".png");
        EXPECT_TRUE(Frame().grab().save(file)) << file.toStdString();
    }

    // Every page of the screen as it opens now.
    void ShootPages(int zoom, const QString& prefix)
    {
        // Capturing by reference works because the step runs inside ExecuteCommand below, while
        // the arguments still exist.
        platform::QueueModalStep([&](QWidget& modal) {
            auto& sheet = static_cast<CDlgStatistics&>(modal);
            // The page index picks the name, so the names must stand in page order and a page
            // added to the sheet needs one here.
            static const char* const kNames[] = {"years", "months", "places", "aircraft", "types", "rigs"};
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                QTabBar* tabs = sheet.GetTabStrip();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
                if (page == CDlgStatistics::MonthsPage) {
                    CVxBarChart* chart = sheet.GetMonthsPage().GetChart();
                    // Picks a bar so that the picture shows a selection too. With columns 7 to 18
                    // in view it would be column 16.
                    chart->SetSelected(chart->GetLastVisible() - 2);
                }
                Save(prefix + QString::fromLatin1(kNames[page]), zoom);
            }
            // Ends the screen and with it the command that opened it, so that the next round can
            // queue its own step.
            sheet.EndModal(platform::IDOK);
        });
        Frame().ExecuteCommand(commands::Statistics);
    }
};

TEST_F(StatisticsScreenshots, EveryPage)
{
    for (const int zoom : {1, 2}) {
        Frame().SetZoom(zoom);
        for (const bool landscape : {false, true}) {
            Frame().SetLandscape(landscape);
            // Units are set before the screen opens. Imperial pictures get no prefix, and with the
            // six names above the loops make 2 zooms x 2 orientations x 2 units x 6 pages = 48
            // files.
            Frame().GetPreferences().Set(0, 0, 0);
            ShootPages(zoom, QString());
            Frame().GetPreferences().Set(1, 1, 0);
            ShootPages(zoom, QStringLiteral("metric-"));
        }
    }
    Frame().SetLandscape(false);
    Frame().SetZoom(1);
}

TEST_F(StatisticsScreenshots, MonthsOfTwoYears)
{
    Frame().SetZoom(1);
    for (const bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        platform::QueueModalStep([&](QWidget& modal) {
            auto& sheet = static_cast<CDlgStatistics&>(modal);
            sheet.SetActivePage(CDlgStatistics::MonthsPage);
            CVxBarChart* chart = sheet.GetMonthsPage().GetChart();
            // The number of months in view is set before the scroll, so that the scroll already
            // moves a view of 24.
            chart->SetVisibleCount(24);
            chart->ScrollBy(-30);
            Save(QStringLiteral("months24"), 1);
            sheet.EndModal(platform::IDOK);
        });
        Frame().ExecuteCommand(commands::Statistics);
    }
    Frame().SetLandscape(false);
}

} // namespace
