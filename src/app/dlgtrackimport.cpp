#include "app/dlgtrackimport.h"

#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "platform/qt/commandtarget.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "track/importfile.h"
#include "values/datetime.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::LoadQString;
using platform::ToQString;

namespace
{

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Number(std::size_t value)
{
    return QString::number(static_cast<qulonglong>(value));
}

} // namespace

std::u16string CDlgTrackImport::ShortReason(const Row& row)
{
    if (!row.analysis->read) {
        return LoadString(strings::ImportNotRecordingShort);
    }
    if (!row.analysis->detection.Found()) {
        return LoadString(strings::ImportNoJumpShort);
    }
    return row.reason;
}

CDlgTrackImport::CDlgTrackImport(QWidget* parent, CLogbook& book, const CPreferences& preferences,
                                 std::vector<CImportFile> files)
    : CVxDialog(resources::dialogs::ImportReview, parent, false), m_book(book), m_preferences(preferences),
      m_files(std::move(files))
{
    setObjectName(QStringLiteral("importReview"));
}

CDlgTrackImport::~CDlgTrackImport()
{
    StopReading();
}

void CDlgTrackImport::OnInitDialog()
{
    CVxDialog::OnInitDialog();
    SetCaption(LoadString(strings::ImportCaption));
    m_list = qobject_cast<QTreeWidget*>(GetDlgItem(ListId));
    if (auto* placeholder = GetDlgItem(ProgressId); placeholder != nullptr && m_progress == nullptr) {
        m_progress = new QProgressBar(this);
        m_progress->setTextVisible(false);
        m_progress->setRange(0, 0); // busy until the files are counted
        ReplaceDlgItem(ProgressId, m_progress);
    }
    if (auto* detail = qobject_cast<QLabel*>(GetDlgItem(DetailId))) {
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (m_list != nullptr) {
        m_list->clear();
        m_list->setColumnCount(ColumnCount);
        m_list->setHeaderLabels({LoadQString(strings::ImportDate), LoadQString(strings::Time),
                                 LoadQString(strings::ImportExit), LoadQString(strings::ImportOpening),
                                 LoadQString(strings::ImportDelay)});
        // The date takes what the others leave, so the columns fill the list and a greyed row
        // spanning them has its whole width.
        m_list->header()->setStretchLastSection(false);
        m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_list->header()->setSectionResizeMode(DateColumn, QHeaderView::Stretch);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setTextElideMode(Qt::ElideRight);
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowDetail(); });
        connect(m_list->header(), &QHeaderView::sectionResized, this, [this](int section) {
            if (section == DateColumn) {
                FitDates();
            }
        });
    }
    m_rows.clear();
    LayOut();
    StartReading();
}

void CDlgTrackImport::resizeEvent(QResizeEvent* event)
{
    CVxDialog::resizeEvent(event);
    LayOut();
}

void CDlgTrackImport::LayOut()
{
    QWidget* summary = GetDlgItem(SummaryId);
    QWidget* detail = GetDlgItem(DetailId);
    if (summary == nullptr || detail == nullptr || m_list == nullptr || m_progress == nullptr) {
        return;
    }
    const int margin = 6;
    const int width = std::max(0, this->width() - 2 * margin);
    const int line = summary->fontMetrics().height();
    summary->setGeometry(margin, 4, width, line + 2);
    m_progress->setGeometry(margin, 6 + line, width, 8);
    // The name, the facts with the drop zone's time (they may wrap once) and a warning that may
    // wrap once too.
    const int detailHeight = 5 * line + 4;
    const int listTop = 16 + line;
    const int listHeight = std::max(3 * line, height() - listTop - detailHeight - 8);
    // The list spans the screen, so that a whole date fits beside the four figures.
    m_list->setGeometry(1, listTop, this->width() - 2, listHeight);
    detail->setGeometry(margin, listTop + listHeight + 4, width, detailHeight);
}

