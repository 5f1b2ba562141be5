// The jump editor's Profile page in the real sheet: which jumps have it, what the cross-hair reads
// against the waypoints, zooming and moving in time, the winds and the ground track in display
// units, and that showing a profile changes nothing.

#include "editors/dlgjump.h"
#include "editortest.h"
#include "filedbook.h"
#include "jumpprofile.h"
#include "model/preferences.h"
#include "resources/menus.h"
#include "values/numbers.h"
#include "widgets/vxchartstyle.h"
#include "widgets/vxgroundtrack.h"
#include "widgets/vxprofilechart.h"
#include "widgets/vxtable.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPointingDevice>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace
{

// A barometric profile whose speeds are known: 50 m/s from 4000 m for 40 s, then 5 m/s under the
// canopy for 200 s, a waypoint every 4 s.
void KnownProfile(CProfile& profile)
{
    profile.SetType(u"baro");
    // Waypoint k lies at 4k seconds, 61 in all, and the tests below pick waypoints by that index.
    // Waypoint 9 is at 36 s and 2200 m, waypoint 30 at 120 s and 1600 m. Both formulas give 2000 m
    // at 40 s, so the descent has no step there, only a change of speed.
    for (int t = 0; t <= 240; t += 4) {
        profile.AddWaypoint(t <= 40 ? 4000.0 - 50.0 * t : 2000.0 - 5.0 * (t - 40), t);
    }
    // Altitude, time, text. The times 0 and 40 are waypoints of the loop above, so the marks sit
    // on the curve.
    profile.AddAnnotation({4000.0, 0.0, u"Exit"});
    profile.AddAnnotation({2000.0, 40.0, u"Deployment"});
    // Direction, speed in m/s, altitude in metres. The negative direction of the second wind is
    // deliberate input: WindsInDisplayUnits expects it to be shown as -20° and not turned into
    // 340°.
    profile.AddWind({270, 8.0, 3000});
    profile.AddWind({-20, 2.5, 300});
}

// Holds the book and the preferences that a test's sheets work on. A test adds its jump first,
// then does its checks inside the step given to OnProfilePage, because the page and its chart
// exist only while the sheet does.
class ProfilePage : public EditorTest
{
protected:
    // Fills the profile while the jump is still its own, then hands the jump over to the book. The
    // reference returned points at the jump the book owns, so it is good only as long as the book
    // keeps it.
    const CJump& AddJump(int number, const std::function<void(CProfile&)>& fill)
    {
        CDateTimeTz date;
        date.Set(COleDateTime(2008, 8, 20, 15, 42, 0), 120);
        auto jump = std::make_unique<CJump>(number, date, COleDateTime(2008, 8, 20, 16, 0, 0));
        jump->GetFallrate().SetKind(FallrateKind::Import);
        // Exit and opening altitude agree with KnownProfile, which leaves at 4000 m and opens at
        // 2000 m.
        jump->GetFallrate().SetExit(4000);
        jump->GetFallrate().SetOpen(2000);
        fill(jump->GetProfile());
        return *book.AddJump(std::move(jump));
    }

    // Opens the jump's sheet on the Profile page and runs step in it; OK ends it.
    int OnProfilePage(const CJump& jump, const std::function<void(CDlgJump&, CDlgJumpPageProfile&)>& step)
    {
        // The slot points at the book's own jump; a null slot would open the sheet on a new jump,
        // as the first test does.
        const CJump* slot = &jump;
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function returning int.
        EXPECT_TRUE(sheet.HasProfilePage());
        // Chosen before Run, so the sheet opens on this page and no tab has to be tapped first.
        sheet.SetFirstPage(CDlgJump::ProfilePage);
        return Run(sheet, [&] {
            // Lets the events still pending after opening be handled, so that step finds the page
            // laid out and can take pixel positions from the chart.
            QApplication::processEvents();
            EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::ProfilePage);
            step(sheet, sheet.GetProfilePage());
            // Reached even when an ASSERT in step fails, since that returns from step alone. The
            // sheet is therefore ended with OK in either case, and Run comes back.
            Click(resources::commands::DialogOk);
        });
    }

    // The pixel for a time, halfway up the plot. Rounding to a whole pixel can shift the time a
    // little, so a test that needs the exact time under the pointer asks TimeAt for it again.
    static QPoint PointAt(const CVxProfileChart& chart, double time)
    {
        return QPoint(static_cast<int>(std::lround(chart.XOf(time))), chart.GetPlotRect().center().y());
    }

    // CrossHairReadsTheWaypointUnderTheTap and WindsInDisplayUnits set the units before each sheet
    // they open; the other tests run with the units the preferences start with.
    CPreferences preferences;
    CFiledBook book;
};

