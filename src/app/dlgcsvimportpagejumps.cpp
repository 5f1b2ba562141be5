/*
 * Lists the plan's jumps in a tree view over a model that holds pointers to the review's rows, not
 * copies. Refill hands the sheet's review to the model and sets the column widths; the texts are
 * made in data() when the view asks for them. The rows must therefore stay where they are in the
 * review until the next Refill. OnInitDialog builds view and model before the first Refill, which
 * does nothing without them.
 */
#include "app/dlgcsvimportpagejumps.h"

#include "app/csvimportreview.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxpropertysheet.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPalette>
#include <QResizeEvent>
#include <QTreeView>
#include <algorithm>

using platform::LoadQString;
using platform::ToQString;

namespace
{

// The order here is the order on the screen. ColumnCount must stay last, as it is the number of
// columns; the place is what the default branches below answer for.
enum Column
{
    LineColumn,
    NumberColumn,
    DateColumn,
    PlaceColumn,
    ColumnCount
};

} // namespace

// Reads the rows from the review as they are shown, so that a file of many thousand rows lists
// at once.
class CDlgCsvImportPageJumps::CModel : public QAbstractTableModel
{
public:
    // The jumps to add first, then the rows skipped, each in file order.
    void SetReview(const CsvImportReview* review)
    {
        // The rows may change only between begin and end of the reset: it makes the view drop its
        // old indexes, which could otherwise point past a shorter m_rows.
        beginResetModel();
        m_review = review;
        m_rows.clear();
        if (review != nullptr) {
            // One pass for each state: a file with add, skipped, add lists its rows 1, 3, 2.
            // Refused rows match neither pass and are left out.
            for (const ImportRowState state : {ImportRowState::Add, ImportRowState::Skipped}) {
                for (const CImportRow& row : review->plan.rows) {
                    if (row.state == state) {
                        m_rows.push_back(&row);
                    }
                }
            }
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // Rows have no children; a count for a valid parent would make the table a tree.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        switch (section) {
        case LineColumn:
            return LoadQString(strings::ImportLine);
        case NumberColumn:
            return LoadQString(strings::Jump);
        case DateColumn:
            return LoadQString(strings::PageDate);
        default:
            return LoadQString(strings::ImportPlace);
        }
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (m_review == nullptr || !index.isValid()) {
            return {};
        }
        // The row is not checked against the size, so m_rows must change only within a reset.
        const CImportRow& row = *m_rows[static_cast<std::size_t>(index.row())];
        const bool skipped = row.state == ImportRowState::Skipped;
        // Rows to add get no answer for colour or tool tip and keep the view's defaults.
        if (role == Qt::ForegroundRole && skipped) {
            return QPalette().color(QPalette::Disabled, QPalette::Text);
        }
        if (role == Qt::ToolTipRole && skipped) {
            return ToQString(row.reason);
        }
        if (role == Qt::TextAlignmentRole && (index.column() == LineColumn || index.column() == NumberColumn)) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case LineColumn:
            return row.line;
        // A jump moved from 12 to 251 reads "251 (12)", one that keeps its number just "251". A
        // skipped row shows the number from the file, or nothing when that is not above zero.
        case NumberColumn:
            if (skipped) {
                return row.values.number > 0 ? QVariant(row.values.number) : QVariant();
            }
            // A number after the last shows the file's one beside it.
            return row.renumbered ? QStringLiteral("%1 (%2)").arg(row.number).arg(row.values.number)
                                  : QString::number(row.number);
        case DateColumn:
            return ToQString(FormatDate(row.values.date));
        default:
            // A skipped row gives its reason instead of its place; the tool tip has the same text
            // for when the column cuts it off.
            return skipped ? ToQString(row.reason) : ToQString(row.values.place);
        }
    }

private:
    // Neither the review nor the rows belong to the model.
    const CsvImportReview* m_review = nullptr;
    std::vector<const CImportRow*> m_rows;
};

CDlgCsvImportPageJumps::CDlgCsvImportPageJumps() : CVxPropertyPage(resources::dialogs::ImportJumps) {}

CDlgCsvImportPageJumps::~CDlgCsvImportPageJumps() = default;

ICsvImportReview* CDlgCsvImportPageJumps::GetImportSheet() const
{
    return dynamic_cast<ICsvImportReview*>(GetSheet());
}

void CDlgCsvImportPageJumps::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    m_list = new QTreeView();
    m_list->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters with many thousand rows.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);
    m_model = new CModel();
    // setModel does not take ownership; as a child of the list, the model is deleted with it.
    m_model->setParent(m_list);
    m_list->setModel(m_model);
    ReplaceDlgItem(ListId, m_list);
    Refill();
}

void CDlgCsvImportPageJumps::Refill()
{
    ICsvImportReview* sheet = GetImportSheet();
    if (m_model == nullptr || sheet == nullptr) {
        return;
    }
    const CsvImportReview& review = sheet->GetReview();
    m_model->SetReview(&review);
    // As wide as their texts get, so that the place keeps what is left of the narrow screen.
    const bool renumbered = std::any_of(review.plan.rows.begin(), review.plan.rows.end(),
                                        [](const CImportRow& row) { return row.IsToAdd() && row.renumbered; });
    const QFontMetrics metrics(m_list->font());
    // The heading or five digits, whichever is wider, since the heading's length depends on its
    // text.
    const int lineWidth = std::max(metrics.horizontalAdvance(LoadQString(strings::ImportLine)),
                                   metrics.horizontalAdvance(QStringLiteral("99999")));
    m_list->setColumnWidth(LineColumn, lineWidth + 12);
    // The wide sample is used only when a row to add was renumbered, as skipped rows never show a
    // second number.
    m_list->setColumnWidth(
        NumberColumn,
        metrics.horizontalAdvance(renumbered ? QStringLiteral("99999 (99999)") : QStringLiteral("99999")) + 12);
    // Only a sample with two digits for both day and month, to measure a long date.
    m_list->setColumnWidth(DateColumn,
                           metrics.horizontalAdvance(ToQString(FormatDate(COleDateTime(2026, 12, 30, 0, 0, 0)))) + 12);
}

void CDlgCsvImportPageJumps::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    // A resize can arrive before OnInitDialog has made the list.
    if (m_list != nullptr) {
        // The list takes the whole page, whichever way the screen is turned.
        m_list->setGeometry(rect().adjusted(6, 6, -6, -6));
    }
}
