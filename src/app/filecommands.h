#pragma once

// The File menu's commands, New, Open, Save, Save As, Import, Export and Print, as one target of
// the command chain: the main frame routes them here. They work on the context's book and file and
// bring the home screen up to date when the book shown changed.

#include "platform/qt/commandtarget.h"

#include <string>

class CAppContext;
class CMainView;

class CFileCommands : public platform::ICommandTarget
{
public:
    CFileCommands(CAppContext& context, CMainView& view);

    bool OnCommand(int id) override;
    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;

private:
    // The file dialog for log books; remembers the folder of the file chosen.
    bool AskForFile(bool save, std::u16string& path);
    void OnFileNew();
    void AbandonNewBook(const std::u16string& path, bool replaced, const std::u16string& previous);
    void OnFileOpen();
    void OnFileSaveAs();
    void OnFileImport(bool folder);

    CAppContext& m_context;
    CMainView& m_view;
};
