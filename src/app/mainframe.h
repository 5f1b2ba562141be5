#pragma once

// The program's one main window: the device screen holding the home screen, the File menu and the
// toolbar for the profile, the equipment, the preferences and the statistics. It owns the display preferences, the
// open log book and the view for the whole run, saves the log book when another program comes to
// the front, and raises the membership, currency and inspection alarms.

#include "app/appcontext.h"
#include "app/bookfiles.h"
#include "app/filecommands.h"
#include "app/mainview.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/qt/devicescreen.h"

class CMainFrame : public platform::CDeviceScreen, public CAppContext
{
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the splash, the view and the command bar. False when the view could not be made.
    bool LoadFrame();

    // CAppContext
    CPreferences& GetPreferences() override { return m_preferences; }
    CLogbook& GetLogbook() override { return m_logbook; }
    CBookFile& GetBookFile() override { return m_bookFile; }
    CMainView& GetView() { return m_view; }
    CBookFiles& GetFiles() override { return m_files; }
    platform::CDeviceScreen& GetWindow() override { return *this; }

    void RefreshView();
    void SuppressAutoSave() override;
    void ResumeAutoSave() override;
    bool IsAutoSaveSuppressed() const { return !m_saveOnDeactivate; }
    void CheckAlarms() override;
    bool SaveBeforeLeaving(CBookFiles::LeaveRequest request) override;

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
    CFileCommands m_fileCommands;
    bool m_saveOnDeactivate = true;
};
