/*
 * Paints a push button in one of two looks and keeps its visible shape, tap area and images in
 * step. Setters store the state and ask for a repaint; paintEvent() then draws either the current
 * bitmap or a filled face with frame and icon, with the caption on top in both cases. Resource ids
 * are kept beside the loaded pixmaps so that painting can fetch a sharper image when the painter's
 * ratio is not 1. SetBitmaps() switches to the bitmap look, and nothing switches back.
 */
#include "widgets/vxbutton.h"

#include "resources/bitmaps.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

// A row gives one span from its first to its last differing pixel, so clear pixels between the two
// stay inside the region. In a row of 10 pixels with 0 to 2 and 8 to 9 clear, x1 stops at 3 and x2
// at 7, a span 5 wide.
QRegion RegionFromBitmap(const QRect& rect, const QImage& bitmap, QColor transparent)
{
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    // The alpha byte is forced to full on both sides of the comparison, so red, green and blue
    // alone decide.
    const QRgb clear = transparent.rgb() | 0xFF000000u;
    const int width = std::min(rect.width(), image.width());
    const int height = std::min(rect.height(), image.height());
    QRegion region;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x1 = 0;
        while (x1 < width && (row[x1] | 0xFF000000u) == clear) {
            ++x1;
        }
        if (x1 == width) {
            continue;
        }
        int x2 = width - 1;
        // Needs no bounds test: the pixel at x1 is known to differ, so x2 stops there at the
        // latest.
        while ((row[x2] | 0xFF000000u) == clear) {
            --x2;
        }
        region += QRect(rect.left() + x1, rect.top() + y, x2 - x1 + 1, 1);
    }
    return region;
}

CVxButton::CVxButton(QWidget* parent)
    : QAbstractButton(parent), m_faceColor(palette().color(QPalette::Button)),
      m_textColor(palette().color(QPalette::ButtonText))
{
    setFocusPolicy(Qt::StrongFocus);
    // The button paints its whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CVxButton::SetColors(QColor face, QColor text, bool focusFrame)
{
    m_faceColor = face;
    m_textColor = text;
    m_focusFrame = focusFrame;
    update();
}

void CVxButton::SetFocusFrame(bool focusFrame)
{
    m_focusFrame = focusFrame;
    update();
}

void CVxButton::SetIcons(int iconId, int disabledIconId, int width, int height)
{
    m_icon = resources::LoadIcon(iconId);
    m_disabledIcon = disabledIconId > 0 ? resources::LoadIcon(disabledIconId) : QPixmap();
    // An id is kept only for an icon that loaded, as paintEvent() uses it to load the icon again
    // at another ratio.
    m_iconId = m_icon.isNull() ? 0 : iconId;
    m_disabledIconId = m_disabledIcon.isNull() ? 0 : disabledIconId;
    m_iconWidth = width;
    m_iconHeight = height;
    update();
}

void CVxButton::SetBitmaps(int bitmapId, int disabledBitmapId, bool shapeFromBitmap, std::optional<QColor> transparent)
{
    const QPixmap bitmap = resources::LoadBitmap(bitmapId);
    const QPixmap disabled = disabledBitmapId > 0 ? resources::LoadBitmap(disabledBitmapId) : QPixmap();
    // The outline is cut to the button's present size, so the size must be set before this call; a
    // later resize does not compute it again. Without shapeFromBitmap, or when the bitmap did not
    // load, the former region stays.
    QRegion region = m_region;
    if (shapeFromBitmap && !bitmap.isNull()) {
        const QImage image = resources::LoadBitmap(bitmapId, 1.0).toImage(); // logical pixels
        const QColor clear = transparent ? *transparent : QColor::fromRgb(image.pixel(0, 0));
        region = RegionFromBitmap(QRect(QPoint(0, 0), size()), image, clear);
    }
    SetBitmaps(bitmap, disabled, region);
    // Must follow the pixmap overload, which sets both ids back to 0.
    m_bitmapId = bitmap.isNull() ? 0 : bitmapId;
    m_disabledBitmapId = disabled.isNull() ? 0 : disabledBitmapId;
}

void CVxButton::SetBitmaps(int bitmapId, int disabledBitmapId, const QRegion& region)
{
    const QPixmap bitmap = resources::LoadBitmap(bitmapId);
    const QPixmap disabled = disabledBitmapId > 0 ? resources::LoadBitmap(disabledBitmapId) : QPixmap();
    SetBitmaps(bitmap, disabled, region);
    m_bitmapId = bitmap.isNull() ? 0 : bitmapId;
    m_disabledBitmapId = disabled.isNull() ? 0 : disabledBitmapId;
}

void CVxButton::SetBitmaps(const QPixmap& bitmap, const QPixmap& disabledBitmap, const QRegion& region)
{
    m_look = Bitmap;
    m_bitmap = bitmap;
    m_disabledBitmap = disabledBitmap;
    // Images given as pixmaps have no resource behind them; id 0 makes CurrentBitmap() draw them
    // as they are.
    m_bitmapId = 0;
    m_disabledBitmapId = 0;
    SetRegion(region);
    update();
}

void CVxButton::SetRegion(const QRegion& region)
{
    m_region = region;
    // The shape is both what shows and what can be tapped: outside it the parent gets the event.
    if (m_region.isEmpty()) {
        clearMask();
    } else {
        setMask(m_region);
    }
}

QSize CVxButton::sizeHint() const
{
    if (m_look == Bitmap && !m_bitmap.isNull()) {
        // Logical pixels: an image 96 pixels wide at ratio 2 asks for a width of 48.
        return m_bitmap.deviceIndependentSize().toSize();
    }
    return QAbstractButton::sizeHint().expandedTo(QSize(24, 24));
}

bool CVxButton::hitButton(const QPoint& pos) const
{
    // An empty region stands for the whole rectangle here, matching the cleared mask in
    // SetRegion().
    return m_region.isEmpty() ? rect().contains(pos) : m_region.contains(pos);
}

void CVxButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    const bool enabled = isEnabled();

    if (m_look == Bitmap) {
        const QPixmap image = CurrentBitmap(painter);
        if (!image.isNull()) {
            painter.drawPixmap(0, 0, image);
        }
        DrawCaption(painter, r);
        return;
    }

    painter.fillRect(r, isDown() ? QColor(Qt::black) : m_faceColor);
    painter.setPen(QColor(Qt::black)); // the window-frame colour
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced by 1 to keep the right and bottom edges visible.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (m_focusFrame && hasFocus()) {
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    }

    // A disabled button without a disabled icon keeps showing its normal one.
    const bool greyed = !enabled && !m_disabledIcon.isNull();
    QPixmap icon = greyed ? m_disabledIcon : m_icon;
    if (const qreal ratio = BitmapRatioFor(painter); ratio != 1.0 && !icon.isNull()) {
        const QPixmap sharp = resources::LoadIcon(greyed ? m_disabledIconId : m_iconId, ratio);
        icon = sharp.isNull() ? icon : sharp;
    }
    if (!icon.isNull() && m_iconWidth > 0 && m_iconHeight > 0) {
        QRect place;
        if (text().isEmpty()) {
            place = QRect(r.left() + (r.width() - m_iconWidth) / 2, r.top() + (r.height() - m_iconHeight) / 2,
                          m_iconWidth, m_iconHeight);
        } else {
            // The added 1 rounds an odd remainder up: a height of 25 and an icon of 16 give (25 -
            // 16 + 1) / 2 = 5.
            place = QRect(r.left() + 6, r.top() + (r.height() - m_iconHeight + 1) / 2, m_iconWidth, m_iconHeight);
        }
        painter.drawPixmap(place, icon);
    }
    DrawCaption(painter, r);
}

