/*
 * Builds a window's controls from its dialog template once, then passes button clicks to
 * SendCommand and data exchange to DoDataExchange, both virtual.
 */
#include "platform/qt/templatehost.h"

#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"

namespace platform
{

CTemplateHost::CTemplateHost(QWidget& window, int templateId) : m_window(window), m_templateId(templateId) {}

const resources::DialogTemplate* CTemplateHost::GetTemplate() const
{
    return resources::FindDialogTemplate(m_templateId);
}

bool CTemplateHost::BuildControls(const std::function<void(std::u16string_view caption)>& showCaption)
{
    if (m_created) {
        return true;
    }
    const resources::DialogTemplate* dialog = GetTemplate();
    if (dialog == nullptr) {
        return false;
    }
    showCaption(dialog->caption);
    CreateControls(m_window, *dialog);
    ConnectButtonCommands(m_window, [this](int id) { SendCommand(id); });
    // Set only after the controls exist, so a failed template lookup leaves the host uncreated and
    // a later call tries again.
    m_created = true;
    return true;
}

QWidget* CTemplateHost::GetDlgItem(int id) const
{
    return FindDlgItem(m_window, id);
}

QWidget* CTemplateHost::ReplaceDlgItem(int id, QWidget* replacement)
{
    QWidget* placed = platform::ReplaceDlgItem(m_window, id, replacement);
    if (placed != nullptr) {
        // BuildControls connected only the buttons present at that time; without its own
        // connection a replacement's clicks would not reach SendCommand.
        ConnectButtonCommand(*placed, [this](int command) { SendCommand(command); });
    }
    return placed;
}

bool CTemplateHost::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(m_window, saveAndValidate);
    DoDataExchange(dx);
    return !dx.HasFailed();
}

void CTemplateHost::DoDataExchange(CDataExchange&) {}

} // namespace platform
