// The profile chart on its own with the profiles a file may hold: one waypoint, waypoints at one
// time, times and altitudes far beyond any jump, and time running backwards. Each is drawn in
// either orientation, zoomed and read with the cross-hair, and none may hang or fail. Then what
// crowds a small chart: marks close together, a mark on the last waypoint, labels at the corners.

#include "model/preferences.h"
#include "platform/core/fakeservices.h"
#include "widgets/vxprofilechart.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// A profile of one waypoint every step seconds from 0 to last, at the altitudes that altitude gives.
CProfile Descent(std::u16string_view type, int step, int last, const std::function<double(int)>& altitude)
{
    CProfile profile;
    profile.SetType(std::u16string(type));
    for (int t = 0; t <= last; t += step) {
        profile.AddWaypoint(altitude(t), t);
    }
    return profile;
}

TEST(ProfileChart, OddProfilesAreDrawnAndRead)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, double>> points; // time, altitude
    };
    const Case cases[] = {
        {"one waypoint", {{12.0, 3000.0}}},
        {"one time", {{5.0, 3000.0}, {5.0, 2000.0}, {5.0, 1000.0}}},
        {"times beyond a clock", {{1e17, 4000.0}, {1e17 + 64.0, 1000.0}, {1e17 + 128.0, 0.0}}},
        {"altitudes beyond the sky", {{0.0, 1e300}, {1.0, -1e300}, {2.0, 0.0}}},
        {"time running backwards", {{30.0, 0.0}, {20.0, 1000.0}, {-10.0, 4000.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProfile profile;
        profile.SetType(u"baro");
        for (const auto& [t, a] : c.points) {
            profile.AddWaypoint(a, t);
        }
        profile.AddAnnotation({1e308, 1e308, u"far away"});
        CVxProfileChart chart;
        chart.SetProfile(profile, preferences);
        for (const QSize size : {QSize(236, 180), QSize(316, 100)}) {
            chart.resize(size);
            EXPECT_FALSE(chart.grab().toImage().isNull());
            chart.ShowCrossHairAt(c.points.front().first);
            EXPECT_TRUE(chart.GetCrossHair().shown);
            EXPECT_FALSE(chart.GetReadout().isEmpty());
            chart.ZoomBy(50.0, c.points.front().first);
            QTest::keyClick(&chart, Qt::Key_Right);
            QTest::keyClick(&chart, Qt::Key_Minus);
            EXPECT_FALSE(chart.grab().toImage().isNull());
            EXPECT_LE(chart.GetViewStart(), chart.GetViewEnd());
        }
    }
}

TEST(ProfileChart, MarksCloseTogetherAtTheGroundAllKeepTheirNames)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    // A low opening: deployment and landing close together in the chart's corner.
    CProfile profile = Descent(
        u"gps", 2, 400, [](int t) { return t <= 250 ? 4000.0 - 15.8 * t : std::max(0.0, 50.0 - (t - 250) * 0.4); });
    profile.AddAnnotation({4000.0, 0.0, u"Exit"});
    profile.AddAnnotation({50.0, 250.0, u"Deployment"});
    profile.AddAnnotation({0.0, 380.0, u"Landing"});
    CVxProfileChart chart;
    chart.SetProfile(profile, preferences);
    for (const QSize size : {QSize(236, 180), QSize(316, 100)}) {
        SCOPED_TRACE(size.width());
        chart.resize(size);
        ASSERT_FALSE(chart.grab().toImage().isNull());
        const std::vector<CVxProfileChart::AnnotationLabel> labels = chart.GetAnnotationLabels();
        ASSERT_EQ(labels.size(), 3u);
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i].text.toStdString());
            ASSERT_FALSE(labels[i].box.isEmpty());
            EXPECT_TRUE(QRectF(chart.GetPlotRect()).contains(labels[i].box));
            for (size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(labels[i].box.intersects(labels[j].box)) << labels[j].text.toStdString();
            }
        }
    }
}

TEST(ProfileChart, TheLandingAtTheLastWaypointIsMarkedWholeAndPannedToTheEnd)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    // As a recording is imported: 10 s before the exit to the landing, which is the last waypoint.
    // From -10 s, -10 + (254.4 + 10) falls just short of 254.4 in doubles.
    const double landing = 254.4;
    CProfile profile;
    profile.SetType(u"gps");
    for (int i = 0; i <= 264; ++i) {
        const double t = i < 264 ? -10.0 + i : landing;
        profile.AddWaypoint(std::max(4.0, 4000.0 - 15.5 * std::max(0.0, t)), t);
    }
    profile.AddAnnotation({4000.0, 0.0, u"Exit"});
    profile.AddAnnotation({4.0, landing, u"Landing"});
    CVxProfileChart chart;
    chart.SetProfile(profile, preferences);
    chart.resize(236, 180);
    const auto marked = [&chart] {
        EXPECT_FALSE(chart.grab().toImage().isNull());
        std::vector<std::string> texts;
        for (const CVxProfileChart::AnnotationLabel& label : chart.GetAnnotationLabels()) {
            texts.push_back(label.text.toStdString());
        }
        return texts;
    };
    EXPECT_EQ(chart.GetViewEnd(), landing);
    EXPECT_EQ(marked(), (std::vector<std::string>{"Exit", "Landing"}));
    chart.SetView(100.0, 200.0);
    chart.PanBy(1000.0);
    EXPECT_EQ(chart.GetViewEnd(), landing);
    EXPECT_EQ(marked(), std::vector<std::string>{"Landing"});
}

