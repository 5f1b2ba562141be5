/*
 * Presents the log book's jumps as a flat table whose rows hold only positions in the book. Fill
 * and SetFilter rebuild the rows through Refill, and Belongs decides for each position whether it
 * is listed. After that the observer calls keep m_rows in step: they first renumber the rows for
 * the book's new order, then announce inserted, removed or moved rows to the views. The binary
 * search in RowAtOrAfter depends on m_rows staying ascending, so each update has to end with it
 * sorted.
 */
#include "app/jumplistmodel.h"

#include "exchange/jumptext.h"
#include "model/logbook.h"
#include "platform/qt/qstrings.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <algorithm>
#include <climits>

namespace
{

// Picks the index into m_rowIcons: a seal counts 2 and a photograph 1, so a signed jump with a
// picture gets 3.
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
{
    m_logbook.AddObserver(*this);
}

CJumpListModel::~CJumpListModel()
{
    // The log book holds a reference to this model, which must not outlive it.
    m_logbook.RemoveObserver(*this);
}

void CJumpListModel::Fill(bool unsignedOnly)
{
    // Set before Refill, because Belongs reads it for each jump.
    m_shown = unsignedOnly ? Shown::Unsigned : Shown::Every;
    Refill();
}

void CJumpListModel::Refill()
{
    beginResetModel();
    m_rows.clear();
    const CLogbook::JumpRange jumps = m_logbook.GetJumps();
    // Room for the whole book is reserved only without a filter, since a filter may keep just a
    // few rows.
    m_rows.reserve(m_words.isEmpty() ? jumps.size() : 0);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        if (Belongs(static_cast<int>(i))) {
            m_rows.push_back(static_cast<int>(i));
        }
    }
    endResetModel();
}

void CJumpListModel::SetFilter(const QString& text)
{
    QStringList words = text.split(QChar(u' '), Qt::SkipEmptyParts);
    // Compares the split words and not the text, so typing another blank does not reset the list
    // and lose the selection.
    if (words == m_words) {
        return;
    }
    m_words = std::move(words);
    // While nothing is shown the words are only kept, and the next Fill applies them.
    if (m_shown != Shown::Nothing) {
        Refill();
    }
}

bool CJumpListModel::Matches(const CJump& jump, const CLogbook& logbook, const QStringList& words)
{
    if (words.isEmpty()) {
        return true;
    }
    // Made only as far as a word needs them: most jumps are decided by their first texts.
    std::array<QString, 7> texts;
    std::size_t made = 0;
    // Builds the texts in order up to i and keeps them for the following words. With the word "12"
    // and jump number 1123, only the number is ever made; a word that is found nowhere makes all
    // seven.
    const auto text = [&](std::size_t i) -> const QString& {
        for (; made <= i; ++made) {
            switch (made) {
            case 0:
                texts[made] = QString::number(jump.GetNumber());
                break;
            case 1:
                texts[made] = platform::ToQString(FormatDate(jump.GetDate()));
                break;
            case 2:
                texts[made] = platform::ToQString(jump.GetPlace());
                break;
            case 3:
                texts[made] = platform::ToQString(jump.GetAircraft());
                break;
            case 4:
                texts[made] = platform::ToQString(jump.GetType());
                break;
            case 5:
                texts[made] = platform::ToQString(jump.GetEquipmentText(logbook.GetSettings()));
                break;
            default:
                texts[made] = platform::ToQString(GetPlainNote(jump));
                break;
            }
        }
        return texts[i];
    };
    // Each word must be found inside a single text, but different words may be found in different
    // texts. The first word without a match decides against the jump.
    for (const QString& word : words) {
        bool found = false;
        for (std::size_t i = 0; i < texts.size() && !found; ++i) {
            found = text(i).contains(word, Qt::CaseInsensitive);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

void CJumpListModel::Clear()
{
    // The state and the filter are reset before the early return, so they are cleared even when
    // the list has no rows.
    m_shown = Shown::Nothing;
    m_words.clear();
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
    // The range is checked before the cast is used as an index, so a negative row gives null as
    // well.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return nullptr;
    }
    return m_logbook.GetAt(m_rows[static_cast<std::size_t>(row)]);
}

bool CJumpListModel::Belongs(int position) const
{
    // Answers without reading the jump, which keeps filling the full, unfiltered list cheap.
    if (m_shown == Shown::Every && m_words.isEmpty()) {
        return true;
    }
    const CJump* jump = m_logbook.GetAt(position);
    if (jump == nullptr || m_shown == Shown::Nothing || (m_shown == Shown::Unsigned && jump->IsSigned())) {
        return false;
    }
    return Matches(*jump, m_logbook, m_words);
}

// Requires m_rows to be ascending. With rows {0, 2, 5}, position 2 gives row 1 and 3 gives row 2,
// while 9 gives 3, the row count. Callers therefore check the range and compare the position
// before they treat the row as a match.
int CJumpListModel::RowAtOrAfter(int position) const
{
    return static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), position) - m_rows.begin());
}

void CJumpListModel::InsertRows(int row, const std::vector<int>& positions)
{
    // Qt expects the last new row inclusively: two positions at row 3 announce rows 3 to 4. The
    // positions must be ascending, not empty, and fit between the neighbouring rows.
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(positions.size()) - 1);
    m_rows.insert(m_rows.begin() + row, positions.begin(), positions.end());
    endInsertRows();
}

