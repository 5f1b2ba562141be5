#include "platform/qt/templatewindow.h"

#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"

namespace platform
{

CTemplateWindow::CTemplateWindow(int templateId, QWidget* parent) : QWidget(parent), m_templateId(templateId) {}

const resources::DialogTemplate* CTemplateWindow::GetTemplate() const
{
    return resources::FindDialogTemplate(m_templateId);
}

bool CTemplateWindow::Create(QWidget* parent)
{
    if (parent != nullptr && parent != parentWidget()) {
        setParent(parent);
    }
    if (m_created) {
        return true;
    }
    const resources::DialogTemplate* dialog = GetTemplate();
    if (dialog == nullptr) {
        return false;
    }
    setWindowTitle(platform::ToQString(dialog->caption));
    CreateControls(*this, *dialog);
    ConnectButtonCommands(*this, [this](int id) { OnCommand(id); });
    m_created = true;
    OnInitDialog();
    return true;
}

QWidget* CTemplateWindow::GetDlgItem(int id) const
{
    return FindDlgItem(*this, id);
}

QWidget* CTemplateWindow::ReplaceDlgItem(int id, QWidget* replacement)
{
    QWidget* placed = platform::ReplaceDlgItem(*this, id, replacement);
    if (placed != nullptr) {
        ConnectButtonCommand(*placed, [this](int command) { OnCommand(command); });
    }
    return placed;
}

bool CTemplateWindow::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.HasFailed();
}

void CTemplateWindow::DoDataExchange(CDataExchange&) {}

void CTemplateWindow::OnInitDialog()
{
    UpdateData(false);
}

bool CTemplateWindow::OnCommand(int)
{
    return false;
}

} // namespace platform
