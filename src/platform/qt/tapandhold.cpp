/*
 * Turns the mouse events of one window into a gesture signal. A left press stores its position and
 * starts a single-shot timer; moving too far, releasing or hiding stops it, and its timeout emits
 * the stored position. A right press emits at once.
 */
#include "platform/qt/tapandhold.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform
{

CTapAndHold::CTapAndHold(QWidget& window, int delayMs) : QObject(&window), m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit Gesture(m_pressPos); });
    m_window.installEventFilter(this);
}

bool CTapAndHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            m_timer.stop();
            emit Gesture(mouse->position().toPoint());
        } else if (mouse->button() == Qt::LeftButton) {
            m_pressPos = mouse->position().toPoint();
            m_timer.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The distance is |dx| + |dy|: from (10, 10) a move to (12, 12) gives 4 and keeps the
        // hold, (13, 12) gives 5 and ends it.
        if (m_timer.isActive() && (pos - m_pressPos).manhattanLength() > Slop) {
            m_timer.stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        m_timer.stop();
        break;
    default:
        break;
    }
    // The window handles the press as usual (a list selects the row under it).
    return false;
}

} // namespace platform