TEST(ProfileChart, AMarkAtTheLastWaypointStaysClearOfTheSpeedAxisAtAnyZoom)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    // The landing on the last waypoint at the ground: a mark in the plot's bottom right corner,
    // beside the speed axis's "0".
    CProfile profile = Descent(u"gps", 1, 250, [](int t) { return std::max(0.0, 4000.0 - 16.0 * t); });
    profile.AddAnnotation({4000.0, 0.0, u"Exit"});
    profile.AddAnnotation({0.0, 250.0, u"Landing"});
    CVxProfileChart chart;
    chart.SetProfile(profile, preferences);
    for (const QSize size : {QSize(236, 180), QSize(316, 100)}) {
        chart.resize(size);
        for (const int zoom : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(size.width()) + " at " + std::to_string(zoom));
            // Drawn as the zoomed device screen draws it: scaled by its view.
            QImage shown(size * zoom, QImage::Format_RGB32);
            shown.fill(Qt::white);
            {
                QPainter painter(&shown);
                painter.scale(zoom, zoom);
                chart.render(&painter);
            }
            const QRect plot = chart.GetPlotRect();
            const std::vector<CVxProfileChart::AnnotationLabel> labels = chart.GetAnnotationLabels();
            ASSERT_EQ(labels.size(), 2u);
            ASSERT_NEAR(labels[1].mark.x(), plot.left() + plot.width(), 1.0);
            EXPECT_LE(labels[1].box.right(), plot.left() + plot.width());
            // In the rows of the speed axis's "0", the mark's red ends a gap before the label's ink.
            const int rowFrom = static_cast<int>((labels[1].mark.y() - 6.0) * zoom);
            const int rowTo = static_cast<int>((labels[1].mark.y() + 6.0) * zoom);
            int redRight = -1;
            int labelLeft = shown.width();
            for (int y = std::max(0, rowFrom); y < std::min(shown.height(), rowTo); ++y) {
                for (int x = (plot.left() + plot.width() / 2) * zoom; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 90 && c.blue() < 110) {
                        redRight = std::max(redRight, x);
                    } else if (c.red() > c.green() + 40 && c.green() > c.blue() + 20 &&
                               x > (plot.left() + plot.width()) * zoom) { // the axis's orange
                        labelLeft = std::min(labelLeft, x);
                    }
                }
            }
            ASSERT_GE(redRight, 0);
            ASSERT_LT(labelLeft, shown.width()) << "the speed axis's 0";
            EXPECT_GE(labelLeft - redRight, 2 * zoom);
        }
    }
}

TEST(ProfileChart, TimeLabelsAtTheEndsStayClearOfTheAxisLabels)
{
    platform::CFakePlatform fake;
    const CPreferences preferences;
    // The first and last times fall on grid lines at the plot's corners, where the axes' lowest
    // labels stand.
    const CProfile profile = Descent(
        u"baro", 4, 240, [](int t) { return t <= 40 ? 4000.0 - 50.0 * t : std::max(0.0, 2000.0 - 10.0 * (t - 40)); });
    CVxProfileChart chart;
    chart.SetProfile(profile, preferences);
    for (const QSize size : {QSize(236, 180), QSize(316, 100)}) {
        SCOPED_TRACE(size.width());
        chart.resize(size);
        const QImage shown = chart.grab().toImage();
        const QRect plot = chart.GetPlotRect();
        // Beside the plot, below its bottom: the columns of the altitude and speed labels.
        const QRect columns[] = {QRect(0, plot.bottom() + 1, plot.left() - 3, size.height() - plot.bottom() - 1),
                                 QRect(plot.right() + 4, plot.bottom() + 1, size.width() - plot.right() - 4,
                                       size.height() - plot.bottom() - 1)};
        for (const QRect& column : columns) {
            int timeText = 0;
            for (int y = column.top(); y <= column.bottom(); ++y) {
                for (int x = column.left(); x <= column.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    timeText +=
                        std::abs(c.red() - 46) < 40 && std::abs(c.green() - 58) < 40 && std::abs(c.blue() - 76) < 40;
                }
            }
            EXPECT_EQ(timeText, 0) << column.x();
        }
    }
}

TEST(ProfileChart, AMarkAtTheEdgeOfThePlotIsDrawnWhole)
{
    platform::CFakePlatform fake;
    CPreferences preferences;
    preferences.Set(CPreferences::Metric, 0, 0);
    // An exit a little above the top grid line, which the axis does not take a step further for.
    const CProfile profile =
        Descent(u"gps", 2, 300, [](int t) { return t <= 10 ? 4010.0 : std::max(0.0, 4010.0 - 30.0 * (t - 10)); });
    CProfile marked = profile;
    marked.AddAnnotation({4010.0, 10.0, u"Exit"});
    marked.AddAnnotation({2000.0, 10.0 + 2010.0 / 30.0, u"Deployment"});
    CVxProfileChart chart;
    chart.SetProfile(marked, preferences);
    chart.resize(236, 180);
    const QImage shown = chart.grab().toImage();
    const std::vector<CVxProfileChart::AnnotationLabel> labels = chart.GetAnnotationLabels();
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_LT(labels[0].mark.y(), chart.GetPlotRect().top() + 3.0); // at the edge
    // The mark's red dot, measured in the square around it: as much as of the mark inside the plot.
    // Each pixel counts with the share of the red in its blend with the dot's white rim, so the
    // measure does not depend on where between pixels the mark's centre falls.
    const auto dot = [&shown](const QPointF& at) {
        double red = 0;
        for (int y = static_cast<int>(at.y()) - 4; y <= static_cast<int>(at.y()) + 4; ++y) {
            for (int x = static_cast<int>(at.x()) - 4; x <= static_cast<int>(at.x()) + 4; ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += std::clamp((c.red() - c.green()) / 184.0, 0.0, 1.0);
            }
        }
        return red;
    };
    EXPECT_GE(dot(labels[0].mark), dot(labels[1].mark) - 2);
}

} // namespace
