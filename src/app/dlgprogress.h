#pragma once

// A long export or print: the pages are drawn on a worker thread while this window shows how far
// it is ("Page 120 of 1,250") and the screen keeps answering. Cancel stops after the page being
// drawn; the window ends by itself when the work is done.

#include "app/workerrun.h"
#include "logprint/logpagepainter.h"
#include "resources/stringtable.h"
#include "widgets/vxdialog.h"

#include <atomic>
#include <functional>
#include <string>

class QProgressBar;
class QTimer;

class CDlgProgress : public CVxDialog
{
    Q_OBJECT

public:
    static constexpr int TextId = 1321;
    static constexpr int BarId = 1322;

    // The job runs on the worker thread; it calls onPage for every page done and stops when that
    // returns false. It must not touch windows.
    using Job = std::function<LogPrintResult(const std::function<bool(int done, int total)>& onPage)>;

    // textId: the progress line, with the count done and the total ("Page %1 of %2").
    CDlgProgress(QWidget* parent, std::u16string_view caption, Job job, unsigned textId = strings::PageNumber);
    ~CDlgProgress() override;

    // What the job returned; Cancelled until it has run.
    LogPrintResult GetResult() const { return m_result; }
    QProgressBar* GetBar() const { return m_bar; }

    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;

protected:
    void OnInitDialog() override;
    // The work ends the window, not the OK button.
    void OnOK() override {}
    void OnCancel() override;

private:
    // Shows how far the job is; a timer calls it while the job runs.
    void Poll();
    // The job has returned: on the windows' thread.
    void OnFinished();

    std::u16string m_caption;
    Job m_job;
    unsigned m_textId;
    CWorkerRun m_worker;
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_cancel{false};
    LogPrintResult m_result = LogPrintResult::Cancelled;
    QProgressBar* m_bar = nullptr;
    QTimer* m_timer = nullptr;
};
