/*
 * Puts a bar chart of jumps per month in place of a template control and keeps the texts and
 * buttons around it in step. The chart holds the shared state: the months, which of them are
 * visible and which is selected. Buttons change the chart in OnCommand, the chart's signals lead
 * to UpdateTexts, and that reads everything afresh from the chart. Until OnInitDialog has made the
 * chart, m_chart is null and the other methods return early or give a fallback text.
 */
#include "app/dlgstatisticspagemonths.h"

#include "app/statisticsview.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxbarchart.h"
#include "widgets/vxpropertysheet.h"

#include <QLabel>
#include <QPushButton>

using platform::FormatQString;

namespace
{

constexpr int kMargin = 2;
constexpr int kButtonHeight = 20;
constexpr int kArrowWidth = 24;
constexpr int kCountWidth = 30;

} // namespace

CDlgStatisticsPageMonths::CDlgStatisticsPageMonths() : CVxPropertyPage(resources::dialogs::StatisticsMonths) {}

const CStatisticsView* CDlgStatisticsPageMonths::GetStatisticsSheet() const
{
    return CStatisticsView::FromPage(*this);
}

void CDlgStatisticsPageMonths::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    const CStatisticsView* sheet = GetStatisticsSheet();
    // Without the sheet there are no months to show; m_chart stays null, which also switches off
    // the commands and the layout.
    if (sheet == nullptr) {
        return;
    }
    m_chart = ReplaceDlgItemWith<CVxBarChart>(ChartId);
    if (m_chart == nullptr) {
        return;
    }
    // The months go in before the signals are connected, so filling the chart does not yet run
    // UpdateTexts; the direct call below does that once.
    m_chart->SetMonths(sheet->GetStatistics().GetMonths());
    // A push button ignores setChecked unless it is checkable, and UpdateTexts marks the count in
    // force that way.
    for (const int id : {TwelveId, TwentyFourId}) {
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id))) {
            button->setCheckable(true);
        }
    }
    connect(m_chart, &CVxBarChart::ViewChanged, this, &CDlgStatisticsPageMonths::UpdateTexts);
    connect(m_chart, &CVxBarChart::SelectionChanged, this, &CDlgStatisticsPageMonths::UpdateTexts);
    UpdateTexts();
    LayoutPage();
}

bool CDlgStatisticsPageMonths::OnCommand(int id)
{
    if (m_chart == nullptr) {
        return false;
    }
    switch (id) {
    case EarlierId:
        // The arrows move by a whole view: with 12 months visible the step is -12 or 12. The texts
        // are not refreshed here, since ViewChanged does it.
        m_chart->ScrollBy(-m_chart->GetVisibleCount());
        return true;
    case LaterId:
        m_chart->ScrollBy(m_chart->GetVisibleCount());
        return true;
    case TwelveId:
        m_chart->SetVisibleCount(12);
        // A click toggles a checkable button, so a tap on the count already in force would leave
        // it unmarked. This direct call sets the mark again even when the view did not change.
        UpdateTexts();
        return true;
    case TwentyFourId:
        m_chart->SetVisibleCount(24);
        UpdateTexts();
        return true;
    default:
        return false;
    }
}

QString CDlgStatisticsPageMonths::GetPeriodText() const
{
    // Checked first because with no months there is no element the visible indexes could point to.
    if (m_chart == nullptr || m_chart->GetMonths().empty()) {
        return {};
    }
    const CMonthCount& first = m_chart->GetMonths()[static_cast<std::size_t>(m_chart->GetFirstVisible())];
    const CMonthCount& last = m_chart->GetMonths()[static_cast<std::size_t>(m_chart->GetLastVisible())];
    return CStatisticsView::FormatMonth(first.year, first.month) + QStringLiteral(" \u2013 ") +
           CStatisticsView::FormatMonth(last.year, last.month);
}