// The page count tells whether the page is there: five without it, six with it. The third case
// shows that the type alone is not enough, a GPS profile needs waypoints too.
TEST_F(ProfilePage, OnlyAJumpWithAProfileHasIt)
{
    struct Case
    {
        const char* what;
        std::function<void(CProfile&)> fill;
        int pages;
    };
    const Case cases[] = {
        {"no profile", [](CProfile&) {}, 5},
        {"barometric", KnownProfile, 6},
        {"GPS without waypoints", [](CProfile& p) { p.SetType(u"gps"); }, 5},
    };
    // Counted up so that the three jumps, which share one book, get numbers of their own.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CJump* slot = &AddJump(++number, c.fill);
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        EXPECT_EQ(sheet.GetPageCount(), c.pages);
        if (c.pages == 6) {
            EXPECT_EQ(sheet.GetPage(CDlgJump::ProfilePage)->GetTitle(), u"Profile");
        }
    }
    // A jump still to be entered has no recording, so its sheet has the five pages as well.
    const CJump* newJump = nullptr;
    EXPECT_EQ(CDlgJump(nullptr, book, preferences, newJump, false).GetPageCount(), 5);
}

// Taps four waypoints in both unit systems. The tap is only as exact as a pixel, yet time and
// altitude must equal the waypoint's own values, so the cross-hair has to snap to the waypoint and
// not read between two of them.
TEST_F(ProfilePage, CrossHairReadsTheWaypointUnderTheTap)
{
    const CJump& jump = AddJump(1, KnownProfile);
    const std::vector<CProfilePoint>& waypoints = jump.GetProfile().GetWaypoints();
    struct Case
    {
        int units;
        int speedUnit;
        const char* altitudeUnit;
        const char* speedText;
    };
    const Case cases[] = {{CPreferences::Imperial, 1, "ft", "mph"}, {CPreferences::Metric, 0, "m", "m/s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitudeUnit);
        preferences.Set(c.units, c.speedUnit, 0);
        OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
            CVxProfileChart& chart = *page.GetChart();
            // Two waypoints in freefall (8 s and 36 s) and two under the canopy (120 s and 232 s).
            // Waypoint 10 at 40 s is left out because the speed changes there. Waypoint 9 still
            // has 50 m/s on both sides: 2400 m at 32 s, 2200 m at 36 s, 2000 m at 40 s.
            for (const std::size_t k : {2u, 9u, 30u, 58u}) {
                SCOPED_TRACE(k);
                QTest::mouseClick(&chart, Qt::LeftButton, {}, PointAt(chart, waypoints[k].t));
                const CVxProfileChart::CrossHair& cross = chart.GetCrossHair();
                // Stops here when no cross-hair is shown, as its point would then say nothing
                // about the tap.
                ASSERT_TRUE(cross.shown);
                EXPECT_EQ(chart.GetSeries().GetSourceIndex(cross.point), k);
                EXPECT_EQ(cross.time, waypoints[k].t);
                EXPECT_EQ(cross.altitude, preferences.AltitudeToDisplay(waypoints[k].a));
                // In freefall 50 m/s, under the canopy 5 m/s, as the waypoints fall.
                EXPECT_NEAR(cross.speed, preferences.SpeedToDisplay(waypoints[k].t < 40 ? 50.0 : 5.0), 1e-9);
                // The expected text is made from the waypoint with whole units: waypoint 2 at 3600
                // m must read 11811 ft in imperial units, whatever digit grouping the formatter
                // applies.
                const QString altitude = QString::fromStdU16String(
                    FormatFixedDouble(preferences.AltitudeToDisplay(waypoints[k].a), RoundMode::Nearest, 0, false));
                EXPECT_TRUE(chart.GetReadout().contains(altitude + u' ' + QLatin1String(c.altitudeUnit)))
                    << chart.GetReadout().toStdString();
                EXPECT_TRUE(chart.GetReadout().endsWith(QLatin1String(c.speedText)));
            }
            // A drag takes the cross-hair along.
            QTest::mousePress(&chart, Qt::LeftButton, {}, PointAt(chart, waypoints[5].t));
            QTest::mouseMove(&chart, PointAt(chart, waypoints[40].t));
            // Read while the button is still down, so it is the move from 20 s to 160 s that took
            // the cross-hair along and not the release.
            EXPECT_EQ(chart.GetSeries().GetSourceIndex(chart.GetCrossHair().point), 40u);
            QTest::mouseRelease(&chart, Qt::LeftButton, {}, PointAt(chart, waypoints[40].t));
        });
    }
}

