#pragma once

// What every window built from a dialog template has: the template, the controls made from it
// once and found by id, buttons that send their ids as commands, and the exchange of the
// controls with the window's members in DoDataExchange.

#include "platform/qt/dataexchange.h"

#include <functional>
#include <string_view>

class QWidget;

namespace resources
{
struct DialogTemplate;
}

namespace platform
{

class CTemplateHost
{
public:
    const resources::DialogTemplate* GetTemplate() const;
    bool IsCreated() const { return m_created; }

    QWidget* GetDlgItem(int id) const;
    // Puts replacement in the place of the control with that id; a button of it sends commands too.
    QWidget* ReplaceDlgItem(int id, QWidget* replacement);

    // Loads the controls from the members (false) or saves them into the members (true).
    bool UpdateData(bool saveAndValidate = true);

protected:
    CTemplateHost(QWidget& window, int templateId);
    ~CTemplateHost() = default;
    CTemplateHost(const CTemplateHost&) = delete;
    CTemplateHost& operator=(const CTemplateHost&) = delete;

    // Makes the controls and hands the template's caption to showCaption, unless that was done
    // before. False when the template does not exist.
    bool BuildControls(const std::function<void(std::u16string_view caption)>& showCaption);

    virtual void DoDataExchange(CDataExchange& dx);
    // A button with this id was clicked.
    virtual void SendCommand(int id) = 0;

private:
    QWidget& m_window;
    int m_templateId;
    bool m_created = false;
};

} // namespace platform
