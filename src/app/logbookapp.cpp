/*
 * Starts the program around one main frame and ends it in a fixed order. InitInstance sets up the
 * desktop services and the frame, opens a log book, shows the window and then checks the alarms.
 * Afterwards the object stays as the frame's application target for the About command and as a
 * filter on the application's events for the splash.
 */
#include "app/logbookapp.h"

#include "app/aboutdlg.h"
#include "app/mainframe.h"
#include "app/splashwnd.h"
#include "platform/core/services.h"
#include "platform/qt/qtprofile.h"
#include "platform/qt/qtservices.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QCoreApplication>
#include <QFileInfo>

CLogbookApp::CLogbookApp(bool desktopServices) : m_desktopServices(desktopServices) {}

// Must run while the QCoreApplication still exists. The frame goes before the services, so they
// are still there while it is torn down. A start profile is left only if InitInstance did not get
// past installing the services; it is then unhooked before it is deleted.
CLogbookApp::~CLogbookApp()
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_frame.reset();
    m_services.reset();
    if (m_startProfile != nullptr) {
        platform::SetProfile(nullptr);
    }
}

bool CLogbookApp::InitInstance(const QStringList& arguments)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Ventari"));
    if (m_desktopServices) {
        // The frame reads the preferences while it is made, before the other services can be.
        m_startProfile = std::make_unique<platform::CQtProfile>();
        platform::SetProfile(m_startProfile.get());
    }

    // InstallQtServices needs the finished frame, so the frame is made with just the start profile
    // in place.
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetApplicationTarget(this);
    if (m_desktopServices) {
        m_services = platform::InstallQtServices(*m_frame);
        m_startProfile.reset();
    }
    QCoreApplication::instance()->installEventFilter(this);

    m_frame->LoadFrame();
    // The book is opened before the window is shown, so the first painting already has it. The
    // alarms come last because they need an open book and show message boxes.
    OpenFirstFile(arguments);
    m_frame->RefreshView();
    m_frame->show();
    m_frame->repaint();
    CSplashWnd::HideSplashScreen(false);
    m_frame->CheckAlarms();
    return true;
}

void CLogbookApp::OpenFirstFile(const QStringList& arguments)
{
    CLogbook& logbook = m_frame->GetLogbook();
    // With no argument or with several, the book used last is opened. A single file that fails to
    // open does not fall back to that book. A relative path is resolved against the working
    // directory.
    if (arguments.size() == 1) {
        // The desktop hands over the file the user opened; failing to read it is worth a word.
        const QString path = QFileInfo(arguments.front()).absoluteFilePath();
        if (!logbook.Open(path.toStdU16String())) {
            platform::MessageBox().Show(LoadString(strings::OpenError), platform::MessageIcon::Error,
                                        platform::MessageButtons::Ok);
        }
        return;
    }
    const std::u16string last = CLogbook::GetLastFile();
    if (!last.empty() && QFileInfo(QString::fromStdU16String(last)).isFile()) {
        // A failure shows only what the reader says; the value stays for the next start.
        logbook.Open(last);
    }
}

bool CLogbookApp::OnCommand(int id)
{
    if (id != resources::commands::AppAbout) {
        return false;
    }
    CAboutDlg about;
    about.RunModal();
    return true;
}

void CLogbookApp::OnUpdateCommand(platform::CCmdUI&) {}

// Returning true keeps an event the splash has used from reaching the object it was meant for.
bool CLogbookApp::eventFilter(QObject* watched, QEvent* event)
{
    if (CSplashWnd::PreTranslateAppMessage(event)) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}
