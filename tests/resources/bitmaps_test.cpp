/*
 * Checks the rendered bitmaps, icons and toolbar strips by measuring their pixels, with no stored
 * reference pictures. Image flattens a bitmap to RGB32, Shape cuts out the region left by
 * kMaskColor, and the shape, edge and tint tests work on images and regions made this way. Colour
 * is judged through MeanSaturation and Contrast against numeric limits, so new artwork has to stay
 * within them. The last test compares what PaintedAt gets from an icon through a scaled painter
 * with what the loaders give at the same ratio.
 */
#include "resources/bitmaps.h"
#include "shapes.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

using namespace resources;
using testing_art::RegionFromImage;

namespace
{
// Sizes are in logical pixels. icon tells which pair of functions answers for the id, the icon or
// the bitmap ones.
struct Expected
{
    int id;
    bool icon;
    int width;
    int height;
};

const Expected kAll[] = {
    {IDB_TOOLBAR_MAIN, false, 64, 16},
    {IDB_LOGO, false, 240, 85},
    {IDB_SKY_PORTRAIT, false, 240, 268},
    {IDB_SKY_LANDSCAPE, false, 320, 188},
    {IDB_NEW_FILE, false, 111, 75},
    {IDB_OPEN_FILE, false, 111, 75},
    {IDB_JUMP, false, 50, 50},
    {IDB_SIGN, false, 50, 50},
    {IDB_LIST, false, 50, 50},
    {IDB_EXIT, false, 50, 50},
    {IDB_LIST_DISABLED, false, 50, 50},
    {IDB_SIGN_DISABLED, false, 50, 50},
    {IDB_TOOLBAR_DIALOG, false, 32, 16},
    {IDB_TOOLBAR_NAVIGATION, false, 64, 16},
    {IDB_BACK, false, 50, 50},
    {IDB_BACK_LANDSCAPE, false, 40, 40},
    {IDB_EXIT_LANDSCAPE, false, 40, 40},
    {IDB_JUMP_LANDSCAPE, false, 40, 40},
    {IDB_LIST_LANDSCAPE, false, 40, 40},
    {IDB_LIST_DISABLED_LANDSCAPE, false, 40, 40},
    {IDB_BLANK_LANDSCAPE, false, 40, 40},
    {IDB_SIGN_LANDSCAPE, false, 40, 40},
    {IDB_SIGN_DISABLED_LANDSCAPE, false, 40, 40},
    {IDI_ROW_SIGNED, true, 25, 16},
    {IDI_ROW_EMPTY, true, 25, 16},
    {IDI_ERASE, true, 16, 16},
    {IDI_ERASE_DISABLED, true, 16, 16},
    {IDI_ROW_PICTURE, true, 25, 16},
    {IDI_ROW_SIGNED_PICTURE, true, 25, 16},
};

// The circular buttons, grouped by the shape they share: Jump, Sign, List and Exit take the Back
// button's shape in the main view.
const int kPortraitButtons[] = {IDB_BACK, IDB_JUMP, IDB_SIGN, IDB_LIST, IDB_EXIT, IDB_LIST_DISABLED, IDB_SIGN_DISABLED};
// The Back button must stay first in this list and in the portrait one: its shape is the reference
// the others are compared with.
const int kLandscapeButtons[] = {IDB_BACK_LANDSCAPE,          IDB_JUMP_LANDSCAPE, IDB_SIGN_LANDSCAPE,
                                 IDB_LIST_LANDSCAPE,          IDB_EXIT_LANDSCAPE, IDB_LIST_DISABLED_LANDSCAPE,
                                 IDB_SIGN_DISABLED_LANDSCAPE, IDB_BLANK_LANDSCAPE};
const int kShaped[] = {IDB_BACK,
                       IDB_JUMP,
                       IDB_SIGN,
                       IDB_LIST,
                       IDB_EXIT,
                       IDB_LIST_DISABLED,
                       IDB_SIGN_DISABLED,
                       IDB_BACK_LANDSCAPE,
                       IDB_JUMP_LANDSCAPE,
                       IDB_SIGN_LANDSCAPE,
                       IDB_LIST_LANDSCAPE,
                       IDB_EXIT_LANDSCAPE,
                       IDB_LIST_DISABLED_LANDSCAPE,
                       IDB_SIGN_DISABLED_LANDSCAPE,
                       IDB_BLANK_LANDSCAPE,
                       IDB_NEW_FILE,
                       IDB_OPEN_FILE};

// RGB32 has no alpha, so pixel() returns a fully opaque colour that can be compared directly with
// kMaskColor.
QImage Image(int id, qreal ratio = 1.0)
{
    return LoadBitmap(id, ratio).toImage().convertToFormat(QImage::Format_RGB32);
}

QRegion Shape(int id, qreal ratio = 1.0)
{
    return RegionFromImage(Image(id, ratio), kMaskColor);
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. The channels are made
// linear first, because the weights apply to light and not to stored values.
double Luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Contrast ratio from 1 to 21, the same whichever colour comes first thanks to the swap: white and
// black give 1.05 / 0.05 = 21.
double Contrast(QRgb a, QRgb b)
{
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

double MeanSaturation(const QImage& image, const QRegion& inside)
{
    double sum = 0;
    int count = 0;
    for (const QRect& span : inside) {
        for (int x = span.left(); x <= span.right(); ++x) {
            sum += QColor(image.pixel(x, span.top())).hsvSaturationF();
            ++count;
        }
    }
    // An empty region gives 0 instead of a division by zero.
    return count > 0 ? sum / count : 0.0;
}
} // namespace

TEST(Bitmaps, EveryIdLoadsAtItsExactSizeAndRatio)
{
    for (const Expected& e : kAll) {
        SCOPED_TRACE(e.id);
        const QSize logical(e.width, e.height);
        EXPECT_EQ(e.icon ? IconSize(e.id) : BitmapSize(e.id), logical);
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QPixmap pixmap = e.icon ? LoadIcon(e.id, ratio) : LoadBitmap(e.id, ratio);
            ASSERT_FALSE(pixmap.isNull()) << ratio;
            // At 1.5 a 111x75 bitmap is 166.5x112.5 and qRound makes it 167x113. Divided by the
            // ratio again that is about 111.3x75.3, which toSize() rounds back to 111x75.
            EXPECT_EQ(pixmap.size(), QSize(qRound(e.width * ratio), qRound(e.height * ratio))) << ratio;
            EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), logical) << ratio;
        }
    }
}

