/*
 * Turns an image into a region one row at a time, scanning in from both ends, so a key-coloured
 * gap inside a row stays part of the shape.
 */
#include "shapes.h"

namespace testing_art
{
QRegion RegionFromImage(const QImage& image, QRgb transparent)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels carry 0xff as alpha, so the key needs it too.
    const QRgb outside = transparent | 0xff000000u;
    QRegion region;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int first = 0;
        while (first < rgb.width() && line[first] == outside)
            ++first;
        int last = rgb.width() - 1;
        while (last >= first && line[last] == outside)
            --last;
        if (first <= last)
            region += QRect(first, y, last - first + 1, 1);
    }
    return region;
}
} // namespace testing_art
