#include "platform/core/fakeuiservices.h"

namespace platform
{

bool CFakeFileDialogs::GetOpenFileName(const FileDialogRequest& request, std::u16string& path)
{
    return Answer(false, request, path);
}

bool CFakeFileDialogs::GetSaveFileName(const FileDialogRequest& request, std::u16string& path)
{
    return Answer(true, request, path);
}

bool CFakeFileDialogs::Answer(bool save, const FileDialogRequest& request, std::u16string& path)
{
    calls.push_back({save, request});
    if (answers.empty()) {
        return false;
    }
    const std::optional<std::u16string> answer = answers.front();
    answers.pop_front();
    if (!answer) {
        return false;
    }
    path = *answer;
    return true;
}

bool CFakeShell::OpenDocument(std::u16string_view path)
{
    opened.emplace_back(path);
    return succeeds;
}

void CFakeInputPanel::Raise()
{
    ++raises;
    CRecordingInputPanel::Raise();
}

void CFakeInputPanel::Lower()
{
    ++lowers;
    CRecordingInputPanel::Lower();
}

} // namespace platform