TEST(Bitmaps, UnknownIdsAndRatiosGiveNothing)
{
    for (const int id : {0, -1, 129, 132, 141, 179, 188, 1000}) {
        EXPECT_TRUE(LoadBitmap(id).isNull()) << id;
        EXPECT_FALSE(BitmapSize(id).isValid()) << id;
        EXPECT_TRUE(LoadIcon(id).isNull()) << id;
    }
    // Bitmaps and icons are separate kinds, as on the device.
    EXPECT_TRUE(LoadIcon(IDB_JUMP).isNull());
    EXPECT_TRUE(LoadBitmap(IDI_ERASE).isNull());
    EXPECT_FALSE(IconSize(IDB_LOGO).isValid());
    // NaN compares false with everything, so a check written as ratio <= 0 would let it through;
    // it needs a case of its own.
    for (const qreal ratio : {0.0, -1.0, std::nan("")})
        EXPECT_TRUE(LoadBitmap(IDB_JUMP, ratio).isNull()) << ratio;
}

TEST(Bitmaps, RenderedOncePerIdAndRatio)
{
    // Equal cache keys mean both calls share one rendered pixmap, not merely two that look alike.
    // A second ratio must have an entry of its own.
    EXPECT_EQ(LoadBitmap(IDB_SKY_PORTRAIT).cacheKey(), LoadBitmap(IDB_SKY_PORTRAIT).cacheKey());
    EXPECT_NE(LoadBitmap(IDB_SKY_PORTRAIT).cacheKey(), LoadBitmap(IDB_SKY_PORTRAIT, 2.0).cacheKey());
}

