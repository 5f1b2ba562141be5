#include "platform/qt/dialogbase.h"

#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"

namespace platform
{

CDialogBase::CDialogBase(int templateId, QWidget* parent) : CModalWindow(parent), m_templateId(templateId) {}

const resources::DialogTemplate* CDialogBase::GetTemplate() const
{
    return resources::FindDialogTemplate(m_templateId);
}

QSize CDialogBase::GetTemplateSize() const
{
    const resources::DialogTemplate* dialog = GetTemplate();
    return dialog != nullptr ? DialogUnitsToPixels(0, 0, dialog->cx, dialog->cy).size() : QSize();
}

bool CDialogBase::Create()
{
    if (m_created) {
        return true;
    }
    const resources::DialogTemplate* dialog = GetTemplate();
    if (dialog == nullptr) {
        return false;
    }
    SetCaption(dialog->caption);
    CreateControls(*this, *dialog);
    ConnectButtonCommands(*this, [this](int id) { OnCommand(id); });
    m_created = true;
    return true;
}

QWidget* CDialogBase::GetDlgItem(int id) const
{
    return FindDlgItem(*this, id);
}

QWidget* CDialogBase::ReplaceDlgItem(int id, QWidget* replacement)
{
    QWidget* placed = platform::ReplaceDlgItem(*this, id, replacement);
    if (placed != nullptr) {
        ConnectButtonCommand(*placed, [this](int command) { OnCommand(command); });
    }
    return placed;
}

bool CDialogBase::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.HasFailed();
}

void CDialogBase::DoDataExchange(CDataExchange&) {}

void CDialogBase::OnInitDialog()
{
    Create();
    UpdateData(false);
}

void CDialogBase::OnOK()
{
    if (UpdateData(true)) {
        EndModal(IDOK);
    }
}

} // namespace platform
