/*
 * Narrows the font of labels that run under a given control, measuring each text against the space
 * left of that control.
 */
#include "editors/labelfit.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

void FitLabelsBefore(QWidget& window, const QWidget& control)
{
    for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = label->geometry();
        // Both rectangles must share one coordinate system, so control has to be a direct child of
        // window like the labels.
        if (!place.intersects(control.geometry()) || place.x() >= control.x()) {
            continue;
        }
        const int room = control.x() - place.x();
        QFont font = label->font();
        const int width = QFontMetrics(font).horizontalAdvance(label->text());
        if (width > room) {
            // A stretch of 0 means none was set and counts as 100. Text 120 wide with room for 90
            // gets 100 * 90 / 120 = 75; the result is held at 50 or more.
            const int stretch = font.stretch() > 0 ? font.stretch() : 100;
            font.setStretch(std::max(50, stretch * room / width));
            label->setFont(font);
        }
    }
}