TEST(Bitmaps, OpaqueBitmapsHaveNoMaskColour)
{
    // A mask-coloured pixel in a background would read as a hole in any shape cut over it.
    for (const int id : {IDB_SKY_PORTRAIT, IDB_SKY_LANDSCAPE, IDB_LOGO}) {
        const QImage image = Image(id);
        EXPECT_FALSE(image.hasAlphaChannel()) << id;
        int masked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                masked += image.pixel(x, y) == kMaskColor;
        EXPECT_EQ(masked, 0) << id;
    }
}

TEST(ShapedBitmaps, CornersAreMaskColourAndTheInsideNeverIs)
{
    for (const int id : kShaped) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << id << " @" << ratio);
            const QImage image = Image(id, ratio);
            const int w = image.width(), h = image.height();
            // The top-left pixel is the colour the button cuts away when given none.
            EXPECT_EQ(image.pixel(0, 0), kMaskColor);
            EXPECT_EQ(image.pixel(w - 1, 0), kMaskColor);
            EXPECT_EQ(image.pixel(0, h - 1), kMaskColor);
            EXPECT_EQ(image.pixel(w - 1, h - 1), kMaskColor);
            EXPECT_NE(image.pixel(w / 2, h / 2), kMaskColor);
            // Mask colour between a row's first and last shape pixel would show as a hole.
            const QRegion shape = RegionFromImage(image, kMaskColor);
            int holes = 0;
            for (const QRect& span : shape)
                for (int x = span.left(); x <= span.right(); ++x)
                    holes += image.pixel(x, span.top()) == kMaskColor;
            EXPECT_EQ(holes, 0);
        }
    }
}

TEST(ShapedBitmaps, CircularButtonsAreRoundAndShareTheBackButtonsShape)
{
    // A plain pointer and count, as the two arrays differ in length; size is the button's side in
    // logical pixels.
    struct Group
    {
        const int* ids;
        std::size_t count;
        int size;
    };
    const Group groups[] = {{kPortraitButtons, std::size(kPortraitButtons), 50},
                            {kLandscapeButtons, std::size(kLandscapeButtons), 40}};
    for (const Group& group : groups) {
        const QRegion back = Shape(group.ids[0]);
        const double r = group.size / 2.0;
        for (std::size_t i = 0; i < group.count; ++i) {
            SCOPED_TRACE(group.ids[i]);
            EXPECT_EQ(Shape(group.ids[i]), back);
        }
        // A disc: every pixel well inside the circle is in, every pixel clearly outside it is out.
        for (int y = 0; y < group.size; ++y) {
            for (int x = 0; x < group.size; ++x) {
                // Distance from the pixel's centre, hence the 0.5, to the circle's. With size 50
                // the radius is 25: pixels nearer than 22 must be in, those beyond 26 must be out,
                // and the ring between is not judged. The corner pixel (0, 0) is 34.6 away and so
                // must be out.
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
                if (d < r - 3) {
                    EXPECT_TRUE(back.contains(QPoint(x, y))) << x << "," << y;
                } else if (d > r + 1.0) {
                    EXPECT_FALSE(back.contains(QPoint(x, y))) << x << "," << y;
                }
            }
        }
    }
}

TEST(ShapedBitmaps, TwiceTheRatioKeepsTheSameShape)
{
    for (const int id : kShaped) {
        SCOPED_TRACE(id);
        const QImage one = Image(id, 1.0);
        const QImage two = Image(id, 2.0);
        int differing = 0;
        // Each 1x pixel must turn into a 2x2 block of the same kind: the 2x pixel (7, 4) is
        // compared with the 1x pixel (3, 2). A region cut at 1x then fits the bitmap drawn at 2x
        // without showing mask colour.
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x)
                differing += (two.pixel(x, y) == kMaskColor) != (one.pixel(x / 2, y / 2) == kMaskColor);
        EXPECT_EQ(differing, 0);
    }
}

