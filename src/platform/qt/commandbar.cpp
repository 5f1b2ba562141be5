/*
 * Builds the bar's buttons from a menu and a toolbar resource and turns clicks into CommandChosen.
 * SetContent stores the two ids and Rebuild replaces all the buttons, laying them out from left to
 * right. The state of the entries comes from the owner's query: UpdateState asks it for the
 * toolbar buttons, UpdateMenu for the entries of a menu about to open. A toolbar button carries
 * its command id as a property, which UpdateState and FindButton read back.
 */
#include "platform/qt/commandbar.h"

#include "platform/qt/popupmenu.h"
#include "platform/qt/qstrings.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "resources/toolbars.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace platform
{

namespace
{

constexpr char kCommandProperty[] = "ventariCommand";

// The image of one button, or its mark drawn in the same cell when the artwork has none.
QIcon ButtonIcon(const resources::Toolbar& toolbar, const resources::ToolbarButton& button, const QFont& font)
{
    QIcon image = resources::LoadToolbarIcon(toolbar.id, button.image);
    if (!image.isNull()) {
        return image;
    }
    // The mark's font is two pixels lower than the cell, so a cell 16 high gets a 14 pixel font. A
    // new pixmap has undefined content, hence the transparent fill first.
    QPixmap mark(toolbar.imageWidth, toolbar.imageHeight);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    QFont markFont = font;
    markFont.setPixelSize(toolbar.imageHeight - 2);
    painter.setFont(markFont);
    painter.setPen(Qt::black);
    painter.drawText(mark.rect(), Qt::AlignCenter, ToQString(button.mark));
    return QIcon(mark);
}

// A toolbar button that draws its image itself, through the icon's own painting: the style would
// take a pixmap at the window's pixel ratio, blurred when the screen is zoomed.
class CBarButton final : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The icon is taken out of the option so that the style draws only the button's frame and
        // background; it is painted on top afterwards.
        const QIcon image = option.icon;
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        QRect place = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), rect());
        // A pressed or checked button moves its image by the style's own shift, as the style would
        // have done with an icon it drew itself.
        if ((option.state & (QStyle::State_Sunken | QStyle::State_On)) != 0) {
            place.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        }
        image.paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// query must hold a callable: it is called for each toolbar button during a rebuild, and an empty
// std::function throws. What it captures must stay valid as long as the bar can ask.
CCommandBar::CCommandBar(std::function<void(CCmdUI&)> query, QWidget* parent)
    : QWidget(parent), m_query(std::move(query))
{
    setFixedHeight(Height);
    // Without this a plain child widget does not paint the Window colour set below.
    setAutoFillBackground(true);
    QPalette bar = palette();
    bar.setColor(QPalette::Window, QColor(214, 211, 206));
    setPalette(bar);
}

void CCommandBar::SetContent(int menuId, int toolbarId)
{
    // Besides saving work, this keeps button pointers and open menus valid when the same content
    // is set again.
    if (menuId == m_menuId && toolbarId == m_toolbarId) {
        return;
    }
    m_menuId = menuId;
    m_toolbarId = toolbarId;
    Rebuild();
}

