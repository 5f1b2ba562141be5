/*
 * Paints a contact sheet in memory and saves it as artwork.png. DrawScreen imitates the program's
 * screens with sample data, while DrawArt and DrawEnlarged show the single pictures; Sheet sets
 * each of them in rows with a caption and starts a new row when one is full. The last row has to
 * be closed and the painter ended before the sheet is cropped and saved. The test fails only for a
 * folder or file that cannot be written or a sheet that is too short; judging the looks is left to
 * people.
 */
#include "resources/bitmaps.h"
#include "shapes.h"
#include "values/versioninfo.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Writes one sheet with every bitmap and icon at 1x and 2x, the small ones also enlarged pixel by
// pixel, and the main screens put together from them, for people to look at.

using namespace resources;
using testing_art::RegionFromImage;

namespace
{
const QColor kPaper(236, 239, 243);
const QColor kInk(40, 48, 60);

// Sized in pixels, not points, so that the layout does not depend on the resolution of the
// machine's display.
QFont Font(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Paints a light check pattern that shows through where a picture is transparent.
void Checker(QPainter& p, const QRect& r)
{
    p.save();
    // The squares are always 4 by 4, so the last ones may reach past the edge: in a 10-pixel width
    // they start at 0, 4 and 8, and the clip cuts the third to 2 pixels.
    p.setClipRect(r);
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4)
            p.fillRect(x, y, 4, 4, ((x - r.left()) / 4 + (y - r.top()) / 4) % 2 ? QColor(214, 218, 224) : Qt::white);
    p.restore();
}

// A bitmap button as the main view shows it: its bitmap, clipped to the region cut from the shape
// bitmap at 1x (logical pixels).
void DrawShaped(QPainter& p, QPoint at, int id, int shapeId)
{
    const QRegion shape = RegionFromImage(LoadBitmap(shapeId).toImage(), kMaskColor);
    p.save();
    // The region is in logical pixels and keeps its 1x steps at any ratio. IntersectClip narrows a
    // clip already set instead of replacing it.
    p.setClipRegion(shape.translated(at), Qt::IntersectClip);
    p.drawPixmap(at, LoadBitmap(id, p.device()->devicePixelRatioF()));
    p.restore();
}

void Draw3dRect(QPainter& p, const QRect& r, QColor topLeft, QColor bottomRight)
{
    const int x = r.left(), y = r.top(), w = r.width(), h = r.height();
    // The top and left lines stop one pixel short, which leaves the top right and bottom left
    // corners to the other colour.
    p.fillRect(x, y, w - 1, 1, topLeft);
    p.fillRect(x, y, 1, h - 1, topLeft);
    p.fillRect(x + w - 1, y, 1, h, bottomRight);
    p.fillRect(x, y + h - 1, w, 1, bottomRight);
}

void DrawStatistics(QPainter& p, bool landscape)
{
    const QStringList labels = {"Number of Jumps", "Freefall Time", "Freefall Dist. [km]", "Canopy Dist. [km]",
                                "Last Jump"};
    const QStringList values = {"1,284", "21:07:35", "2,913.4", "1,642.7", "24/05/2026"};
    const QFont labelFont = Font(11);
    const QFont valueFont = Font(16, true);
    const QFontMetrics lm(labelFont), vm(valueFont);
    // The columns are as wide as their widest text, so the block can be centred whatever the font
    // measures.
    int labelWidth = 0, valueWidth = 0;
    for (const QString& s : labels)
        labelWidth = std::max(labelWidth, lm.horizontalAdvance(s));
    for (const QString& s : values)
        valueWidth = std::max(valueWidth, vm.horizontalAdvance(s));
    const int lineHeight = vm.height() + 6;
    // The part of the client area left free by the buttons, which start at x 275 in landscape and
    // at y 208 in portrait.
    const int W = landscape ? 270 : 240, H = landscape ? 175 : 208;
    const int innerLeft = W / 2 - (labelWidth + valueWidth + 12) / 2;
    const int innerTop = H / 2 - 5 * lineHeight / 2;
    // A QRect made from two points includes both, hence the -1 on the right and bottom. The frame
    // lies 2 pixels outside the rows all round.
    QRect r(QPoint(innerLeft - 2, innerTop - 2),
            QPoint(innerLeft + labelWidth + valueWidth + 14 - 1, innerTop + 5 * lineHeight + 2 - 1));
    // Two frames, one inside the other, use up those 2 pixels: afterwards r.top() equals innerTop
    // and the height is exactly five lines.
    for (int i = 0; i < 2; ++i) {
        Draw3dRect(p, r, QColor(3, 25, 100), QColor(115, 157, 239));
        r.adjust(1, 1, -1, -1);
    }
    p.setPen(QColor(150, 150, 150));
    // Four lines part the five rows; right() is the last pixel inside, so 1 is added before the
    // margin of 3 is taken off.
    for (int k = 1; k <= 4; ++k)
        p.drawLine(r.left() + 3, r.top() + k * lineHeight, r.right() + 1 - 3, r.top() + k * lineHeight);
    p.setPen(QColor(200, 200, 200));
    for (int k = 0; k < 5; ++k) {
        p.setFont(labelFont);
        p.drawText(QRect(r.left() + 3, r.top() + k * lineHeight + 1, labelWidth + 4, lineHeight),
                   Qt::AlignLeft | Qt::AlignTop, labels[k]);
        p.setFont(valueFont);
        p.drawText(QRect(r.left(), r.top() + k * lineHeight + 3, r.width() - 3, lineHeight),
                   Qt::AlignRight | Qt::AlignTop, values[k]);
    }
}

// The values index the list of names in the test below, so a change of order here needs the same
// change there.
enum class Screen
{
    Start,
    Home,
    List,
    Splash,
};

// The handheld's screen: a 26 px title line, the client area and a 26 px command bar.
QImage DrawScreen(Screen screen, bool landscape, qreal ratio)
{
    const QSize size = landscape ? QSize(320, 240) : QSize(240, 320);
    // The image has size times ratio real pixels, 480x640 for portrait at 2. Once the ratio is
    // set, all painting goes on in logical pixels.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Title line
    p.fillRect(0, 0, size.width(), 26, QColor(8, 36, 95));
    p.setPen(Qt::white);
    p.setFont(Font(12, true));
    p.drawText(QRect(8, 0, size.width() - 16, 26), Qt::AlignVCenter | Qt::AlignLeft,
               screen == Screen::Splash ? QString() : QStringLiteral("Ventari"));

    p.save();
    // Until the restore below, (0, 0) is the top left corner of the client area.
    p.translate(0, 26);
    // Takes off both 26-pixel bars, leaving 268 pixels in portrait and 188 in landscape.
    const int clientHeight = size.height() - 52;
    if (screen == Screen::Splash) {
        p.fillRect(0, 0, size.width(), clientHeight, Qt::white);
        const QPixmap logo = LoadBitmap(IDB_LOGO, ratio);
        // Centres a logo 240 pixels wide: x is 0 in portrait and 40 in landscape.
        const int x = (size.width() - 240) / 2;
        p.drawPixmap(x, 0, logo);
        p.setPen(Qt::black);
        p.setFont(Font(12, true));
        CVersionInfo info;
        const QString version = QString::fromStdU16String(info.GetProductVersion());
        QRect r(QPoint(x + 15, 85 - 20), QFontMetrics(p.font()).size(0, version));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, version);
        p.setFont(Font(11));
        const int L = QFontMetrics(p.font()).height();
        r.moveTop(r.top() + (landscape ? 2 : 3) * L);
        // The rectangle was only as wide as the version text; without this the longer lines below
        // would be cut off.
        r.setRight(size.width());
        const QStringList lines = {QString::fromStdU16String(info.GetLegalCopyright()),
                                   QString::fromStdU16String(info.GetCompanyName()), "E-Mail: support@corvane.example",
                                   "Internet: www.corvane.example"};
        // Each step is added to the position reached so far, so the lines stand at 0, L, 3L and
        // 4L, with an empty line before the third.
        const int steps[] = {0, L, 2 * L, L};
        for (int i = 0; i < 4; ++i) {
            r.moveTop(r.top() + steps[i]);
            r.setHeight(L);
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop, lines[i]);
        }
    } else {
        p.drawPixmap(0, 0, LoadBitmap(landscape ? IDB_SKY_LANDSCAPE : IDB_SKY_PORTRAIT, ratio));
    }
    if (screen == Screen::Start) {
        DrawShaped(p, landscape ? QPoint(32, 56) : QPoint(64, 30), IDB_NEW_FILE, IDB_NEW_FILE);
        // Clipped to the shape of the new-file bitmap as well, so both buttons have the same
        // outline.
        DrawShaped(p, landscape ? QPoint(177, 56) : QPoint(64, 135), IDB_OPEN_FILE, IDB_NEW_FILE);
    }
    if (screen == Screen::Home || screen == Screen::List) {
        // One shape serves every button of an orientation, so their bitmaps must fit the outline
        // of the back button.
        const int back = landscape ? IDB_BACK_LANDSCAPE : IDB_BACK;
        auto button = [&](int index, int portraitId, int landscapeId) {
            // Four places: y is 8, 53, 98 and 143 down the right side in landscape, x is 8, 66,
            // 124 and 182 along the bottom in portrait.
            const QPoint at = landscape ? QPoint(275, 8 + 45 * index) : QPoint(8 + 58 * index, 208);
            DrawShaped(p, at, landscape ? landscapeId : portraitId, back);
        };
        if (screen == Screen::Home) {
            DrawStatistics(p, landscape);
            button(0, IDB_JUMP, IDB_JUMP_LANDSCAPE);
            button(1, IDB_SIGN, IDB_SIGN_LANDSCAPE);
            button(2, IDB_LIST_DISABLED, IDB_LIST_DISABLED_LANDSCAPE);
        } else {
            button(0, IDB_BACK, IDB_BACK_LANDSCAPE);
        }
        // Exit keeps the last place on both screens; the list leaves places 1 and 2 empty.
        button(3, IDB_EXIT, IDB_EXIT_LANDSCAPE);
    }
    if (screen == Screen::List) {
        // Both corners belong to the rectangle, which makes it 265x175 in landscape and 224x192 in
        // portrait.
        const QRect list = landscape ? QRect(QPoint(5, 8), QPoint(269, 182)) : QRect(QPoint(8, 8), QPoint(231, 199));
        p.fillRect(list, Qt::white);
        p.setPen(QColor(120, 130, 145));
        // A one-pixel pen draws one pixel beyond the width and height given, so the frame is made
        // smaller to stay within the list.
        p.drawRect(list.adjusted(0, 0, -1, -1));
        // The last column takes what the first two and the borders leave: 100 pixels in portrait,
        // 141 in landscape.
        const int widths[] = {62, 60, list.width() - 122 - 2};
        const QStringList heads = {"Jump", "Date", "Place"};
        p.setFont(Font(11));
        int x = list.left() + 1;
        p.fillRect(list.left() + 1, list.top() + 1, list.width() - 2, 18, QColor(228, 232, 238));
        for (int c = 0; c < 3; ++c) {
            p.setPen(kInk);
            p.drawText(QRect(x + 3, list.top() + 1, widths[c] - 6, 18),
                       Qt::AlignVCenter | (c == 0 ? Qt::AlignRight : Qt::AlignLeft), heads[c]);
            x += widths[c];
        }
        const int icons[] = {IDI_ROW_SIGNED,  IDI_ROW_SIGNED_PICTURE, IDI_ROW_EMPTY,
                             IDI_ROW_PICTURE, IDI_ROW_SIGNED,         IDI_ROW_EMPTY};
        const QStringList places = {"Eloy", "Empuriabrava", "Skydive Dubai", "Perris", "Teuge", "Saulgau"};
        for (int row = 0; row < 6; ++row) {
            // The rows begin below the heading. Six of them at 19 pixels end 134 pixels down,
            // within the list in both orientations.
            const int y = list.top() + 20 + row * 19;
            // One row is shown selected, with white text on the dark bar.
            if (row == 3)
                p.fillRect(list.left() + 1, y, list.width() - 2, 19, QColor(30, 82, 170));
            const QColor ink = row == 3 ? Qt::white : kInk;
            p.drawPixmap(list.left() + 3, y + 1, LoadIcon(icons[row], ratio));
            p.setPen(ink);
            x = list.left() + 1;
            // The text starts 27 pixels in, clear of the row's icon. The numbers run from 1279 to
            // 1284, which agrees with the 1,284 jumps of the statistics.
            p.drawText(QRect(x + 27, y, widths[0] - 31, 19), Qt::AlignVCenter | Qt::AlignRight,
                       QString::number(1279 + row));
            x += widths[0];
            p.drawText(QRect(x + 3, y, widths[1] - 6, 19), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("%1/05/26").arg(12 + row));
            x += widths[1];
            p.drawText(QRect(x + 3, y, widths[2] - 6, 19), Qt::AlignVCenter | Qt::AlignLeft, places[row]);
        }
    }
    // Undoes the shift, since the command bar is placed from the top of the whole image.
    p.restore();

    // Command bar with the menus and every button of toolbar 128, as the program shows them
    const int barTop = size.height() - 26;
    p.fillRect(0, barTop, size.width(), 26, QColor(226, 230, 236));
    p.fillRect(0, barTop, size.width(), 1, QColor(160, 168, 180));
    p.setPen(kInk);
    p.setFont(Font(11));
    int x = 8;
    for (const QString& menu : {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View")}) {
        const int width = QFontMetrics(p.font()).horizontalAdvance(menu);
        p.drawText(QRect(x, barTop, width, 26), Qt::AlignVCenter | Qt::AlignLeft, menu);
        x += width + 12;
    }
    // The start and splash screens stand for a program without a log book open, so their toolbar
    // buttons are drawn disabled.
    const bool open = screen != Screen::Start && screen != Screen::Splash;
    for (int i = 0; i < ToolbarImageCount(IDR_TOOLBAR_MAIN); ++i) {
        const QIcon icon = LoadToolbarIcon(IDR_TOOLBAR_MAIN, i);
        // The buttons follow the last menu, as x has moved past it. Icons of 16 pixels stand 24
        // apart, and 5 pixels from the top centres them in the bar.
        p.drawPixmap(x + 4 + i * 24, barTop + 5,
                     icon.pixmap(QSize(16, 16), ratio, open ? QIcon::Normal : QIcon::Disabled));
    }
    return image;
}