TEST(ShapedBitmaps, StartTilesShareTheNewFileShape)
{
    // The open-file tile can then be cut with the new-file tile's region.
    EXPECT_EQ(Shape(IDB_OPEN_FILE), Shape(IDB_NEW_FILE));
    EXPECT_EQ(Shape(IDB_OPEN_FILE, 2.0), Shape(IDB_NEW_FILE, 2.0));
}

TEST(ShapedBitmaps, EdgesBlendIntoTheSkyBehindThem)
{
    // A circular button's outermost pixels are nearly the sky it stands on: no coloured fringe
    // where the hard one-pixel shape meets the background.
    struct Place
    {
        int id;
        int sky;
        QPoint at;
    };
    // Buttons sit in slots 58 px apart from x = 8 in portrait and 45 px apart from y = 8 in
    // landscape. Sign and its disabled form share a slot.
    const Place places[] = {
        {IDB_BACK, IDB_SKY_PORTRAIT, {8, 208}},
        {IDB_JUMP, IDB_SKY_PORTRAIT, {8, 208}},
        {IDB_SIGN, IDB_SKY_PORTRAIT, {66, 208}},
        {IDB_SIGN_DISABLED, IDB_SKY_PORTRAIT, {66, 208}},
        {IDB_LIST, IDB_SKY_PORTRAIT, {124, 208}},
        {IDB_EXIT, IDB_SKY_PORTRAIT, {182, 208}},
        {IDB_BACK_LANDSCAPE, IDB_SKY_LANDSCAPE, {275, 8}},
        {IDB_SIGN_LANDSCAPE, IDB_SKY_LANDSCAPE, {275, 53}},
        {IDB_LIST_LANDSCAPE, IDB_SKY_LANDSCAPE, {275, 98}},
        {IDB_EXIT_LANDSCAPE, IDB_SKY_LANDSCAPE, {275, 143}},
    };
    for (const Place& place : places) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << place.id << " @" << ratio);
            const QImage button = Image(place.id, ratio);
            const QImage sky = Image(place.sky, ratio);
            // The position is logical but pixels are read physically: {8, 208} becomes (16, 416)
            // at 2.0.
            const QPoint offset = place.at * ratio;
            int worst = 0;
            for (const QRect& span : RegionFromImage(button, kMaskColor)) {
                // The two ends of a span are where it meets the sky beside it. A span one pixel
                // wide reads the same pixel twice, which does no harm.
                for (const int x : {span.left(), span.right()}) {
                    const QRgb a = button.pixel(x, span.top());
                    const QRgb b = sky.pixel(offset + QPoint(x, span.top()));
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_LE(worst, 48);
        }
    }
}

TEST(ShapedBitmaps, NoPixelInsideIsTintedByTheMaskColour)
{
    // Edges rendered onto the mask colour would leave a pink seam on the sky.
    for (const int id : kShaped) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << id << " @" << ratio);
            const QImage image = Image(id, ratio);
            int pink = 0;
            for (const QRect& span : RegionFromImage(image, kMaskColor)) {
                for (int x = span.left(); x <= span.right(); ++x) {
                    const QRgb c = image.pixel(x, span.top());
                    // Counts a pixel when red and blue both exceed green by more than 60: (200,
                    // 120, 190) counts with 80 and 70, while a blue such as (90, 120, 200) does
                    // not, as its red is below its green.
                    pink += qRed(c) - qGreen(c) > 60 && qBlue(c) - qGreen(c) > 60;
                }
            }
            EXPECT_EQ(pink, 0);
        }
    }
}

TEST(ShapedBitmaps, DisabledButtonsAreGreyed)
{
    // Normal button first, its disabled form second. The box to measure is taken from the normal
    // one and used for both.
    const std::pair<int, int> pairs[] = {{IDB_SIGN, IDB_SIGN_DISABLED},
                                         {IDB_LIST, IDB_LIST_DISABLED},
                                         {IDB_SIGN_LANDSCAPE, IDB_SIGN_DISABLED_LANDSCAPE},
                                         {IDB_LIST_LANDSCAPE, IDB_LIST_DISABLED_LANDSCAPE}};
    for (const auto& [normal, disabled] : pairs) {
        SCOPED_TRACE(disabled);
        // Only the inner disc: the rim and shadow carry the sky behind them.
        const QRect disc = Shape(normal).boundingRect().adjusted(12, 12, -12, -12);
        EXPECT_GT(MeanSaturation(Image(normal), QRegion(disc)), 0.4);
        EXPECT_LT(MeanSaturation(Image(disabled), QRegion(disc)), 0.15);
    }
}