TEST_F(ProfilePage, ZoomsAndMovesInTime)
{
    const CJump& jump = AddJump(1, KnownProfile);
    OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
        CVxProfileChart& chart = *page.GetChart();
        // Unzoomed, the view is exactly the recording, from the first waypoint at 0 s to the last
        // at 240 s.
        EXPECT_EQ(chart.GetViewStart(), 0.0);
        EXPECT_EQ(chart.GetViewEnd(), 240.0);
        // Sends a wheel turn straight to the chart. Only the angle delta is set, 120 for one
        // notch, and the pixel delta stays empty. sendEvent delivers before it returns and does
        // not take the event over, so the event may live on the stack and the result can be
        // checked at once.
        const auto wheel = [&](QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&chart, &event);
        };

        // Ctrl+wheel zooms in with the time under the pointer staying where it is.
        const QPoint at = PointAt(chart, 60.0);
        // The time of the rounded pixel, which need not be exactly 60 s; comparing with 60 would
        // fail the narrow tolerance below.
        const double under = chart.TimeAt(at.x());
        wheel(at, 2 * 120, Qt::ControlModifier);
        // Two notches zoom by 1.25 each, 1.5625 together, which leaves 153.6 s of the 240 s in
        // view.
        EXPECT_NEAR(chart.GetViewEnd() - chart.GetViewStart(), 240.0 / 1.5625, 1e-9);
        EXPECT_NEAR(chart.TimeAt(at.x()), under, 1e-9);
        EXPECT_TRUE(chart.IsZoomed());

        // The wheel alone moves along; never beyond the recording.
        const double span = chart.GetViewEnd() - chart.GetViewStart();
        const double start = chart.GetViewStart();
        wheel(at, -120, Qt::NoModifier);
        // One notch moves by a tenth of the visible span, here 15.36 s. The view starts near 21.6
        // s and could start as late as 86.4 s, so this step is not yet cut short by the end of the
        // recording.
        EXPECT_NEAR(chart.GetViewStart(), start + 0.1 * span, 1e-9);
        for (int i = 0; i < 50; ++i) {
            wheel(at, -120, Qt::NoModifier);
        }
        // Fifty notches would move some 768 s. The view must stop with its end on 240 s and keep
        // its span, not shrink against the end.
        EXPECT_EQ(chart.GetViewEnd(), 240.0);
        EXPECT_NEAR(chart.GetViewEnd() - chart.GetViewStart(), span, 1e-9);

        // No closer than a second; a double tap shows the whole jump again.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&chart, Qt::Key_Plus);
        }
        // The forty presses are meant to run into the limit, so the span must stand on MinimumSpan
        // itself and not go below it.
        EXPECT_NEAR(chart.GetViewEnd() - chart.GetViewStart(), CVxProfileChart::MinimumSpan, 1e-9);
        QTest::mouseDClick(&chart, Qt::LeftButton, {}, at);
        EXPECT_FALSE(chart.IsZoomed());
    });
}

