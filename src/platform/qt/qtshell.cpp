/*
 * Passes a local path to the desktop as a file URL and returns whether that was accepted; an empty
 * path is refused beforehand.
 */
#include "platform/qt/qtshell.h"

#include "platform/qt/qstrings.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform
{

bool CQtShell::OpenDocument(std::u16string_view path)
{
    if (path.empty()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(platform::ToQString(path)));
}

} // namespace platform
