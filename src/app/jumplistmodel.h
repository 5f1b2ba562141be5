#pragma once

// The rows of the home screen's jump list, read from the log book when they are shown: the jump
// number with the row icon, the date and the place. Nothing is made per row but the position of
// its jump, so that a list of a hundred thousand jumps fills at once.

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <string>
#include <vector>

class CJump;
class CLogbook;

class CJumpListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        NumberColumn = 0,
        DateColumn = 1,
        PlaceColumn = 2,
        ColumnCount = 3
    };

    // rowIcons in image-list order: none, photograph, seal, photograph and seal.
    CJumpListModel(const CLogbook& logbook, const std::array<QIcon, 4>& rowIcons, QObject* parent = nullptr);

    // Every jump of the log book, or only the unsigned ones, in list order.
    void Fill(bool unsignedOnly);
    void Clear();
    // The jump shown in row; null when there is none (any more).
    const CJump* GetJump(int row) const;
    // The row's jump has changed: shows it anew.
    void RewriteRow(int row);
    // The row's jump has just been removed from the log book.
    void RemoveRow(int row);

    // The text the jump shows in a column.
    static std::u16string CellText(const CJump& jump, int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const CLogbook& m_logbook;
    std::array<QIcon, 4> m_rowIcons;
    // Positions in the log book's list rather than pointers, so that a row whose jump has gone
    // shows nothing instead of reaching a deleted jump.
    std::vector<int> m_rows;
};