// Drives the pinch through the desktop window and not through the chart, so the way from window to
// chart coordinates is tested along with the zoom.
TEST_F(ProfilePage, TwoFingersZoomInTime)
{
    const CJump& jump = AddJump(1, KnownProfile);
    OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
        CVxProfileChart& chart = *page.GetChart();
        QPointingDevice* device = QTest::createTouchDevice();
        // The fingers land on the desktop window that shows the device screen.
        QWidget* window = screen.findChild<QGraphicsView*>()->viewport();
        // From the chart to the device surface, then times the zoom at which the window shows that
        // surface. Without the factor the fingers would land elsewhere as soon as the window is
        // enlarged.
        const auto onWindow = [&](int x, int y) {
            return chart.mapTo(screen.GetSurface(), QPoint(x, y)) * screen.GetZoom();
        };
        const int middle = chart.GetPlotRect().center().x();
        const int y = chart.GetPlotRect().center().y();
        const double under = chart.TimeAt(middle);
        // A touch sequence is sent when its temporary object goes away at the end of the
        // statement. These three statements are thus three events, press, move and release, with
        // both fingers in each.
        QTest::touchEvent(window, device).press(0, onWindow(middle - 20, y)).press(1, onWindow(middle + 20, y));
        QTest::touchEvent(window, device).move(0, onWindow(middle - 40, y)).move(1, onWindow(middle + 40, y));
        QTest::touchEvent(window, device).release(0, onWindow(middle - 40, y)).release(1, onWindow(middle + 40, y));
        // Fingers twice as far apart: half the time in view, around what was between them.
        EXPECT_NEAR(chart.GetViewEnd() - chart.GetViewStart(), 120.0, 1e-9);
        // Both fingers moved by the same 20 pixels, so the point between them stayed put and its
        // time must too.
        EXPECT_NEAR(chart.TimeAt(middle), under, 1e-9);
    });
}

TEST_F(ProfilePage, WindsInDisplayUnits)
{
    const CJump& jump = AddJump(1, KnownProfile);
    struct Case
    {
        int units;
        std::vector<std::vector<QString>> rows;
        QString speedHeading;
    };
    // Worked from KnownProfile: 3000 m are 9,843 ft and 8 m/s are 17.9 mph or 15.6 kn; 300 m are
    // 984 ft and 2.5 m/s are 5.6 mph or 4.9 kn, all rounded to whole units.
    const Case cases[] = {
        {CPreferences::Imperial, {{"9,843", "270°", "18"}, {"984", "-20°", "6"}}, "Speed [mph]"},
        {CPreferences::Metric, {{"3,000", "270°", "16"}, {"300", "-20°", "5"}}, "Speed [kn]"},
    };
    for (const Case& c : cases) {
        // The speed unit stays 0, which gives m/s in the cross-hair test. The winds do not follow
        // it: their heading has to say mph or kn.
        preferences.Set(c.units, 0, 0);
        OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
            const CVxTableModel& winds = *page.GetWindsModel();
            // The cells are gathered into plain rows so that one comparison covers texts, number
            // of rows and order, the winds coming in the order they were added.
            std::vector<std::vector<QString>> rows;
            for (const CVxTableModel::Row& row : winds.GetRows()) {
                rows.push_back(row.cells);
            }
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(winds.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), c.speedHeading);
            EXPECT_TRUE(page.GetWinds()->isVisible());
        });
    }
}

TEST_F(ProfilePage, GroundTrackOfAGpsProfileIsNorthUpOnOneScale)
{
    JumpProfileOptions options;
    options.gps = true;
    options.rate = 2.0;
    const CJump& jump = AddJump(1, [&](CProfile& profile) { MakeJumpProfile(profile, options); });
    OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
        // The page's tabs are used through this pointer right below, so the step ends here if
        // there are none.
        ASSERT_NE(page.GetTabs(), nullptr);
        EXPECT_TRUE(page.GetChart()->isVisible());
        QTest::mouseClick(page.GetTabs(), Qt::LeftButton, {},
                          page.GetTabs()->tabRect(CDlgJumpPageProfile::TrackTab).center());
        CVxGroundTrack& track = *page.GetTrack();
        EXPECT_TRUE(track.isVisible());
        // Chart and track take turns on the page: bringing up the track must hide the chart, whose
        // series can still be read while hidden.
        EXPECT_FALSE(page.GetChart()->isVisible());

        const CGroundTrack& points = track.GetTrack();
        ASSERT_GT(points.points.size(), 100u);
        const CProfileSeries& series = page.GetChart()->GetSeries();
        // The exit is the fix at the "Exit" annotation, the landing the last one.
        const CProfileAnnotation& exit = jump.GetProfile().GetAnnotations().front();
        ASSERT_TRUE(points.exit.has_value());
        // A track point keeps the index of its point in the series, which leads back to its time.
        // A fix need not fall exactly on the annotation, hence the tolerance of 0.25 s.
        EXPECT_NEAR(series.GetTime(points.points[*points.exit].index), exit.t, 0.25);
        EXPECT_EQ(points.landing, points.points.size() - 1);
        // The deployment at its annotation, marked in its own colour.
        const CProfileAnnotation& deployment = jump.GetProfile().GetAnnotations()[1];
        ASSERT_EQ(deployment.txt, u"Deployment");
        ASSERT_TRUE(points.deployment.has_value());
        EXPECT_NEAR(series.GetTime(points.points[*points.deployment].index), deployment.t, 0.25);
        const QImage shown = track.grab().toImage();
        // PositionOf gives the centre of the dot in widget coordinates, and the grabbed image is
        // read at that pixel, so the mark must really be painted on top there.
        const QPoint dot = track.PositionOf(*points.deployment).toPoint();
        EXPECT_EQ(shown.pixelColor(dot), chart::kDeployment);
        // Close by, the exit's dot stays uncovered by the deployment's name.
        EXPECT_EQ(shown.pixelColor(track.PositionOf(*points.exit).toPoint()), chart::kExit);

        // A metre east is as long on the screen as a metre north, and north is up.
        const CTrackPoint& a = points.points[*points.exit];
        const CTrackPoint& b = points.points[*points.landing];
        const QPointF pa = track.PositionOf(*points.exit);
        const QPointF pb = track.PositionOf(*points.landing);
        const double perPixel = track.GetMetresPerPixel();
        // One factor turns pixels into metres for both axes; with separate scales one of these two
        // checks would fail. Screen y grows downwards, so the north distance is taken as start
        // minus end.
        EXPECT_NEAR((pb.x() - pa.x()) * perPixel, b.east - a.east, 1e-6);
        EXPECT_NEAR((pa.y() - pb.y()) * perPixel, b.north - a.north, 1e-6);
        EXPECT_GT(b.north - a.north, 100.0); // the canopy flew north...
        EXPECT_LT(pb.y(), pa.y());           // ...up the screen
        EXPECT_TRUE(QRectF(track.rect()).contains(pa));
        EXPECT_TRUE(QRectF(track.rect()).contains(pb));
    });
}

