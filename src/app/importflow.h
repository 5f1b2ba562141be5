#pragma once
// How recordings reach the import review: the File menu's Import commands and files or folders
// dropped on the program's window.

#include <QObject>
#include <filesystem>
#include <functional>
#include <vector>

class CMainFrame;
class QWidget;

// Reviews the recordings under paths and adds the chosen jumps to the frame's log book; true when
// any were added. Without an open log book it says so and adds nothing.
bool RunTrackImport(CMainFrame& frame, const std::vector<std::filesystem::path>& paths);

// Lets window take dropped local files and folders; onDrop gets them once the drop is over, so the
// review it opens does not run inside the drag and drop.
class CImportDropTarget : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(std::vector<std::filesystem::path>)>;
    CImportDropTarget(QWidget& window, Handler onDrop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_onDrop;
};
