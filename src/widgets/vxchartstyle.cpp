/*
 * Supplies the charts with fonts, axis steps, number texts and boxed labels. The functions keep no
 * state, and DrawLabelBox restores the painter it changes.
 */
#include "widgets/vxchartstyle.h"

#include "platform/qt/fonts.h"
#include "values/numbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chart
{

QFont AxisFont()
{
    return platform::MakeFont(u"Tahoma", 10, false);
}

QFont ValueFont()
{
    return platform::MakeFont(u"Tahoma", 11, true);
}

double NiceStep(double range, int ticks)
{
    // Written as a negation so that NaN is caught too.
    if (!(range > 0.0) || !std::isfinite(range) || ticks < 1) {
        return 1.0;
    }
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        // For range 450 and 6 ticks, raw is 75 and magnitude 10; 10, 20 and 50 are too small, so
        // the step is 100. The tiny tolerance keeps rounding errors from skipping a step that fits
        // exactly.
        if (factor * magnitude >= raw * (1.0 - 1e-9)) {
            return factor * magnitude;
        }
    }
    return 10.0 * magnitude;
}

QString FormatNumber(double value, int decimals)
{
    return QString::fromStdU16String(FormatFixedDouble(value, RoundMode::Nearest, decimals, false));
}

void DrawLabelBox(QPainter& painter, const QString& text, QPointF at, const QRectF& bounds)
{
    const QFontMetricsF metrics(painter.font());
    QRectF box(at, QSizeF(metrics.horizontalAdvance(text) + 8.0, metrics.height() + 2.0));
    // The inner max keeps the clamp's limits in order when the box is wider than the bounds; it
    // then starts at their left edge.
    box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
    box.moveTop(std::clamp(box.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - box.height())));
    painter.save();
    painter.setPen(QPen(kFrame, 1.0));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(kText);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace chart
