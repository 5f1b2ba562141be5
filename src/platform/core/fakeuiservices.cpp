/*
 * Plays the user's part in file dialogs, the shell and the input panel from scripted values, and
 * records what was asked. The open, save, multiple-file and folder dialogs draw on one queue of
 * answers, so a test must queue them in the order the dialogs appear. The input panel counts its
 * calls and then hands them to its base class.
 */
#include "platform/core/fakeuiservices.h"

#include <algorithm>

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

bool CFakeFileDialogs::GetOpenFileNames(const FileDialogRequest& request, std::vector<std::u16string>& paths)
{
    std::u16string answer;
    // On cancel the caller's list keeps its old content; it is cleared only once there is an
    // answer.
    if (!Answer(false, request, answer)) {
        return false;
    }
    paths.clear();
    std::size_t start = 0;
    while (start <= answer.size()) {
        // Without a further line feed find gives npos, which min turns into the end of the text;
        // start then moves past the size and the loop ends. Empty pieces are skipped, so a doubled
        // or trailing line feed adds no path.
        const std::size_t end = std::min(answer.find(u'\n', start), answer.size());
        if (end > start) {
            paths.push_back(answer.substr(start, end - start));
        }
        start = end + 1;
    }
    return true;
}

bool CFakeFileDialogs::GetFolderName(std::u16string_view title, std::u16string& path)
{
    folderTitles.emplace_back(title);
    // A folder dialog also appears in calls, as an open call with an empty request.
    return Answer(false, FileDialogRequest{}, path);
}

bool CFakeFileDialogs::Answer(bool save, const FileDialogRequest& request, std::u16string& path)
{
    // Recorded before the queue is looked at, so cancelled dialogs are listed too.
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
