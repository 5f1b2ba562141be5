#pragma once

// Open and save dialogs on Qt's own file dialog, so that every option behaves alike on every
// desktop and tests can answer the dialog through the modal-step hook.

#include "platform/core/uiservices.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace platform
{

class CQtFileDialogs final : public IFileDialogs
{
public:
    explicit CQtFileDialogs(QWidget* parent);

    bool GetOpenFileName(const FileDialogRequest& request, std::u16string& path) override;
    bool GetSaveFileName(const FileDialogRequest& request, std::u16string& path) override;
    bool GetOpenFileNames(const FileDialogRequest& request, std::vector<std::u16string>& paths) override;
    bool GetFolderName(std::u16string_view title, std::u16string& path) override;

    // "Ventari Files (*.vtz)|*.vtz|" as Qt name filters: "Ventari Files (*.vtz)".
    static QStringList ToNameFilters(std::u16string_view filter);
    // "PDF (*.pdf)" gives "pdf"; empty when the filter's first pattern names no single extension.
    static QString SuffixOfFilter(const QString& filter);

private:
    bool Run(bool save, const FileDialogRequest& request, std::u16string& path);

    QPointer<QWidget> m_parent;
};

} // namespace platform
