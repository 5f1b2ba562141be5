/*
 * Creates a widget's controls through CTemplateHost and then lets OnInitDialog fill them from the
 * members.
 */
#include "platform/qt/templatewindow.h"

#include "platform/qt/qstrings.h"

namespace platform
{

CTemplateWindow::CTemplateWindow(int templateId, QWidget* parent) : QWidget(parent), CTemplateHost(*this, templateId) {}

bool CTemplateWindow::Create(QWidget* parent)
{
    // QWidget::setParent hides the widget and resets its window flags, so it is called only for a
    // real change of parent.
    if (parent != nullptr && parent != parentWidget()) {
        setParent(parent);
    }
    if (IsCreated()) {
        return true;
    }
    if (!BuildControls([this](std::u16string_view caption) { setWindowTitle(ToQString(caption)); })) {
        return false;
    }
    OnInitDialog();
    return true;
}

void CTemplateWindow::OnInitDialog()
{
    UpdateData(false);
}

bool CTemplateWindow::OnCommand(int)
{
    return false;
}

} // namespace platform
