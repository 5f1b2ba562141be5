/*
 * Takes files and folders from a menu command or a drop to the matching import review.
 * CImportDropTarget filters the window's drag events and hands local paths to its handler once the
 * drop has ended. RunImport has the paths walked on a worker, then lets the kinds of files found
 * choose between the table review, the track review and a message that refuses the mixture.
 */
#include "app/importflow.h"

#include "app/appcontext.h"
#include "app/dlgtrackimport.h"
#include "app/exchangecommands.h"
#include "app/workerrun.h"
#include "model/bookfile.h"
#include "model/preferences.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "platform/qt/devicescreen.h"
#include "resources/stringtable.h"
#include "track/importfile.h"
#include "values/numbers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace
{

// Gives an empty list for missing data or data without URLs, and leaves out URLs that are not
// local. The event filter takes an empty list as a drag that is not meant for it.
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

// The files under the paths, walked on a worker while the window waits: a card of many folders is
// walked once, and the 8 KB of each file that tell its kind are read off the user interface thread.
std::vector<CImportFile> CollectOffThread(const std::vector<std::filesystem::path>& paths)
{
    platform::CWaitCursor wait;
    std::vector<CImportFile> files;
    CWorkerRun worker;
    // The lambda refers to this function's locals, so Wait() must finish before files is returned
    // or either reference ends.
    worker.Start([&files, &paths] { files = CollectImportFiles(paths); });
    worker.Wait();
    return files;
}

} // namespace

bool RunImport(CAppContext& frame, const std::vector<std::filesystem::path>& paths)
{
    if (paths.empty()) {
        return false;
    }
    const auto say = [](const std::u16string& text) {
        platform::MessageBox().Show(text, platform::MessageIcon::Information, platform::MessageButtons::Ok);
    };
    if (!frame.GetBookFile().HasPath()) {
        say(LoadString(strings::ImportNoBook));
        return false;
    }
    std::vector<CImportFile> files = CollectOffThread(paths);
    switch (ChooseImportRoute(files)) {
    case ImportRoute::Table:
        return ImportTableFile(frame, platform::Utf8ToUtf16(files.front().path.string()));
    case ImportRoute::SeveralTables:
        say(FormatString(strings::ImportSeveralTables, IntToText(static_cast<int>(files.size()), true)));
        return false;
    case ImportRoute::Mixed:
        say(LoadString(strings::ImportTableWithOthers));
        return false;
    case ImportRoute::Tracks:
        break;
    }
    CDlgTrackImport dialog(nullptr, frame.GetLogbook(), frame.GetPreferences(), std::move(files));
    // Closing the review with OK is not enough for true: at least one jump must have been added.
    return dialog.RunModal() == platform::IDOK && dialog.GetAdded() > 0;
}

// The window becomes the QObject parent and so deletes this object along with itself.
CImportDropTarget::CImportDropTarget(QWidget& window, Handler onDrop) : QObject(&window), m_onDrop(std::move(onDrop))
{
    // Without this Qt delivers no drag or drop events to the window, and the filter would have
    // nothing to see.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool CImportDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drag moves are answered the same way as the enter, and returning true keeps the event
        // from the window's own handling.
        if (!LocalPaths(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Copied out now, because the mime data is only good during the event while the handler
        // runs later.
        std::vector<std::filesystem::path> paths = LocalPaths(drop->mimeData());
        if (paths.empty()) {
            break;
        }
        drop->acceptProposedAction();
        // The queued call runs from the event loop after this filter has returned. Having this
        // object as its context, it is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, paths = std::move(paths)] { m_onDrop(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