QPixmap CVxButton::CurrentBitmap(const QPainter& painter) const
{
    const bool disabled = !isEnabled() && !m_disabledBitmap.isNull();
    const int id = disabled ? m_disabledBitmapId : m_bitmapId;
    const qreal ratio = BitmapRatioFor(painter);
    if (id > 0 && ratio != 1.0) {
        // The shaped bitmaps have the same outline at every ratio, so the region still fits; only
        // the outside is left clear, as at half a device pixel the shape may miss a pixel row.
        const QPixmap sharp = resources::LoadCutOutBitmap(id, ratio);
        if (!sharp.isNull()) {
            return sharp;
        }
    }
    // Also reached when the sharper image could not be loaded, so the stored pixmap is the
    // fallback.
    return disabled ? m_disabledBitmap : m_bitmap;
}

void CVxButton::DrawCaption(QPainter& painter, const QRect& r)
{
    const QString caption = text();
    if (caption.isEmpty()) {
        return;
    }
    painter.setFont(font());
    QColor colour = m_textColor;
    // Pressed comes before disabled, as the pressed face is black and needs a light caption.
    if (isDown()) {
        colour = Qt::white;
    } else if (!isEnabled()) {
        colour = palette().color(QPalette::Disabled, QPalette::ButtonText); // the inactive-caption colour
    }
    painter.setPen(colour);
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(caption);
    const int h = metrics.height();
    const int right = r.right() + 1;
    const int bottom = r.bottom() + 1;
    painter.setClipRect(r);
    // The point is the left end of the baseline, hence the ascent. In a 60 by 24 button, a caption
    // 30 wide and 13 high with ascent 10 starts at x = 30 - 15 = 15 and y = 12 - 7 + 10 = 15.
    painter.drawText(QPoint(right / 2 - w / 2, bottom / 2 - (h + 1) / 2 + metrics.ascent()), caption);
}
