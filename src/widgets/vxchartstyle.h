#pragma once

// What the charts share: their colours from the artwork's palette, their fonts, and axis steps
// that read well (1, 2 or 5 times a power of ten).

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace chart
{

inline const QColor kAltitude{30, 95, 200};   // blue
inline const QColor kSpeed{242, 140, 40};     // canopy orange
inline const QColor kMark{200, 16, 46};       // seal red
inline const QColor kExit{20, 89, 31};        // tick green, dark
inline const QColor kDeployment{190, 105, 0}; // canopy orange, dark
inline const QColor kGrid{222, 227, 235};
inline const QColor kFrame{169, 182, 198};      // steel, light
inline const QColor kText{46, 58, 76};          // steel, dark
inline const QColor kBar{79, 147, 230};         // blue, light
inline const QColor kBarSelected{224, 102, 26}; // orange, dark

// Axis labels and small marks. Made anew on each call, which is slow: keep the font.
QFont AxisFont();
// Values the user reads off the chart.
QFont ValueFont();

// The smallest step of 1, 2 or 5 times a power of ten that divides range into at most `ticks`
// parts; 1 for a range that is not positive.
double NiceStep(double range, int ticks);

// A number with the user's separators and the given decimals (thousands grouped).
QString FormatNumber(double value, int decimals);

// Draws text in a white box with a frame, inside `bounds`, with its top-left corner near `at`.
void DrawLabelBox(QPainter& painter, const QString& text, QPointF at, const QRectF& bounds);

} // namespace chart
