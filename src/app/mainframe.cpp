/*
 * Ties the open log book to the main window. LoadFrame builds the screen, then commands arrive in
 * OnCommand, which handles the toolbar editors, undo and redo itself and passes the rest to the
 * file commands and the device screen. Activation changes and application state changes share one
 * flag, m_saveOnDeactivate, that decides whether losing the foreground saves the book. Closing
 * goes through SaveBeforeLeaving, which can refuse.
 */
#include "app/mainframe.h"

#include "app/editorhooks.h"
#include "app/splashwnd.h"
#include "model/statistics.h"
#include "platform/core/services.h"
#include "platform/core/uiservices.h"
#include "platform/qt/beep.h"
#include "platform/qt/commandbar.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <new>

namespace
{
constexpr int kSplashBitmap = resources::IDB_LOGO;
constexpr int kSplashMinimumMs = 500;

void ShowAlarm(const std::u16string& text)
{
    platform::MessageBox().Show(text, platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

// Any kind other than Membership is worded as an inspection, with the rig's number before the
// date.
std::u16string AlarmText(const CDateAlarm& alarm)
{
    if (alarm.kind == CDateAlarm::Kind::Membership) {
        return FormatString(strings::MembershipExpires, FormatDate(alarm.date));
    }
    return FormatString(strings::InspectionDue, IntToText(alarm.rigNumber, true), FormatDate(alarm.date));
}
} // namespace

// The members refer to each other, so their declaration order matters: the book file takes the log
// book, and m_files takes the book file.
CMainFrame::CMainFrame()
    : m_bookFile(m_logbook), m_files(m_bookFile, this), m_view(*this), m_fileCommands(*this, m_view)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &CMainFrame::OnApplicationStateChanged);
}

CMainFrame::~CMainFrame()
{
    // This body runs before the members are destroyed, so the pointer to m_view set in LoadFrame
    // is withdrawn while the view still exists.
    CSplashWnd::HideSplashScreen(true);
    SetMainWindow(nullptr);
}

bool CMainFrame::LoadFrame()
{
    SetCaption(u"Ventari");
    CSplashWnd::ShowSplashScreen(kSplashBitmap, kSplashMinimumMs, false, this);

    if (!m_view.Create(GetClientArea())) {
        return false;
    }
    SetMainWindow(&m_view);

    SetCommandBar(resources::menus::MainFrame, resources::toolbars::MainFrame);
    SetAccelerators(resources::menus::MainFrame);
    // A command bar without the profile button also counts as a failed start, not just a view that
    // could not be made.
    if (GetCommandBar()->FindButton(resources::commands::UserProfile) == nullptr) {
        return false;
    }
    // The splash stays above the windows made after it.
    if (CSplashWnd* splash = CSplashWnd::Current()) {
        splash->raise();
    }
    return true;
}

void CMainFrame::RefreshView()
{
    m_view.Refresh();
    UpdateTitle();
}

void CMainFrame::UpdateCommandUI()
{
    CDeviceScreen::UpdateCommandUI();
    // Whatever changed the book or its file (an edit, an undo, a save on the worker), the title
    // follows whenever the program is idle.
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    QString title = QStringLiteral("Ventari");
    if (m_bookFile.HasPath()) {
        const QString name = QFileInfo(QString::fromStdU16String(m_bookFile.GetPath())).fileName();
        title = QString::fromStdU16String(FormatString(
            m_bookFile.IsReadOnly() ? strings::TitleBookReadOnly : strings::TitleBook, name.toStdU16String()));
    }
    // UpdateCommandUI calls this again and again, so the window is touched only when the title or
    // the mark differs.
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    const bool modified = m_bookFile.HasPath() && m_logbook.IsModified();
    if (isWindowModified() != modified) {
        setWindowModified(modified);
    }
}

void CMainFrame::SuppressAutoSave()
{
    m_saveOnDeactivate = false;
}

void CMainFrame::ResumeAutoSave()
{
    m_saveOnDeactivate = true;
}

void CMainFrame::CheckAlarms()
{
    if (!m_bookFile.HasPath()) {
        return;
    }
    // The time of day is dropped, so the alarms and the currency are worked out for whole days.
    const COleDateTime today = COleDateTime::GetCurrentTime().GetDatePart();

    for (const CDateAlarm& alarm : m_logbook.GetSettings().GetDueAlarms(today)) {
        ShowAlarm(AlarmText(alarm));
    }

    // A limit of zero turns the currency check off.
    const int currentWithin = m_preferences.GetCurrentWithin();
    if (currentWithin > 0) {
        const CCurrency currency = ComputeCurrency(m_logbook, today);
        if (IsCurrencyLapsed(currency, currentWithin)) {
            ShowAlarm(FormatString(strings::CurrencyLapsed, IntToText(currency.daysSinceLastJump, true),
                                   IntToText(currentWithin, true)));
        }
    }
}

