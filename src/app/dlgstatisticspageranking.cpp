/*
 * Fills a table once, when the page is initialised, from one of three rankings. The kind given at
 * construction picks both the ranking and the heading of the name column. The statistics supply
 * the top names and the sums of the rest; FillTable formats them and adds up the total. Resizing
 * only moves the table and reads no figures again.
 */
#include "app/dlgstatisticspageranking.h"

#include "app/statisticsview.h"
#include "model/statistics.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxpropertysheet.h"
#include "widgets/vxtable.h"

using platform::LoadQString;

namespace
{

constexpr int kMargin = 2;

} // namespace

CDlgStatisticsPageRanking::CDlgStatisticsPageRanking(Kind kind)
    : CVxPropertyPage(resources::dialogs::StatisticsRanking), m_kind(kind)
{}

const CStatisticsView* CDlgStatisticsPageRanking::GetStatisticsSheet() const
{
    return CStatisticsView::FromPage(*this);
}

// The result points into the sheet's statistics and is not owned here. It is null when the page
// has no sheet or the kind is none of the three.
const CRanking* CDlgStatisticsPageRanking::GetRanking() const
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    if (sheet == nullptr) {
        return nullptr;
    }
    const CStatistics& statistics = sheet->GetStatistics();
    switch (m_kind) {
    case Places:
        return &statistics.GetPlaces();
    case Aircraft:
        return &statistics.GetAircraft();
    case Types:
        return &statistics.GetTypes();
    }
    return nullptr;
}

void CDlgStatisticsPageRanking::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    m_table = ReplaceDlgItemWith<CVxTableView>(TableId);
    if (m_table == nullptr) {
        return;
    }
    FillTable();
    // Placed here as well as in resizeEvent, because the resize may have come before the table
    // existed.
    m_table->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

void CDlgStatisticsPageRanking::FillTable()
{
    const CRanking* ranking = GetRanking();
    if (ranking == nullptr) {
        return;
    }
    // Indexed by m_kind, so the headings must keep the order of Kind: Places 0, Aircraft 1, Types
    // 2.
    static constexpr unsigned kHeadings[] = {strings::ColumnPlace, strings::ColumnAircraft, strings::ColumnType};
    m_model = new CVxTableModel(
        {LoadQString(kHeadings[m_kind]), LoadQString(strings::ColumnJumps), LoadQString(strings::ColumnLast)},
        {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight}, m_table);
    std::vector<CVxTableModel::Row> rows;
    // Adds up the rows as they are listed: top names with 40 and 25 jumps, 10 for the others and 5
    // unnamed give 80.
    long long total = 0;
    for (const CRankedName& name : ranking->top) {
        rows.push_back({{QString::fromStdU16String(name.name), CStatisticsView::FormatCount(name.jumps),
                         CStatisticsView::FormatDay(name.lastDate)}});
        total += name.jumps;
    }
    // The number of names left over goes into the label and their jumps into the count. A group
    // has no single last jump, so the date stays blank.
    if (ranking->otherNames > 0) {
        rows.push_back({{QString::fromStdU16String(FormatString(
                             strings::RowOthers, CStatisticsView::FormatCount(ranking->otherNames).toStdU16String())),
                         CStatisticsView::FormatCount(ranking->otherJumps), QString()},
                        false,
                        true});
        total += ranking->otherJumps;
    }
    if (ranking->unnamedJumps > 0) {
        rows.push_back(
            {{LoadQString(strings::RowNotEntered), CStatisticsView::FormatCount(ranking->unnamedJumps), QString()},
             false,
             true});
        total += ranking->unnamedJumps;
    }
    // Added unconditionally: an empty ranking still shows one row, with a total of 0.
    rows.push_back({{LoadQString(strings::RowTotal), CStatisticsView::FormatCount(total), QString()}, true});
    m_model->SetRows(std::move(rows));
    m_table->setModel(m_model);
    m_table->FitColumns(NameColumn);
}

void CDlgStatisticsPageRanking::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    // The page can be resized before OnInitDialog has made the table.
    if (m_table != nullptr) {
        m_table->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    }
}