void CCommandBar::Rebuild()
{
    // The entry that asked for the change may still be busy with its click: it goes once the
    // event loop it came from runs again.
    for (std::vector<QToolButton*>* buttons : {&m_menuButtons, &m_toolButtons}) {
        for (QToolButton* button : *buttons) {
            // Hidden at once, because until its deletion the old button is still a child of the
            // bar and would show among the new ones.
            button->hide();
            button->deleteLater();
        }
    }
    // From here on the lists hold only new entries, so FindButton and UpdateState cannot reach a
    // button that is waiting to be deleted.
    m_menuButtons.clear();
    m_toolButtons.clear();
    m_menus.clear();

    int x = 1;
    if (const resources::Menu* menu = resources::FindMenu(m_menuId)) {
        for (const resources::MenuItem& item : menu->items) {
            // Only popups get a button; any other top-level entry of the menu resource is left
            // out.
            if (item.kind != resources::MenuItemKind::Popup) {
                continue;
            }
            auto* button = new QToolButton(this);
            button->setText(ToQString(item.text));
            button->setAutoRaise(true);
            // Neither a click nor the Tab key moves the keyboard focus to the bar, so it stays in
            // the field being edited.
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            QMenu* popup = CreateMenu(item, button);
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(*popup); });
            // A menu also reports the entries triggered in its submenus, so one connection serves
            // the whole popup. An entry whose command is 0 sends nothing.
            connect(popup, &QMenu::triggered, this, [this](QAction* action) {
                if (const int command = CommandOf(action)) {
                    emit CommandChosen(command);
                }
            });
            // The bar sits at the bottom of the screen: its menus open upwards from the button.
            connect(button, &QToolButton::clicked, popup,
                    [button, popup] { popup->popup(button->mapToGlobal(QPoint(0, -popup->sizeHint().height()))); });
            m_menus.push_back(popup);
            // The "&" that marks the access key is not drawn as a character, so it is left out of
            // the measured width; 12 pixels are added as margin.
            const int width = button->fontMetrics().horizontalAdvance(button->text().remove(u'&')) + 12;
            button->setGeometry(x, 1, width, ButtonSize);
            button->show();
            x += width;
            m_menuButtons.push_back(button);
        }
    }

    if (const resources::Toolbar* toolbar = resources::FindToolbar(m_toolbarId)) {
        // The gap separates the two groups and is dropped when no menu button comes first. After
        // one menu button 30 wide the tools start at 1 + 30 + 4 = 35, then 59.
        x += m_menuButtons.empty() ? 0 : 4;
        for (const resources::ToolbarButton& entry : toolbar->buttons) {
            auto* button = new CBarButton(this);
            button->setProperty(kCommandProperty, entry.command);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolTip(CommandToolTip(entry.tip, entry.command));
            button->setIcon(ButtonIcon(*toolbar, entry, font()));
            button->setIconSize(QSize(toolbar->imageWidth, toolbar->imageHeight));
            button->setGeometry(x, 1, ButtonSize, ButtonSize);
            const int command = entry.command;
            connect(button, &QToolButton::clicked, this, [this, command] { emit CommandChosen(command); });
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            button->show();
            x += ButtonSize;
            m_toolButtons.push_back(button);
        }
    }
    // New buttons start out enabled, so their real state is asked for before control returns to
    // the event loop.
    UpdateState();
}

void CCommandBar::UpdateState()
{
    for (QToolButton* button : m_toolButtons) {
        // A fresh CCmdUI starts enabled, so a command that no one answers for leaves its button
        // enabled.
        CCmdUI cmdUI(button->property(kCommandProperty).toInt());
        m_query(cmdUI);
        button->setEnabled(cmdUI.IsEnabled());
    }
}

void CCommandBar::UpdateMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        // An entry that opens a submenu is not asked about itself; the query goes to the entries
        // inside it, at any depth.
        if (QMenu* sub = action->menu()) {
            UpdateMenu(*sub);
        } else if (const int command = CommandOf(action)) {
            CCmdUI cmdUI(command);
            m_query(cmdUI);
            action->setEnabled(cmdUI.IsEnabled());
            if (!cmdUI.GetText().empty()) {
                SetMenuText(*action, ToQString(cmdUI.GetText()));
            }
            // Only a checkable action shows a check. Once made checkable it stays so, and a later
            // unchecked answer just clears the mark.
            action->setCheckable(cmdUI.IsChecked() || action->isCheckable());
            action->setChecked(cmdUI.IsChecked());
        }
    }
}

QToolButton* CCommandBar::FindButton(int command) const
{
    for (QToolButton* button : m_toolButtons) {
        if (button->property(kCommandProperty).toInt() == command) {
            return button;
        }
    }
    return nullptr;
}

} // namespace platform
