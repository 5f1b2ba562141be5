#pragma once

// A full-screen modal dialog built from a dialog template: the template's caption goes to the
// title line, its controls are created before the first run, buttons send their ids as commands
// to the dialog (OnCommand), and OK saves the controls into the members before it ends the dialog.

#include "platform/qt/dataexchange.h"
#include "platform/qt/modalwindow.h"

namespace resources
{
struct DialogTemplate;
}

namespace platform
{

class CDialogBase : public CModalWindow
{
    Q_OBJECT

public:
    explicit CDialogBase(int templateId, QWidget* parent = nullptr);

    int GetTemplateId() const { return m_templateId; }
    const resources::DialogTemplate* GetTemplate() const;
    // The template's size in screen pixels.
    QSize GetTemplateSize() const;

    // Builds the controls once; RunModal does it when nobody did before. False without template.
    bool Create();
    bool IsCreated() const { return m_created; }

    QWidget* GetDlgItem(int id) const;
    QWidget* ReplaceDlgItem(int id, QWidget* replacement);
    bool UpdateData(bool saveAndValidate = true);

protected:
    virtual void DoDataExchange(CDataExchange& dx);
    // Default: creates the controls and loads them from the members.
    void OnInitDialog() override;
    // Default: saves the controls into the members and ends with IDOK when that succeeds.
    void OnOK() override;

private:
    int m_templateId;
    bool m_created = false;
};

} // namespace platform
