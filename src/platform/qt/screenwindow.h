#pragma once

// A window that takes the whole client area of the device screen while it is the active one: a
// full-screen dialog or property sheet. It names what the title line and the command bar show
// for it, and it is the first (and only) target of the commands while it is active.

#include "platform/qt/commandtarget.h"

#include <QWidget>
#include <string>
#include <string_view>

namespace platform
{

class CScreenWindow : public QWidget, public ICommandTarget
{
    Q_OBJECT

public:
    explicit CScreenWindow(QWidget* parent = nullptr);

    void SetCaption(std::u16string_view caption);
    std::u16string GetCaption() const;

    // The title line's Done button, which sends IDOK to this window.
    void ShowDoneButton(bool show);
    bool HasDoneButton() const { return m_doneButton; }

    // Menu and toolbar resources of the command bar while this window is active (0: none).
    void SetCommandBar(int menuId, int toolbarId);
    int GetMenuId() const { return m_menuId; }
    int GetToolbarId() const { return m_toolbarId; }

    bool OnCommand(int id) override;
    void OnUpdateCommand(CCmdUI& cmdUI) override;

    // The window became the active one of the device screen, or stopped being it.
    virtual void OnActivate(bool active);

signals:
    // Caption, Done button or command bar changed; the device screen shows the new state.
    void AppearanceChanged();

private:
    bool m_doneButton = false;
    int m_menuId = 0;
    int m_toolbarId = 0;
};

} // namespace platform
