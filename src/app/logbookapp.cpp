#include "app/logbookapp.h"

#include "app/aboutdlg.h"
#include "app/mainframe.h"
#include "app/splashwnd.h"
#include "platform/core/services.h"
#include "platform/qt/qtprofile.h"
#include "platform/qt/qtservices.h"
#include "resources/menus.h"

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

    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetApplicationTarget(this);
    if (m_desktopServices) {
        m_services = platform::InstallQtServices(*m_frame);
        m_startProfile.reset();
    }
    QCoreApplication::instance()->installEventFilter(this);

    m_frame->LoadFrame();
    // Shown before the first book is read, so that whatever its reading has to say is seen and
    // can be answered; the splash leaves once its time is up, also while such a message waits.
    m_frame->RefreshView();
    m_frame->show();
    m_frame->repaint();
    CSplashWnd::HideSplashScreen(false);
    OpenFirstFile(arguments);
    m_frame->RefreshView();
    m_frame->CheckAlarms();
    return true;
}

void CLogbookApp::OpenFirstFile(const QStringList& arguments)
{
    CBookFiles& files = m_frame->GetFiles();
    if (arguments.size() == 1) {
        // The desktop hands over the file the user opened.
        files.Open(QFileInfo(arguments.front()).absoluteFilePath().toStdU16String(), CBookFiles::OpenOrigin::StartUp);
        return;
    }
    const std::u16string last = CBookFiles::GetLastFile();
    if (!last.empty() && QFileInfo(QString::fromStdU16String(last)).isFile()) {
        // A book that no longer opens is named with the reason; the value stays for the next start.
        files.Open(last, CBookFiles::OpenOrigin::StartUp);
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