QString CDlgStatisticsPageMonths::GetSelectionText() const
{
    if (m_chart == nullptr || m_chart->GetMonths().empty()) {
        return QString::fromStdU16String(LoadString(strings::NoJumpYet));
    }
    const std::vector<CMonthCount>& months = m_chart->GetMonths();
    // A picked month wins over the visible range; a negative index means that none is picked.
    if (const int selected = m_chart->GetSelected(); selected >= 0) {
        const CMonthCount& month = months[static_cast<std::size_t>(selected)];
        return FormatQString(strings::JumpsInMonth, CStatisticsView::FormatMonth(month.year, month.month),
                             CStatisticsView::FormatCount(month.jumps));
    }
    // Both ends count: with months 3 to 14 visible, twelve are added up.
    long long shown = 0;
    for (int i = m_chart->GetFirstVisible(); i <= m_chart->GetLastVisible(); ++i) {
        shown += months[static_cast<std::size_t>(i)].jumps;
    }
    return FormatQString(strings::JumpsInMonthsShown, CStatisticsView::FormatCount(shown));
}

void CDlgStatisticsPageMonths::UpdateTexts()
{
    if (m_chart == nullptr) {
        return;
    }
    if (QWidget* period = GetDlgItem(PeriodId)) {
        platform::SetControlText(*period, GetPeriodText());
    }
    if (QWidget* selection = GetDlgItem(SelectionId)) {
        platform::SetControlText(*selection, GetSelectionText());
    }
    // Each arrow works only while months lie beyond its end. Of 30 months with 6 to 29 visible,
    // Earlier is enabled (6 > 0) and Later is not (29 < 29 fails).
    const int count = static_cast<int>(m_chart->GetMonths().size());
    platform::EnableDlgItem(*this, EarlierId, m_chart->GetFirstVisible() > 0);
    platform::EnableDlgItem(*this, LaterId, m_chart->GetLastVisible() < count - 1);
    if (auto* twelve = qobject_cast<QPushButton*>(GetDlgItem(TwelveId))) {
        twelve->setChecked(m_chart->GetVisibleCount() == 12);
    }
    if (auto* twentyFour = qobject_cast<QPushButton*>(GetDlgItem(TwentyFourId))) {
        twentyFour->setChecked(m_chart->GetVisibleCount() == 24);
    }
}

void CDlgStatisticsPageMonths::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    LayoutPage();
}

// The arrows with the period between them on top, the chart below, and at the bottom the count
// of the month picked beside the 12 and 24.
void CDlgStatisticsPageMonths::LayoutPage()
{
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // A resize can arrive before the chart exists or while the page is smaller than its margins.
    if (!area.isValid() || m_chart == nullptr) {
        return;
    }
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the edge:
    // left 2 and width 236 give right() 237 and an edge of 238.
    const int right = area.right() + 1;
    const int bottom = area.bottom() + 1;
    const auto place = [this](int id, const QRect& box) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setGeometry(box);
        }
    };
    place(EarlierId, QRect(area.left(), area.top(), kArrowWidth, kButtonHeight));
    place(LaterId, QRect(right - kArrowWidth, area.top(), kArrowWidth, kButtonHeight));
    // The period gets the width less both arrows and a gap of 2 beside each: 236 - 48 - 4 = 184.
    place(PeriodId,
          QRect(area.left() + kArrowWidth + 2, area.top(), area.width() - 2 * kArrowWidth - 4, kButtonHeight));
    if (auto* period = qobject_cast<QLabel*>(GetDlgItem(PeriodId))) {
        period->setAlignment(Qt::AlignCenter);
        period->setWordWrap(false);
    }
    place(TwentyFourId, QRect(right - kCountWidth, bottom - kButtonHeight, kCountWidth, kButtonHeight));
    place(TwelveId, QRect(right - 2 * kCountWidth - 2, bottom - kButtonHeight, kCountWidth, kButtonHeight));
    // With an area from 2 to the edge at 238, this text starts at 4 and is 236 - 60 - 8 = 168
    // wide. It ends at 172, 4 short of the 12 button at 176.
    place(SelectionId,
          QRect(area.left() + 2, bottom - kButtonHeight, area.width() - 2 * kCountWidth - 8, kButtonHeight));
    if (auto* selection = qobject_cast<QLabel*>(GetDlgItem(SelectionId))) {
        selection->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        selection->setWordWrap(false);
    }
    m_chart->setGeometry(area.left(), area.top() + kButtonHeight + kMargin, area.width(),
                         area.height() - 2 * kButtonHeight - 2 * kMargin);
}
