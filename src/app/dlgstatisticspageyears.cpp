/*
 * Fills a currency list, a table of years and a split by fallrate kind when the page is
 * initialised. FillTable records in m_rows where each table row came from, and ShowSplit uses that
 * to turn a row number back into totals. Year rows come from the statistics and the total row from
 * the log book's own sums; the distances of the row between them are the difference of the two.
 * LayoutPage comes after the filling, since the lists take the height of their content and the
 * table what remains.
 */
#include "app/dlgstatisticspageyears.h"

#include "app/statisticsview.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxpropertysheet.h"
#include "widgets/vxtable.h"
#include "widgets/vxvaluelist.h"

#include <QItemSelectionModel>
#include <array>

using platform::FormatQString;
using platform::LoadQString;

namespace
{

constexpr int kMargin = 2;

// The fallrate kinds with their display names, in the order the split shows them.
struct KindName
{
    FallrateKind kind;
    unsigned name;
};
// The split has one item for each entry here, in this order; a kind not listed would not be shown
// at all.
constexpr std::array kKinds = {
    KindName{FallrateKind::Standard, strings::FallrateStandard},
    KindName{FallrateKind::Vertical, strings::FallrateVertical},
    KindName{FallrateKind::Custom, strings::FallrateCustom},
    KindName{FallrateKind::Manual, strings::FallrateManual},
    KindName{FallrateKind::Import, strings::FallrateImport},
};

} // namespace

CDlgStatisticsPageYears::CDlgStatisticsPageYears() : CVxPropertyPage(resources::dialogs::StatisticsYears) {}

const CStatisticsView* CDlgStatisticsPageYears::GetStatisticsSheet() const
{
    return CStatisticsView::FromPage(*this);
}

// Relies on FillTable adding the total last. Before the table is filled m_rows is empty and the
// result is -1, which ShowSplit ignores.
int CDlgStatisticsPageYears::GetTotalRow() const
{
    return static_cast<int>(m_rows.size()) - 1;
}

void CDlgStatisticsPageYears::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    if (GetStatisticsSheet() == nullptr) {
        return;
    }
    m_currency = ReplaceDlgItemWith<CVxValueList>(CurrencyId);
    m_table = ReplaceDlgItemWith<CVxTableView>(TableId);
    m_split = ReplaceDlgItemWith<CVxValueList>(SplitId);
    // The controls need no check here: each fill method returns by itself when its own control is
    // missing.
    FillCurrency();
    FillTable();
    LayoutPage();
}

void CDlgStatisticsPageYears::FillCurrency()
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    if (m_currency == nullptr || sheet == nullptr) {
        return;
    }
    const CCurrency& currency = sheet->GetStatistics().GetCurrency();
    const int within = sheet->GetPreferences().GetCurrentWithin();
    const bool lapsed = IsCurrencyLapsed(currency, within);
    std::vector<CVxValueList::Item> items;
    // The day count is read only if there is a last jump; otherwise a text takes its place. The
    // lapsed flag marks this item and the title alike.
    items.push_back({LoadQString(strings::DaysSinceLastJump),
                     currency.HasLastJump() ? CStatisticsView::FormatCount(currency.daysSinceLastJump)
                                            : LoadQString(strings::NoJumpYet),
                     lapsed});
    items.push_back({LoadQString(strings::JumpsWithinDays),
                     CStatisticsView::FormatCount(currency.within30) + QStringLiteral(" / ") +
                         CStatisticsView::FormatCount(currency.within90) + QStringLiteral(" / ") +
                         CStatisticsView::FormatCount(currency.within365)});
    // With a limit of 0 or less no title is set, so the page says neither that the jumper is
    // current nor that he is not.
    if (within > 0) {
        m_currency->SetTitle(FormatQString(lapsed ? strings::NotCurrent : strings::Current, QString::number(within)),
                             lapsed);
    }
    // The list's own column count is passed back unchanged; LayoutPage decides it from the shape
    // of the page.
    m_currency->SetItems(std::move(items), m_currency->GetColumns());
}