// The date column takes what the figures and the scroll bar leave: when that is too little for a
// whole date (wide figures, many rows), the rows are set a step smaller rather than the date cut.
void CDlgTrackImport::FitDates()
{
    if (m_list == nullptr || m_fitting) {
        return;
    }
    m_fitting = true;
    const QFont base = font();
    QFont rows = base;
    for (int step = 0; step <= 2; ++step) {
        if (base.pixelSize() > 0) {
            rows.setPixelSize(base.pixelSize() - step);
        } else {
            rows.setPointSizeF(base.pointSizeF() - step);
        }
        if (m_list->font() != rows) {
            m_list->setFont(rows);
            m_list->header()->setFont(base);
        }
        if (DateWidthNeeded() <= m_list->columnWidth(DateColumn)) {
            break;
        }
    }
    m_fitting = false;
}

int CDlgTrackImport::DateWidthNeeded() const
{
    // The tick box and the date, each with the margins the item view gives them; greyed rows span
    // the whole row and do not count.
    const QStyle& style = *m_list->style();
    const int margin = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (!item->isFirstColumnSpanned()) {
            widest = std::max(widest, metrics.horizontalAdvance(item->text(DateColumn)));
        }
    }
    const int indent = m_list->rootIsDecorated() ? m_list->indentation() : 0;
    return indent + style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_list) + 2 * margin + widest;
}

void CDlgTrackImport::StartReading()
{
    StopReading();
    m_stop = false;
    m_reading = true;
    if (m_progress != nullptr) {
        m_progress->setRange(0, static_cast<int>(std::min<std::size_t>(m_files.size(), 1'000'000)));
    }
    ShowProgress();
    // Reading a card can take a while: it runs on a thread of its own, and each recording comes
    // back through the event loop, so the screen stays responsive and shows the rows as they come.
    m_worker.Start(
        [this, files = m_files] {
            for (const CImportFile& file : files) {
                if (m_stop) {
                    return;
                }
                auto analysis = std::make_shared<const CTrackAnalysis>(AnalyseImportFile(file));
                QMetaObject::invokeMethod(
                    this, [this, analysis] { OnAnalysed(analysis); }, Qt::QueuedConnection);
            }
        },
        [this] { OnFinished(); });
}

void CDlgTrackImport::StopReading()
{
    m_stop = true;
    m_worker.Abandon();
}

void CDlgTrackImport::OnAnalysed(std::shared_ptr<const CTrackAnalysis> analysis)
{
    Row row{analysis, {}};
    if (!analysis->read) {
        row.reason = platform::Utf8ToUtf16(analysis->message);
    } else if (!analysis->detection.Found()) {
        row.reason = GetNoJumpReason(analysis->detection, m_preferences);
    }
    m_rows.push_back(std::move(row));
    ShowRow(static_cast<int>(m_rows.size()) - 1);
    ShowProgress();
}

