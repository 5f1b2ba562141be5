#include "platform/qt/popupmenu.h"

#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qstrings.h"
#include "resources/menus.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace platform
{

namespace
{
constexpr char kCommandProperty[] = "ventariCommand";
}

QMenu* CreateMenu(const resources::MenuItem& popup, QWidget* parent)
{
    auto* menu = new QMenu(platform::ToQString(popup.text), parent);
    // A menu is a window of its own; it takes the screen's font all the same.
    menu->setAttribute(Qt::WA_WindowPropagation);
    for (const resources::MenuItem& item : popup.items) {
        switch (item.kind) {
        case resources::MenuItemKind::Command: {
            QString text = platform::ToQString(item.text);
            // The keys that send the command stand beside it, as the menu's own Zoom entries show them.
            const std::u16string keys = resources::ShortcutText(item.command);
            if (!text.contains(u'\t') && !keys.empty()) {
                text += u'\t' + platform::ToQString(keys);
            }
            QAction* action = menu->addAction(text);
            action->setProperty(kCommandProperty, item.command);
            break;
        }
        case resources::MenuItemKind::Separator:
            menu->addSeparator();
            break;
        case resources::MenuItemKind::Popup:
            menu->addMenu(CreateMenu(item, menu));
            break;
        }
    }
    return menu;
}

QMenu* LoadPopupMenu(int menuId, int index, QWidget* parent)
{
    const resources::Menu* resource = resources::FindMenu(menuId);
    if (resource == nullptr || index < 0 || static_cast<size_t>(index) >= resource->items.size() ||
        resource->items[index].kind != resources::MenuItemKind::Popup) {
        return nullptr;
    }
    return CreateMenu(resource->items[index], parent);
}

QString CommandToolTip(std::u16string_view name, int command)
{
    const std::u16string keys = resources::ShortcutText(command);
    QString tip = platform::ToQString(name);
    return keys.empty() ? tip : tip + QStringLiteral(" (") + platform::ToQString(keys) + u')';
}

void SetMenuText(QAction& action, const QString& text)
{
    // The keys after the tab stay as they are.
    const QString current = action.text();
    const qsizetype tab = current.indexOf(u'\t');
    action.setText(tab < 0 ? text : text + current.mid(tab));
}

int CommandOf(const QAction* action)
{
    if (action == nullptr) {
        return 0;
    }
    const QVariant command = action->property(kCommandProperty);
    return command.isValid() ? command.toInt() : 0;
}

QAction* FindMenuCommand(const QMenu& menu, int command)
{
    for (QAction* action : menu.actions()) {
        // Separators and the entries that open submenus carry no id and count as 0, so a search
        // for 0 finds nothing instead of the first of them.
        if (CommandOf(action) == command && command != 0) {
            return action;
        }
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = FindMenuCommand(*sub, command)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool EnableMenuCommand(QMenu& menu, int command, bool enable)
{
    QAction* action = FindMenuCommand(menu, command);
    if (action == nullptr) {
        return false;
    }
    action->setEnabled(enable);
    return true;
}

bool RemoveMenuCommand(QMenu& menu, int command)
{
    QAction* action = FindMenuCommand(menu, command);
    if (action == nullptr) {
        return false;
    }
    // The action may sit in a submenu; remove it from whichever widget shows it.
    for (QObject* owner : action->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(owner)) {
            widget->removeAction(action);
        }
    }
    delete action;
    return true;
}

int TrackPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    QPoint at = globalPos;
    if (CDeviceScreen* screen = CDeviceScreen::Current()) {
        // The menu opens at the point but is moved in as far as it takes to show it whole: the
        // device screen ends long before the desktop does.
        QWidget* surface = screen->GetSurface();
        const QSize size = menu.sizeHint();
        QPoint local = surface->mapFromGlobal(globalPos);
        // On a surface 240 wide, a menu 100 wide asked for at x = 200 opens at 140. For a menu
        // wider than the surface, the inner max keeps the upper bound at 0, since clamp needs
        // bounds in order, and the menu starts at the left edge.
        local.setX(std::clamp(local.x(), 0, std::max(0, surface->width() - size.width())));
        local.setY(std::clamp(local.y(), 0, std::max(0, surface->height() - size.height())));
        at = surface->mapToGlobal(local);
    }
    // Queued before exec, because exec blocks until the menu closes; the step runs in the menu's
    // own loop.
    RunNextModalStep(menu);
    // exec returns null when the menu is dismissed without a choice, and CommandOf turns that into
    // 0.
    return CommandOf(menu.exec(at));
}

} // namespace platform
