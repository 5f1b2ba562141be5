/*
 * Drives the ink control with synthetic mouse events and checks three results: the lines it
 * records, the pixels it paints and whether its linked erase button is enabled. The fixture puts
 * control and button on a shown page. Tests feed strokes through it, or set stored lines directly,
 * then read the lines back or grab a picture. The last test builds its own bordered control from a
 * dialog placeholder, where event positions and recorded points differ by the frame.
 */
#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"
#include "widgets/signaturectrl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Points = std::vector<CSignaturePoint>;

// The page's area next to its "Signature" label, and its erase button.
class Ink : public ::testing::Test
{
protected:
    // The button is tied to the control twice: its click removes the last line, and the link lets
    // the control enable or disable it as lines come and go.
    Ink()
    {
        page.resize(240, 200);
        ink.setGeometry(40, 60, 160, 80);
        erase.setGeometry(10, 120, 20, 20);
        QObject::connect(&erase, &QPushButton::clicked, &ink, &CSignatureCtrl::RemoveLastLine);
        ink.SetLinkedButton(&erase);
        page.show();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // does not allow that.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // The stylus as the window system reports it to the pressed window: moves and the lift go to
    // the control wherever they happen.
    void Send(QEvent::Type type, QPoint pos, Qt::MouseButtons held)
    {
        // A move names no button of its own, so the stylus being down shows only in held. The
        // event goes straight to the control, so pos may lie outside it.
        QMouseEvent event(type, QPointF(pos), QPointF(ink.mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&ink, &event);
    }
    void Stroke(const std::vector<QPoint>& points)
    {
        // Needs at least one point. A single point gives a press and a lift without a move, and
        // the lift repeats the last point, which the control must not record again.
        Send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (size_t i = 1; i < points.size(); ++i) {
            Send(QEvent::MouseMove, points[i], Qt::LeftButton);
        }
        Send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    }
    QImage Picture() { return ink.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The page comes first so that it is destroyed last. The other two are its children but
    // members here, and must leave it before it deletes the children it still has.
    QWidget page;
    CSignatureCtrl ink{&page};
    QPushButton erase{&page};
};

QColor Black()
{
    return QColor(Qt::black);
}

} // namespace

TEST_F(Ink, TapWithoutMovementIsOneBlackPixel)
{
    EXPECT_FALSE(erase.isEnabled());
    Stroke({{25, 30}});
    ASSERT_EQ(ink.GetLines().size(), 1u);
    EXPECT_EQ(ink.GetLines()[0], (Points{{25, 30}}));
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_FALSE(ink.IsCapturing());
    EXPECT_TRUE(erase.isEnabled());

    const QImage picture = Picture();
    EXPECT_EQ(picture.pixelColor(25, 30), Black());
    // The neighbours stay white only if the dot is one pixel wide and drawn without smoothing.
    for (const QPoint next : {QPoint(24, 30), QPoint(26, 30), QPoint(25, 29), QPoint(25, 31)}) {
        EXPECT_EQ(picture.pixelColor(next), QColor(Qt::white)) << next.x() << "," << next.y();
    }
}

TEST_F(Ink, StrokesKeepThePointsAsDeliveredAndTheButtonTakesBackTheLastOne)
{
    const std::vector<std::vector<QPoint>> strokes = {
        {{10, 10}, {12, 11}, {12, 11}, {30, 40}},
        {{50, 20}, {51, 20}},
        {{100, 70}, {90, 60}, {80, 75}},
    };
    for (const auto& stroke : strokes) {
        Stroke(stroke);
    }
    ASSERT_EQ(ink.GetLines().size(), 3u);
    // Repeated and distant points alike, without smoothing.
    EXPECT_EQ(ink.GetLines()[0], (Points{{10, 10}, {12, 11}, {12, 11}, {30, 40}}));

    QTest::mouseClick(&erase, Qt::LeftButton);
    ASSERT_EQ(ink.GetLines().size(), 2u);
    EXPECT_EQ(ink.GetLines()[1], (Points{{50, 20}, {51, 20}}));
    EXPECT_TRUE(erase.isEnabled());
    // Two lines are left here, so the second of these clicks empties the control, and the button
    // goes disabled with the last line.
    QTest::mouseClick(&erase, Qt::LeftButton);
    QTest::mouseClick(&erase, Qt::LeftButton);
    EXPECT_TRUE(ink.IsEmpty());
    EXPECT_FALSE(erase.isEnabled());
    ink.RemoveLastLine(); // nothing left to remove
    EXPECT_TRUE(ink.IsEmpty());
}

TEST_F(Ink, DraggingOutEndsTheLineAndComingBackDoesNotContinueIt)
{
    Send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    Send(QEvent::MouseMove, {20, 12}, Qt::LeftButton);
    // The control is 160 wide, so x runs from 0 to 159 and 160 is already outside.
    Send(QEvent::MouseMove, {159, 14}, Qt::LeftButton); // the last column inside
    Send(QEvent::MouseMove, {160, 15}, Qt::LeftButton); // off the right edge
    EXPECT_FALSE(ink.IsCapturing());
    // Capturing has ended, so these moves add nothing although the button is still held; only a
    // new press starts a line.
    Send(QEvent::MouseMove, {300, 20}, Qt::LeftButton);
    Send(QEvent::MouseMove, {40, 20}, Qt::LeftButton); // back inside, stylus still down
    Send(QEvent::MouseButtonRelease, {45, 20}, Qt::NoButton);
    ASSERT_EQ(ink.GetLines().size(), 1u);
    EXPECT_EQ(ink.GetLines()[0], (Points{{10, 10}, {20, 12}, {159, 14}}));

    // Row -1 ends the line at once, leaving (5, 70) alone; (7, 70) is inside again but is dropped.
    Stroke({{5, 70}, {6, -1}, {7, 70}}); // off the top
    ASSERT_EQ(ink.GetLines().size(), 2u);
    EXPECT_EQ(ink.GetLines()[1], (Points{{5, 70}}));
}

TEST_F(Ink, ReadOnlyShowsTheLinesOnTheButtonFaceAndTakesNoInk)
{
    const SignatureLines stored = {{{3, 4}, {40, 4}}, {{60, 50}}};
    ink.SetLines(stored);
    EXPECT_TRUE(erase.isEnabled());
    ink.SetReadOnly(true);
    EXPECT_FALSE(erase.isEnabled());

    Stroke({{100, 30}, {110, 35}});
    EXPECT_EQ(ink.GetLines(), stored);
    EXPECT_FALSE(ink.IsCapturing());
    EXPECT_FALSE(erase.isEnabled());

    const QImage picture = Picture();
    const QColor face = ink.palette().color(QPalette::Button);
    // If the face were white, the next check could not tell the read-only background from the
    // editable one.
    ASSERT_NE(face, QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(120, 70), face);
    // Halfway along the stored segment from (3, 4) to (40, 4), so the line itself is drawn and not
    // just its ends.
    EXPECT_EQ(picture.pixelColor(20, 4), Black());
    EXPECT_EQ(picture.pixelColor(60, 50), Black());

    // The lines outlast the read-only state, so the button has something to erase again.
    ink.SetReadOnly(false);
    EXPECT_EQ(Picture().pixelColor(120, 70), QColor(Qt::white));
    EXPECT_TRUE(erase.isEnabled());
}

TEST_F(Ink, StoredLinesAppearAtTheirPixels)
{
    // A horizontal, a vertical and a diagonal segment, and a dot.
    ink.SetLines({{{10, 10}, {30, 10}, {30, 25}, {40, 35}}, {{150, 75}}});
    const QImage picture = Picture();
    // Ends, corners and points in between: (35, 30) is the middle of the diagonal from (30, 25) to
    // (40, 35).
    for (const QPoint p : {QPoint(10, 10), QPoint(20, 10), QPoint(30, 10), QPoint(30, 18), QPoint(30, 25),
                           QPoint(35, 30), QPoint(40, 35), QPoint(150, 75)}) {
        EXPECT_EQ(picture.pixelColor(p), Black()) << p.x() << "," << p.y();
    }
    // Pixels directly beside the strokes, which would darken if a line were thicker, shifted or
    // longer than stored.
    for (const QPoint p : {QPoint(20, 11), QPoint(20, 9), QPoint(31, 18), QPoint(9, 10), QPoint(149, 75)}) {
        EXPECT_EQ(picture.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    }
}

TEST_F(Ink, InABorderedPlaceThePointsCountFromInsideTheFrame)
{
    // The page's bordered placeholder for the control.
    const resources::ControlTemplate area{1225, resources::ControlKind::Custom, u"", 20, 30, 100,
                                          50,   resources::ControlStyle::Border};
    platform::CreateControl(page, area, nullptr);
    CSignatureCtrl framed;
    // The control takes over the placeholder's id and border, so looking up 1225 on the page now
    // finds it.
    ASSERT_TRUE(framed.SubclassDlgItem(1225, page));
    EXPECT_EQ(platform::FindDlgItem(page, 1225), &framed);
    EXPECT_TRUE(framed.HasBorder());
    EXPECT_EQ(framed.GetClientRect(), framed.rect().adjusted(1, 1, -1, -1));

    // The fixture's own sender is bound to the borderless control, so this one targets the framed
    // control and derives the held button from the event type.
    auto send = [&framed](QEvent::Type type, QPoint pos) {
        QMouseEvent event(type, QPointF(pos), QPointF(framed.mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&framed, &event);
    };
    send(QEvent::MouseButtonPress, {0, 0}); // on the frame
    send(QEvent::MouseButtonRelease, {0, 0});
    EXPECT_TRUE(framed.IsEmpty());
    // Positions are sent in widget coordinates and stored less the one pixel frame: (1, 1) becomes
    // (0, 0) and (5, 3) becomes (4, 2).
    send(QEvent::MouseButtonPress, {1, 1});
    send(QEvent::MouseMove, {5, 3});
    send(QEvent::MouseButtonRelease, {5, 3});
    ASSERT_EQ(framed.GetLines().size(), 1u);
    EXPECT_EQ(framed.GetLines()[0], (Points{{0, 0}, {4, 2}}));

    const QImage picture = framed.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.pixelColor(0, 20), Black()); // the frame
    EXPECT_EQ(picture.pixelColor(1, 1), Black());  // point (0, 0)
    EXPECT_EQ(picture.pixelColor(2, 20), QColor(Qt::white));
}
