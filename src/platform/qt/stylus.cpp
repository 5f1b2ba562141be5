/*
 * Turns a window's left-button mouse events into stylus calls on the handler. A stroke begins with
 * a press, which sets m_down, and ends with the release, which clears both flags. In between,
 * positions outside the window reach the handler only while m_capture is set.
 */
#include "platform/qt/stylus.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform
{

CStylus::CStylus(QWidget& window, IStylusHandler& handler) : QObject(&window), m_window(window), m_handler(handler)
{
    // Qt delivers a press's moves and release to the pressed widget wherever they happen; the
    // filter hands them on as the capture rules say.
    m_window.setMouseTracking(false);
    m_window.installEventFilter(this);
}

void CStylus::SetCapture()
{
    m_capture = true;
}

void CStylus::ReleaseCapture()
{
    m_capture = false;
}

bool CStylus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second of two quick presses as a double click; without this case that tap
    // would be lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        m_down = true;
        m_handler.OnStylusDown(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (m_down && (m_capture || m_window.rect().contains(pos))) {
            m_handler.OnStylusMove(pos);
        }
        // Moves are consumed even when the handler is not told of them.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_down) {
            return false;
        }
        const QPoint pos = mouse->position().toPoint();
        const bool deliver = m_capture || m_window.rect().contains(pos);
        // Cleared before the handler is called, so OnStylusUp already finds the stroke ended.
        // Without capture, a release outside the window ends the stroke without an OnStylusUp.
        m_down = false;
        m_capture = false;
        if (deliver) {
            m_handler.OnStylusUp(pos);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