TEST_F(ProfilePage, TheMarksOfTheGroundTrackLeaveTheNorthArrowAndTheScaleBarClear)
{
    // A canopy flown north-east ends in the corner of the north arrow.
    JumpProfileOptions options;
    options.gps = true;
    options.noise = 2.0;
    const CJump& jump = AddJump(1, [&](CProfile& profile) { MakeJumpProfile(profile, options); });
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Turned before the sheet opens, so the page is laid out for this orientation from the
        // start.
        screen.SetLandscape(landscape);
        OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
            QTest::mouseClick(page.GetTabs(), Qt::LeftButton, {},
                              page.GetTabs()->tabRect(CDlgJumpPageProfile::TrackTab).center());
            CVxGroundTrack& track = *page.GetTrack();
            ASSERT_TRUE(track.GetTrack().landing.has_value());
            const QImage shown = track.grab().toImage();
            // toAlignedRect widens to whole pixels, so pixels that the arrow or the bar covers
            // only in part are searched too.
            const QRect arrow = track.GetNorthArrowRect().toAlignedRect();
            const QRect scale = track.GetScaleBarRect().toAlignedRect();
            // Outside the image pixelColor gives an invalid colour that would count as unmarked,
            // so an arrow beyond the widget would pass without being looked at.
            ASSERT_TRUE(track.rect().contains(arrow));
            for (const QRect& kept : {arrow, scale}) {
                int marked = 0;
                // bottom() and right() of a QRect are its last pixels, not one past them, so both
                // loops include them.
                for (int y = kept.top(); y <= kept.bottom(); ++y) {
                    for (int x = kept.left(); x <= kept.right(); ++x) {
                        const QColor c = shown.pixelColor(x, y);
                        // The landing's red or the exit's green, text or dot.
                        marked +=
                            (c.red() > 150 && c.green() < 90) || (c.green() > 70 && c.red() < 60 && c.blue() < 70);
                    }
                }
                EXPECT_EQ(marked, 0) << kept.x() << "," << kept.y() << " " << kept.width() << "x" << kept.height();
            }
        });
    }
    // Back to portrait, so the turned screen does not outlast the test.
    screen.SetLandscape(false);
}

