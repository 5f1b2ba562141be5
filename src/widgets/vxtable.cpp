/*
 * Holds rows of finished texts in a model and shows them in a flat tree view whose columns are
 * sized by measurement. SetRows replaces the whole content, and data hands out text, alignment,
 * font and colour per cell. The view passes its own font to the model, so that bold rows match the
 * others. FitColumns remembers its arguments, and each resize runs it again with them.
 */
#include "widgets/vxtable.h"

#include "platform/qt/fonts.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

CVxTableModel::CVxTableModel(std::vector<QString> headings, std::vector<Qt::Alignment> alignments, QObject* parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings)), m_alignments(std::move(alignments))
{
    // Missing alignments are filled with left and surplus ones dropped, so every valid column can
    // index this vector.
    m_alignments.resize(m_headings.size(), Qt::AlignLeft);
}

void CVxTableModel::SetRows(std::vector<Row> rows)
{
    // The reset makes attached views forget their selection and current row. Column widths are not
    // measured here; FitColumns does that.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString CVxTableModel::GetText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0) {
        return {};
    }
    const Row& entry = m_rows[static_cast<std::size_t>(row)];
    // A row may hold fewer cells than there are headings; the missing ones read as empty.
    return static_cast<std::size_t>(column) < entry.cells.size() ? entry.cells[static_cast<std::size_t>(column)]
                                                                 : QString();
}

int CVxTableModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children. Without the 0 for a valid parent the tree view would find the whole
    // table again below each row.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CVxTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant CVxTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return GetText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return static_cast<int>(m_alignments[static_cast<std::size_t>(index.column())] | Qt::AlignVCenter);
    case Qt::FontRole:
        if (row.emphasised) {
            // Works on a copy, so m_font stays plain for the next call.
            QFont bold = m_font;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        return row.dimmed ? QVariant(QColor(128, 128, 128)) : QVariant();
    default:
        return {};
    }
}

QVariant CVxTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_headings[static_cast<std::size_t>(section)];
    }
    if (role == Qt::TextAlignmentRole) {
        return static_cast<int>(m_alignments[static_cast<std::size_t>(section)] | Qt::AlignVCenter);
    }
    return {};
}

CVxTableView::CVxTableView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // FitColumns relies on equal heights too: it multiplies the height of row 0 by the row count.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Otherwise the header would widen the last column itself and undo the widths set by
    // FitColumns.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);
    header()->setMinimumSectionSize(10);
    // A size smaller than the lists', so that five columns of figures fit across the portrait screen.
    setFont(platform::MakeFont(u"Tahoma", 10, false));
}

void CVxTableView::FitColumns(int stretch, Shortfall shortfall)
{
    // Stored before the model check, so a call made without a model still decides how later
    // resizes fit the columns.
    m_stretch = stretch;
    m_shortfall = shortfall;
    QAbstractItemModel* table = model();
    if (table == nullptr) {
        return;
    }
    QHeaderView* heading = header();
    const int columns = table->columnCount();
    int others = 0;
    for (int column = 0; column < columns; ++column) {
        if (column == stretch) {
            continue;
        }
        const int width = std::max(sizeHintForColumn(column), heading->sectionSizeHint(column));
        heading->resizeSection(column, width);
        // Adds the size the header really gave, which its minimum section size may have raised.
        others += heading->sectionSize(column);
    }
    // With an index outside the table, such as -1, every column gets its own width and none is
    // stretched.
    if (stretch < 0 || stretch >= columns) {
        return;
    }
    const int frame = 2 * frameWidth();
    const int rows = table->rowCount();
    // Predicts the vertical scroll bar from the row count instead of asking whether it is visible
    // now, as the layout may not have caught up with new rows.
    const bool scrolls = rows > 0 && sizeHintForRow(0) * rows > height() - frame - heading->sizeHint().height();
    const int room = width() - frame - (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0);
    // With room 220 and others 180 the stretched column gets 40. If its widest text needs 90,
    // Elide leaves it at 40, while ScrollAll makes it 90, and as 270 exceeds 220 the horizontal
    // bar is allowed.
    int width = std::max(heading->minimumSectionSize(), room - others);
    if (shortfall == Shortfall::ScrollAll) {
        const int whole = std::max(sizeHintForColumn(stretch), heading->sectionSizeHint(stretch));
        width = std::max(width, whole);
        setHorizontalScrollBarPolicy(width + others > room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    heading->resizeSection(stretch, width);
}

int CVxTableView::SelectedRow() const
{
    if (selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CVxTableView::SelectRow(int row)
{
    if (model() == nullptr || selectionModel() == nullptr || row < 0 || row >= model()->rowCount()) {
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // The Rows flag is needed because selectedRows, used by SelectedRow, reports only rows
    // selected across all columns.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CVxTableView::setModel(QAbstractItemModel* model)
{
    // The view's font was set before any model was attached, so the FontChange handling alone
    // would not bring it to this model.
    if (auto* table = qobject_cast<CVxTableModel*>(model)) {
        table->SetFont(font());
    }
    QTreeView::setModel(model);
}

void CVxTableView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        if (auto* table = qobject_cast<CVxTableModel*>(model())) {
            table->SetFont(font());
        }
    }
}

void CVxTableView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitColumns(m_stretch, m_shortfall);
}
