#include "app/jumplistmodel.h"

#include "model/logbook.h"
#include "values/datetime.h"
#include "values/numbers.h"

namespace
{

std::size_t RowIconIndex(const CJump& jump)
{
    if (jump.IsSigned()) {
        return jump.HasPicture() ? 3 : 2;
    }
    return jump.HasPicture() ? 1 : 0;
}

// As an int, which is how item views read the alignment role.
int Alignment(int column)
{
    return static_cast<int>((column == CJumpListModel::NumberColumn ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignVCenter);
}

} // namespace

CJumpListModel::CJumpListModel(const CLogbook& logbook, const std::array<QIcon, 4>& rowIcons, QObject* parent)
    : QAbstractTableModel(parent), m_logbook(logbook), m_rowIcons(rowIcons)
{}

void CJumpListModel::Fill(bool unsignedOnly)
{
    beginResetModel();
    m_rows.clear();
    const CLogbook::JumpList& jumps = m_logbook.GetJumps();
    m_rows.reserve(jumps.size());
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        if (!unsignedOnly || !jumps[i]->IsSigned()) {
            m_rows.push_back(static_cast<int>(i));
        }
    }
    endResetModel();
}

void CJumpListModel::Clear()
{
    if (m_rows.empty()) {
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

const CJump* CJumpListModel::GetJump(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return nullptr;
    }
    return m_logbook.GetAt(m_rows[static_cast<std::size_t>(row)]);
}

void CJumpListModel::RewriteRow(int row)
{
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

void CJumpListModel::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    const int removed = m_rows[static_cast<std::size_t>(row)];
    m_rows.erase(m_rows.begin() + row);
    // The jumps behind the removed one moved up by one place in the log book.
    for (int& position : m_rows) {
        if (position > removed) {
            --position;
        }
    }
    endRemoveRows();
}

std::u16string CJumpListModel::CellText(const CJump& jump, int column)
{
    switch (column) {
    case NumberColumn:
        return IntToText(jump.GetNumber(), true);
    case DateColumn:
        return FormatDate(jump.GetDate());
    case PlaceColumn:
        return jump.GetPlace();
    default:
        return {};
    }
}

int CJumpListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CJumpListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CJumpListModel::data(const QModelIndex& index, int role) const
{
    const CJump* jump = index.isValid() ? GetJump(index.row()) : nullptr;
    if (jump == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdU16String(CellText(*jump, index.column()));
    case Qt::DecorationRole:
        return index.column() == NumberColumn ? QVariant(m_rowIcons[RowIconIndex(*jump)]) : QVariant();
    case Qt::TextAlignmentRole:
        return Alignment(index.column());
    default:
        return {};
    }
}

QVariant CJumpListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NumberColumn:
            return QStringLiteral("Jump");
        case DateColumn:
            return QStringLiteral("Date");
        case PlaceColumn:
            return QStringLiteral("Place");
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        return Alignment(section);
    }
    return {};
}

Qt::ItemFlags CJumpListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
