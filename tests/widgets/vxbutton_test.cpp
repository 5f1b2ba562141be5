/*
 * Checks the button's outline and its painting by comparing regions and pixels with known
 * pictures. The region tests work on a drawn circle whose mask colour is known exactly, while the
 * button tests load resource bitmaps and icons, then click the button or render it in its normal,
 * pressed and disabled states.
 */
#include "resources/bitmaps.h"
#include "widgets/vxbutton.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The painter does not smooth edges by default, so each pixel is either exactly the background or
// exactly the fill. Blended edge pixels would no longer match the mask colour and would count as
// opaque.
QImage CircleOn(QColor background, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 80, 200));
    painter.drawEllipse(0, 0, size, size);
    return image;
}

} // namespace

TEST(RegionFromBitmap, OneSpanPerRowCoversTheCircle)
{
    const QImage circle = CircleOn(Qt::magenta, 50);
    // The region is in the rectangle's coordinates, so (35, 45) stands for image pixel (25, 25)
    // and (11, 21) for (1, 1).
    const QRegion region = RegionFromBitmap(QRect(10, 20, 50, 50), circle, Qt::magenta);
    EXPECT_TRUE(region.contains(QPoint(35, 45)));  // centre, offset by the rectangle
    EXPECT_FALSE(region.contains(QPoint(11, 21))); // corner outside the circle
    EXPECT_TRUE(QRect(10, 20, 50, 50).contains(region.boundingRect()));
    EXPECT_TRUE(region.contains(QPoint(10, 45)) && region.contains(QPoint(59, 45))); // widest row, both ends
    // Transparent pixels between the outermost opaque ones stay inside.
    QImage ring = circle;
    // Punches a one pixel hole in the middle. A row's span runs from its first to its last opaque
    // pixel, so the hole is still covered. The copy is changed, not the circle.
    ring.setPixel(25, 25, QColor(Qt::magenta).rgb());
    EXPECT_TRUE(RegionFromBitmap(QRect(0, 0, 50, 50), ring, Qt::magenta).contains(QPoint(25, 25)));
}

TEST(RegionFromBitmap, AllTransparentGivesNoRegion)
{
    QImage blank(8, 8, QImage::Format_RGB32);
    blank.fill(Qt::magenta);
    EXPECT_TRUE(RegionFromBitmap(QRect(0, 0, 8, 8), blank, Qt::magenta).isEmpty());
}

TEST(CVxButton, TapOutsideTheShapeDoesNotReachTheButton)
{
    QWidget parent;
    parent.resize(240, 268);
    CVxButton button(&parent);
    button.setGeometry(8, 208, 50, 50);
    button.SetBitmaps(resources::IDB_JUMP, 0, true);
    parent.show();
    // Without a region the whole rectangle would take clicks, and the test below would not be
    // about the shape.
    ASSERT_FALSE(button.GetRegion().isEmpty());

    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // Inside the 50 by 50 rectangle but in a corner the shape leaves free, so no click is
    // signalled; the centre at (25, 25) gives one.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(CVxButton, SharedRegionGivesTheSameOutline)
{
    CVxButton back;
    back.resize(50, 50);
    back.SetBitmaps(resources::IDB_BACK, 0, true);
    CVxButton exit;
    exit.resize(50, 50);
    // This overload takes a finished region instead of deriving one from the bitmap, and still
    // switches the button to the bitmap look.
    exit.SetBitmaps(resources::IDB_EXIT, 0, back.GetRegion());
    EXPECT_EQ(exit.GetRegion(), back.GetRegion());
    EXPECT_EQ(exit.GetLook(), CVxButton::Bitmap);
}

TEST(CVxButton, PlainLookPaintsFaceBlackWhilePressed)
{
    CVxButton key;
    key.resize(40, 30);
    key.setText(QStringLiteral("7"));
    key.SetColors(QColor(188, 204, 239), Qt::black, false);
    key.show();
    QImage normal = key.grab().toImage();
    // Near the corner, clear of the caption, so the pixel shows the face colour alone.
    EXPECT_EQ(normal.pixelColor(3, 3), QColor(188, 204, 239));
    key.setDown(true);
    QImage pressed = key.grab().toImage();
    EXPECT_EQ(pressed.pixelColor(3, 3), QColor(Qt::black));
}

TEST(CVxButton, BitmapLookShowsTheDisabledBitmapAndStaysSharpWhenZoomed)
{
    CVxButton sign;
    sign.resize(50, 50);
    sign.SetBitmaps(resources::IDB_SIGN, resources::IDB_SIGN_DISABLED, true);
    EXPECT_EQ(sign.GetBitmapId(), resources::IDB_SIGN);
    EXPECT_EQ(sign.GetDisabledBitmapId(), resources::IDB_SIGN_DISABLED);

    // Drawn on a screen shown at twice its size, the button paints the bitmap made for that
    // size rather than an enlarged one.
    const auto zoomed = [&sign] {
        QImage shot(100, 100, QImage::Format_RGB32);
        // Black marks whatever the button leaves unpainted, which the comparison below relies on.
        shot.fill(Qt::black);
        QPainter painter(&shot);
        painter.scale(2, 2);
        sign.render(&painter);
        return shot;
    };
    for (bool enabled : {true, false}) {
        sign.setEnabled(enabled);
        const int id = enabled ? resources::IDB_SIGN : resources::IDB_SIGN_DISABLED;
        const QImage expected = resources::LoadBitmap(id, 2.0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shot = zoomed();
        // Differences are counted so that a mismatch gives one failure with a total instead of up
        // to 10,000 messages.
        int differing = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const QRgb inside = expected.pixel(x, y);
                // Outside the shape the window shows what lies beneath (black here).
                differing +=
                    shot.pixel(x, y) != (inside == (resources::kMaskColor | 0xff000000u) ? qRgb(0, 0, 0) : inside);
            }
        }
        EXPECT_EQ(differing, 0) << enabled;
    }
    // A bitmap given as a picture has no id to render again.
    sign.SetBitmaps(resources::LoadBitmap(resources::IDB_SIGN), QPixmap(), QRegion());
    EXPECT_EQ(sign.GetBitmapId(), 0);
}

TEST(CVxButton, IconWithoutCaptionIsCentredAndGreyedWhenDisabled)
{
    CVxButton erase;
    erase.resize(30, 24);
    erase.SetColors(Qt::white, Qt::black, false);
    erase.SetIcons(resources::IDI_ERASE, resources::IDI_ERASE_DISABLED, 16, 16);
    const auto iconArea = [&erase] {
        // The centred icon starts at (30 - 16) / 2 = 7 across and (24 - 16) / 2 = 4 down. Images
        // compare equal only in the same format, hence the conversion.
        return erase.grab().toImage().copy(7, 4, 16, 16).convertToFormat(QImage::Format_RGB32);
    };
    const auto onWhite = [](int id) {
        QImage image(16, 16, QImage::Format_RGB32);
        // White like the button's face, so the icon's transparent parts come out the same in both
        // pictures.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, resources::LoadIcon(id));
        return image;
    };
    EXPECT_EQ(iconArea(), onWhite(resources::IDI_ERASE));
    erase.setEnabled(false);
    EXPECT_EQ(iconArea(), onWhite(resources::IDI_ERASE_DISABLED));
}
