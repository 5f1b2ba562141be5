// The bar chart of jumps per month on its own: which months it shows, how a drag, the wheel and a
// tap move and pick them, and its axis of whole jumps.

#include "widgets/vxbarchart.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

// count months from January 2006 on, month i holding i % 7 jumps.
std::vector<CMonthCount> Months(int count)
{
    std::vector<CMonthCount> months;
    for (int i = 0; i < count; ++i) {
        months.push_back({2006 + i / 12, i % 12 + 1, i % 7});
    }
    return months;
}

class BarChart : public ::testing::Test
{
protected:
    BarChart()
    {
        chart.resize(236, 180);
        chart.show();
    }

    CVxBarChart chart;
};

TEST_F(BarChart, ShowsTheLastMonthsAndGoesBackNoFurtherThanTheFirst)
{
    chart.SetMonths(Months(30));
    EXPECT_EQ(chart.GetFirstVisible(), 18);
    EXPECT_EQ(chart.GetLastVisible(), 29);
    chart.ScrollBy(-100);
    EXPECT_EQ(chart.GetFirstVisible(), 0); // still twelve months in view
    EXPECT_EQ(chart.GetLastVisible(), 11);
    chart.ScrollBy(100);
    EXPECT_EQ(chart.GetLastVisible(), 29);
    chart.SetVisibleCount(24);
    EXPECT_EQ(chart.GetFirstVisible(), 6);
    QTest::keyClick(&chart, Qt::Key_Home);
    EXPECT_EQ(chart.GetFirstVisible(), 0);
    EXPECT_EQ(chart.GetLastVisible(), 23);

    // Fewer months than the chart holds: all of them, the latest on the right.
    chart.SetMonths(Months(5));
    EXPECT_EQ(chart.GetFirstVisible(), 0);
    EXPECT_EQ(chart.GetLastVisible(), 4);
    EXPECT_EQ(chart.ColumnRect(4).right() + 1, chart.GetPlotRect().right() + 1);
    chart.ScrollBy(-3);
    EXPECT_EQ(chart.GetLastVisible(), 4);
}

TEST_F(BarChart, DragMovesTheMonthsAndATapPicksOne)
{
    chart.SetMonths(Months(40));
    const int slot = chart.ColumnRect(39).width();
    const QPoint start = chart.ColumnRect(35).center();
    // Dragged three bars to the right: three earlier months come in.
    QTest::mousePress(&chart, Qt::LeftButton, {}, start);
    QTest::mouseMove(&chart, start + QPoint(3 * slot, 0));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, start + QPoint(3 * slot, 0));
    EXPECT_EQ(chart.GetLastVisible(), 36);
    EXPECT_EQ(chart.GetSelected(), -1); // a drag picks nothing

    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ColumnRect(30).center());
    EXPECT_EQ(chart.GetSelected(), 30);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.ColumnRect(30).center());
    EXPECT_EQ(chart.GetSelected(), -1);

    QWheelEvent wheel(chart.rect().center(), chart.mapToGlobal(chart.rect().center()), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    EXPECT_EQ(chart.GetLastVisible(), 35);
}

TEST_F(BarChart, CountsWholeJumps)
{
    const struct
    {
        int highest;
        int axis;
        int step;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {7, 8, 2}, {37, 40, 10}, {260, 300, 100}};
    for (const auto& c : cases) {
        chart.SetMonths({{2008, 1, c.highest}, {2008, 2, 0}});
        EXPECT_EQ(chart.GetAxisMaximum(), c.axis) << c.highest;
        EXPECT_EQ(chart.GetAxisStep(), c.step) << c.highest;
    }
}

} // namespace
