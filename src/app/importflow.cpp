/*
 * Brings recordings into the import dialog, from paths a caller passes or from files and folders
 * dropped on a window. The drop target filters its window's events, reduces the drag data to local
 * paths and passes them to its handler through the event queue. RunTrackImport needs an open log
 * book and at least one path before it shows the dialog.
 */
#include "app/importflow.h"

#include "app/dlgimport.h"
#include "app/mainframe.h"
#include "platform/core/services.h"
#include "resources/stringtable.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace
{

// Web links and other non-local URLs are left out, so a mixed drop yields just its local files.
// Null data or data without URLs gives an empty list, which the event filter takes as not its
// business.
std::vector<std::filesystem::path> LocalPaths(const QMimeData* data)
{
    std::vector<std::filesystem::path> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths.emplace_back(url.toLocalFile().toStdString());
        }
    }
    return paths;
}

} // namespace

bool RunTrackImport(CMainFrame& frame, const std::vector<std::filesystem::path>& paths)
{
    if (paths.empty()) {
        return false;
    }
    if (!frame.GetLogbook().HasPath()) {
        platform::MessageBox().Show(LoadString(strings::ImportNoBook), platform::MessageIcon::Information,
                                    platform::MessageButtons::Ok);
        return false;
    }
    CDlgImport dialog(nullptr, frame.GetLogbook(), frame.GetPreferences(), paths);
    // OK alone is not success: a dialog closed with OK that added no jumps still gives false.
    return dialog.RunModal() == platform::IDOK && dialog.GetAdded() > 0;
}

CImportDropTarget::CImportDropTarget(QWidget& window, Handler onDrop) : QObject(&window), m_onDrop(std::move(onDrop))
{
    // Without accepting drops the window would get no drag events for the filter to see. As a
    // child of the window the target is deleted along with it.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool CImportDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!LocalPaths(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::filesystem::path> paths = LocalPaths(drop->mimeData());
        if (paths.empty()) {
            break;
        }
        drop->acceptProposedAction();
        // The paths are moved into the queued call because the mime data belongs to the drop
        // event. With this as context, the call is dropped if the target is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, paths = std::move(paths)] { m_onDrop(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
