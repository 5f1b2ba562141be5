// Pictures of the jump editor's Profile page, for looking at: a barometric profile with winds, a
// GPS profile on both tabs with the cross-hair shown, and a long recording zoomed in, in both
// orientations and at 1x, 2x and 3x, imperial and metric.

#include "editors/dlgjump.h"
#include "editortest.h"
#include "jumpprofile.h"
#include "jumpscreenshots.h"
#include "model/preferences.h"
#include "widgets/vxprofilechart.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <functional>

namespace
{

// Builds three jumps with generated profiles in one logbook, then opens each in a fresh jump
// editor at its Profile page and saves pictures while the editor is running. The logbook and
// preferences belong to the fixture and are handed to every editor, so a unit change made between
// two shots reaches the next one. All jumps are added before the first shot, and the same three
// serve every zoom and orientation.
class ProfileScreenshots : public JumpScreenshots<EditorTest>
{
protected:
    // Altitudes from the options go into both the fall rate record and the generated profile, so
    // the two agree; the casts drop any fraction. The book takes the jump over, and the returned
    // reference is to the jump it holds.
    const CJump& AddImportJump(int number, const JumpProfileOptions& options)
    {
        CDateTimeTz date;
        date.Set(COleDateTime(2008, 8, 20, 15, 42, 0), 120);
        auto jump = std::make_unique<CJump>(number, date, COleDateTime(2008, 8, 20, 16, 0, 0));
        jump->GetFallrate().SetKind(FallrateKind::Import);
        jump->GetFallrate().SetExit(static_cast<int>(options.exitAltitude));
        jump->GetFallrate().SetOpen(static_cast<int>(options.openAltitude));
        MakeJumpProfile(jump->GetProfile(), options);
        return *book.AddJump(std::move(jump));
    }

    // The step runs inside Run, after pending events are processed, so it acts on an open sheet.
    // Sheets are local, so no tab, cross-hair or zoom change carries over to the next shot.
    void Shoot(const CJump& jump, const std::function<void(CDlgJump&)>& step)
    {
        const CJump* slot = &jump;
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        sheet.SetFirstPage(CDlgJump::ProfilePage);
        Run(sheet, [&] {
            QApplication::processEvents();
            step(sheet);
        });
    }

    CPreferences preferences;
    CLogbook book;
};

TEST_F(ProfileScreenshots, ProfilePage)
{
    JumpProfileOptions baro;
    baro.noise = 0.4;
    const CJump& baroJump = AddImportJump(1, baro);
    JumpProfileOptions gps;
    gps.gps = true;
    gps.noise = 2.0;
    gps.groundAltitude = 120.0;
    gps.exitAltitude = 4100.0;
    gps.openAltitude = 1100.0;
    const CJump& gpsJump = AddImportJump(2, gps);
    JumpProfileOptions dense;
    dense.rate = 100.0; // about 30,000 waypoints
    dense.noise = 1.5;
    dense.winds = false;
    const CJump& denseJump = AddImportJump(3, dense);

    // Six passes with four saves each; at 2x the baro picture is named "profile-baro-zoom2", at 1x
    // plain "profile-baro".
    for (const int zoom : {1, 2, 3}) {
        screen.SetZoom(zoom);
        const QString suffix = zoom > 1 ? QStringLiteral("-zoom%1").arg(zoom) : QString();
        for (const bool landscape : {false, true}) {
            screen.SetLandscape(landscape);
            // Units must be set before Shoot builds the sheet. The metric choice below also covers
            // the dense jump, so each pass has to switch back to imperial here.
            preferences.Set(CPreferences::Imperial, 1, 0);
            Shoot(baroJump, [&](CDlgJump&) { Save("profile-baro" + suffix); });
            preferences.Set(CPreferences::Metric, 0, 0);
            Shoot(gpsJump, [&](CDlgJump& sheet) {
                CVxProfileChart* chart = sheet.GetProfilePage().GetChart();
                // Times are offsets from the series' own start, so a start of 10 puts the
                // cross-hair at 45.
                chart->ShowCrossHairAt(chart->GetSeries().GetStartTime() + 35.0);
                Save("profile-gps" + suffix);
                QTabBar* tabs = sheet.GetProfilePage().GetTabs();
                // Clicking the second tab replaces the first view, so the chart picture has to be
                // saved before this.
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
                Save("profile-track" + suffix);
            });
            Shoot(denseJump, [&](CDlgJump& sheet) {
                CVxProfileChart* chart = sheet.GetProfilePage().GetChart();
                chart->ZoomBy(6.0, chart->GetSeries().GetStartTime() + 60.0);
                Save("profile-zoomed" + suffix);
            });
        }
    }
    // The last pass leaves the zoom at 3.
    screen.SetZoom(1);
}

} // namespace
