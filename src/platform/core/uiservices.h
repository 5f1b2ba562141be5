#pragma once

// What the windows need from the desktop besides the core's services: file dialogs, the shell's
// open verb and the soft input panel. Same pattern as services.h: an accessor that always
// returns a working service, and a setter for the desktop implementation or a test double.

#include <string>
#include <string_view>
#include <vector>

namespace platform
{

namespace FileDialogOption
{
enum : unsigned
{
    None = 0,
    OverwritePrompt = 1u << 0, // ask before a save replaces an existing file
    HideReadOnly = 1u << 1,
    PathMustExist = 1u << 2,
    FileMustExist = 1u << 3,
};
} // namespace FileDialogOption

struct FileDialogRequest
{
    // Pairs of description and patterns, each part ended by '|': "Ventari Files (*.vtz)|*.vtz|".
    // Several patterns of one pair are separated by ';'.
    std::u16string filter;
    std::u16string defaultExtension; // without the dot; appended to a name typed without one
    std::u16string initialName;      // a name with wildcards only selects the filter
    unsigned options = FileDialogOption::None;
    std::u16string initialFolder; // where the dialog starts; empty: the user's documents folder
    // The extensions (without the dot, lower case) a saved name must end with; a name ending in
    // none of them gets defaultExtension added. Empty: only a name without any extension gets it.
    std::vector<std::u16string> extensions;
};

// The name a save dialog gives the file typed as name under request.extensions.
std::u16string WithRequiredExtension(std::u16string_view name, const FileDialogRequest& request);

class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // True with the chosen full path; false when the user cancels, leaving path unchanged.
    virtual bool GetOpenFileName(const FileDialogRequest& request, std::u16string& path) = 0;
    virtual bool GetSaveFileName(const FileDialogRequest& request, std::u16string& path) = 0;
    // Several existing files at once; by default the one GetOpenFileName gives.
    virtual bool GetOpenFileNames(const FileDialogRequest& request, std::vector<std::u16string>& paths)
    {
        std::u16string path;
        if (!GetOpenFileName(request, path)) {
            return false;
        }
        paths = {path};
        return true;
    }
    // An existing folder (such as a memory card); by default there is no folder dialog.
    virtual bool GetFolderName(std::u16string_view title, std::u16string& path)
    {
        (void)title;
        (void)path;
        return false;
    }
};

class IShell
{
public:
    virtual ~IShell() = default;
    // Hands the file to the program the desktop opens it with ("open" verb). False on failure.
    virtual bool OpenDocument(std::u16string_view path) = 0;
};

// What a window remembers about the input panel while it is inactive.
struct InputPanelState
{
    bool saved = false;
    bool up = false;
};

class IInputPanel
{
public:
    virtual ~IInputPanel() = default;
    virtual void Raise() = 0;
    virtual void Lower() = 0;
    // In input-dialog mode the panel follows the focused field.
    virtual void SetInputDialogMode(bool on) = 0;
    virtual bool IsUp() const = 0;
    virtual bool IsInputDialogMode() const = 0;
    // A window becoming active restores the panel as it left it; one becoming inactive saves it.
    virtual void OnActivate(InputPanelState& state, bool active) = 0;
    // The panel moved by itself: the active window remembers where it is now.
    virtual void OnSettingChange(InputPanelState& state) = 0;
};

// The desktop has no soft keyboard: the panel keeps its state and shows nothing.
class CRecordingInputPanel : public IInputPanel
{
public:
    void Raise() override { m_up = true; }
    void Lower() override { m_up = false; }
    void SetInputDialogMode(bool on) override { m_inputDialog = on; }
    bool IsUp() const override { return m_up; }
    bool IsInputDialogMode() const override { return m_inputDialog; }
    void OnActivate(InputPanelState& state, bool active) override;
    void OnSettingChange(InputPanelState& state) override;

private:
    bool m_up = false;
    bool m_inputDialog = false;
};

IFileDialogs& FileDialogs();
IShell& Shell();
IInputPanel& InputPanel();

// Installs a service (not owned; it must outlive its use). nullptr restores the default: file
// dialogs that cancel, a shell that opens nothing, and a recording input panel.
void SetFileDialogs(IFileDialogs* service);
void SetShell(IShell* service);
void SetInputPanel(IInputPanel* service);

} // namespace platform
