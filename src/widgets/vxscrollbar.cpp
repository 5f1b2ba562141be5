/*
 * Keeps the slider rectangle and the end state from the last change. A value change between the
 * ends repaints just the old and new rectangles; other changes take the base class's path. Resize
 * and change events empty the stored rectangle, so the next change takes that path too.
 */
#include "widgets/vxscrollbar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <utility>

CVxScrollBar::CVxScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect CVxScrollBar::SliderRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CVxScrollBar::sliderChange(SliderChange change)
{
    // The base class has already taken the new value, so both calls describe the new state while
    // the exchanges hand back the old.
    const QRect was = std::exchange(m_slider, SliderRect());
    const bool wasAtEnd = std::exchange(m_atEnd, AtAnEnd());
    if (change != SliderValueChange || was.isNull() || wasAtEnd || m_atEnd) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (was != m_slider) {
        // The style draws the slider's outline and shadow a little beyond its rectangle.
        constexpr int kMargin = 2;
        const QMargins around(kMargin, kMargin, kMargin, kMargin);
        update(QRegion(was + around).united(m_slider + around));
    }
}

void CVxScrollBar::resizeEvent(QResizeEvent* event)
{
    m_slider = QRect();
    QScrollBar::resizeEvent(event);
}

void CVxScrollBar::changeEvent(QEvent* event)
{
    // Another style, palette or state draws the bar anew.
    m_slider = QRect();
    QScrollBar::changeEvent(event);
}
