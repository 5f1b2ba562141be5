#include "platform/qt/qtshell.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform
{

bool CQtShell::OpenDocument(std::u16string_view path)
{
    if (path.empty()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(std::u16string(path))));
}

} // namespace platform
