/*
 * Paints pairs of label and value into a grid whose column widths are worked out afresh on each
 * paint. The setters store the data and request a repaint, and SetItems also has the layout ask
 * for the size again. Painting and GetContentHeight share LineHeight and must agree on the
 * margins, one pixel above the lines and one below, or the last line is cut off.
 */
#include "widgets/vxvaluelist.h"

#include "platform/qt/fonts.h"
#include "widgets/vxchartstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace
{

const QColor kAlert(200, 16, 46);
const QColor kSeparator(214, 211, 206);
constexpr int kGap = 6; // between columns

} // namespace

// The fonts are made once: finding a face is slow, and the lists repaint often.
CVxValueList::CVxValueList(QWidget* parent)
    : QWidget(parent), m_labelFont(platform::MakeFont(u"Tahoma", 10, false)),
      m_valueFont(platform::MakeFont(u"Tahoma", 11, true))
{}

void CVxValueList::SetTitle(const QString& title, bool alert)
{
    m_title = title;
    m_titleAlert = alert;
    update();
}

void CVxValueList::SetItems(std::vector<Item> items, int columns)
{
    m_items = std::move(items);
    // At least one column, because rows, columns and widths are all found by dividing by
    // m_columns.
    m_columns = std::max(1, columns);
    updateGeometry();
    update();
}

QString CVxValueList::ValueOf(const QString& label) const
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.label == label; });
    return found != m_items.end() ? found->value : QString();
}

int CVxValueList::LineHeight() const
{
    // Text is centred in the line, so the two extra pixels leave one free below it, where
    // paintEvent draws the separator.
    return QFontMetrics(m_valueFont).height() + 2;
}

int CVxValueList::GetContentHeight() const
{
    // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, and a title makes it 4 lines.
    const int rows = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    return (rows + (m_title.isEmpty() ? 0 : 1)) * LineHeight() + 2;
}

QSize CVxValueList::sizeHint() const
{
    return QSize(240, GetContentHeight());
}

void CVxValueList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int line = LineHeight();
    int top = 1;
    if (!m_title.isEmpty()) {
        painter.setFont(m_valueFont);
        painter.setPen(m_titleAlert ? kAlert : chart::kText);
        const QRect box(3, top, width() - 6, line);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_title, Qt::ElideRight, box.width()));
        top += line;
    }
    // Each column as wide as its widest cell needs, the room left shared out among them.
    const QFontMetrics labels(m_labelFont);
    const QFontMetrics values(m_valueFont);
    std::vector<int> widths(static_cast<std::size_t>(m_columns), 0);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        int& widest = widths[i % static_cast<std::size_t>(m_columns)];
        // The 8 pixels keep label and value apart in the widest cell.
        widest = std::max(widest,
                          labels.horizontalAdvance(m_items[i].label) + 8 + values.horizontalAdvance(m_items[i].value));
    }
    const int room = width() - 6 - (m_columns - 1) * kGap;
    int needed = 0;
    for (const int w : widths) {
        needed += w;
    }
    std::vector<int> lefts;
    int left = 3;
    for (int& w : widths) {
        // With a width of 240 and two columns, room is 228. Columns needing 100 and 60 leave 68
        // over, so each gains 34 and they become 134 and 94, starting at 3 and 143. If they needed
        // 300 together, both would get 114 and long labels would be shortened.
        w = needed <= room ? w + (room - needed) / m_columns : room / m_columns;
        lefts.push_back(left);
        left += w + kGap;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int row = static_cast<int>(i) / m_columns;
        const std::size_t column = i % static_cast<std::size_t>(m_columns);
        const QRect cell(lefts[column], top + row * line, widths[column], line);
        painter.setPen(kSeparator);
        painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        const Item& item = m_items[i];
        // Set before the value is measured, since painter.fontMetrics() goes by the current font;
        // the same holds for the label font below.
        painter.setFont(m_valueFont);
        const int valueWidth = std::min(cell.width(), painter.fontMetrics().horizontalAdvance(item.value));
        painter.setPen(item.alert ? kAlert : chart::kText);
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, item.value);
        painter.setFont(m_labelFont);
        painter.setPen(chart::kText);
        // The value comes first: the label gets only the width the value leaves, less 4 pixels,
        // and is elided to fit.
        const QRect labelBox = cell.adjusted(0, 0, -(valueWidth + 4), 0);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(item.label, Qt::ElideRight, labelBox.width()));
    }
}