void CDlgStatisticsPageYears::FillTable()
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    if (m_table == nullptr || sheet == nullptr) {
        return;
    }
    const CLogbook& logbook = sheet->GetLogbook();
    const CLogSettings& settings = logbook.GetSettings();
    const CStatistics& statistics = sheet->GetStatistics();
    const QString unit = sheet->GetDistanceUnit();
    m_model = new CVxTableModel(
        {LoadQString(strings::ColumnYear), LoadQString(strings::ColumnJumps), LoadQString(strings::ColumnTime),
         LoadQString(strings::ColumnFreefall) + unit, LoadQString(strings::ColumnCanopy) + unit},
        {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}, m_table);

    std::vector<CVxTableModel::Row> rows;
    // Must grow in step with rows: each push to one is paired with a push to the other, or
    // ShowSplit would show the figures of another row.
    m_rows.clear();
    const std::vector<CYearTotals>& years = statistics.GetYears();
    for (std::size_t i = 0; i < years.size(); ++i) {
        const CJumpTotals& totals = years[i].totals;
        // Year 0 collects the jumps without a date and gets a label instead of a number.
        rows.push_back(
            {{years[i].year != 0 ? QString::number(years[i].year) : LoadQString(strings::RowNoDate),
              CStatisticsView::FormatCount(totals.jumps), CStatisticsView::FormatSeconds(totals.freefallTime),
              sheet->FormatDistance(static_cast<double>(totals.freefallDistance)),
              sheet->FormatDistance(static_cast<double>(totals.canopyDistance))}});
        m_rows.push_back({YearRow, i});
    }

    // The home screen counts every jump up to the last number and scales the logged distances up
    // to them: what it adds to the logged jumps belongs to the jumps before the log book.
    const CJumpTotals& logged = statistics.GetLogged();
    const CPreferences& preferences = sheet->GetPreferences();
    // With a log book total of 120000 and 90000 logged, 30000 is left for the earlier jumps.
    const double earlierFreefall = logbook.GetTotalFreefallDistance() - static_cast<double>(logged.freefallDistance);
    const double earlierCanopy = logbook.GetTotalCanopyDistance() - static_cast<double>(logged.canopyDistance);
    // Any earlier jumps or freefall time call for the row. The distances are differences of
    // floating-point sums, so a remainder below 0.5, such as 0.3, counts as none; the absolute
    // value treats a negative remainder alike.
    if (settings.GetPreviousJumps() != 0 || settings.GetPreviousDelay() != 0 || std::abs(earlierFreefall) >= 0.5 ||
        std::abs(earlierCanopy) >= 0.5) {
        rows.push_back({{LoadQString(strings::RowPrevious), CStatisticsView::FormatCount(settings.GetPreviousJumps()),
                         CStatisticsView::FormatSeconds(settings.GetPreviousDelay()),
                         sheet->FormatDistance(earlierFreefall), sheet->FormatDistance(earlierCanopy)}});
        m_rows.push_back({PreviousRow, 0});
    }

    // Taken from the log book and not added up from the rows above. The jump count is the last
    // jump number, so it can be higher than the number of logged jumps.
    rows.push_back(
        {{LoadQString(strings::RowTotal), CStatisticsView::FormatCount(logbook.GetLastNumber()),
          CStatisticsView::FormatSeconds(logbook.GetTotalFreefallTime()),
          CStatisticsView::FormatShownDistance(preferences.DistanceToDisplay(logbook.GetTotalFreefallDistance())),
          CStatisticsView::FormatShownDistance(preferences.DistanceToDisplay(logbook.GetTotalCanopyDistance()))},
         true});
    m_rows.push_back({TotalRow, 0});

    m_model->SetRows(std::move(rows));
    m_table->setModel(m_model);
    // A year cut to "..." says nothing; with the sums of a very large book the rows scroll instead.
    m_table->FitColumns(YearColumn, CVxTableView::Shortfall::ScrollAll);
    // The view gets its selection model for this data in setModel, so the connection has to come
    // after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowSplit(current.row()); });
    m_table->SelectRow(GetTotalRow());
    // Fills the split at once, whether or not selecting the row has raised the signal.
    ShowSplit(GetTotalRow());
}

// The jumps of the row picked by fallrate kind; the jumps before the log book have none.
void CDlgStatisticsPageYears::ShowSplit(int row)
{
    const CStatisticsView* sheet = GetStatisticsSheet();
    // A row outside the table, such as the -1 of an invalid index, leaves the split as it stands.
    if (m_split == nullptr || sheet == nullptr || row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    const RowSource& source = m_rows[static_cast<std::size_t>(row)];
    const CStatistics& statistics = sheet->GetStatistics();
    // Stays null for the row of earlier jumps, which turns each count below into a dash and not a
    // 0.
    const CJumpTotals* totals = nullptr;
    if (source.kind == YearRow) {
        totals = &statistics.GetYears()[source.year].totals;
    } else if (source.kind == TotalRow) {
        // The split of the total covers the logged jumps only, though the row itself also counts
        // the earlier ones.
        totals = &statistics.GetLogged();
    }
    std::vector<CVxValueList::Item> items;
    for (const KindName& kind : kKinds) {
        items.push_back({LoadQString(kind.name), totals != nullptr
                                                     ? CStatisticsView::FormatCount(totals->GetKindCount(kind.kind))
                                                     : QStringLiteral("\u2013")});
    }
    m_split->SetItems(std::move(items), m_split->GetColumns());
}

void CDlgStatisticsPageYears::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    LayoutPage();
}

// The currency on top, the table below it and the split under the table. A wide screen has less
// height: there the currency and the split spread over more columns, so that the table keeps
// its rows.
void CDlgStatisticsPageYears::LayoutPage()
{
    QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!area.isValid() || m_table == nullptr) {
        return;
    }
    // Measured on the page itself, so the columns follow each resize.
    const bool wide = width() > height();
    // Places one list at the top or bottom of the area and cuts its height and a margin off the
    // area, which is captured by reference. What is left after both calls belongs to the table.
    const auto fit = [&](CVxValueList* list, int columns, bool top) {
        if (list == nullptr) {
            return;
        }
        // The columns are set before the height is read, since the height depends on them. An
        // unchanged count skips the refill on a resize.
        if (list->GetColumns() != columns) {
            list->SetItems(list->GetItems(), columns);
        }
        const int height = list->GetContentHeight();
        if (top) {
            list->setGeometry(area.left(), area.top(), area.width(), height);
            area.setTop(area.top() + height + kMargin);
        } else {
            list->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
            area.setBottom(area.bottom() - height - kMargin);
        }
    };
    // With an area from 2 to 317, a currency list 40 high moves the top to 44. A split 60 high
    // then starts at 258 and moves the bottom to 255, so the table runs from 44 to 255.
    fit(m_currency, wide ? 2 : 1, true);
    fit(m_split, wide ? 3 : 2, false);
    m_table->setGeometry(area);
}
