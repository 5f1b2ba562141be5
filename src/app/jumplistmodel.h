#pragma once

// The rows of the home screen's jump list, read from the log book when they are shown: the jump
// number with the row icon, the date and the place. Nothing is made per row but the position of
// its jump, so that a list of a hundred thousand jumps fills at once. Once filled, the rows follow
// every change of the book themselves: a row stays with its jump when jumps come, go or move, a
// changed jump is shown anew, and the list of unsigned jumps loses a jump once it is signed (and
// gets it back when the signing is undone). A filter of words keeps only the jumps that hold each
// of them in their number, date, place, aircraft, type, equipment or note, whatever the case.

#include "model/logbookobserver.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

class CJump;
class CLogbook;

class CJumpListModel : public QAbstractTableModel, private ILogbookObserver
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
    ~CJumpListModel() override;

    // Every jump of the log book, or only the unsigned ones, in list order.
    void Fill(bool unsignedOnly);
    // No rows and no filter, and none until the next Fill.
    void Clear();
    // The jump shown in row; null when there is none.
    const CJump* GetJump(int row) const;

    // Only the jumps that hold every word of text (split at blanks); an empty text shows them all.
    void SetFilter(const QString& text);
    bool IsFiltered() const { return !m_words.isEmpty(); }
    // Whether the jump holds every word, each in one of the texts a filter looks at.
    static bool Matches(const CJump& jump, const CLogbook& logbook, const QStringList& words);

    // The text the jump shows in a column.
    static std::u16string CellText(const CJump& jump, int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    enum class Shown
    {
        Nothing,
        Every,
        Unsigned
    };

    void OnJumpsAdded(std::span<const int> positions) noexcept override;
    void OnJumpsRemoved(std::span<const int> positions) noexcept override;
    void OnJumpMoved(int from, int to) noexcept override;
    void OnJumpChanged(int position) noexcept override;
    void OnSettingsChanged() noexcept override;
    void OnBookReplaced() noexcept override;
    void Refill();

    // Whether the jump at a position of the book has a row.
    bool Belongs(int position) const;
    // The first row whose position is not less than position.
    int RowAtOrAfter(int position) const;
    void InsertRows(int row, const std::vector<int>& positions);

    const CLogbook& m_logbook;
    std::array<QIcon, 4> m_rowIcons;
    Shown m_shown = Shown::Nothing;
    QStringList m_words;
    // Positions in the log book's list, ascending, rather than pointers, so that no row can ever
    // reach a deleted jump; -1 for a row whose jump is on its way out.
    std::vector<int> m_rows;
};
