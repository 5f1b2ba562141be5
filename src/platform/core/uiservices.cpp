/*
 * Hands out the desktop services the windows ask for, with defaults that stand in while none is
 * installed. Each accessor reads its global pointer on every call, so a setter counts from the
 * next call on, while a reference obtained earlier still means the former service. The recording
 * panel's save and restore and the rule that completes a typed file name are here too.
 */
#include "platform/core/uiservices.h"

namespace platform
{

void CRecordingInputPanel::OnActivate(InputPanelState& state, bool active)
{
    if (active) {
        // A window that has saved nothing yet leaves the panel as it is.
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

std::u16string WithRequiredExtension(std::u16string_view name, const FileDialogRequest& request)
{
    std::u16string result(name);
    if (request.extensions.empty() || request.defaultExtension.empty() || name.empty()) {
        return result;
    }
    // Only the comparison uses this copy, with A to Z folded. With "vtz" as listed and default
    // extension, "Plan.VTZ" comes back as typed and "plan.txt" becomes "plan.txt.vtz".
    std::u16string lower(name);
    for (char16_t& ch : lower) {
        if (ch >= u'A' && ch <= u'Z') {
            ch = static_cast<char16_t>(ch - u'A' + u'a');
        }
    }
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0: the whole name is the
    // base.
    const std::u16string_view base = std::u16string_view(lower).substr(lower.find_last_of(u'/') + 1);
    for (const std::u16string& extension : request.extensions) {
        // ".vtz" alone is a hidden file's name, not a book named by its extension.
        if (base.size() > extension.size() + 1 && base.ends_with(extension) &&
            base[base.size() - extension.size() - 1] == u'.') {
            return result;
        }
    }
    return result + u'.' + request.defaultExtension;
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
