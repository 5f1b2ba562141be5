/*
 * Carries out the File menu commands on the context's current book. A command id enters through
 * OnCommand and goes to one handler, while OnUpdateCommand decides from the book's path, its
 * modified state and its jumps which entries are enabled. New and Open follow the same order: pick
 * a path, let SaveBeforeLeaving settle the open book, replace it, then refresh the view. Each of
 * these steps can stop the command, and the first two do so before the open book is touched.
 */
#include "app/filecommands.h"

#include "app/appcontext.h"
#include "app/editorhooks.h"
#include "app/exchangecommands.h"
#include "app/mainview.h"
#include "model/bookfile.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "platform/core/uiservices.h"
#include "platform/qt/qstrings.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <vector>

using namespace resources::commands;

CFileCommands::CFileCommands(CAppContext& context, CMainView& view) : m_context(context), m_view(view) {}

// Returns true for each id handled here, even if the user cancels the dialog behind it; false
// tells the caller that the id belongs to some other target.
bool CFileCommands::OnCommand(int id)
{
    switch (id) {
    case FileNew:
        OnFileNew();
        return true;
    case FileOpen:
        OnFileOpen();
        return true;
    case FileSave:
        m_context.GetFiles().Save();
        return true;
    case FileSaveAs:
        OnFileSaveAs();
        return true;
    case FileImport:
    case FileImportFolder:
        OnFileImport(id == FileImportFolder);
        return true;
    case FileExport:
        ExportJumps(m_context);
        return true;
    case FilePrint:
        PrintJumps(m_context);
        return true;
    default:
        return false;
    }
}

void CFileCommands::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    // Save needs a path and unsaved changes, and Export and Print need a path and at least one
    // jump. Ids of other targets are left as they are.
    const CLogbook& logbook = m_context.GetLogbook();
    const bool open = m_context.GetBookFile().HasPath();
    switch (cmdUI.GetId()) {
    case FileSave:
        cmdUI.Enable(open && logbook.IsModified());
        break;
    case FileSaveAs:
    case FileImport:
    case FileImportFolder:
        cmdUI.Enable(open);
        break;
    case FileExport:
    case FilePrint:
        cmdUI.Enable(open && !logbook.GetJumps().empty());
        break;
    case FileNew:
    case FileOpen:
        cmdUI.Enable(true);
        break;
    default:
        break;
    }
}

// Returns false when the dialog is cancelled, and then the remembered folder does not change. The
// save flag picks the dialog; both use the same request.
bool CFileCommands::AskForFile(bool save, std::u16string& path)
{
    CBookFiles& files = m_context.GetFiles();
    const platform::FileDialogRequest request = files.DialogRequest();
    if (!(save ? platform::FileDialogs().GetSaveFileName(request, path)
               : platform::FileDialogs().GetOpenFileName(request, path))) {
        return false;
    }
    files.RememberFolder(path);
    return true;
}

void CFileCommands::OnFileNew()
{
    std::u16string path;
    if (!AskForFile(true, path)) {
        return;
    }
    // Asked only after a path was chosen, so cancelling the file dialog never raises the question
    // about the open book.
    if (!m_context.SaveBeforeLeaving(CBookFiles::LeaveRequest::NewFile)) {
        return;
    }
    const QString file = platform::ToQString(path);
    // A file the user chose to replace stays when the new one cannot be written.
    const bool existed = QFileInfo::exists(file);
    // Read before New() starts the fresh book, because AbandonNewBook needs this path to open the
    // earlier book again.
    const std::u16string previous = m_context.GetBookFile().GetPath();
    m_context.GetBookFile().New();
    const bool saved = m_context.GetFiles().SaveAs(path, CBookFiles::SaveOrigin::New);
    m_view.Refresh();
    if (!saved) {
        if (!existed) {
            QFile::remove(file);
        }
        return;
    }
    EditorHooks& editors = Editors();
    // The three editors run in this order and the first one that returns false skips the rest. The
    // book has already been saved at this point, so a cancel has to undo a file on disk and not
    // just memory.
    if (!(editors.userProfile(m_context, true) && editors.equipments(m_context) && editors.preferences(m_context))) {
        AbandonNewBook(path, existed, previous);
        return;
    }
    m_view.UpdateButtons();
    m_view.update();
}

// The new book is cancelled: its file goes, a file it replaced comes back from the backup copy
// its save made, and the book open before is open again.
void CFileCommands::AbandonNewBook(const std::u16string& path, bool replaced, const std::u16string& previous)
{
    CBookFiles& files = m_context.GetFiles();
    // Has to come before the file work below, so that no save still running writes the file while
    // it is removed and replaced.
    files.FinishRunningSave();
    m_context.GetBookFile().New();
    const QString file = platform::ToQString(path);
    // QFile::rename does not overwrite an existing file, so the new book's file must be gone
    // before the backup can take its name.
    QFile::remove(file);
    if (replaced) {
        const QString backup = QString::fromStdString(CBookFile::BackupPathOf(file.toStdString()));
        if (!backup.isEmpty()) {
            QFile::rename(backup, file);
        }
    }
    // The earlier book is read from its file again, which is why OnFileNew settles its unsaved
    // changes first. With no earlier path the empty book from New() stays.
    if (!previous.empty()) {
        files.Open(previous, CBookFiles::OpenOrigin::StartUp);
    }
    m_view.Refresh();
}

void CFileCommands::OnFileOpen()
{
    std::u16string path;
    if (!AskForFile(false, path)) {
        return;
    }
    if (!m_context.SaveBeforeLeaving(CBookFiles::LeaveRequest::OpenFile)) {
        return;
    }
    const bool opened = m_context.GetFiles().Open(path, CBookFiles::OpenOrigin::Menu);
    // Refreshes after a failed open too; the alarms are checked only for a book that did open.
    m_view.Refresh();
    if (opened) {
        m_context.CheckAlarms();
    }
}

void CFileCommands::OnFileSaveAs()
{
    // Repeats the condition of OnUpdateCommand, so the command does nothing without a book file
    // even when it is not sent from a menu entry.
    if (!m_context.GetBookFile().HasPath()) {
        return;
    }
    std::u16string path;
    if (AskForFile(true, path)) {
        m_context.GetFiles().SaveAs(path, CBookFiles::SaveOrigin::SaveAs);
    }
}

void CFileCommands::OnFileImport(bool folder)
{
    if (!m_context.GetBookFile().HasPath()) {
        return;
    }
    std::vector<std::filesystem::path> paths;
    // A folder adds a single path, and the file dialog adds one path for each chosen file. A
    // cancelled dialog leaves the list empty, and ImportFiles is still called with it.
    if (folder) {
        std::u16string path;
        if (platform::FileDialogs().GetFolderName(LoadString(strings::ImportFolderTitle), path)) {
            paths.emplace_back(platform::Utf16ToUtf8(path));
        }
    } else {
        platform::FileDialogRequest request;
        request.filter = LoadString(strings::ImportFilter);
        request.options = platform::FileDialogOption::FileMustExist;
        std::vector<std::u16string> names;
        if (platform::FileDialogs().GetOpenFileNames(request, names)) {
            for (const std::u16string& name : names) {
                paths.emplace_back(platform::Utf16ToUtf8(name));
            }
        }
    }
    m_view.ImportFiles(paths);
}
