/*
 * Owns the desktop services as members and registers their addresses on construction. The
 * destructor passes null to the same setters before the members die, so the object has to live as
 * long as the services are used.
 */
#include "platform/qt/qtservices.h"

#include "platform/qt/devicescreen.h"

namespace platform
{

CQtServices::CQtServices(CDeviceScreen& screen) : messages(screen), fileDialogs(&screen)
{
    SetLocale(&locale);
    SetProfile(&profile);
    SetMessageBox(&messages);
    SetWaitCursor(&waitCursor);
    SetFileDialogs(&fileDialogs);
    SetShell(&shell);
}

CQtServices::~CQtServices()
{
    SetLocale(nullptr);
    SetProfile(nullptr);
    SetMessageBox(nullptr);
    SetWaitCursor(nullptr);
    SetFileDialogs(nullptr);
    SetShell(nullptr);
}

std::unique_ptr<CQtServices> InstallQtServices(CDeviceScreen& screen)
{
    return std::make_unique<CQtServices>(screen);
}

} // namespace platform