void CDlgTrackImport::OnFinished()
{
    m_reading = false;
    // One plan of every recording: the jumps already in the book, or met twice, are shown for
    // what they are and left out; OK adds the others from this plan.
    std::vector<CTrackAnalysis> analyses;
    analyses.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        analyses.push_back(*row.analysis);
    }
    m_plan = PlanTrackImport(m_book, analyses, m_preferences);
    // A row for each jump of the plan, in the order the recordings came: a recording may hold
    // several jumps, and a jump may come unchosen with what to check.
    std::vector<std::vector<std::size_t>> jumpsOf(m_rows.size());
    for (std::size_t k = 0; k < m_plan.rows.size(); ++k) {
        jumpsOf[m_plan.rows[k].origin].push_back(k);
    }
    std::vector<Row> rows;
    rows.reserve(m_plan.rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        for (std::size_t j = 0; j < jumpsOf[i].size(); ++j) {
            const std::size_t k = jumpsOf[i][j];
            const CImportRow& planned = m_plan.rows[k];
            Row& row = rows.emplace_back(Row{m_rows[i].analysis, m_rows[i].reason, static_cast<int>(k)});
            row.jump = j; // the plan and the detection both keep a recording's jumps in exit order
            if (row.reason.empty()) {
                row.reason = planned.reason;
                row.warned = planned.state == ImportRowState::Add && !planned.reason.empty();
            }
        }
    }
    if (rows.size() != m_rows.size() && m_list != nullptr) {
        m_list->clear();
    }
    m_rows = std::move(rows);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        QTreeWidgetItem* item = m_list != nullptr ? m_list->topLevelItem(static_cast<int>(i)) : nullptr;
        if (item != nullptr && m_rows[i].warned) {
            item->setCheckState(DateColumn, Qt::Unchecked);
        }
        ShowRow(static_cast<int>(i));
    }
    ShowProgress();
    FitDates();
    if (m_list != nullptr && m_list->topLevelItemCount() > 0 && m_list->currentItem() == nullptr) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    ShowDetail();
}