TEST(Sky, StatisticsTextStaysReadable)
{
    // The statistics panel draws light grey text straight onto the sky, in the middle of the area
    // above the buttons.
    const QRgb text = qRgb(200, 200, 200);
    struct Area
    {
        int id;
        QRect panel;
    };
    // Logical rectangles, read from the 1x skies. The portrait one leaves 24 px on both sides of
    // the 240 px width; the landscape one is centred on x = 135 and ends well left of the buttons
    // at 275.
    const Area areas[] = {{IDB_SKY_PORTRAIT, QRect(24, 44, 192, 122)}, {IDB_SKY_LANDSCAPE, QRect(40, 26, 190, 122)}};
    for (const Area& area : areas) {
        SCOPED_TRACE(area.id);
        const QImage sky = Image(area.id);
        // 100 lies above the 21 that Contrast can reach, so the first pixel replaces it.
        double worst = 100, sum = 0;
        int count = 0;
        for (int y = area.panel.top(); y <= area.panel.bottom(); ++y) {
            for (int x = area.panel.left(); x <= area.panel.right(); ++x) {
                const double c = Contrast(text, sky.pixel(x, y));
                worst = std::min(worst, c);
                sum += c;
                ++count;
            }
        }
        // A single pixel may drop to 3.5 as long as the average over the panel holds 4.5.
        EXPECT_GE(worst, 3.5);
        EXPECT_GE(sum / count, 4.5);
    }
}

TEST(Icons, RowIconsShowWhatTheyStandFor)
{
    // Counts the pixels more than half opaque, so faint edges and shadows don't count as drawing.
    auto covered = [](int id) {
        const QImage image = LoadIcon(id).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        return opaque;
    };
    EXPECT_EQ(covered(IDI_ROW_EMPTY), 0);
    EXPECT_GT(covered(IDI_ROW_PICTURE), 60);
    EXPECT_GT(covered(IDI_ROW_SIGNED), 60);
    // More than the larger of the two, so the combined icon must show something beyond either mark
    // alone.
    EXPECT_GT(covered(IDI_ROW_SIGNED_PICTURE), std::max(covered(IDI_ROW_PICTURE), covered(IDI_ROW_SIGNED)));

    // The seal is red.
    const QImage seal = LoadIcon(IDI_ROW_SIGNED).toImage().convertToFormat(QImage::Format_ARGB32);
    int red = 0;
    for (int y = 0; y < seal.height(); ++y) {
        for (int x = 0; x < seal.width(); ++x) {
            const QColor c = QColor::fromRgba(seal.pixel(x, y));
            // Nearly opaque and clearly red: (190, 40, 40) counts, an orange such as (220, 130,
            // 40) does not because of its green.
            red += c.alpha() > 200 && c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(red, 30);
}

TEST(Toolbars, StripsHoldOneImagePerButton)
{
    const std::pair<int, int> toolbars[] = {
        {IDR_TOOLBAR_MAIN, 4}, {IDR_TOOLBAR_DIALOG, 2}, {IDR_TOOLBAR_NAVIGATION, 4}};
    for (const auto& [id, count] : toolbars) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ToolbarImageCount(id), count);
        const QPixmap strip = LoadToolbarBitmap(id);
        // The loops below read pixels at fixed positions, so a strip of the wrong size has to end
        // the test here.
        ASSERT_EQ(strip.size(), QSize(16 * count, 16));
        EXPECT_TRUE(strip.hasAlphaChannel());
        const QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int i = 0; i < count; ++i) {
            // Counted out of the 256 pixels of one button's cell. Partly transparent pixels up to
            // an alpha of 200 go into neither count.
            int opaque = 0, clear = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 16 * i; x < 16 * (i + 1); ++x) {
                    opaque += qAlpha(image.pixel(x, y)) > 200;
                    clear += qAlpha(image.pixel(x, y)) == 0;
                }
            }
            EXPECT_GT(opaque, 25) << i; // a visible image...
            EXPECT_GT(clear, 25) << i;  // ...on a transparent ground
            const QIcon icon = LoadToolbarIcon(id, i);
            ASSERT_FALSE(icon.isNull()) << i;
            EXPECT_NE(icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage(),
                      icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage());
            EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
        }
        // Valid indexes run from 0 to count - 1; both neighbours of that range give a null icon.
        EXPECT_TRUE(LoadToolbarIcon(id, count).isNull());
        EXPECT_TRUE(LoadToolbarIcon(id, -1).isNull());
    }
    EXPECT_EQ(ToolbarImageCount(IDB_LOGO), 0);
    EXPECT_TRUE(LoadToolbarBitmap(IDB_SKY_PORTRAIT).isNull());
}

