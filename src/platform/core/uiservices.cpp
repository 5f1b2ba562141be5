/*
 * Keeps one pointer for each desktop service and hands out the installed object, or a built-in
 * fallback while the pointer is null. The pointers are plain globals without a lock, so installing
 * a service while another thread asks for it needs outside synchronisation.
 */
#include "platform/core/uiservices.h"

namespace platform
{

void CRecordingInputPanel::OnActivate(InputPanelState& state, bool active)
{
    if (active) {
        // A state that was never saved leaves the panel as it is, so a window's first activation
        // does not lower it.
        if (state.saved) {
            m_up = state.up;
        }
    } else {
        state.saved = true;
        state.up = m_up;
    }
}

void CRecordingInputPanel::OnSettingChange(InputPanelState& state)
{
    state.saved = true;
    state.up = m_up;
}

namespace
{

// Without a window system no file can be chosen: the dialog is cancelled.
class CNoFileDialogs final : public IFileDialogs
{
public:
    bool GetOpenFileName(const FileDialogRequest&, std::u16string&) override { return false; }
    bool GetSaveFileName(const FileDialogRequest&, std::u16string&) override { return false; }
};

class CNoShell final : public IShell
{
public:
    bool OpenDocument(std::u16string_view) override { return false; }
};

IFileDialogs* g_fileDialogs = nullptr;
IShell* g_shell = nullptr;
IInputPanel* g_inputPanel = nullptr;

} // namespace

IFileDialogs& FileDialogs()
{
    static CNoFileDialogs fallback;
    return g_fileDialogs != nullptr ? *g_fileDialogs : fallback;
}

IShell& Shell()
{
    static CNoShell fallback;
    return g_shell != nullptr ? *g_shell : fallback;
}

IInputPanel& InputPanel()
{
    // Lives until the program ends, so its up and mode flags survive while another panel is
    // installed.
    static CRecordingInputPanel fallback;
    return g_inputPanel != nullptr ? *g_inputPanel : fallback;
}

void SetFileDialogs(IFileDialogs* service)
{
    g_fileDialogs = service;
}
void SetShell(IShell* service)
{
    g_shell = service;
}
void SetInputPanel(IInputPanel* service)
{
    g_inputPanel = service;
}

} // namespace platform
