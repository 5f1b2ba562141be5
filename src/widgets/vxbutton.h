#pragma once

// The owner-drawn push button: either a flat coloured key with a centred caption and an optional
// icon, or a bitmap whose window is cut to the bitmap's shape so the background shows around it.

#include "resources/bitmaps.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRegion>
#include <optional>

using resources::BitmapRatioFor;

// The span region of every pixel row of bitmap (within rect's size) that differs from transparent,
// offset by rect's top left. Empty when no pixel differs.
QRegion RegionFromBitmap(const QRect& rect, const QImage& bitmap, QColor transparent);

class CVxButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum Look
    {
        Plain,
        Bitmap
    };

    explicit CVxButton(QWidget* parent = nullptr);

    void SetColors(QColor face, QColor text, bool focusFrame);
    void SetFocusFrame(bool focusFrame);
    void SetIcons(int iconId, int disabledIconId, int width, int height);
    // Loads the bitmaps by resource id (disabledBitmapId <= 0: none). With shapeFromBitmap the
    // window takes the bitmap's shape, the transparent colour defaulting to its top-left pixel.
    void SetBitmaps(int bitmapId, int disabledBitmapId, bool shapeFromBitmap,
                    std::optional<QColor> transparent = std::nullopt);
    // The same images, with a shape computed elsewhere (several buttons of one outline).
    void SetBitmaps(int bitmapId, int disabledBitmapId, const QRegion& region);
    void SetBitmaps(const QPixmap& bitmap, const QPixmap& disabledBitmap, const QRegion& region);
    void SetRegion(const QRegion& region);
    const QRegion& GetRegion() const { return m_region; }

    Look GetLook() const { return m_look; }
    // The resource ids of the Bitmap look's images; 0 for none or for images given as pixmaps.
    int GetBitmapId() const { return m_bitmapId; }
    int GetDisabledBitmapId() const { return m_disabledBitmapId; }
    QColor GetFaceColor() const { return m_faceColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void DrawCaption(QPainter& painter, const QRect& r);
    // The image for the state, at the painter's ratio when it comes from the resources.
    QPixmap CurrentBitmap(const QPainter& painter) const;

    QColor m_faceColor;
    QColor m_textColor;
    bool m_focusFrame = true;
    Look m_look = Plain;
    QRegion m_region;
    QPixmap m_bitmap;
    QPixmap m_disabledBitmap;
    int m_bitmapId = 0;
    int m_disabledBitmapId = 0;
    QPixmap m_icon;
    QPixmap m_disabledIcon;
    int m_iconId = 0;
    int m_disabledIconId = 0;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
};
