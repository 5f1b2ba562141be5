#pragma once

// Test doubles for the window-side services of uiservices.h. CFakePlatform (fakeservices.h)
// installs one of each next to the core fakes.

#include "platform/core/uiservices.h"

#include <deque>
#include <optional>
#include <vector>

namespace platform
{

struct FileDialogCall
{
    bool save;
    FileDialogRequest request;
};

class CFakeFileDialogs final : public IFileDialogs
{
public:
    std::vector<FileDialogCall> calls;
    // Next chosen paths; nullopt or none left: cancel. For several files one answer holds them
    // separated by '\n'.
    std::deque<std::optional<std::u16string>> answers;
    std::vector<std::u16string> folderTitles; // of the folder dialogs asked for

    bool GetOpenFileName(const FileDialogRequest& request, std::u16string& path) override;
    bool GetSaveFileName(const FileDialogRequest& request, std::u16string& path) override;
    bool GetOpenFileNames(const FileDialogRequest& request, std::vector<std::u16string>& paths) override;
    bool GetFolderName(std::u16string_view title, std::u16string& path) override;

private:
    bool Answer(bool save, const FileDialogRequest& request, std::u16string& path);
};

class CFakeShell final : public IShell
{
public:
    std::vector<std::u16string> opened;
    bool succeeds = true;

    bool OpenDocument(std::u16string_view path) override;
};

class CFakeInputPanel final : public CRecordingInputPanel
{
public:
    int raises = 0;
    int lowers = 0;

    void Raise() override;
    void Lower() override;
};

} // namespace platform
