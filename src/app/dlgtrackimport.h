#pragma once
// The review of an import of recordings: the files are read off the user interface thread and
// listed as they come, one row per recording with the date, time, exit, opening and delay of its
// jump and a check box, or greyed with the reason it holds none. Once all are read they make one
// import plan, which greys the jumps the book holds already; OK adds the checked jumps of that plan
// to the log book as one change.

#include "app/workerrun.h"
#include "model/importplan.h"
#include "track/importfile.h"
#include "track/trackimport.h"
#include "widgets/vxdialog.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CLogbook;
class CPreferences;
class QLabel;
class QProgressBar;
class QTreeWidget;

class CDlgTrackImport : public CVxDialog
{
    Q_OBJECT

public:
    static constexpr int SummaryId = 1200;
    static constexpr int ProgressId = 1201;
    static constexpr int ListId = 1202;
    static constexpr int DetailId = 1203;

    enum Column
    {
        DateColumn,
        TimeColumn,
        ExitColumn,
        OpeningColumn,
        DelayColumn,
        ColumnCount
    };

    // files: what was collected under the chosen files and folders (CollectImportFiles).
    CDlgTrackImport(QWidget* parent, CLogbook& book, const CPreferences& preferences, std::vector<CImportFile> files);
    ~CDlgTrackImport() override;

    bool IsReading() const { return m_reading; }
    QTreeWidget* GetList() const { return m_list; }
    // The width a whole date of the list takes, its tick box included.
    int DateWidthNeeded() const;
    // Jumps added by OK.
    std::size_t GetAdded() const { return m_added; }

    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The list takes what the screen leaves in either orientation.
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        std::shared_ptr<const CTrackAnalysis> analysis;
        std::u16string reason; // why it cannot be added, or what to check before; empty for a jump to add
        int planRow = -1;      // its jump's row of the plan, once planned
        std::size_t jump = 0;  // which of the recording's jumps, in the order of their exits
        bool warned = false;   // a jump that may be added, unticked until the jumper checked the reason
    };

    static std::u16string ShortReason(const Row& row);
    void StartReading();
    void StopReading();
    void OnAnalysed(std::shared_ptr<const CTrackAnalysis> analysis);
    void OnFinished();
    void ShowRow(int row);
    void ShowProgress();
    void ShowDetail();
    void LayOut();
    void FitDates();

    CLogbook& m_book;
    const CPreferences& m_preferences;
    std::vector<CImportFile> m_files;
    std::vector<Row> m_rows;
    CImportPlan m_plan;
    QTreeWidget* m_list = nullptr;
    QProgressBar* m_progress = nullptr;
    CWorkerRun m_worker;
    std::atomic<bool> m_stop{false};
    bool m_reading = false;
    bool m_fitting = false;
    std::size_t m_added = 0;
};
