#pragma once

// The tap-and-hold gesture on a window (for a list, its viewport): the stylus held still for a
// moment, or a press of the right mouse button on the desktop. Both give one signal with the
// position in the watched window's pixels.

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace platform
{

class CTapAndHold final : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultDelay = 600; // milliseconds
    static constexpr int Slop = 4;           // pixels the stylus may wander while held

    explicit CTapAndHold(QWidget& window, int delayMs = DefaultDelay);

signals:
    void Gesture(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QTimer m_timer;
    QPoint m_pressPos;
};

} // namespace platform
