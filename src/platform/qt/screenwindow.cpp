/*
 * Holds what a full-screen window wants shown around it and signals AppearanceChanged when that
 * changes. Setters compare first, so repeating a value sends no signal. The command and activation
 * handlers are empty defaults for derived windows to override.
 */
#include "platform/qt/screenwindow.h"

#include "platform/qt/qstrings.h"

namespace platform
{

CScreenWindow::CScreenWindow(QWidget* parent) : QWidget(parent)
{
    // Full-screen windows cover what lies beneath them.
    setAutoFillBackground(true);
}

void CScreenWindow::SetCaption(std::u16string_view caption)
{
    // The window title is the only store of the caption; GetCaption reads it back from there.
    const QString text = platform::ToQString(caption);
    if (text != windowTitle()) {
        setWindowTitle(text);
        emit AppearanceChanged();
    }
}

std::u16string CScreenWindow::GetCaption() const
{
    return platform::FromQString(windowTitle());
}

void CScreenWindow::ShowDoneButton(bool show)
{
    if (show != m_doneButton) {
        m_doneButton = show;
        emit AppearanceChanged();
    }
}

void CScreenWindow::SetCommandBar(int menuId, int toolbarId)
{
    // Both ids change together, so a new menu and toolbar cause one signal.
    if (menuId != m_menuId || toolbarId != m_toolbarId) {
        m_menuId = menuId;
        m_toolbarId = toolbarId;
        emit AppearanceChanged();
    }
}

bool CScreenWindow::OnCommand(int)
{
    // False reports the command as not handled.
    return false;
}

void CScreenWindow::OnUpdateCommand(CCmdUI&) {}

void CScreenWindow::OnActivate(bool) {}

} // namespace platform
