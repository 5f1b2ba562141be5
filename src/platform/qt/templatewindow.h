#pragma once

// A child window built from a dialog template (a property page): its controls are created when
// the window is created, found by id, and exchanged with the members in DoDataExchange; buttons
// send their ids to OnCommand.

#include "platform/qt/templatehost.h"

#include <QWidget>

namespace platform
{

class CTemplateWindow : public QWidget, public CTemplateHost
{
    Q_OBJECT

public:
    explicit CTemplateWindow(int templateId, QWidget* parent = nullptr);

    // Builds the controls once and runs OnInitDialog. False when the template does not exist.
    bool Create(QWidget* parent = nullptr);

    // A new Control, a child of this window, in the place of the control with that id; null, and
    // nothing made, when there is no such control.
    template <class Control> Control* ReplaceDlgItemWith(int id)
    {
        if (GetDlgItem(id) == nullptr) {
            return nullptr;
        }
        auto* control = new Control(this);
        ReplaceDlgItem(id, control);
        return control;
    }

protected:
    // Default: loads the controls from the members.
    virtual void OnInitDialog();
    // A button (push button, check box) with this id was clicked. True when handled.
    virtual bool OnCommand(int id);

private:
    void SendCommand(int id) override { OnCommand(id); }
};

} // namespace platform
