#pragma once

// What the home screen, the editors and the File commands reach of the program: the log book,
// the display preferences, the book's file and what the windows say about it, and the few services
// of the main window. The main frame provides it; nothing that takes it needs the frame itself.

#include "app/bookfiles.h"

class CBookFile;
class CLogbook;
class CPreferences;

namespace platform
{
class CDeviceScreen;
}

class CAppContext
{
public:
    virtual CLogbook& GetLogbook() = 0;
    virtual CPreferences& GetPreferences() = 0;
    // The log book's file: its path, its lock, the reading and writing.
    virtual CBookFile& GetBookFile() = 0;
    // The File commands' work and every message about the log book's file.
    virtual CBookFiles& GetFiles() = 0;
    // The main window: the parent of dialogs, the way to run a command and to close the program.
    virtual platform::CDeviceScreen& GetWindow() = 0;

    // Until the main window is active again, losing the foreground saves nothing: the program is
    // about to hand a file to another one, which must not find the log book being written.
    virtual void SuppressAutoSave() = 0;
    // The hand-over did not happen after all: the next loss of the foreground saves again.
    virtual void ResumeAutoSave() = 0;
    // The membership, currency and inspection warnings for today.
    virtual void CheckAlarms() = 0;
    // Saves a modified log book before it is closed or replaced. When the save fails the user is
    // told and the caller stops (false), so the user can still save it elsewhere; the same request
    // once more, with nothing changed in between, goes ahead.
    virtual bool SaveBeforeLeaving(CBookFiles::LeaveRequest request) = 0;

protected:
    CAppContext() = default;
    ~CAppContext() = default;
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;
};