// Sets items from left to right like words in a text. x and y mark the next free place, and
// rowHeight the tallest item of the row so far; y moves on only when the row is closed.
struct Sheet
{
    QImage image;
    // Declared after the image it paints on, so it is destroyed first; a painter must not outlive
    // its device.
    QPainter painter;
    int x = 20, y = 0, rowHeight = 0, width;

    explicit Sheet(int w, int h) : image(w, h, QImage::Format_RGB32), width(w)
    {
        image.fill(kPaper);
        painter.begin(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void Heading(const QString& text)
    {
        // Closes the row before it, or the heading would be painted over the last items.
        NewRow();
        y += 14;
        painter.setPen(kInk);
        painter.setFont(Font(16, true));
        painter.drawText(20, y + 16, text);
        painter.fillRect(20, y + 24, width - 40, 1, QColor(190, 196, 205));
        y += 34;
    }

    void NewRow()
    {
        // With no item since the last call rowHeight is 0, so calling it again moves nothing down.
        y += rowHeight;
        rowHeight = 0;
        x = 20;
    }

    // Places an item of the given size with a caption under it.
    void Item(QSize size, const QString& caption, const std::function<void(QPainter&, QPoint)>& draw)
    {
        // A caption wider than its picture decides the width, so neighbouring captions do not run
        // into each other.
        const int w = std::max(size.width(), QFontMetrics(Font(11)).horizontalAdvance(caption));
        if (x + w > width - 20)
            NewRow();
        // Called at once and not kept, so callers may capture their local variables by reference.
        draw(painter, QPoint(x, y));
        painter.setPen(kInk);
        painter.setFont(Font(11));
        painter.drawText(x, y + size.height() + 14, caption);
        x += w + 18;
        // The extra 26 pixels hold the caption, whose baseline is 14 below the picture, and the
        // gap to the next row.
        rowHeight = std::max(rowHeight, size.height() + 26);
    }
};

struct ArtItem
{
    int id;
    bool icon;
    const char* name;
};

// Drives both the enlarged pictures and the two full lists, in this order. The icon flag has to
// fit the id, because it selects the loader and the size lookup.
const ArtItem kItems[] = {
    {IDB_SKY_PORTRAIT, false, "sky portrait"},
    {IDB_SKY_LANDSCAPE, false, "sky landscape"},
    {IDB_LOGO, false, "logo"},
    {IDB_NEW_FILE, false, "new file"},
    {IDB_OPEN_FILE, false, "open file"},
    {IDB_BACK, false, "back"},
    {IDB_JUMP, false, "jump"},
    {IDB_SIGN, false, "sign"},
    {IDB_SIGN_DISABLED, false, "sign off"},
    {IDB_LIST, false, "list"},
    {IDB_LIST_DISABLED, false, "list off"},
    {IDB_EXIT, false, "exit"},
    {IDB_BACK_LANDSCAPE, false, "back"},
    {IDB_JUMP_LANDSCAPE, false, "jump"},
    {IDB_SIGN_LANDSCAPE, false, "sign"},
    {IDB_SIGN_DISABLED_LANDSCAPE, false, "sign off"},
    {IDB_LIST_LANDSCAPE, false, "list"},
    {IDB_LIST_DISABLED_LANDSCAPE, false, "list off"},
    {IDB_EXIT_LANDSCAPE, false, "exit"},
    {IDB_BLANK_LANDSCAPE, false, "blank"},
    {IDB_TOOLBAR_MAIN, false, "toolbar"},
    {IDB_TOOLBAR_DIALOG, false, "toolbar"},
    {IDB_TOOLBAR_NAVIGATION, false, "toolbar"},
    {IDI_ROW_EMPTY, true, "row"},
    {IDI_ROW_PICTURE, true, "row picture"},
    {IDI_ROW_SIGNED, true, "row signed"},
    {IDI_ROW_SIGNED_PICTURE, true, "row both"},
    {IDI_ERASE, true, "erase"},
    {IDI_ERASE_DISABLED, true, "erase off"},
};

QPixmap Art(const ArtItem& item, qreal ratio)
{
    return item.icon ? LoadIcon(item.id, ratio) : LoadBitmap(item.id, ratio);
}

QString Caption(const ArtItem& item)
{
    // The size is asked for without a ratio, so an item has the same caption in the 1x and 2x
    // lists.
    const QSize s = item.icon ? IconSize(item.id) : BitmapSize(item.id);
    return QStringLiteral("%1 %2 %3x%4").arg(item.id).arg(QLatin1String(item.name)).arg(s.width()).arg(s.height());
}

// The image's own pixels, each drawn as a square of `zoom` sheet pixels.
void DrawEnlarged(QPainter& p, QPoint at, const QImage& image, int zoom)
{
    // FastTransformation repeats the nearest pixel; smooth scaling would blur the very pixels
    // meant to be seen.
    p.drawImage(QRect(at, image.size() * zoom),
                image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void DrawArt(Sheet& sheet, qreal ratio)
{
    for (const ArtItem& item : kItems) {
        const QPixmap pixmap = Art(item, ratio);
        const QSize shown = pixmap.size(); // physical pixels, one per sheet pixel
        sheet.Item(shown, Caption(item), [&](QPainter& p, QPoint at) {
            // Drawn before the picture, and only where transparency can let it show.
            if (pixmap.hasAlphaChannel())
                Checker(p, QRect(at, shown));
            QImage image = pixmap.toImage();
            // Without this the painter would honour the image's ratio and draw the 2x art at half
            // its size.
            image.setDevicePixelRatio(1.0);
            p.drawImage(at, image);
        });
    }
}
} // namespace

TEST(ArtworkSheet, WritesTheContactSheet)
{
    // The height is a generous limit, not the final size: the unused rest is cut off before
    // saving.
    Sheet sheet(1500, 6000);

    sheet.Heading(QStringLiteral("Screens at 1x"));
    const std::pair<Screen, bool> screens[] = {{Screen::Home, false},   {Screen::Start, false}, {Screen::List, false},
                                               {Screen::Splash, false}, {Screen::Home, true},   {Screen::Start, true},
                                               {Screen::List, true},    {Screen::Splash, true}};
    // In the order of the enum, not in that of the screens above.
    const char* names[] = {"start", "home", "jump list", "splash"};
    for (const auto& [screen, landscape] : screens) {
        const QImage image = DrawScreen(screen, landscape, 1.0);
        sheet.Item(image.size(), QString::fromLatin1(names[int(screen)]) + (landscape ? " landscape" : " portrait"),
                   [&](QPainter& p, QPoint at) { p.drawImage(at, image); });
    }

    sheet.Heading(QStringLiteral("Screens at 2x"));
    for (const auto& [screen, landscape] :
         {std::pair{Screen::Home, false}, std::pair{Screen::Start, false}, std::pair{Screen::Home, true}}) {
        QImage image = DrawScreen(screen, landscape, 2.0);
        // Shows one image pixel per sheet pixel, so the 2x portrait screen takes up 480x640.
        image.setDevicePixelRatio(1.0);
        sheet.Item(image.size(), QString::fromLatin1(names[int(screen)]) + (landscape ? " landscape" : " portrait"),
                   [&](QPainter& p, QPoint at) { p.drawImage(at, image); });
    }

    sheet.Heading(QStringLiteral("Small artwork at 1x, enlarged 4 times"));
    for (const ArtItem& item : kItems) {
        const QSize s = item.icon ? IconSize(item.id) : BitmapSize(item.id);
        // Enlarged four times, anything wider than 120 pixels would fill more than 480 of the
        // sheet's 1500.
        if (s.width() > 120)
            continue;
        const QImage image = Art(item, 1.0).toImage();
        sheet.Item(s * 4, Caption(item), [&](QPainter& p, QPoint at) {
            if (image.hasAlphaChannel())
                Checker(p, QRect(at, s * 4));
            DrawEnlarged(p, at, image, 4);
        });
    }

    sheet.Heading(QStringLiteral("Every bitmap and icon at 1x"));
    DrawArt(sheet, 1.0);
    sheet.Heading(QStringLiteral("Every bitmap and icon at 2x"));
    DrawArt(sheet, 2.0);
    // Adds the height of the last row to y; without it the crop below would cut that row off.
    sheet.NewRow();
    // Ends painting before the image is copied and saved.
    sheet.painter.end();

    // Keeps a margin of 20 pixels but never goes past the image, where copy() would add blank
    // pixels.
    const QImage result = sheet.image.copy(0, 0, sheet.width, std::min(sheet.y + 20, sheet.image.height()));
    const QString dir = QStringLiteral(VENTARI_SCREENSHOT_DIR);
    // mkpath also succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/artwork.png");
    ASSERT_TRUE(result.save(path)) << path.toStdString();
    // Comes after saving, so a sheet that overflows can still be looked at.
    EXPECT_LT(sheet.y, sheet.image.height()) << "the sheet needs more room";
}