void CJumpListModel::OnJumpsAdded(std::span<const int> positions) noexcept
{
    if (m_shown == Shown::Nothing) {
        return;
    }
    // Each row's jump now stands behind the new jumps that came before it.
    std::size_t before = 0;
    // The positions are ascending and count in the book as it is after the insertion. With rows
    // {0, 1, 2} and new jumps at 1 and 3, the rows become {0, 2, 4}: the second has one new jump
    // before it and the third has two.
    for (int& position : m_rows) {
        while (before < positions.size() && positions[before] <= position + static_cast<int>(before)) {
            ++before;
        }
        position += static_cast<int>(before);
    }
    // The new rows a run at a time: the new jumps that go between the same two rows.
    std::size_t next = 0;
    while (next < positions.size()) {
        const int row = RowAtOrAfter(positions[next]);
        // The run ends at the position of the next row, or has no limit after the last row.
        // Renumbered rows never hold a new jump's position, so each pass takes at least one and
        // the loop ends.
        const int end = static_cast<std::size_t>(row) < m_rows.size() ? m_rows[static_cast<std::size_t>(row)] : INT_MAX;
        std::vector<int> run;
        for (; next < positions.size() && positions[next] < end; ++next) {
            // Jumps that do not pass the filter are skipped without ending the run, so the rest
            // still go in as one block.
            if (Belongs(positions[next])) {
                run.push_back(positions[next]);
            }
        }
        if (!run.empty()) {
            InsertRows(row, run);
        }
    }
}

void CJumpListModel::OnJumpsRemoved(std::span<const int> positions) noexcept
{
    if (m_shown == Shown::Nothing) {
        return;
    }
    // The rows that stay move up past the jumps that went; the others show nothing until they go.
    std::size_t before = 0;
    // Here the positions count in the book as it was before the removal. With rows {0, 1, 2, 3, 4}
    // and jumps 1 and 2 removed, the rows become {0, -1, -1, 1, 2}.
    for (int& position : m_rows) {
        while (before < positions.size() && positions[before] < position) {
            ++before;
        }
        position =
            before < positions.size() && positions[before] == position ? -1 : position - static_cast<int>(before);
    }
    // Goes from the end to the start so that erasing a block leaves the row numbers still to be
    // visited unchanged. Neighbouring -1 rows are announced as one block, rows 1 to 2 in the
    // example above.
    for (int row = static_cast<int>(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows[static_cast<std::size_t>(row)] != -1) {
            continue;
        }
        int first = row;
        while (first > 0 && m_rows[static_cast<std::size_t>(first - 1)] == -1) {
            --first;
        }
        beginRemoveRows(QModelIndex(), first, row);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + row + 1);
        endRemoveRows();
        row = first;
    }
}

void CJumpListModel::OnJumpMoved(int from, int to) noexcept
{
    if (m_shown == Shown::Nothing) {
        return;
    }
    // Looked up before the loop renumbers anything, since from is a position in the old order.
    const int moved = RowAtOrAfter(from);
    const bool listed =
        static_cast<std::size_t>(moved) < m_rows.size() && m_rows[static_cast<std::size_t>(moved)] == from;
    // The jumps it passed moved one place towards where it was.
    int target = 0;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        int& position = m_rows[row];
        if (listed && static_cast<int>(row) == moved) {
            continue;
        }
        if (from < to && position > from && position <= to) {
            --position;
        } else if (to < from && position >= to && position < from) {
            ++position;
        }
        // Counts the other rows that end up before the moved jump, which gives its row once it has
        // been taken out. With rows {0, 1, 2, 3, 4} and a move from 1 to 3, the others become 0,
        // 1, 2 and 4, so target is 3.
        target += position < to ? 1 : 0;
    }
    if (!listed) {
        return;
    }
    // With a filter the jump may pass only hidden jumps: with rows {2, 9}, a move from 2 to 4
    // keeps row 0. Only the position changes, and beginMoveRows would refuse a move onto the same
    // place.
    if (target == moved) {
        m_rows[static_cast<std::size_t>(moved)] = to;
        return;
    }
    // A move keeps the row's selection and current index with its jump.
    beginMoveRows(QModelIndex(), moved, moved, QModelIndex(), target > moved ? target + 1 : target);
    m_rows.erase(m_rows.begin() + moved);
    m_rows.insert(m_rows.begin() + target, to);
    endMoveRows();
}

void CJumpListModel::OnJumpChanged(int position) noexcept
{
    if (m_shown == Shown::Nothing) {
        return;
    }
    const int row = RowAtOrAfter(position);
    const bool listed =
        static_cast<std::size_t>(row) < m_rows.size() && m_rows[static_cast<std::size_t>(row)] == position;
    // A change can alter whether the jump is listed, for example when it is signed or its text no
    // longer matches. Comparing before and after selects between a repaint, a removal and an
    // insertion.
    const bool belongs = Belongs(position);
    if (listed && belongs) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    } else if (listed) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    } else if (belongs) {
        InsertRows(row, {position});
    }
}

void CJumpListModel::OnSettingsChanged() noexcept
{
    // A rig's new name may find other jumps.
    if (m_shown != Shown::Nothing && !m_words.isEmpty()) {
        Refill();
    }
}

void CJumpListModel::OnBookReplaced() noexcept
{
    // The stored positions belong to the replaced book, so the list stays empty until the next
    // Fill; the filter goes too.
    Clear();
}

std::u16string CJumpListModel::CellText(const CJump& jump, int column)
{
    switch (column) {
    case NumberColumn:
        // The filter in Matches searches plain digits from QString::number, not this formatted
        // text.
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
    // A valid parent is a cell, and cells of a flat table have no children; columnCount follows
    // the same rule.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CJumpListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CJumpListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index and a row without a jump both end in an empty value for every role.
    const CJump* jump = index.isValid() ? GetJump(index.row()) : nullptr;
    if (jump == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return platform::ToQString(CellText(*jump, index.column()));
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
