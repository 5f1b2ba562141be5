/*
 * Runs a window modally in a nested event loop: RunModal prepares and shows the window, then waits
 * there until EndModal stores a result and quits the loop. Keys are turned into commands, and
 * commands into OnOK or OnCancel, so a subclass that overrides those two covers both ways in. A
 * queue of steps, shared by all modals, lets a test act on each one while it waits.
 */
#include "platform/qt/modalwindow.h"

#include "platform/qt/devicescreen.h"
#include "resources/menus.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <deque>

namespace platform
{

namespace
{
std::deque<std::function<void(QWidget&)>>& ModalSteps()
{
    static std::deque<std::function<void(QWidget&)>> steps;
    return steps;
}
} // namespace

void QueueModalStep(std::function<void(QWidget& modal)> step)
{
    ModalSteps().push_back(std::move(step));
}

bool HasModalSteps()
{
    return !ModalSteps().empty();
}

void ClearModalSteps()
{
    ModalSteps().clear();
}

void RunNextModalStep(QWidget& modal)
{
    if (ModalSteps().empty()) {
        return;
    }
    // Taken now, so that a window the step opens gets the step after it.
    auto step = std::move(ModalSteps().front());
    ModalSteps().pop_front();
    QPointer<QWidget> target(&modal);
    // A zero timer fires only when events are processed, so the step runs inside the modal's loop,
    // not before it. With the modal as context object, the step is dropped if the modal is
    // destroyed first.
    QTimer::singleShot(0, &modal, [target, step = std::move(step)] {
        if (target != nullptr) {
            step(*target);
        }
    });
}

CModalWindow::CModalWindow(QWidget* parent) : CScreenWindow(parent)
{
    hide();
}

CModalWindow::~CModalWindow()
{
    if (m_loop != nullptr) {
        m_loop->exit(IDCANCEL);
    }
}

int CModalWindow::RunModal()
{
    if (m_running) {
        return IDCANCEL;
    }
    m_running = true;
    m_ended = false;
    m_result = IDCANCEL;
    OnInitDialog();

    CDeviceScreen* screen = CDeviceScreen::Current();
    if (screen != nullptr) {
        screen->PushWindow(*this);
    } else {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    RunNextModalStep(*this);

    // OnInitDialog may already have called EndModal. No loop existed then to quit, so entering one
    // now would wait for an end that has passed.
    if (!m_ended) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }

    // The current screen can change while the loop runs, so the window is popped only from the
    // screen it was pushed on.
    if (screen != nullptr && CDeviceScreen::Current() == screen) {
        screen->PopWindow(*this);
    } else {
        hide();
    }
    m_running = false;
    return m_result;
}

void CModalWindow::EndModal(int result)
{
    m_result = result;
    m_ended = true;
    if (m_loop != nullptr) {
        m_loop->quit();
    }
}

bool CModalWindow::OnCommand(int id)
{
    switch (id) {
    case IDOK:
    case resources::commands::DialogOk:
        OnOK();
        return true;
    case IDCANCEL:
    case resources::commands::DialogCancel:
        OnCancel();
        return true;
    default:
        return false;
    }
}

void CModalWindow::OnInitDialog() {}

void CModalWindow::OnOK()
{
    EndModal(IDOK);
}

void CModalWindow::OnCancel()
{
    EndModal(IDCANCEL);
}

void CModalWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnCommand(IDOK);
            return;
        case Qt::Key_Escape:
            OnCommand(IDCANCEL);
            return;
        default:
            break;
        }
    }
    CScreenWindow::keyPressEvent(event);
}

} // namespace platform
