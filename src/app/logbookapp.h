#pragma once

// The application: starts the program (the main frame, the log book used last, the alarms) and
// handles the About command. Every event of the program passes it first, so that the splash can
// take the key or tap that closes it.

#include "platform/qt/commandtarget.h"

#include <QObject>
#include <QStringList>
#include <memory>

class CMainFrame;

namespace platform
{
class CQtProfile;
class CQtServices;
} // namespace platform

class CLogbookApp : public QObject, public platform::ICommandTarget
{
    Q_OBJECT

public:
    // With desktopServices the program's registry, message boxes, file dialogs and shell are the
    // desktop's; without, whatever is installed (a test's fakes) stays.
    explicit CLogbookApp(bool desktopServices = true);
    ~CLogbookApp() override;

    // The start-up. arguments are the program's command-line arguments without the program
    // name: a single one is a log book to open instead of the one used last. Always true.
    bool InitInstance(const QStringList& arguments = {});

    CMainFrame* GetMainFrame() const { return m_frame.get(); }

    bool OnCommand(int id) override;
    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenFirstFile(const QStringList& arguments);

    bool m_desktopServices;
    std::unique_ptr<platform::CQtProfile> m_startProfile;
    std::unique_ptr<platform::CQtServices> m_services;
    std::unique_ptr<CMainFrame> m_frame;
};
