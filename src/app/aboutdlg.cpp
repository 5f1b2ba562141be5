/*
 * Shows the logo picture in a modal box that closes on the first key or mouse press anywhere in
 * the program. OnInitDialog puts a filter on the application object, the filter turns a press into
 * the OK command, and StopWatching takes it off again on OK, on Cancel or at destruction, with
 * m_watching keeping the two in step.
 */
#include "app/aboutdlg.h"

#include "app/logopicture.h"
#include "resources/bitmaps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

CAboutDlg::CAboutDlg(QWidget* parent) : CModalWindow(parent), m_textFont(LogoTextFont()), m_logoId(resources::IDB_LOGO)
{
    setObjectName(QStringLiteral("aboutDialog"));
    SetCaption(u"About Ventari");
    ShowDoneButton(true);
}

CAboutDlg::~CAboutDlg()
{
    StopWatching();
}

void CAboutDlg::OnInitDialog()
{
    CModalWindow::OnInitDialog();
    // Every key and tap of the program comes here first while the box is up.
    if (!m_watching) {
        QCoreApplication::instance()->installEventFilter(this);
        m_watching = true;
    }
}

void CAboutDlg::StopWatching()
{
    if (m_watching) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_watching = false;
    }
}

void CAboutDlg::OnOK()
{
    StopWatching();
    CModalWindow::OnOK();
}

void CAboutDlg::OnCancel()
{
    StopWatching();
    CModalWindow::OnCancel();
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the press, so it closes the box without also reaching the widget it
    // was aimed at.
    if (IsRunning()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            OnCommand(platform::IDOK);
            return true;
        default:
            break;
        }
    }
    return CModalWindow::eventFilter(watched, event);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintLogoPicture(painter, rect(), m_logoId, m_version);
}
