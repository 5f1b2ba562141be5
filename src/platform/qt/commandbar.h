#pragma once

// The command bar at the bottom of the device screen: the popups of a menu resource as buttons
// that open their menus, followed by the buttons of a toolbar resource. Each entry sends its
// command id; before a menu opens, and on UpdateState, the owner decides each entry's state.
// The toolbar images come from the program's artwork and stay sharp on a zoomed screen.

#include "platform/qt/commandtarget.h"

#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QToolButton;

namespace platform
{

class CCommandBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 26;
    static constexpr int ButtonSize = 24;

    // query decides the state of an entry; it is asked before a menu opens and by UpdateState.
    CCommandBar(std::function<void(CCmdUI&)> query, QWidget* parent = nullptr);

    // Shows menu menuId and toolbar toolbarId (0: none). Unchanged ids keep the present entries.
    void SetContent(int menuId, int toolbarId);
    int GetMenuId() const { return m_menuId; }
    int GetToolbarId() const { return m_toolbarId; }

    // Asks for the state of every toolbar button.
    void UpdateState();

    QToolButton* FindButton(int command) const;
    // The menus of the popup buttons, in bar order.
    const std::vector<QMenu*>& GetMenus() const { return m_menus; }

signals:
    void CommandChosen(int command);

private:
    void Rebuild();
    void UpdateMenu(QMenu& menu);

    std::function<void(CCmdUI&)> m_query;
    int m_menuId = 0;
    int m_toolbarId = 0;
    std::vector<QToolButton*> m_menuButtons;
    std::vector<QToolButton*> m_toolButtons;
    std::vector<QMenu*> m_menus;
};

} // namespace platform
