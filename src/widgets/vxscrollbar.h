#pragma once

// A scroll bar that repaints only the slider's old and new place when its value moves between the
// ends of its range. The rest of the bar does not change with the value, and a whole repaint of a
// tall bar (its groove, its outline, and the view below it) costs most of a scrolled page.

#include <QRect>
#include <QScrollBar>

class CVxScrollBar : public QScrollBar
{
public:
    explicit CVxScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect SliderRect() const;
    // The arrows look disabled at the ends, so a value at or from an end repaints the whole bar.
    bool AtAnEnd() const { return value() <= minimum() || value() >= maximum(); }

    // Where the slider was last drawn; null when the whole bar is to be drawn again.
    QRect m_slider;
    bool m_atEnd = true;
};
