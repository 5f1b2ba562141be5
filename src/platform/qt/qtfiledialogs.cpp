#include "platform/qt/qtfiledialogs.h"

#include "platform/qt/modalwindow.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace platform
{

namespace
{

// A file dialog whose name typed for a save always lands in the folder on show with an extension of the
// request. Qt's own handling would take a name that matches a subfolder ("card" beside a folder
// card) for that folder, or leave it without an extension, so that Open no longer lists the file.
class CFileDialog final : public QFileDialog
{
public:
    CFileDialog(QWidget* parent, const FileDialogRequest& request) : QFileDialog(parent), m_request(request) {}

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit != nullptr ? edit->text().trimmed() : QString();
        if (!typed.isEmpty() && !m_request.extensions.empty()) {
            const QString named = QString::fromStdU16String(WithRequiredExtension(typed.toStdU16String(), m_request));
            const QString target = QDir(directory()).absoluteFilePath(named);
            if (named != typed && !QFileInfo(target).isDir()) {
                // The name as typed, not a row the typing picked out in the list.
                for (auto* list : findChildren<QAbstractItemView*>()) {
                    if (list->selectionModel() != nullptr) {
                        list->selectionModel()->clearSelection();
                    }
                }
                const QSignalBlocker quiet(edit);
                edit->setText(target);
            }
        }
        QFileDialog::accept();
    }

private:
    FileDialogRequest m_request;
};

} // namespace

CQtFileDialogs::CQtFileDialogs(QWidget* parent) : m_parent(parent) {}

bool CQtFileDialogs::GetOpenFileName(const FileDialogRequest& request, std::u16string& path)
{
    return Run(false, request, path);
}

bool CQtFileDialogs::GetSaveFileName(const FileDialogRequest& request, std::u16string& path)
{
    return Run(true, request, path);
}

bool CQtFileDialogs::GetOpenFileNames(const FileDialogRequest& request, std::vector<std::u16string>& paths)
{
    // Of the request, only the filter counts here; ExistingFiles allows a multiple selection of
    // files that are already there.
    QFileDialog dialog(m_parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = ToNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    RunNextModalStep(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    paths.clear();
    for (const QString& file : dialog.selectedFiles()) {
        paths.push_back(QFileInfo(file).absoluteFilePath().toStdU16String());
    }
    return true;
}

bool CQtFileDialogs::GetFolderName(std::u16string_view title, std::u16string& path)
{
    QFileDialog dialog(m_parent, QString::fromStdU16String(std::u16string(title)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // ShowDirsOnly works only in Directory mode, so the two settings belong together.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    RunNextModalStep(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath().toStdU16String();
    return true;
}

QStringList CQtFileDialogs::ToNameFilters(std::u16string_view filter)
{
    const QStringList parts = QString::fromStdU16String(std::u16string(filter)).split(u'|');
    QStringList filters;
    // Takes description and patterns in pairs; the bound i + 1 drops the empty piece behind a
    // closing bar. "Logs|*.a;*.b|" splits into three parts: i = 0 gives "Logs (*.a *.b)", and i =
    // 2 fails 3 < 3. An empty filter is one lone part and gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
        }
        if (patterns.isEmpty()) {
            continue; // a description without patterns lists nothing
        }
        const QString list = QStringLiteral("(") + patterns.join(u' ') + QStringLiteral(")");
        // Qt reads the patterns from the last parentheses; a description that shows them already is kept.
        filters.append(description.endsWith(list) ? description : (description + u' ' + list).trimmed());
    }
    return filters;
}

QString CQtFileDialogs::SuffixOfFilter(const QString& filter)
{
    // "PDF log pages (*.pdf)": the extension of the first pattern, when it names one.
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close <= open) {
        return {};
    }
    // value(0) yields an empty string when the parentheses hold nothing, and the next test then
    // rejects it.
    const QString first = filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts).value(0);
    // The search for a second star starts behind "*.", so "*.*" gives no suffix, while "*.tar.gz"
    // gives "tar.gz".
    if (!first.startsWith(QStringLiteral("*.")) || first.indexOf(u'*', 2) >= 0 || first.contains(u'?')) {
        return {};
    }
    return first.mid(2);
}

bool CQtFileDialogs::Run(bool save, const FileDialogRequest& request, std::u16string& path)
{
    CFileDialog dialog(m_parent, save ? request : FileDialogRequest{});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (request.options & FileDialogOption::FileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                                         : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.options & FileDialogOption::OverwritePrompt) == 0);
    const QStringList filters = ToNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.defaultExtension.empty()) {
        dialog.setDefaultSuffix(QString::fromStdU16String(request.defaultExtension));
        // A name typed without an extension takes that of the type chosen in the list, so that the
        // type picked there is the type written ("jumps" with "PDF (*.pdf)" becomes jumps.pdf).
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QString suffix = SuffixOfFilter(filter);
            if (!suffix.isEmpty()) {
                dialog.setDefaultSuffix(suffix);
            }
        });
    }
    // Never the program's working folder, which means nothing to the user.
    QString folder = QString::fromStdU16String(request.initialFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    dialog.setDirectory(QFileInfo(folder).isDir() ? folder : QDir::homePath());
    // A name with wildcards ("*.vtz") only says which files to list; the filter does that here.
    const QString initial = QString::fromStdU16String(request.initialName);
    if (!initial.isEmpty() && !initial.contains(u'*') && !initial.contains(u'?')) {
        dialog.selectFile(initial);
    }

    RunNextModalStep(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath().toStdU16String();
    return true;
}

} // namespace platform
