#pragma once

// The desktop implementations of every device service, installed for the lifetime of the
// returned object: Qt's locale, the QSettings profile, message boxes on the device screen, the
// wait cursor, Qt's file dialogs and the desktop's open verb. The clock and the version data stay
// the system's, the input panel the recording one.

#include "platform/qt/qtfiledialogs.h"
#include "platform/qt/qtlocale.h"
#include "platform/qt/qtmessagebox.h"
#include "platform/qt/qtprofile.h"
#include "platform/qt/qtshell.h"
#include "platform/qt/qtwaitcursor.h"

#include <memory>

namespace platform
{

class CDeviceScreen;

class CQtServices
{
public:
    explicit CQtServices(CDeviceScreen& screen);
    ~CQtServices();
    CQtServices(const CQtServices&) = delete;
    CQtServices& operator=(const CQtServices&) = delete;

    CQtLocale locale;
    CQtProfile profile;
    CQtMessageBox messages;
    CQtWaitCursor waitCursor;
    CQtFileDialogs fileDialogs;
    CQtShell shell;
};

[[nodiscard]] std::unique_ptr<CQtServices> InstallQtServices(CDeviceScreen& screen);

} // namespace platform
