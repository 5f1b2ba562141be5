#pragma once

// The program's one main window: the device screen holding the home screen, the File menu and the
// toolbar for the profile, the equipment, the preferences and the statistics. It owns the display preferences, the
// open log book and the view for the whole run, saves the log book when another program comes to
// the front, and raises the membership, currency and inspection alarms.

#include "app/bookfiles.h"
#include "app/mainview.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/devicescreen.h"

class CMainFrame : public platform::CDeviceScreen
{
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the splash, the view and the command bar. False when the view could not be made.
    bool LoadFrame();

    CPreferences& GetPreferences() { return m_preferences; }
    CLogbook& GetLogbook() { return m_logbook; }
    // The log book's file: its path, its lock, the reading and writing.
    CBookFile& GetBookFile() { return m_bookFile; }
    CMainView& GetView() { return m_view; }
    // The File commands' work and every message about the log book's file.
    CBookFiles& GetFiles() { return m_files; }

    void RefreshView();
    // Until the frame is active again, losing the foreground saves nothing: the program is about
    // to hand a file to another one, which must not find the log book being written.
    void SuppressAutoSave();
    // The hand-over did not happen after all: the next loss of the foreground saves again.
    void ResumeAutoSave();
    bool IsAutoSaveSuppressed() const { return !m_saveOnDeactivate; }
    // The membership, currency and inspection warnings for today.
    void CheckAlarms();

    // Saves a modified log book before it is closed or replaced. When the save fails the user is
    // told and the caller stops (false), so the user can still save it elsewhere; the same request
    // once more, with nothing changed in between, goes ahead.
    bool SaveBeforeLeaving(CBookFiles::LeaveRequest request);

    bool OnCommand(int id) override;
    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;
    void UpdateCommandUI() override;

    // The program as a whole lost or regained the foreground.
    void OnApplicationStateChanged(Qt::ApplicationState state);

protected:
    void OnActivate(bool active, bool ownWindowTakesOver) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The desktop window's title names the open book and shows whether it holds unsaved changes.
    void UpdateTitle();
    void AutoSave();
    // What the automatic save could not do is told once the program is in front again.
    void ShowPendingNoticeSoon();
    bool RunToolbarEditor(int id);

    CPreferences m_preferences;
    CLogbook m_logbook;
    CBookFile m_bookFile;
    CBookFiles m_files;
    CMainView m_view;
    bool m_saveOnDeactivate = true;
};
