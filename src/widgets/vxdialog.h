#pragma once

// The base of the single-page full-screen dialogs: a dialog template with the OK/Cancel toolbar
// in place of push buttons, and the soft input panel raised for it when asked.

#include "platform/core/uiservices.h"
#include "platform/qt/dialogbase.h"

#include <QString>
#include <optional>

class CVxDialog : public platform::CDialogBase
{
    Q_OBJECT

public:
    CVxDialog(int templateId, QWidget* parent, bool inputPanel);

    void OnActivate(bool active) override;
    // The input panel moved by itself.
    void OnSettingChange();

    // True when min <= value <= max. Otherwise shows "Please enter a value between <min> and
    // <max>." as an error, puts the focus on the control and returns false.
    bool CheckRange(int controlId, int value, int min, int max);

    // An editor: Cancel and Escape ask before they throw away what the user changed.
    void SetAskBeforeDiscarding(bool on) { m_askBeforeDiscarding = on; }
    // The controls show something else than when the dialog appeared.
    bool HasChanges() const;

protected:
    // Builds the controls, loads them from the members, shows the toolbar and raises the input
    // panel when asked. Derived dialogs call it first.
    void OnInitDialog() override;
    void OnCancel() override;

private:
    std::optional<platform::InputPanelState> m_inputPanelState;
    bool m_askBeforeDiscarding = false;
    std::optional<QString> m_shownState; // what the controls showed when the dialog appeared
};
