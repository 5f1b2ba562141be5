/*
 * g_splash tracks the splash on show, and the static functions act on it. ShowSplashScreen sets
 * it; the timer, HideSplashScreen and PreTranslateAppMessage lead to Close, which clears it before
 * the widget is deleted. Whether a close happens now or later depends on m_closeRequested and on
 * the timer still running.
 */
#include "app/splashwnd.h"

#include "app/logopicture.h"
#include "platform/qt/devicescreen.h"
#include "resources/bitmaps.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace
{
CSplashWnd* g_splash = nullptr;
} // namespace

CSplashWnd::CSplashWnd(int bitmapId, int minimumTime, bool closeRequested, platform::CDeviceScreen& parent)
    : QWidget(parent.GetSurface()), m_textFont(LogoTextFont()), m_closeRequested(closeRequested), m_bitmapId(bitmapId),
      m_minimumTime(minimumTime), m_screen(parent)
{
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::OnTimer);
}

CSplashWnd::~CSplashWnd()
{
    // Close defers deletion, so by now g_splash may already point to a newer splash, which must
    // stay. The pointer still needs clearing here when the parent widget deletes the splash
    // without Close.
    if (g_splash == this) {
        g_splash = nullptr;
    }
}

CSplashWnd* CSplashWnd::Current()
{
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(int bitmapId, int minimumTime, bool closeRequested, platform::CDeviceScreen* parent)
{
    if (g_splash != nullptr || parent == nullptr) {
        return;
    }
    auto* splash = new CSplashWnd(bitmapId, minimumTime, closeRequested, *parent);
    // g_splash is set only after Create succeeds, so a bitmap that fails to load leaves no splash
    // registered and a later call can try again.
    if (!splash->Create()) {
        delete splash;
        return;
    }
    g_splash = splash;
}

bool CSplashWnd::Create()
{
    if (resources::LoadBitmap(m_bitmapId).isNull()) {
        return false;
    }
    // The size of the frame's client area, centred on the screen.
    const QSize size = m_screen.GetClientRect().size();
    const QSize screen = m_screen.GetScreenSize();
    setGeometry(QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size));
    show();
    raise();
    if (m_minimumTime != 0) {
        m_timer.start(m_minimumTime);
    }
    // Paints at once instead of waiting for the event loop, which start-up may not have reached
    // yet.
    repaint();
    return true;
}

void CSplashWnd::HideSplashScreen(bool force)
{
    if (g_splash == nullptr) {
        return;
    }
    // With a minimum time of 2000 ms, a call at 500 ms only records the request and OnTimer closes
    // at 2000; a call at 2500 closes immediately. A minimum time of 0 never starts the timer, so
    // the call closes at once.
    if (!force && g_splash->m_timer.isActive()) {
        g_splash->m_closeRequested = true;
    } else {
        g_splash->Close();
    }
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (g_splash == nullptr || !g_splash->m_closeRequested || event == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    // A message box of the start-up takes its own taps; the splash waits for its timer then.
    if (g_splash->m_screen.HasOverlay()) {
        return false;
    }
    g_splash->Close();
    return true;
}

void CSplashWnd::OnTimer()
{
    if (m_closeRequested) {
        Close();
    }
    // Otherwise the minimum time is over and the splash waits for the close request.
}

void CSplashWnd::Close()
{
    m_timer.stop();
    if (g_splash == this) {
        g_splash = nullptr;
    }
    // The guarded pointer becomes null if the screen is destroyed while the splash hides.
    // deleteLater keeps this object alive until the timer slot or event handler that called Close
    // has returned.
    QPointer<platform::CDeviceScreen> screen(&m_screen);
    hide();
    deleteLater();
    if (screen != nullptr) {
        screen->repaint();
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintLogoPicture(painter, rect(), m_bitmapId, m_version);
}
