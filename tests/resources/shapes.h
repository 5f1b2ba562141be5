#pragma once

// The window shape a bitmap button cuts from its bitmap: for each row, the span from the first to
// the last pixel that is not the transparent colour.

#include <QImage>
#include <QRegion>

namespace testing_art
{
QRegion RegionFromImage(const QImage& image, QRgb transparent);
} // namespace testing_art