void CDlgTrackImport::ShowRow(int index)
{
    if (m_list == nullptr) {
        return;
    }
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    if (item == nullptr) {
        item = new QTreeWidgetItem(m_list);
    }
    const CTrackAnalysis& analysis = *row.analysis;
    const QString name = Utf8(analysis.read ? GetRecordingName(analysis) : analysis.path.filename().string());
    item->setToolTip(0, Utf8(analysis.path.string()));
    if (analysis.HasJump()) {
        const CTrackJump& d = analysis.detection.jumps[row.jump];
        const COleDateTime local = GetJumpLocalTime(analysis, row.jump).GetValue();
        const auto altitude = [this](double metres) {
            return QString::number(std::lround(m_preferences.AltitudeToDisplay(metres)));
        };
        item->setText(DateColumn, ToQString(FormatDate(local)));
        item->setText(TimeColumn, QStringLiteral("%1:%2")
                                      .arg(local.GetHour(), 2, 10, QLatin1Char('0'))
                                      .arg(local.GetMinute(), 2, 10, QLatin1Char('0')));
        item->setText(ExitColumn, altitude(d.AboveGround(d.exit)));
        item->setText(OpeningColumn, altitude(d.AboveGround(d.deployment)));
        item->setText(DelayColumn, QStringLiteral("%1 s").arg(std::lround(d.deployment.t - d.exit.t)));
        for (int column = ExitColumn; column < ColumnCount; ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    const bool addable = row.reason.empty() || row.warned;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (addable) {
        flags |= Qt::ItemIsUserCheckable;
    }
    item->setFlags(flags);
    if (addable) {
        // A tick the jumper gave or took stays; a jump with something to check comes unticked.
        if (!item->data(DateColumn, Qt::CheckStateRole).isValid()) {
            item->setCheckState(DateColumn, row.warned ? Qt::Unchecked : Qt::Checked);
        }
        item->setToolTip(DateColumn, ToQString(row.reason));
    } else {
        // Greyed across the row: the name and the gist of why; the detail below says it all.
        item->setData(DateColumn, Qt::CheckStateRole, QVariant());
        item->setFirstColumnSpanned(true);
        item->setText(DateColumn, name + QStringLiteral(": ") + ToQString(ShortReason(row)));
        item->setToolTip(DateColumn, ToQString(row.reason));
        const QBrush grey = m_list->palette().brush(QPalette::Disabled, QPalette::Text);
        for (int column = 0; column < ColumnCount; ++column) {
            item->setForeground(column, grey);
        }
    }
}

void CDlgTrackImport::ShowProgress()
{
    auto* summary = qobject_cast<QLabel*>(GetDlgItem(SummaryId));
    if (m_progress != nullptr) {
        m_progress->setVisible(m_reading);
        m_progress->setValue(static_cast<int>(std::min(m_rows.size(), m_files.size())));
    }
    if (summary == nullptr) {
        return;
    }
    if (m_reading) {
        summary->setText(ToQString(FormatString(strings::ImportReading, Number(m_rows.size() + 1).toStdU16String(),
                                                Number(m_files.size()).toStdU16String())));
        return;
    }
    if (m_rows.empty()) {
        summary->setText(LoadQString(strings::ImportNoRecording));
        return;
    }
    std::size_t addable = 0;
    for (const Row& row : m_rows) {
        addable += row.reason.empty() || row.warned ? 1 : 0;
    }
    summary->setText(ToQString(
        FormatString(strings::ImportFound, Number(addable).toStdU16String(), Number(m_rows.size()).toStdU16String())));
}

void CDlgTrackImport::ShowDetail()
{
    auto* detail = qobject_cast<QLabel*>(GetDlgItem(DetailId));
    if (detail == nullptr || m_list == nullptr) {
        return;
    }
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) {
        detail->clear();
        return;
    }
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    const CTrackAnalysis& analysis = *row.analysis;
    const QString name = Utf8(analysis.read ? GetRecordingName(analysis) : analysis.path.filename().string());
    if ((!row.reason.empty() && !row.warned) || !analysis.HasJump()) {
        detail->setText(ToQString(FormatString(strings::ImportNoJump, name.toStdU16String(), row.reason)));
        return;
    }
    const CTrackJump& d = analysis.detection.jumps[row.jump];
    const QString unit = m_preferences.IsMetric() != 0 ? QStringLiteral(" m") : QStringLiteral(" ft");
    QString facts = QString::number(std::lround(m_preferences.AltitudeToDisplay(d.AboveGround(d.exit)))) + unit;
    facts += QStringLiteral(", %1 s freefall").arg(std::lround(d.deployment.t - d.exit.t));
    if (d.landing) {
        facts += QStringLiteral(", %1 s canopy").arg(std::lround(d.landing->t - d.deployment.t));
    }
    // The drop zone's time and its offset, so a jump made abroad reads as it was made.
    const CDateTimeTz when = GetJumpLocalTime(analysis, row.jump);
    const int offset = when.GetOffset();
    facts += QStringLiteral(", %1:%2 %3%4:%5")
                 .arg(when.GetValue().GetHour(), 2, 10, QLatin1Char('0'))
                 .arg(when.GetValue().GetMinute(), 2, 10, QLatin1Char('0'))
                 .arg(offset < 0 ? QChar(0x2212) : QLatin1Char('+'))
                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    std::u16string text = FormatString(strings::ImportJumpDetail, name.toStdU16String(), facts.toStdU16String());
    if (row.warned) {
        text += u"\n" + row.reason;
    }
    detail->setText(ToQString(text));
}

void CDlgTrackImport::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    if (cmdUI.GetId() == resources::commands::DialogOk) {
        cmdUI.Enable(!m_reading);
        return;
    }
    CVxDialog::OnUpdateCommand(cmdUI);
}

void CDlgTrackImport::OnOK()
{
    if (m_reading) {
        return; // the list is not complete yet
    }
    // The jumps of the plan made once all were read; only which of them are ticked may change.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QTreeWidgetItem* item = m_list != nullptr ? m_list->topLevelItem(static_cast<int>(i)) : nullptr;
        if (m_rows[i].planRow >= 0) {
            m_plan.rows[static_cast<std::size_t>(m_rows[i].planRow)].chosen =
                (m_rows[i].reason.empty() || m_rows[i].warned) && item != nullptr &&
                item->checkState(DateColumn) == Qt::Checked;
        }
    }
    NumberPlan(m_book, m_plan);
    m_added = ApplyImportPlan(m_book, m_plan);
    EndModal(platform::IDOK);
}

void CDlgTrackImport::OnCancel()
{
    StopReading();
    m_reading = false;
    CVxDialog::OnCancel();
}
