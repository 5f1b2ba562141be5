/*
 * Ties a modal window to a dialog template: before each run the controls are built and loaded from
 * the members. OK saves them back first, and a failed save leaves the dialog open.
 */
#include "platform/qt/dialogbase.h"

#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"

namespace platform
{

CDialogBase::CDialogBase(int templateId, QWidget* parent) : CModalWindow(parent), CTemplateHost(*this, templateId) {}

QSize CDialogBase::GetTemplateSize() const
{
    const resources::DialogTemplate* dialog = GetTemplate();
    return dialog != nullptr ? DialogUnitsToPixels(0, 0, dialog->cx, dialog->cy).size() : QSize();
}

bool CDialogBase::Create()
{
    return BuildControls([this](std::u16string_view caption) { SetCaption(caption); });
}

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
