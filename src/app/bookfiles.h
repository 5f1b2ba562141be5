#pragma once

// Everything the program says about the log book's file, in one place: File New, Open, Save and
// Save As, the book opened at start-up, the automatic save and the save before a book is left.
// The book file (model/bookfile.h) reports what became of each file operation; this turns the report into the
// messages and questions the jumper sees, in the order the program has always shown them, and
// shows the wait cursor while a file is read or written.
//
// The automatic save and File Save run on the book file's worker thread: the screen keeps
// answering while the file is written, and their outcome is taken when the worker is done. Every
// other file operation first waits for such a save, with the event loop turning but the user's
// input held back, and its own save is waited for the same way.

#include "app/workerrun.h"
#include "model/bookfile.h"
#include "platform/core/uiservices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

class CBookFiles
{
public:
    enum class OpenOrigin
    {
        Menu,   // File Open: the reader's message, then "The file could not be opened."
        StartUp // the last book or the program's argument: one message naming the file
    };
    enum class SaveOrigin
    {
        New,   // a failure is "An error occured while writing the ventari file."
        SaveAs // a failure is "The file could not be saved."
    };
    enum class LeaveRequest
    {
        Exit,
        NewFile,
        OpenFile
    };

    // window: where the progress of a long open is shown.
    CBookFiles(CBookFile& file, QWidget* window);
    ~CBookFiles();
    CBookFiles(const CBookFiles&) = delete;
    CBookFiles& operator=(const CBookFiles&) = delete;

    // Opens path in place of the open book, asking when another program has it open and offering
    // the backup copy of a damaged file. True when a book from path is open afterwards; when the
    // user cancels, the open book stays.
    bool Open(const std::u16string& path, OpenOrigin origin);
    // Saves to path for File New or Save As. True when saved.
    bool SaveAs(const std::u16string& path, SaveOrigin origin);
    // File Save: a failure is not reported, but a file changed on disk is replaced only when the
    // user says so. Runs on the worker.
    void Save();
    // The save when another program comes to the front: asks nothing, never replaces a file changed
    // on disk or a damaged file a backup was read in place of, and tells the user of a change on
    // disk when the program is active again (ShowPendingNotice). Runs on the worker; asked for
    // while a save runs, it saves again once that one is done.
    void AutoSave();
    // A save on the worker has not been finished yet.
    bool IsSaving() const { return m_file.IsSaving(); }
    // Waits for a save on the worker and takes its outcome as the command that started it would.
    void FinishRunningSave();
    void ShowPendingNotice();
    bool HasPendingNotice() const { return m_noticePending; }
    // Saves a modified book before it is closed or replaced. When it cannot be saved the user is
    // told and the caller stops (false); the same request once more, with nothing changed in
    // between, goes ahead.
    bool SaveBeforeLeaving(LeaveRequest request);

    // How long an open reads before its progress shows, with Cancel (about half a second).
    void SetProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

    // The file dialog for log books, starting in the open book's folder, else the folder used last.
    platform::FileDialogRequest DialogRequest() const;
    // Remembers the folder of a file the user chose in a dialog.
    void RememberFolder(const std::u16string& path);
    // The book opened or saved last, kept in the registry value "LastFile"; empty when none.
    static std::u16string GetLastFile();

private:
    enum class Background
    {
        None,
        Auto,
        FileSave
    };

    // Starts a save of the book's own file on the worker.
    SaveStart StartInBackground(Background kind);
    // Takes the outcome of the save on the worker, remembering the file it wrote.
    FileResult FinishSave();
    // The worker's word that it is done, on the windows' thread.
    void OnSaveDone();
    // What the command that started the save makes of its outcome; with again, an automatic save
    // asked for meanwhile starts.
    void TakeOutcome(Background kind, const FileResult& result, bool again);
    // Runs the event loop, without the user's input, until the worker says it is done.
    void WaitForWorker();
    // Reads on a worker while the screen keeps painting; after a moment the progress shows, and
    // Cancel leaves the open book as it was (Cancelled).
    FileResult OpenWithWait(const std::u16string& path, FileAccess access, bool backup);
    FileResult SaveWithWait(const std::u16string* path, const SaveOptions& options);
    bool ReportOpenFailure(const FileResult& result, OpenOrigin origin);
    // Asks whether to replace a file changed on disk and saves again when the user agrees.
    FileResult ConfirmReplace(FileResult result, const std::u16string* path, const SaveOptions& options);
    // Asks what becomes of the damaged file a backup was read in place of; nothing when the user
    // cancels.
    std::optional<DamagedFile> AskAboutDamaged(const FileResult& result);
    // Asks about the damaged file and saves again as the user decides.
    FileResult ResolveDamaged(FileResult result, const std::u16string* path, SaveOptions& options);
    // The messages of a save the jumper asked for that failed: its reason, then what it means.
    void ReportSaveFailure(const FileResult& result, const std::u16string& path, SaveOrigin origin);
    void ShowSaved(const FileResult& result);

    struct Refusal
    {
        LeaveRequest request;
        std::uint64_t changes;
    };

    CBookFile& m_file;
    QWidget* m_window;
    int m_progressDelay = 500;
    CLogbook& m_logbook;
    // The save before leaving that failed and was reported, and the book's change count then.
    std::optional<Refusal> m_refusal;
    bool m_noticePending = false;
    bool m_noticeShown = false;
    // Brings the save worker's word to the windows' thread.
    CWorkerRun m_worker;
    Background m_running = Background::None;
    bool m_autoSaveAgain = false;
    bool m_waiting = false;
    bool m_opening = false;
};
