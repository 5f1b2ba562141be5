/*
 * Runs the life of a dialog from set-up through activation to cancelling, and detects edits by
 * comparing snapshots of the controls. OnInitDialog() clears the snapshot, the first OnActivate()
 * takes it, and OnCancel() compares against it before closing. Input panel calls are made only if
 * the constructor was asked for a panel.
 */
#include "widgets/vxdialog.h"

#include "platform/core/services.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "values/numbers.h"
#include "widgets/editstate.h"

CVxDialog::CVxDialog(int templateId, QWidget* parent, bool inputPanel) : platform::CDialogBase(templateId, parent)
{
    if (inputPanel) {
        m_inputPanelState.emplace();
    }
}

void CVxDialog::OnInitDialog()
{
    m_shownState.reset();
    platform::CDialogBase::OnInitDialog();
    SetCommandBar(0, resources::toolbars::Dialog);
    // A full-screen dialog of the device also confirms from the title line.
    ShowDoneButton(true);
    if (m_inputPanelState) {
        platform::InputPanel().SetInputDialogMode(true);
        platform::InputPanel().Raise();
    }
}

void CVxDialog::OnActivate(bool active)
{
    // Taken once the dialog is filled and on the screen; a keypad closing activates it again.
    if (active && m_askBeforeDiscarding && !m_shownState) {
        // Taking it again on a later activation would make the user's edits the new baseline, and
        // HasChanges() would miss them.
        m_shownState = EditStateOf(*this);
    }
    if (m_inputPanelState) {
        platform::InputPanel().OnActivate(*m_inputPanelState, active);
    }
    platform::CDialogBase::OnActivate(active);
}

void CVxDialog::OnSettingChange()
{
    if (m_inputPanelState) {
        platform::InputPanel().OnSettingChange(*m_inputPanelState);
    }
}

bool CVxDialog::HasChanges() const
{
    // False until a snapshot exists, which needs asking to be switched on before an activation.
    return m_shownState && *m_shownState != EditStateOf(*this);
}

void CVxDialog::OnCancel()
{
    // The question comes last, so an unchanged dialog closes without it.
    if (m_askBeforeDiscarding && HasChanges() && !ConfirmDiscard()) {
        return;
    }
    platform::CDialogBase::OnCancel();
}

bool CVxDialog::CheckRange(int controlId, int value, int min, int max)
{
    if (value >= min && value <= max) {
        return true;
    }
    platform::MessageBox().Show(FormatString(strings::ValueBetween, IntToText(min, true), IntToText(max, true)),
                                platform::MessageIcon::Error, platform::MessageButtons::Ok);
    if (QWidget* control = GetDlgItem(controlId)) {
        control->setFocus(Qt::OtherFocusReason);
    }
    return false;
}
