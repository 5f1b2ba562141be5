#pragma once

// A full-screen modal dialog built from a dialog template: the template's caption goes to the
// title line, its controls are created before the first run, buttons send their ids as commands
// to the dialog (OnCommand), and OK saves the controls into the members before it ends the dialog.

#include "platform/qt/modalwindow.h"
#include "platform/qt/templatehost.h"

namespace platform
{

class CDialogBase : public CModalWindow, public CTemplateHost
{
    Q_OBJECT

public:
    explicit CDialogBase(int templateId, QWidget* parent = nullptr);

    // The template's size in screen pixels.
    QSize GetTemplateSize() const;

    // Builds the controls once; RunModal does it when nobody did before. False without template.
    bool Create();

protected:
    // Default: creates the controls and loads them from the members.
    void OnInitDialog() override;
    // Default: saves the controls into the members and ends with IDOK when that succeeds.
    void OnOK() override;

private:
    void SendCommand(int id) override { OnCommand(id); }
};

} // namespace platform
