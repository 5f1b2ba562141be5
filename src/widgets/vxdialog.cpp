/*
 * Sets up a template dialog with its toolbar and title-line confirmation, and checks number ranges
 * for it. The optional panel state doubles as the flag for input panel use: it is filled only in
 * the constructor, and without it the panel is never touched.
 */
#include "widgets/vxdialog.h"

#include "platform/core/services.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "values/numbers.h"

CVxDialog::CVxDialog(int templateId, QWidget* parent, bool inputPanel) : platform::CDialogBase(templateId, parent)
{
    if (inputPanel) {
        m_inputPanelState.emplace();
    }
}

void CVxDialog::OnInitDialog()
{
    // The base class must run first, as it builds the controls.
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

bool CVxDialog::CheckRange(int controlId, int value, int min, int max)
{
    // Both limits are valid values.
    if (value >= min && value <= max) {
        return true;
    }
    platform::MessageBox().Show(FormatString(strings::ValueBetween, IntToText(min, true), IntToText(max, true)),
                                platform::MessageIcon::Error, platform::MessageButtons::Ok);
    // The focus moves after the message call returns; an unknown id leaves it where it was.
    if (QWidget* control = GetDlgItem(controlId)) {
        control->setFocus(Qt::OtherFocusReason);
    }
    return false;
}
