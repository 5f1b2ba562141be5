/*
 * Draws jumps per month as bars in a window that scrolls over the months and lets one month be
 * selected. m_last and m_visible define the window; dragging, wheel and keys all move it through
 * SetLastVisible, which keeps it in range. The axis depends on the visible months only, so
 * UpdateAxis has to follow each change of the window. Painting and hit testing share ColumnRect,
 * so a tap meets the column that was drawn. ViewChanged and SelectionChanged report the two kinds
 * of change.
 */
#include "widgets/vxbarchart.h"

#include "resources/stringtable.h"
#include "widgets/vxchartstyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int kDragThreshold = 4; // pixels before a press becomes a drag

// Expects a month from 1 to 12 and relies on consecutive string ids: March is the January id plus
// 2. Without a name the number is shown.
QString MonthInitial(int month)
{
    const std::u16string name = LoadString(strings::MonthJanuary + static_cast<unsigned>(month - 1));
    return name.empty() ? QString::number(month) : QString(QChar(name.front()));
}

// Jumps are counted in whole numbers: no grid line between two of them.
double CountStep(int maximum)
{
    return std::max(1.0, chart::NiceStep(maximum, 4));
}

} // namespace

CVxBarChart::CVxBarChart(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFont(chart::AxisFont());
}

QSize CVxBarChart::sizeHint() const
{
    return QSize(240, 160);
}

void CVxBarChart::SetMonths(std::vector<CMonthCount> months)
{
    m_months = std::move(months);
    // The newest month starts at the right edge. With no months this is -1, which leaves the loops
    // over the visible months without a pass.
    m_last = static_cast<int>(m_months.size()) - 1;
    m_selected = -1;
    UpdateAxis();
    update();
    emit ViewChanged();
    emit SelectionChanged();
}

void CVxBarChart::SetVisibleCount(int count)
{
    count = std::max(1, count);
    if (count == m_visible) {
        return;
    }
    m_visible = count;
    SetLastVisible(m_last); // the first months may now reach before the first jump
    // SetLastVisible returns early when the last month stays the same, so the axis is worked out
    // here for the new width of the window.
    UpdateAxis();
    update();
    emit ViewChanged();
}

int CVxBarChart::GetFirstVisible() const
{
    return std::max(0, m_last - m_visible + 1);
}

void CVxBarChart::SetLastVisible(int index)
{
    const int count = static_cast<int>(m_months.size());
    if (count == 0) {
        return;
    }
    // The chart stays full while there are months enough to fill it.
    const int lowest = std::min(count - 1, m_visible - 1);
    index = std::clamp(index, lowest, count - 1);
    if (index == m_last) {
        return;
    }
    m_last = index;
    UpdateAxis();
    update();
    emit ViewChanged();
}

void CVxBarChart::ScrollBy(int months)
{
    SetLastVisible(m_last + months);
}

void CVxBarChart::SetSelected(int index)
{
    // An index outside the list means no selection. It is turned into -1 before the comparison, so
    // clearing an empty selection emits nothing.
    if (index < -1 || index >= static_cast<int>(m_months.size())) {
        index = -1;
    }
    if (index == m_selected) {
        return;
    }
    m_selected = index;
    update();
    emit SelectionChanged();
}

void CVxBarChart::UpdateAxis()
{
    int highest = 0;
    for (int i = GetFirstVisible(); i <= m_last && i < static_cast<int>(m_months.size()); ++i) {
        highest = std::max(highest, m_months[static_cast<std::size_t>(i)].jumps);
    }
    // The top is rounded up to a whole number of steps: with a step of 5, a highest count of 13
    // gives 15. Taking at least 1 keeps the divisions by m_axisMaximum valid when the months hold
    // no jumps.
    const double step = CountStep(std::max(highest, 1));
    m_axisMaximum = std::max(1, static_cast<int>(std::ceil(std::max(highest, 1) / step) * step));
}

int CVxBarChart::GetAxisStep() const
{
    return static_cast<int>(CountStep(m_axisMaximum));
}

QRect CVxBarChart::GetPlotRect() const
{
    const QFontMetricsF metrics(font());
    // The axis maximum is the widest count, so it sets the left margin. The top margin holds a
    // count above a full bar, the bottom one the initials and the years.
    const int left = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::number(m_axisMaximum)))) + 6;
    const int top = static_cast<int>(std::ceil(metrics.height())) + 2;
    const int bottom = 2 * static_cast<int>(std::ceil(metrics.height())) + 3;
    return QRect(left, top, std::max(1, width() - left - 4), std::max(1, height() - top - bottom));
}

QRect CVxBarChart::ColumnRect(int index) const
{
    const QRect plot = GetPlotRect();
    // Slots are counted from the right edge of the window: 5 months in a window of 12 take slots 7
    // to 11, and the left part stays empty.
    const int slot = index - (m_last - m_visible + 1);
    if (slot < 0 || slot >= m_visible || index > m_last) {
        return {};
    }
    const double width = static_cast<double>(plot.width()) / m_visible;
    // Both edges are rounded by the same formula, so neighbours meet without gap or overlap: 200
    // pixels for 12 months give edges at 0, 17, 33 and 50.
    const int left = plot.left() + static_cast<int>(std::lround(slot * width));
    const int right = plot.left() + static_cast<int>(std::lround((slot + 1) * width));
    return QRect(left, plot.top(), right - left, plot.height());
}

int CVxBarChart::MonthAt(const QPoint& point) const
{
    for (int i = GetFirstVisible(); i <= m_last; ++i) {
        const QRect column = ColumnRect(i);
        // There is no upper limit for y, and the lower one reaches past the column, so that taps
        // on the labels beneath it count as well.
        if (point.x() >= column.left() && point.x() <= column.right() &&
            point.y() <= column.bottom() + 2 * font().pixelSize() + 4) {
            return i;
        }
    }
    return -1;
}

void CVxBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QRectF plot = GetPlotRect();
    painter.fillRect(plot, Qt::white);

    // Grid lines with their counts on the left.
    const double step = CountStep(m_axisMaximum);
    // The half step of tolerance keeps the top line from being lost to rounding in the repeated
    // addition.
    for (double value = 0.0; value <= m_axisMaximum + step / 2; value += step) {
        // The added half puts the one-pixel line on the middle of a pixel row, where antialiasing
        // leaves it sharp.
        const double y = std::round(plot.bottom() - value / m_axisMaximum * plot.height()) + 0.5;
        painter.setPen(QPen(chart::kGrid, 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(chart::kText);
        const double top = std::clamp(y - metrics.height() / 2.0, 0.0, height() - metrics.height());
        painter.drawText(QRectF(0, top, plot.left() - 3.0, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         chart::FormatNumber(value, 0));
    }

    const double slot = plot.width() / m_visible;
    // Counts are shown on all bars only if the widest possible one fits a slot; otherwise just the
    // selected month has its count.
    const bool allCounts = slot >= metrics.horizontalAdvance(QString::number(m_axisMaximum)) + 2.0;
    const double gap = std::max(1.0, std::round(slot * 0.2));
    for (int i = GetFirstVisible(); i <= m_last; ++i) {
        const CMonthCount& month = m_months[static_cast<std::size_t>(i)];
        const QRectF column = ColumnRect(i);
        const double barHeight = month.jumps * plot.height() / m_axisMaximum;
        const QRectF bar(column.left() + gap / 2.0, plot.bottom() - barHeight, std::max(1.0, column.width() - gap),
                         barHeight);
        if (month.jumps > 0) {
            QLinearGradient fill(bar.topLeft(), bar.topRight());
            const QColor colour = i == m_selected ? chart::kBarSelected : chart::kBar;
            fill.setColorAt(0.0, colour.lighter(115));
            fill.setColorAt(1.0, colour.darker(115));
            painter.fillRect(bar, fill);
        }
        if (month.jumps > 0 && (allCounts || i == m_selected)) {
            const QString count = QString::number(month.jumps);
            const double countWidth = metrics.horizontalAdvance(count) + 2.0;
            const QRectF label(column.center().x() - countWidth / 2.0, bar.top() - metrics.height(), countWidth,
                               metrics.height());
            painter.setPen(i == m_selected ? chart::kBarSelected.darker(120) : chart::kText);
            // A label that would start above the widget is moved down to its top edge.
            painter.drawText(label.translated(0, label.top() < 0 ? -label.top() : 0), Qt::AlignCenter, count);
        }
        // The month's initial, and the year below January and below the first month shown.
        painter.setPen(i == m_selected ? chart::kBarSelected.darker(120) : chart::kText);
        painter.drawText(QRectF(column.left(), plot.bottom() + 1.0, column.width(), metrics.height()), Qt::AlignCenter,
                         MonthInitial(month.month));
        if (month.month == 1 || i == GetFirstVisible()) {
            const QString year = QString::number(month.year);
            const double yearWidth = metrics.horizontalAdvance(year) + 2.0;
            // The year may be wider than its column, so near the right edge it is moved left to
            // stay inside the widget.
            const double left = std::min(column.left(), width() - yearWidth);
            painter.setPen(chart::kText);
            painter.drawText(QRectF(left, plot.bottom() + 1.0 + metrics.height(), yearWidth, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, year);
            painter.setPen(QPen(chart::kFrame, 1.0));
            const double x = std::round(column.left()) + 0.5;
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 2.0 * metrics.height()));
        }
    }
    painter.setPen(QPen(chart::kFrame, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CVxBarChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressX = event->position().x();
    // Drags are measured from this starting state and not from the previous move, so rounding to
    // whole months does not add up.
    m_pressLast = m_last;
    event->accept();
}

void CVxBarChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    const double moved = event->position().x() - m_pressX;
    // Once the threshold is passed the press stays a drag, even if the pointer returns to where it
    // began.
    if (!m_dragged && std::fabs(moved) < kDragThreshold) {
        return;
    }
    m_dragged = true;
    // The months follow the stylus: dragging to the right brings earlier months in.
    const double slot = static_cast<double>(GetPlotRect().width()) / m_visible;
    // With slots of 20 pixels, a move of 45 to the right gives 2.25 and shifts the window back by
    // 2 months.
    SetLastVisible(m_pressLast - static_cast<int>(std::lround(moved / slot)));
    event->accept();
}

void CVxBarChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && !m_dragged) {
        const int month = MonthAt(event->position().toPoint());
        // A tap on the selected month clears the selection, and so does one beside the columns,
        // where MonthAt gives -1.
        SetSelected(month == m_selected ? -1 : month);
    }
    m_pressed = false;
    m_dragged = false;
    event->accept();
}

void CVxBarChart::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int moved = delta.x() != 0 ? delta.x() : delta.y();
    if (moved != 0) {
        // An event moves the window by one month, whatever the size of its delta.
        ScrollBy(moved > 0 ? -1 : 1);
    }
    event->accept();
}

void CVxBarChart::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        ScrollBy(-1);
        break;
    case Qt::Key_Right:
        ScrollBy(1);
        break;
    case Qt::Key_PageUp:
        ScrollBy(-m_visible);
        break;
    case Qt::Key_PageDown:
        ScrollBy(m_visible);
        break;
    case Qt::Key_Home:
        // Index 0 is raised to the lowest allowed one, so the window shows the earliest months and
        // stays full.
        SetLastVisible(0);
        break;
    case Qt::Key_End:
        SetLastVisible(static_cast<int>(m_months.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
