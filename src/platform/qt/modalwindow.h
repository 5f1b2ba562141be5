#pragma once

// A full-screen window run modally on the device screen: RunModal shows it over everything else
// and returns IDOK or IDCANCEL once the window ends itself.

#include "platform/qt/screenwindow.h"

#include <functional>

class QEventLoop;

namespace platform
{

class CModalWindow : public CScreenWindow
{
    Q_OBJECT

public:
    explicit CModalWindow(QWidget* parent = nullptr);
    ~CModalWindow() override;

    // Shows the window on the current device screen (alone when there is none) and returns the
    // result passed to EndModal. Not re-entrant for one window.
    int RunModal();
    void EndModal(int result);
    bool IsRunning() const { return m_running; }
    // EndModal was called: the window closes once its loop has seen it.
    bool IsEnding() const { return m_running && m_ended; }

    // IDOK and the OK button of the dialog toolbar go to OnOK, IDCANCEL and its Cancel button to
    // OnCancel.
    bool OnCommand(int id) override;

protected:
    // Runs once per RunModal, before the window shows.
    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Return and Enter give IDOK, Escape gives IDCANCEL, when the focused control leaves them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QEventLoop* m_loop = nullptr;
    bool m_running = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};

// Test hook: the next modal window the platform shows (a CModalWindow, a message box, a file
// dialog) runs this step as soon as its loop runs, with the window as argument. Steps are taken
// in order, one per modal window, so a step may open a nested window that takes the next one.
void QueueModalStep(std::function<void(QWidget& modal)> step);
bool HasModalSteps();
void ClearModalSteps();

// Called by every modal the platform shows, right after it shows.
void RunNextModalStep(QWidget& modal);

} // namespace platform
