/*
 * Runs a job on a worker thread and shows its progress. The threads meet in three atomics: the
 * job's callback stores done and total and reads the cancel flag, while a timer on the window's
 * side polls the counts. OnFinished turns the result into the dialog's end.
 */
#include "app/dlgprogress.h"

#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <QProgressBar>
#include <QTimer>

namespace
{
constexpr int kPollMs = 50;
} // namespace

CDlgProgress::CDlgProgress(QWidget* parent, std::u16string_view caption, Job job, unsigned textId)
    : CVxDialog(resources::dialogs::Progress, parent, false), m_caption(caption), m_job(std::move(job)),
      m_textId(textId)
{}

CDlgProgress::~CDlgProgress()
{
    // Set first, so that a job still running is told to stop at its next callback.
    m_cancel = true;
    m_worker.Abandon();
}

void CDlgProgress::OnInitDialog()
{
    // Asked before the base call, so that the bar and timer are made only once.
    const bool first = !IsCreated();
    CVxDialog::OnInitDialog();
    SetCaption(m_caption);
    ShowDoneButton(false);
    if (first) {
        m_bar = new QProgressBar();
        m_bar->setTextVisible(false);
        // A range of 0 to 0 would show Qt's busy animation.
        m_bar->setRange(0, 1);
        ReplaceDlgItem(BarId, m_bar);
        m_timer = new QTimer(this);
        m_timer->setInterval(kPollMs);
        connect(m_timer, &QTimer::timeout, this, &CDlgProgress::Poll);
    }
    // Reset before the worker starts, which writes them too.
    m_done = 0;
    m_total = 0;
    m_cancel = false;
    m_worker.Start(
        [this] {
            m_result = m_job([this](int done, int total) {
                m_done = done;
                m_total = total;
                return !m_cancel.load();
            });
        },
        [this] { OnFinished(); });
    m_timer->start();
    Poll();
}

void CDlgProgress::Poll()
{
    // The callback stores done before total, so reading total first means done is at least as
    // recent.
    const int total = m_total;
    const int done = m_done;
    if (total > 0) {
        m_bar->setRange(0, total);
        m_bar->setValue(done);
        if (QWidget* text = GetDlgItem(TextId)) {
            platform::SetControlText(
                *text, QString::fromStdU16String(FormatString(m_textId, FormatFixedInt(std::max(done, 1), 0, false),
                                                              FormatFixedInt(total, 0, false))));
        }
    }
}

void CDlgProgress::OnFinished()
{
    m_timer->stop();
    Poll();
    // Any result but Done ends as a cancel.
    EndModal(m_result == LogPrintResult::Done ? platform::IDOK : platform::IDCANCEL);
}

void CDlgProgress::OnCancel()
{
    // The worker stops after its page; its end closes the window then.
    m_cancel = true;
}

void CDlgProgress::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    if (cmdUI.GetId() == resources::commands::DialogOk) {
        cmdUI.Enable(false);
        return;
    }
    CVxDialog::OnUpdateCommand(cmdUI);
}
