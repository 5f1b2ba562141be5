#pragma once

// The window with the logo and the product version shown while the program starts. It stays for
// a minimum time; once start-up asks it to go, the timer, a key or a tap closes it.

#include "values/versioninfo.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

namespace platform
{
class CDeviceScreen;
}

class QEvent;

class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    // Shows a splash over parent's client area unless one is shown already.
    static void ShowSplashScreen(int bitmapId, int minimumTime, bool closeRequested, platform::CDeviceScreen* parent);
    // Closes the splash now when force is set or its minimum time is over; otherwise it closes
    // when that time is over, or at the next key or tap.
    static void HideSplashScreen(bool force);
    // Offered every event of the program first: true when the event closed the splash and must
    // go no further.
    static bool PreTranslateAppMessage(QEvent* event);
    // The splash on show; null when there is none.
    static CSplashWnd* Current();

    bool IsCloseRequested() const { return m_closeRequested; }
    bool IsTimerRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSplashWnd(int bitmapId, int minimumTime, bool closeRequested, platform::CDeviceScreen& parent);
    ~CSplashWnd() override;

    bool Create();
    void OnTimer();
    void Close();

    QFont m_textFont;
    CVersionInfo m_version;
    bool m_closeRequested;
    int m_bitmapId;
    int m_minimumTime;
    QTimer m_timer;
    platform::CDeviceScreen& m_screen;
};