TEST_F(ProfilePage, TheMarksNamesStayReadableOverTheCurves)
{
    // A noisy canopy descent, whose speed curve runs where the landing's name stands.
    JumpProfileOptions options;
    options.gps = true;
    options.noise = 2.0;
    const CJump& jump = AddJump(1, [&](CProfile& profile) { MakeJumpProfile(profile, options); });
    OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
        CVxProfileChart& chart = *page.GetChart();
        const QImage shown = chart.grab().toImage();
        int named = 0;
        for (const CVxProfileChart::AnnotationLabel& label : chart.GetAnnotationLabels()) {
            SCOPED_TRACE(label.text.toStdString());
            // Counts the labels that were given a box. A label with an empty box has no name on
            // the chart to check.
            named += !label.box.isEmpty();
            // Cut to the image, so that pixels beyond its edge are never asked for.
            const QRect box = label.box.toAlignedRect() & shown.rect();
            int speed = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // An orange range that stands for the speed curve. One such pixel inside a
                    // name's box means the curve runs through the text.
                    speed += c.red() > 200 && c.green() > 100 && c.green() < 170 && c.blue() < 90;
                }
            }
            EXPECT_EQ(speed, 0);
        }
        // Keeps the loop from passing emptily: without labels, or with empty boxes, no orange
        // pixel would be found either.
        EXPECT_EQ(named, 3);
    });
}

TEST_F(ProfilePage, TurnedScreenGivesAWiderChart)
{
    const CJump& jump = AddJump(1, KnownProfile);
    // Portrait first, landscape second. The widths are carried out of the step because the chart
    // is gone once the sheet has closed.
    int widths[2] = {0, 0};
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        OnProfilePage(jump, [&](CDlgJump&, CDlgJumpPageProfile& page) {
            widths[landscape ? 1 : 0] = page.GetChart()->GetPlotRect().width();
        });
    }
    screen.SetLandscape(false);
    // The margin of 60 pixels asks for a plot that really uses the turned screen, not one that is
    // wider by a rounding.
    EXPECT_GT(widths[1], widths[0] + 60);
}

TEST_F(ProfilePage, ShowingAProfileChangesNothing)
{
    JumpProfileOptions options;
    options.gps = true;
    options.rate = 20.0;
    options.noise = 1.5;
    const CJump& jump = AddJump(1, [&](CProfile& profile) { MakeJumpProfile(profile, options); });
    // Saved before the sheet opens: adding the jump had changed the book, and only from a saved
    // state does IsModified tell what the sheet did.
    ASSERT_TRUE(book.file.SaveAs(FilePath(QStringLiteral("profile.vtz"))));
    // What is stored, read back: the values as the file keeps them.
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    // A reference into the reopened book, which therefore has to stay alive until the last
    // comparison.
    const CProfile& before = stored->GetAt(0)->GetProfile();

    // The sheet is ended with OK and not cancelled, as OK is the way by which changes would reach
    // the jump. On the way there the step sets the cross-hair, zooms, moves and shows the track.
    EXPECT_EQ(OnProfilePage(jump,
                            [&](CDlgJump&, CDlgJumpPageProfile& page) {
                                CVxProfileChart& chart = *page.GetChart();
                                QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.GetPlotRect().center());
                                QTest::keyClick(&chart, Qt::Key_Plus);
                                QTest::keyClick(&chart, Qt::Key_Right);
                                QTest::mouseClick(page.GetTabs(), Qt::LeftButton, {},
                                                  page.GetTabs()->tabRect(CDlgJumpPageProfile::TrackTab).center());
                            }),
              platform::IDOK);
    EXPECT_FALSE(book.IsModified());
    const std::unique_ptr<CLogbook> again = SaveAndReopen(book);
    const CProfile& after = again->GetAt(0)->GetProfile();
    // The loop indexes both lists by the first one's size, so a difference in length has to end
    // the test here.
    ASSERT_EQ(after.GetGpsWaypoints().size(), before.GetGpsWaypoints().size());
    for (std::size_t i = 0; i < before.GetGpsWaypoints().size(); ++i) {
        const CGpsProfilePoint& x = before.GetGpsWaypoints()[i];
        const CGpsProfilePoint& y = after.GetGpsWaypoints()[i];
        // Compared exactly, without tolerance: both sides were written and read once, so even a
        // change in the last digit counts. The ASSERT stops at the first differing fix and names
        // its index.
        ASSERT_TRUE(x.a == y.a && x.t == y.t && x.lat == y.lat && x.lon == y.lon) << i;
    }
    EXPECT_EQ(after.GetAnnotations().size(), before.GetAnnotations().size());
    EXPECT_EQ(after.GetWinds().size(), before.GetWinds().size());
}

} // namespace