bool CMainFrame::SaveBeforeLeaving(CBookFiles::LeaveRequest request)
{
    return m_files.SaveBeforeLeaving(request);
}

bool CMainFrame::RunToolbarEditor(int id)
{
    // Without an open book the command still counts as handled, though no editor opens. False is
    // left for an id that is none of the three.
    if (!m_bookFile.HasPath()) {
        return true;
    }
    switch (id) {
    case resources::commands::UserProfile:
        Editors().userProfile(*this, false);
        break;
    case resources::commands::Equipment:
        Editors().equipments(*this);
        break;
    case resources::commands::Preferences:
        Editors().preferences(*this);
        break;
    default:
        return false;
    }
    // Units, previous jumps and freefall time may have changed under the statistics.
    m_view.UpdateButtons();
    m_view.update();
    return true;
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case resources::commands::UserProfile:
    case resources::commands::Equipment:
    case resources::commands::Preferences:
        return RunToolbarEditor(id);
    case resources::commands::Statistics:
        if (m_bookFile.HasPath()) {
            Editors().statistics(*this);
        }
        return true;
    case resources::commands::EditUndo:
    case resources::commands::EditRedo:
        try {
            // Both calls sit inside the try, so running out of memory in either one ends in a beep
            // and not in an exception leaving the command.
            id == resources::commands::EditUndo ? m_logbook.Undo() : m_logbook.Redo();
        } catch (const std::bad_alloc&) {
            // Out of memory the book stays as it was; the step can be tried again.
            platform::Beep(platform::BeepSound::Error);
        }
        return true;
    default:
        // The file commands are asked first; the base class sees just what they decline.
        return m_fileCommands.OnCommand(id) || CDeviceScreen::OnCommand(id);
    }
}

void CMainFrame::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    switch (cmdUI.GetId()) {
    case resources::commands::UserProfile:
    case resources::commands::Equipment:
    case resources::commands::Preferences:
    case resources::commands::Statistics:
        cmdUI.Enable(m_bookFile.HasPath());
        break;
    case resources::commands::EditUndo: {
        const std::u16string name = m_logbook.GetUndoName();
        // The menu text names the step when the log book has a name for it, and falls back to the
        // plain wording when the name is empty.
        cmdUI.SetText(name.empty() ? LoadString(strings::UndoPlain) : FormatString(strings::UndoNamed, name));
        cmdUI.Enable(m_logbook.CanUndo());
        break;
    }
    case resources::commands::EditRedo: {
        const std::u16string name = m_logbook.GetRedoName();
        cmdUI.SetText(name.empty() ? LoadString(strings::RedoPlain) : FormatString(strings::RedoNamed, name));
        cmdUI.Enable(m_logbook.CanRedo());
        break;
    }
    default:
        m_fileCommands.OnUpdateCommand(cmdUI);
        if (!cmdUI.IsAnswered()) {
            CDeviceScreen::OnUpdateCommand(cmdUI);
        }
        break;
    }
}

void CMainFrame::AutoSave()
{
    // The flag is off from SuppressAutoSave until ResumeAutoSave or the next activation. The view
    // uses this when it opens a picture, so that the viewer coming to the front does not cause a
    // save.
    if (m_saveOnDeactivate) {
        // Nobody is there to read a failure; the next save tries again.
        m_files.AutoSave();
    }
}

void CMainFrame::ShowPendingNoticeSoon()
{
    // Not from inside the activation itself: the notice is a modal box of its own.
    if (m_files.HasPendingNotice()) {
        // With this as context, Qt drops the call if the frame is destroyed before the timer
        // fires.
        QTimer::singleShot(0, this, [this] { m_files.ShowPendingNotice(); });
    }
}

void CMainFrame::OnActivate(bool active, bool ownWindowTakesOver)
{
    if (active) {
        // Coming back to the front ends a suppression, so a caller of SuppressAutoSave need not
        // resume after a successful switch to another program.
        m_saveOnDeactivate = true;
        platform::InputPanel().Lower();
        ShowPendingNoticeSoon();
    } else if (!ownWindowTakesOver) {
        // Moving to one of the program's own windows is no reason to save.
        AutoSave();
    }
}

void CMainFrame::OnApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        m_saveOnDeactivate = true;
        ShowPendingNoticeSoon();
    } else {
        // Every state but active lands here, so hidden and suspended save as inactive does.
        AutoSave();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A window of the device still open keeps the frame (the platform refuses the close then).
    if (GetActiveWindow() != nullptr || HasOverlay()) {
        // The save question is skipped here, since this close is not going to happen.
        CDeviceScreen::closeEvent(event);
        return;
    }
    // Asked before anything is taken down: a refusal ignores the event and leaves the frame and
    // the splash as they were.
    if (!SaveBeforeLeaving(CBookFiles::LeaveRequest::Exit)) {
        event->ignore();
        return;
    }
    CSplashWnd::HideSplashScreen(true);
    CDeviceScreen::closeEvent(event);
}
