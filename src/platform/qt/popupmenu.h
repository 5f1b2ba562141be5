#pragma once

// Qt menus built from the menu resources. Every action carries its command id, so a window can
// find, grey or remove entries by id as it would with the platform's menu handles.

#include <QPoint>
#include <QString>
#include <string_view>

class QAction;
class QMenu;
class QWidget;

namespace resources
{
struct MenuItem;
}

namespace platform
{

// The entries of a popup resource item as a new menu owned by parent.
QMenu* CreateMenu(const resources::MenuItem& popup, QWidget* parent);

// The popup at index of menu resource menuId; null when there is none.
QMenu* LoadPopupMenu(int menuId, int index, QWidget* parent);

// The command id of an action of these menus; 0 for separators and foreign actions.
int CommandOf(const QAction* action);

// The tool tip of a button that sends command: its name and, when there are any, its keys
// ("Undo (Ctrl+Z)").
QString CommandToolTip(std::u16string_view name, int command);
// Gives a menu entry another text; the keys shown beside it stay.
void SetMenuText(QAction& action, const QString& text);

// The entry with that command id, searched through submenus; null when there is none.
QAction* FindMenuCommand(const QMenu& menu, int command);

// Both return whether the entry was there.
bool EnableMenuCommand(QMenu& menu, int command, bool enable);
bool RemoveMenuCommand(QMenu& menu, int command);

// Shows the menu at a global position and returns the chosen command, 0 when none was chosen.
int TrackPopupMenu(QMenu& menu, const QPoint& globalPos);

} // namespace platform