namespace
{

// What icon paints into a logical rectangle of size through a painter scaled by zoom, as on a
// zoomed screen.
QImage PaintedAt(const QIcon& icon, QSize size, qreal zoom, QIcon::Mode mode = QIcon::Normal)
{
    // The image keeps a ratio of 1 and the enlargement comes from the painter alone: 25x16 at 2.0
    // is a 50x32 image.
    QImage image(QSize(qRound(size.width() * zoom), qRound(size.height() * zoom)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the parts the icon leaves untouched
    // would spoil the comparison.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    painter.end();
    return image;
}

// QImage's == needs equal formats, so both sides of a comparison are brought to the one PaintedAt
// uses.
QImage Premultiplied(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Through a scaled painter the images are rendered at the scale, not a small image enlarged: the
// toolbars and the rows of the list stay sharp at 1.5x and 2.5x.
TEST(ScalableIcons, APaintedIconIsRenderedAtThePaintersScale)
{
    for (const qreal zoom : {1.0, 1.5, 2.0, 2.5}) {
        SCOPED_TRACE(zoom);
        // 16 px times the zooms used gives 16, 24, 32 and 40, all whole, so the cells meet on
        // pixel borders and the strip can be cut up exactly.
        const int cell = qRound(16 * zoom);
        const QImage strip = Premultiplied(LoadToolbarBitmap(IDR_TOOLBAR_NAVIGATION, zoom));
        for (int i = 0; i < ToolbarImageCount(IDR_TOOLBAR_NAVIGATION); ++i) {
            const QIcon icon = LoadToolbarIcon(IDR_TOOLBAR_NAVIGATION, i);
            const QImage painted = PaintedAt(icon, QSize(16, 16), zoom);
            EXPECT_EQ(painted, strip.copy(cell * i, 0, cell, cell)) << i;
            EXPECT_NE(PaintedAt(icon, QSize(16, 16), zoom, QIcon::Disabled), painted) << i;
            const QPixmap pixmap = icon.pixmap(QSize(16, 16), zoom);
            EXPECT_EQ(pixmap.size(), QSize(cell, cell));
            EXPECT_EQ(pixmap.devicePixelRatio(), zoom);
        }
    }
    for (const int id : {IDI_ROW_SIGNED, IDI_ROW_PICTURE, IDI_ROW_SIGNED_PICTURE}) {
        SCOPED_TRACE(id);
        const QIcon icon = LoadScalableIcon(id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(Premultiplied(icon.pixmap(QSize(25, 16))), Premultiplied(LoadIcon(id)));
        EXPECT_EQ(PaintedAt(icon, QSize(25, 16), 2.0), Premultiplied(LoadIcon(id, 2.0)));
        // With less room the icon is made smaller, keeping its shape.
        EXPECT_EQ(icon.actualSize(QSize(50, 8)), QSize(12, 8));
    }
    EXPECT_TRUE(LoadScalableIcon(12345).isNull());
}
