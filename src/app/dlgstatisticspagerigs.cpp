/*
 * Shows a table of the rigs and, below it, the details of the current one. FillTable builds the
 * rows in the order of the statistics' rig list, and ShowDetail uses the row number as an index
 * into that same list, so the two orders must stay equal. ShowDetail ends in LayoutPage because
 * the detail list is given the height of its content and the table gets what is left.
 */
#include "app/dlgstatisticspagerigs.h"

#include "app/statisticsview.h"
#include "model/statistics.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxpropertysheet.h"
#include "widgets/vxtable.h"
#include "widgets/vxvaluelist.h"

#include <QItemSelectionModel>

using platform::LoadQString;

namespace
{

constexpr int kMargin = 2;
const QString kNone = QStringLiteral("\u2013");

} // namespace

CDlgStatisticsPageRigs::CDlgStatisticsPageRigs() : CVxPropertyPage(resources::dialogs::StatisticsRigs) {}

const CStatisticsView* CDlgStatisticsPageRigs::GetStatisticsSheet() const
{
    return CStatisticsView::FromPage(*this);
}

void CDlgStatisticsPageRigs::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    // FillTable uses the sheet without a check of its own, so the page must stop here when there
    // is none.
    if (GetStatisticsSheet() == nullptr) {
        return;
    }
    m_table = ReplaceDlgItemWith<CVxTableView>(TableId);
    m_detail = ReplaceDlgItemWith<CVxValueList>(DetailId);
    // Only the table is required: ShowDetail and LayoutPage both cope with a missing detail list.
    if (m_table == nullptr) {
        return;
    }
    FillTable();
    LayoutPage();
}

void CDlgStatisticsPageRigs::FillTable()
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    const std::vector<CRigUsage>& rigs = sheet->GetStatistics().GetRigs();
    m_model = new CVxTableModel(
        {LoadQString(strings::ColumnRig), LoadQString(strings::ColumnSinceInspection), LoadQString(strings::RowTotal)},
        {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight}, m_table);
    std::vector<CVxTableModel::Row> rows;
    for (const CRigUsage& rig : rigs) {
        // A negative count means there is none to give and shows as a dash, while 0 is a real
        // count and shows as a number.
        rows.push_back({{QString::fromStdU16String(rig.displayName),
                         rig.sinceInspection >= 0 ? CStatisticsView::FormatCount(rig.sinceInspection) : kNone,
                         CStatisticsView::FormatCount(rig.GetTotal())},
                        false,
                        !rig.active});
    }
    m_model->SetRows(std::move(rows));
    m_table->setModel(m_model);
    m_table->FitColumns(RigColumn);
    // Connected only after setModel, because setting a model gives a Qt view a new selection
    // model; a connection made earlier would not follow the new one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowDetail(current.row()); });
    if (!rigs.empty()) {
        m_table->SelectRow(0);
    }
    // Called directly so that the details do not depend on SelectRow changing the current row.
    // With no rigs, -1 empties them.
    ShowDetail(rigs.empty() ? -1 : 0);
}

void CDlgStatisticsPageRigs::ShowDetail(int row)
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    if (m_detail == nullptr || sheet == nullptr) {
        return;
    }
    const std::vector<CRigUsage>& rigs = sheet->GetStatistics().GetRigs();
    // An invalid model index has row -1, so losing the current row also ends here and clears the
    // details. The layout runs again because the emptied list may need less height.
    if (row < 0 || row >= static_cast<int>(rigs.size())) {
        m_detail->SetTitle({});
        m_detail->SetItems({});
        LayoutPage();
        return;
    }
    const CRigUsage& rig = rigs[static_cast<std::size_t>(row)];
    m_detail->SetTitle(QString::fromStdU16String(rig.displayName));
    // Without a valid inspection date there is nothing to count from, so both the date and the
    // count since then are dashes.
    const bool inspected = rig.inspectionDate.IsValid();
    m_detail->SetItems({
        {LoadQString(strings::Inspection), inspected ? CStatisticsView::FormatDay(rig.inspectionDate) : kNone},
        {LoadQString(strings::SinceInspection), inspected ? CStatisticsView::FormatCount(rig.sinceInspection) : kNone},
        {LoadQString(strings::LoggedJumps), CStatisticsView::FormatCount(rig.logged)},
        {LoadQString(strings::RowPrevious), CStatisticsView::FormatCount(rig.previous)},
        {LoadQString(strings::RowTotal), CStatisticsView::FormatCount(rig.GetTotal())},
    });
    LayoutPage();
}

void CDlgStatisticsPageRigs::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    LayoutPage();
}

void CDlgStatisticsPageRigs::LayoutPage()
{
    QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!area.isValid() || m_table == nullptr) {
        return;
    }
    // The details take the bottom and the table the rest. With an area from 2 to 297 and a height
    // of 80, the list starts at 298 - 80 = 218 and the area's bottom moves to 297 - 80 - 2 = 215,
    // which leaves a gap of 2 pixels.
    if (m_detail != nullptr) {
        const int height = m_detail->GetContentHeight();
        m_detail->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
        area.setBottom(area.bottom() - height - kMargin);
    }
    m_table->setGeometry(area);
}
