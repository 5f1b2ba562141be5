#pragma once
// How files reach an import review: the File menu's Import commands and files or folders dropped on
// the program's window. What they hold decides the review: recordings go to the review of
// recordings, a table of jumps to the review of its rows.

#include <QObject>
#include <filesystem>
#include <functional>
#include <vector>

class CAppContext;
class QWidget;

// Reviews what paths hold (recordings, or one table of jumps) and adds the chosen jumps to the
// frame's log book; true when any were added. Without an open log book, and for a table together
// with other files or several tables, it says so and adds nothing.
bool RunImport(CAppContext& frame, const std::vector<std::filesystem::path>& paths);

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
