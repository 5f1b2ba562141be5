#pragma once

// Stylus down, move and up for a window, with pointer capture. A handheld has no hover: moves
// come only while the stylus is down. Without capture a window gets the moves and the lift only
// while the stylus is over it. With capture (taken at or after the stylus went down) it gets every
// move and the lift wherever they happen, with positions outside its rectangle when the stylus
// has left it; lifting the stylus ends the capture.

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform
{

class IStylusHandler
{
public:
    virtual ~IStylusHandler() = default;
    // Positions are in the window's client pixels.
    virtual void OnStylusDown(const QPoint& pos) = 0;
    virtual void OnStylusMove(const QPoint& pos) = 0;
    virtual void OnStylusUp(const QPoint& pos) = 0;
};

class CStylus final : public QObject
{
public:
    // Watches window's left-button presses for the lifetime of this object (a child of window).
    CStylus(QWidget& window, IStylusHandler& handler);

    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return m_capture; }
    bool IsDown() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    IStylusHandler& m_handler;
    bool m_down = false;
    bool m_capture = false;
};

} // namespace platform
