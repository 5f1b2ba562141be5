#include "widgets/vxscrollbar.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Notes the rectangle of every paint the bar gets.
class CPaints : public QObject
{
public:
    explicit CPaints(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        return false;
    }
};

} // namespace

// The bar repaints only where the slider was and is, and the window then shows exactly what a
// paint of the whole bar at that value shows: at the ends (the arrows look disabled there), in
// between, a page at a time and in jumps, a step too small to move the slider, and after the
// range changed.
TEST(VxScrollBar, RepaintingOnlyTheSliderShowsWhatAWholePaintShows)
{
    QWidget window;
    window.resize(60, 320);
    auto* bar = new CVxScrollBar(Qt::Vertical, &window);
    bar->setGeometry(20, 10, 16, 300);
    bar->setRange(0, 5000);
    bar->setPageStep(25);
    bar->setValue(100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CPaints paints(*bar);

    const auto shown = [&] {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .copy(bar->geometry())
            .convertToFormat(QImage::Format_RGB32);
    };
    int partial = 0;
    const std::vector<int> values = {0, 25, 50, 75, 2500, 2525, 4975, 5000, 4975, 1000, 1001, 0, 3000};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == values.size() - 1) {
            bar->setRange(0, 80000); // the slider shrinks and moves
        }
        paints.rects.clear();
        bar->setValue(values[i]);
        QTest::qWait(20);
        // A page step between the ends repaints a strip around the slider, not the bar.
        const bool pageStep = i > 0 && std::abs(values[i] - values[i - 1]) == 25 && values[i] != 0 &&
                              values[i] != 5000 && values[i - 1] != 0 && values[i - 1] != 5000;
        for (const QRect& rect : paints.rects) {
            if (pageStep) {
                EXPECT_LT(rect.height(), bar->height() / 4) << "at " << values[i];
                ++partial;
            }
        }
        const QImage whole = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown(), whole) << "at " << values[i];
    }
    EXPECT_EQ(partial, 3); // 25 to 50, 50 to 75, 2500 to 2525
}
