/*
 * Drives stylus and tap-and-hold handling with synthetic mouse events sent straight to a widget,
 * which need not be shown for that. Send builds one event and Stroke plays a fixed series of them.
 * For the stylus, a widget acting as its own handler logs what reaches it as strings, which the
 * tests compare in order. The gesture test uses a signal spy instead and lets the event loop run
 * while the button is held.
 */
#include "platform/qt/stylus.h"
#include "platform/qt/tapandhold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{

class CInk : public QWidget, public IStylusHandler
{
public:
    // The size of 100 by 60 decides what is outside: x 120 and x 150 in the strokes lie beyond the
    // right edge.
    CInk() : stylus(*this, *this) { resize(100, 60); }
    CStylus stylus;
    std::vector<std::string> seen;
    bool captureOnDown = false;

    void OnStylusDown(const QPoint& pos) override
    {
        seen.push_back("down " + Text(pos));
        if (captureOnDown) {
            // Taken inside the press handler, so the capture already holds when the first move
            // arrives.
            stylus.SetCapture();
        }
    }
    void OnStylusMove(const QPoint& pos) override { seen.push_back("move " + Text(pos)); }
    void OnStylusUp(const QPoint& pos) override { seen.push_back("up " + Text(pos)); }

private:
    static std::string Text(const QPoint& pos) { return std::to_string(pos.x()) + "," + std::to_string(pos.y()); }
};

// Qt hands a pressed widget its moves and release wherever the pointer goes, as sent here.
void Send(QWidget& widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons as they are after the event, so a release holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    // Delivery is synchronous: the log is complete when this returns.
    QApplication::sendEvent(&widget, &event);
}

void Stroke(QWidget& widget)
{
    Send(widget, QEvent::MouseButtonPress, {10, 10});
    Send(widget, QEvent::MouseMove, {20, 15});
    Send(widget, QEvent::MouseMove, {150, 15}); // off the right edge
    Send(widget, QEvent::MouseMove, {30, 20});  // back inside
    Send(widget, QEvent::MouseButtonRelease, {120, 20});
}

} // namespace

TEST(Stylus, WithoutCaptureAWindowHearsOnlyWhatHappensOverIt)
{
    CInk ink;
    Stroke(ink);
    EXPECT_EQ(ink.seen, (std::vector<std::string>{"down 10,10", "move 20,15", "move 30,20"}));
    // The lift at 120,20 was outside and not reported, yet it still has to end the down state.
    EXPECT_FALSE(ink.stylus.IsDown());
}

TEST(Stylus, CaptureDeliversEverythingUntilTheStylusIsLifted)
{
    CInk ink;
    ink.captureOnDown = true;
    Stroke(ink);
    EXPECT_EQ(ink.seen,
              (std::vector<std::string>{"down 10,10", "move 20,15", "move 150,15", "move 30,20", "up 120,20"}));
    // Lifting the stylus gives up the capture without a call to ReleaseCapture.
    EXPECT_FALSE(ink.stylus.HasCapture());

    // Releasing the capture in the middle of a stroke ends what the window hears from outside.
    ink.seen.clear();
    // captureOnDown is still set, so this press captures again.
    Send(ink, QEvent::MouseButtonPress, {10, 10});
    ink.stylus.ReleaseCapture();
    Send(ink, QEvent::MouseMove, {150, 15});
    Send(ink, QEvent::MouseButtonRelease, {150, 15});
    EXPECT_EQ(ink.seen, std::vector<std::string>{"down 10,10"});
}

TEST(TapAndHold, HoldingStillOrTheRightButtonGivesTheGesture)
{
    QWidget list;
    list.resize(200, 100);
    CTapAndHold hold(list, 40);
    QSignalSpy gestures(&hold, &CTapAndHold::Gesture);

    Send(list, QEvent::MouseButtonPress, {30, 40}, Qt::RightButton);
    // The count is read without running the event loop, so a right press must signal at once.
    ASSERT_EQ(gestures.count(), 1);
    EXPECT_EQ(gestures.takeFirst().at(0).toPoint(), QPoint(30, 40));
    Send(list, QEvent::MouseButtonRelease, {30, 40}, Qt::RightButton);

    Send(list, QEvent::MouseButtonPress, {50, 20});
    Send(list, QEvent::MouseMove, {52, 21}); // a trembling hand still holds
    ASSERT_TRUE(gestures.wait(1000));
    // The gesture reports where the press was, 50,20, and not the last move to 52,21.
    EXPECT_EQ(gestures.takeFirst().at(0).toPoint(), QPoint(50, 20));
    Send(list, QEvent::MouseButtonRelease, {52, 21});

    // A drag or an early lift is no gesture.
    Send(list, QEvent::MouseButtonPress, {50, 20});
    Send(list, QEvent::MouseMove, {60, 20});
    Send(list, QEvent::MouseButtonPress, {10, 10});
    Send(list, QEvent::MouseButtonRelease, {10, 10});
    // Runs the event loop so that a gesture still pending would arrive and be counted.
    QTest::qWait(120);
    EXPECT_EQ(gestures.count(), 0);
}
