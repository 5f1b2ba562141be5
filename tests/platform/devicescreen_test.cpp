/*
 * Drives a 240 by 320 screen, with title, client area and command bar inside a desktop window,
 * through Qt key, mouse and touch events. The fixture hangs three recorders on it, for view, frame
 * and application, which write the commands they are offered into one shared log, so the order of
 * the log shows the path a command took. RunModal() and TrackPopupMenu() return only once their
 * window has closed, so a test first queues its actions with QueueModalStep(), and each step then
 * runs with the open window as its argument. The zoom tests build screens of their own, some
 * reading the remembered zoom from the fake profile.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/popupmenu.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "resources/toolbars.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
namespace commands = resources::commands;

namespace
{

using Log = std::vector<std::string>;

// A target of the command chain that notes every command it sees.
class CRecorder : public ICommandTarget
{
public:
    CRecorder(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    std::vector<int> handles;
    // An id that is missing here stays undecided and the next target is asked; an entry with false
    // is as much an answer as one with true.
    std::map<int, bool> enables; // the states this target decides

    bool OnCommand(int id) override
    {
        // Noted before the decision, so the log also names the targets that pass a command on.
        m_log.push_back(m_name + ":" + std::to_string(id));
        // The result steers the chain: true ends it here, false hands the command to the next
        // target.
        return std::find(handles.begin(), handles.end(), id) != handles.end();
    }
    void OnUpdateCommand(CCmdUI& cmdUI) override
    {
        if (const auto it = enables.find(cmdUI.GetId()); it != enables.end()) {
            cmdUI.Enable(it->second);
        }
    }

private:
    std::string m_name;
    Log& m_log;
};

// Serves both as the screen's main window and as the first link of the command chain. It keeps
// every size it receives, so a test can count the resize events and not just read the last size.
class CTestView : public QWidget, public CRecorder
{
public:
    explicit CTestView(Log& log) : CRecorder("view", log) {}
    std::vector<QSize> resizes;

protected:
    void resizeEvent(QResizeEvent* event) override { resizes.push_back(event->size()); }
};

// Hands commands and update requests to a recorder without calling the base class, so in the
// fixture the frame's part in the chain is the recorder's answer alone.
class CTestFrame : public CDeviceScreen
{
public:
    explicit CTestFrame(Log& log) : frame("frame", log) {}
    CRecorder frame;
    std::vector<std::pair<bool, bool>> activations; // active, own window takes over

    bool OnCommand(int id) override { return frame.OnCommand(id); }
    void OnUpdateCommand(CCmdUI& cmdUI) override { frame.OnUpdateCommand(cmdUI); }

protected:
    void OnActivate(bool active, bool ownWindowTakesOver) override
    {
        activations.emplace_back(active, ownWindowTakesOver);
    }
};

// A full-screen dialog with the OK/Cancel toolbar, its buttons standing for OK and Cancel.
class CTestDialog : public CModalWindow
{
public:
    explicit CTestDialog(std::u16string_view caption, bool done = true)
    {
        SetCaption(caption);
        ShowDoneButton(done);
        SetCommandBar(0, resources::toolbars::Dialog);
    }
    std::vector<int> seen;

    bool OnCommand(int id) override
    {
        seen.push_back(id);
        if (id == commands::DialogOk || id == commands::DialogCancel) {
            // The qualified call goes straight to the base class, which ends the modal run with
            // the given result. The translated id therefore does not pass through this method
            // again, and seen keeps the toolbar's own id.
            return CModalWindow::OnCommand(id == commands::DialogOk ? IDOK : IDCANCEL);
        }
        return CModalWindow::OnCommand(id);
    }
};

class DeviceScreen : public ::testing::Test
{
protected:
    // Zoom 1 makes one screen pixel equal one window pixel, which the size checks build on. The
    // wait at the end matters to the activation test, which starts from an active window.
    DeviceScreen() : screen(log), view(log), app("app", log)
    {
        screen.SetZoom(1);
        screen.SetCaption(u"Ventari");
        screen.SetCommandBar(resources::menus::MainFrame, resources::toolbars::MainFrame);
        screen.SetAccelerators(resources::menus::MainFrame);
        screen.SetMainWindow(&view);
        screen.SetApplicationTarget(&app);
        screen.show();
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    // Steps that a failed test left in the queue would otherwise run in the first modal window of
    // a later test.
    ~DeviceScreen() override { ClearModalSteps(); }

    QString Title() const { return screen.GetTitleLabel()->text(); }
    QToolButton* ToolButton(int command) const { return screen.GetCommandBar()->FindButton(command); }

    CFakePlatform fake;
    // Declared before the recorders, which keep a reference to it. Members are destroyed in
    // reverse order, so the log outlives them.
    Log log;
    CTestFrame screen;
    CTestView view;
    CRecorder app;
};

} // namespace

TEST_F(DeviceScreen, LaysOutTitleClientAndCommandBarInBothOrientations)
{
    struct Case
    {
        bool landscape;
        QSize screenSize;
        QRect client;
    };
    // Title and command bar take 26 pixels each, so the client area is 320 - 52 = 268 high upright
    // and 240 - 52 = 188 high when turned, over the full width.
    for (const Case& c : {Case{false, {240, 320}, {0, 26, 240, 268}}, Case{true, {320, 240}, {0, 26, 320, 188}}}) {
        screen.SetLandscape(c.landscape);
        EXPECT_EQ(screen.GetSurface()->size(), c.screenSize);
        EXPECT_EQ(screen.GetClientRect(), c.client);
        EXPECT_EQ(screen.GetClientArea()->geometry(), c.client);
        EXPECT_EQ(screen.GetTitleLabel()->parentWidget()->geometry(), QRect(0, 0, c.screenSize.width(), 26));
        EXPECT_EQ(screen.GetCommandBar()->geometry(), QRect(0, c.screenSize.height() - 26, c.screenSize.width(), 26));
        EXPECT_EQ(view.size(), c.client.size());
        EXPECT_EQ(screen.size(), c.screenSize);
    }
}

TEST_F(DeviceScreen, ZoomEnlargesTheDesktopWindowButKeepsScreenPixels)
{
    screen.SetZoom(2);
    EXPECT_EQ(screen.size(), QSize(480, 640));
    EXPECT_EQ(screen.GetSurface()->size(), QSize(240, 320));
    EXPECT_EQ(view.size(), QSize(240, 268));
    screen.SetLandscape(true);
    EXPECT_EQ(screen.size(), QSize(640, 480));
    const QImage shot = screen.grab().toImage();
    // The grabbed image counts physical pixels, so on a desktop with a scale factor of its own it
    // is larger than the window by that factor.
    EXPECT_EQ(shot.size(), QSize(640, 480) * shot.devicePixelRatio());
}

TEST(DeviceScreenZoom, FitsTheDesktopInBothOrientations)
{
    struct Case
    {
        QSize available;
        qreal zoom;
    };
    // The zoom has to suit both orientations, so the longer side, 320, counts in either direction.
    // The results stay below the bare limit: 1040 / 320 = 3.25 would allow 3, yet 2.5 is expected.
    // The last desktop is smaller than the screen itself and still gets 1.
    const Case cases[] = {
        {{1920, 1040}, 2.5}, {{2560, 1400}, 3.5}, {{3840, 2100}, 5}, {{1366, 728}, 1.5},
        {{1280, 720}, 1.5},  {{800, 600}, 1.5},   {{640, 480}, 1},   {{200, 150}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDeviceScreen::ChooseZoom(c.available), c.zoom) << c.available.width() << "x" << c.available.height();
    }
}

TEST(DeviceScreenZoom, TheLargestStepThatFitsTheRoom)
{
    struct Case
    {
        QSize screen;
        QSize room;
        qreal zoom;
    };
    // The tighter direction decides, rounded down to a half step: 1000 / 240 is about 4.2 but 900
    // / 320 only 2.8, which gives 2.5. A single pixel can cost a step, as 359 / 240 falls just
    // short of 1.5 and 799 / 320 just short of 2.5. The result is held between 1 and 8.
    const Case cases[] = {
        {{240, 320}, {1000, 900}, 2.5}, {{320, 240}, {1000, 900}, 3},  {{240, 320}, {360, 480}, 1.5},
        {{240, 320}, {359, 480}, 1},    {{240, 320}, {100, 100}, 1},   {{240, 320}, {5000, 5000}, 8},
        {{240, 320}, {600, 799}, 2},    {{240, 320}, {600, 800}, 2.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDeviceScreen::FitZoom(c.screen, c.room), c.zoom) << c.room.width() << "x" << c.room.height();
    }
}

// A larger zoom grows the window from its corner; a window that then reaches past the available
// area is moved back inside it, so that its bottom (the command bar) stays on the desktop.
TEST(DeviceScreenZoom, AZoomedWindowStaysInsideTheAvailableArea)
{
    CFakePlatform fake;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The test needs a desktop that can hold the window at 1.5; on a smaller one the checks below
    // would say nothing about the moving.
    ASSERT_GE(CDeviceScreen::FitZoom(QSize(240, 320), available.size()), 1.5);
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Leaves about 10 pixels between the small window and the far corner of the desktop. At 1.5 it
    // measures 360 by 480 and would reach some 110 pixels past the right edge and 150 past the
    // bottom if its corner stayed put.
    screen.move(available.right() - 250, available.bottom() - 330);
    // The window system may carry out a move later, so the event loop runs briefly before the
    // position is read.
    QTest::qWait(10);
    ASSERT_TRUE(available.contains(screen.frameGeometry()));
    screen.SetZoom(1.5);
    EXPECT_EQ(screen.size(), QSize(360, 480));
    EXPECT_TRUE(available.contains(screen.frameGeometry()))
        << screen.frameGeometry().x() << "," << screen.frameGeometry().y();
    // Turned, the wider window keeps inside too.
    screen.SetLandscape(true);
    EXPECT_TRUE(available.contains(screen.frameGeometry()));
    // Where the zoomed window fits, it stays where it is.
    screen.SetLandscape(false);
    screen.SetZoom(1);
    const QPoint at = available.topLeft() + QPoint(10, 10);
    screen.move(at);
    QTest::qWait(10);
    screen.SetZoom(1.5);
    EXPECT_EQ(screen.pos(), at);
}

// The zoom in steps from the keys and the View menu, as far as the desktop holds the window, kept for
// the next start, and given back to the desktop's choice by Ctrl+0.
TEST(DeviceScreenZoom, KeysAndMenuStepTheZoomAndItIsRemembered)
{
    CFakePlatform fake;
    const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
    const qreal largest = CDeviceScreen::FitZoom(QSize(240, 320), desktop);
    ASSERT_GE(largest, 1.5) << "the test needs a desktop that holds the screen at 1.5x";

    auto screen = std::make_unique<CDeviceScreen>();
    // The profile is still empty here, so a new screen takes the zoom chosen for the desktop.
    EXPECT_EQ(screen->GetZoom(), CDeviceScreen::ChooseZoom(desktop));
    screen->SetCommandBar(resources::menus::MainFrame, 0);
    screen->SetZoom(1);
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // Shown, the window's frame takes room of the desktop too.
    const QSize frame = screen->frameGeometry().size() - screen->size();
    const qreal largestShown = CDeviceScreen::FitZoom(QSize(240, 320), desktop - frame);
    ASSERT_GE(largestShown, 1.5);

    std::vector<qreal> zooms;
    // The 20 is only a brake, which ends the loop should CanZoomIn() never turn false.
    for (int i = 0; i < 20 && screen->CanZoomIn(); ++i) {
        QTest::keyClick(screen.get(), Qt::Key_Plus, Qt::ControlModifier);
        zooms.push_back(screen->GetZoom());
        EXPECT_EQ(screen->size(), QSize(240, 320) * screen->GetZoom());
    }
    ASSERT_FALSE(zooms.empty());
    EXPECT_EQ(zooms[0], 1.5);
    EXPECT_EQ(zooms.back(), largestShown);
    QTest::keyClick(screen.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(screen->GetZoom(), largestShown); // no larger than the desktop
    // The profile holds the zoom in whole percent, so 1.5 is kept as 150. A 0 means that the
    // desktop chooses, which is what Ctrl+0 leaves behind further down.
    EXPECT_EQ(fake.profile.ints[u"Screen\\Zoom"], qRound(largestShown * 100));

    QMenu* view = screen->GetCommandBar()->GetMenus().at(2);
    // The menu is not really opened in this test, so the signal is sent by hand; the entries bring
    // their enabled state up to date in answer to it.
    emit view->aboutToShow();
    EXPECT_FALSE(FindMenuCommand(*view, commands::ZoomIn)->isEnabled());
    FindMenuCommand(*view, commands::ZoomOut)->trigger();
    EXPECT_LT(screen->GetZoom(), largestShown);
    QTest::keyClick(screen.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(screen.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(screen.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(screen.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(screen->GetZoom(), 1);
    emit view->aboutToShow();
    EXPECT_FALSE(FindMenuCommand(*view, commands::ZoomOut)->isEnabled());
    QTest::keyClick(screen.get(), Qt::Key_Equal, Qt::ControlModifier); // plus without Shift
    EXPECT_EQ(screen->GetZoom(), 1.5);

    // The new screen is built before the assignment destroys the old one. The zoom therefore has
    // to reach the profile when it changes; storing it in the destructor would come too late for
    // the next check.
    screen = std::make_unique<CDeviceScreen>();
    EXPECT_EQ(screen->GetZoom(), 1.5);
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->SetZoom(1);
    QTest::keyClick(screen.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(screen->GetZoom(), CDeviceScreen::ChooseZoom(desktop));
    EXPECT_EQ(fake.profile.ints[u"Screen\\Zoom"], 0);

    // A remembered zoom larger than this desktop holds gives the largest that fits.
    fake.profile.ints[u"Screen\\Zoom"] = 800;
    // This screen is never shown and has no window frame to allow for, so the limit is largest and
    // not largestShown.
    EXPECT_EQ(CDeviceScreen().GetZoom(), largest);
}

// A window the window manager makes larger or smaller shows the largest zoom that fits it, centred.
TEST(DeviceScreenZoom, AResizedWindowShowsTheLargestZoomThatFits)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto* view = screen.findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);

    // A size from outside, as the window manager gives it.
    screen.resize(700, 900);
    // 700 / 240 is about 2.9 and 900 / 320 about 2.8, so 2.5 is the largest step that fits. The
    // picture then measures 600 by 800, and the 100 pixels left over in each direction become
    // margins of 50.
    EXPECT_EQ(screen.GetZoom(), 2.5);
    EXPECT_EQ(view->geometry(), QRect(50, 50, 600, 800));
    EXPECT_EQ(fake.profile.ints[u"Screen\\Zoom"], 250);

    // Turning keeps the zoom and gives the window the turned size.
    screen.SetLandscape(true);
    EXPECT_EQ(screen.size(), QSize(800, 600));

    screen.resize(400, 300);
    // The screen is still turned: 400 / 320 and 300 / 240 are both 1.25, which rounds down to 1.
    // The spare 80 and 60 pixels give margins of 40 and 30.
    EXPECT_EQ(screen.GetZoom(), 1);
    EXPECT_EQ(view->geometry(), QRect(40, 30, 320, 240));
    // Never smaller than the screen itself.
    EXPECT_EQ(screen.minimumSize(), QSize(320, 240));
}

TEST_F(DeviceScreen, CtrlRTurnsTheScreenAndTheViewReceivesTheSizeChange)
{
    // Drops the sizes received while the fixture was set up, so the exact comparison below allows
    // one resize event for each turn and no more.
    view.resizes.clear();
    QTest::keyClick(&screen, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(screen.IsLandscape());
    QTest::keyClick(&screen, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(screen.IsLandscape());
    EXPECT_EQ(view.resizes, (std::vector<QSize>{{320, 188}, {240, 268}}));
}

TEST_F(DeviceScreen, ModalWindowTakesTitleDoneButtonAndBarAndDoneGivesOk)
{
    EXPECT_EQ(Title(), "Ventari");
    EXPECT_FALSE(screen.GetDoneButton()->isVisible());
    EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::MainFrame);

    CTestDialog dialog(u"Preferences");
    QueueModalStep([this, &dialog](QWidget& modal) {
        EXPECT_EQ(&modal, &dialog);
        EXPECT_EQ(Title(), "Preferences");
        EXPECT_TRUE(screen.GetDoneButton()->isVisible());
        EXPECT_EQ(screen.GetCommandBar()->GetMenuId(), 0);
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Dialog);
        // The dialog's position counts from the client area, hence (0, 0) although the title takes
        // the top 26 pixels of the screen.
        EXPECT_EQ(dialog.geometry(), QRect(QPoint(0, 0), screen.GetClientRect().size()));
        EXPECT_FALSE(view.isVisible()); // covered windows take no input
        QTest::mouseClick(screen.GetDoneButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);

    EXPECT_EQ(Title(), "Ventari");
    EXPECT_FALSE(screen.GetDoneButton()->isVisible());
    EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::MainFrame);
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.parentWidget(), nullptr); // given back to its owner
}

TEST_F(DeviceScreen, ModalWindowEndsWithCancelFromItsToolbarOrEscape)
{
    CTestDialog dialog(u"Preferences");
    QueueModalStep([this](QWidget&) { QTest::mouseClick(ToolButton(commands::DialogCancel), Qt::LeftButton); });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    // Checked before the next run, because seen keeps growing over all runs of the same dialog
    // object.
    EXPECT_EQ(dialog.seen, std::vector<int>{commands::DialogCancel});

    // The same object runs again, so ending a modal run must leave the window ready for another
    // RunModal().
    QueueModalStep([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    QueueModalStep([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Return); });
    EXPECT_EQ(dialog.RunModal(), IDOK);
}

TEST_F(DeviceScreen, NestedModalWindowsReturnInOrderAndRestoreWhatTheyCovered)
{
    CTestDialog sheet(u"Jump - Details", false);
    CTestDialog pad(u"Time", true);
    std::vector<int> results;
    // Steps are used up in the order they were queued: this one runs for sheet and opens pad from
    // within, and the next one then runs for pad. The inner RunModal() returns first, so the IDOK
    // of pad stands in results before the IDCANCEL of sheet.
    QueueModalStep([&](QWidget&) {
        results.push_back(pad.RunModal());
        EXPECT_EQ(Title(), "Jump - Details");
        EXPECT_FALSE(screen.GetDoneButton()->isVisible());
        EXPECT_TRUE(sheet.isVisible());
        sheet.EndModal(IDCANCEL);
    });
    QueueModalStep([&](QWidget& modal) {
        EXPECT_EQ(&modal, &pad);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(screen.GetActiveWindow(), &pad);
        pad.EndModal(IDOK);
    });
    results.push_back(sheet.RunModal());
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(screen.GetActiveWindow(), nullptr);
    EXPECT_TRUE(view.isVisible());
}

TEST_F(DeviceScreen, CommandsGoToViewThenFrameThenApplication)
{
    app.handles = {commands::AppAbout};
    EXPECT_TRUE(screen.ExecuteCommand(commands::AppAbout));
    EXPECT_EQ(log, (Log{"view:57664", "frame:57664", "app:57664"}));

    log.clear();
    // View and frame would both take this command, so a log with the view alone shows that the
    // first taker ends the chain.
    view.handles = {commands::FileNew};
    screen.frame.handles = {commands::FileNew};
    EXPECT_TRUE(screen.ExecuteCommand(commands::FileNew));
    EXPECT_EQ(log, Log{"view:57600"});

    log.clear();
    screen.frame.handles = {commands::UserProfile};
    QTest::mouseClick(ToolButton(commands::UserProfile), Qt::LeftButton);
    EXPECT_EQ(log, (Log{"view:32774", "frame:32774"}));

    log.clear();
    // An id that no target handles visits all three and comes back as false.
    EXPECT_FALSE(screen.ExecuteCommand(12345));
    EXPECT_EQ(log, (Log{"view:12345", "frame:12345", "app:12345"}));
}

TEST_F(DeviceScreen, AFingersTapPressesAButtonAsTheStylusDoes)
{
    screen.frame.handles = {commands::UserProfile};
    QToolButton* button = ToolButton(commands::UserProfile);
    // The touch goes to the viewport of the graphics view and not to the button itself, so the
    // button's centre is first mapped to the surface and then multiplied by the zoom.
    const QPoint at = button->mapTo(screen.GetSurface(), button->rect().center()) * screen.GetZoom();
    QWidget* window = screen.findChild<QGraphicsView*>()->viewport();
    QPointingDevice* finger = QTest::createTouchDevice();
    // QTest::touchEvent() returns a temporary sequence that sends its points when it is destroyed
    // at the end of the statement, so press and release arrive as two separate events.
    QTest::touchEvent(window, finger).press(0, at);
    QTest::touchEvent(window, finger).release(0, at);
    QApplication::processEvents();
    EXPECT_EQ(log, (Log{"view:32774", "frame:32774"}));
}

TEST_F(DeviceScreen, MenuEntriesSendTheirCommandsAlongTheChain)
{
    const std::vector<QMenu*> menus = screen.GetCommandBar()->GetMenus();
    ASSERT_EQ(menus.size(), 3u);
    const auto entries = [](const QMenu& menu) {
        std::vector<int> commands;
        for (const QAction* action : menu.actions()) {
            // An entry without a command, such as a separator, gives 0, so the lists below check
            // the places of the separators too.
            commands.push_back(CommandOf(action));
        }
        return commands;
    };
    EXPECT_EQ(entries(*menus[0]),
              (std::vector<int>{57600, 57601, 57603, 57604, 0, 32820, 32821, 32830, 57607, 0, 57664, 0, 57665}));
    EXPECT_EQ(entries(*menus[2]),
              (std::vector<int>{commands::ZoomIn, commands::ZoomOut, commands::ZoomReset, 0, commands::TurnScreen}));
    EXPECT_EQ(entries(*menus[1]), (std::vector<int>{57643, 57644, 0, commands::EditFind}));

    app.handles = {commands::AppAbout};
    FindMenuCommand(*menus[0], commands::AppAbout)->trigger();
    EXPECT_EQ(log, (Log{"view:57664", "frame:57664", "app:57664"}));
}

TEST_F(DeviceScreen, WhileAModalWindowRunsItAloneGetsCommandsAndAccelerators)
{
    view.handles = {commands::FileSave};
    QTest::keyClick(&screen, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(log, Log{"view:57603"});

    log.clear();
    CTestDialog dialog(u"Preferences");
    QueueModalStep([&](QWidget&) {
        QTest::keyClick(&screen, Qt::Key_S, Qt::ControlModifier);
        // The dialog's record must end with a single FileSave, so of the key press and this call
        // just one may reach it. The view would take the command, yet its log has to stay empty.
        EXPECT_FALSE(screen.ExecuteCommand(commands::FileSave));
        EXPECT_FALSE(screen.close()); // the device's window is closed first
        dialog.EndModal(IDOK);
    });
    dialog.RunModal();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dialog.seen, std::vector<int>{commands::FileSave});
    EXPECT_TRUE(screen.isVisible());
}

TEST_F(DeviceScreen, UpdateHandlersGreyToolbarButtonsAndMenuEntries)
{
    // No file open: the frame greys its three buttons; the view keeps Save for itself.
    screen.frame.enables = {{commands::UserProfile, false},
                            {commands::Equipment, false},
                            {commands::Preferences, false},
                            {commands::FileSave, true}};
    // The view is asked before the frame and the first answer stands: Save turns grey although the
    // frame would enable it, and Preferences stays live although the frame refuses it.
    view.enables = {{commands::FileSave, false}, {commands::Preferences, true}};
    screen.UpdateCommandUI();
    EXPECT_FALSE(ToolButton(commands::UserProfile)->isEnabled());
    EXPECT_FALSE(ToolButton(commands::Equipment)->isEnabled());
    EXPECT_TRUE(ToolButton(commands::Preferences)->isEnabled()); // the view answered first

    QMenu* file = screen.GetCommandBar()->GetMenus().at(0);
    emit file->aboutToShow();
    EXPECT_FALSE(FindMenuCommand(*file, commands::FileSave)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(*file, commands::FileOpen)->isEnabled()); // nobody answered

    // A file was opened: the idle update enables the buttons without being asked.
    screen.frame.enables.clear();
    view.enables.clear();
    // The idle update needs a running event loop, which the test code itself does not provide
    // while it executes; 20 milliseconds give it that chance.
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_TRUE(ToolButton(commands::UserProfile)->isEnabled());
    EXPECT_TRUE(ToolButton(commands::Equipment)->isEnabled());
}

// On a zoomed screen the toolbar draws its images at the zoom, enabled and greyed alike.
TEST_F(DeviceScreen, ToolbarImagesAreSharpOnAZoomedScreen)
{
    screen.frame.enables = {{commands::Equipment, false}};
    screen.UpdateCommandUI();
    screen.SetZoom(2);
    // QImage treats images of different formats as unequal, so the shot is brought to the format
    // in which the expected image is painted.
    const QImage shot = screen.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::pair<int, QIcon::Mode> buttons[] = {{commands::UserProfile, QIcon::Normal},
                                                   {commands::Equipment, QIcon::Disabled},
                                                   {commands::Preferences, QIcon::Normal}};
    // The index also picks the image within the toolbar bitmap, so the list above has to keep the
    // order of the images.
    for (int i = 0; i < 3; ++i) {
        const auto& [command, mode] = buttons[i];
        QToolButton* button = ToolButton(command);
        ASSERT_NE(button, nullptr);
        // The image begins 4 pixels inside the button. At zoom 2 that corner lies twice as far
        // from the origin of the shot, and the 16 by 16 image covers 32 by 32 pixels.
        const QPoint corner = button->mapTo(screen.GetSurface(), QPoint(4, 4)) * 2;
        QImage expected(32, 32, QImage::Format_ARGB32_Premultiplied);
        // The pixel diagonally outside the image supplies the button's background, so the
        // transparent parts of the icon compare equal whatever the style paints there.
        expected.fill(shot.pixelColor(corner - QPoint(1, 1)));
        QPainter painter(&expected);
        const QIcon image = resources::LoadToolbarIcon(resources::IDR_TOOLBAR_MAIN, i);
        painter.drawPixmap(QRect(0, 0, 32, 32), image.pixmap(QSize(16, 16), 2.0, mode));
        // The painter has to be finished before the image it draws on is compared.
        painter.end();
        EXPECT_EQ(shot.copy(QRect(corner, QSize(32, 32))), expected) << command;
    }
}

TEST_F(DeviceScreen, ContextMenuFromResourceReturnsTheChosenCommand)
{
    QMenu* menu = LoadPopupMenu(resources::menus::JumpContext, 0, &view);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(RemoveMenuCommand(*menu, commands::ViewJump));
    // The entry is already gone, and false tells the caller that nothing was removed.
    EXPECT_FALSE(RemoveMenuCommand(*menu, commands::ViewJump));
    EXPECT_TRUE(EnableMenuCommand(*menu, commands::ShowPicture, false));
    EXPECT_EQ(menu->actions().size(), 6); // Change, Show picture, Show Profile, Export Track, separator, Delete

    // The step receives the popup as a plain QWidget. The cast holds because the window open at
    // that moment is the menu given to TrackPopupMenu().
    QueueModalStep([](QWidget& popup) {
        auto& shown = static_cast<QMenu&>(popup);
        shown.setActiveAction(FindMenuCommand(shown, commands::DeleteJump));
        QTest::keyClick(&shown, Qt::Key_Return);
    });
    EXPECT_EQ(TrackPopupMenu(*menu, view.mapToGlobal(QPoint(20, 20))), commands::DeleteJump);

    QueueModalStep([](QWidget& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
    // 0 stands for a menu closed without a choice. The same menu object serves both calls and is
    // deleted by the test afterwards.
    EXPECT_EQ(TrackPopupMenu(*menu, view.mapToGlobal(QPoint(20, 20))), 0);
    delete menu;
}

TEST_F(DeviceScreen, ContextMenuHeldNearAnEdgeOpensWhollyOnTheScreen)
{
    QMenu* menu = LoadPopupMenu(resources::menus::JumpContext, 0, &view);
    ASSERT_NE(menu, nullptr);
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        const QSize size = screen.GetScreenSize();
        // Upright these are (220, 60) and (30, 280), turned (300, 60) and (30, 200). That leaves
        // just 20 pixels to the right or 40 below, so the menu cannot simply open down and to the
        // right.
        for (const QPoint held : {QPoint(size.width() - 20, 60), QPoint(30, size.height() - 40)}) {
            // Stays empty if the popup has no graphics proxy, and the isEmpty() check then fails.
            // The rectangle is read before Escape, while the menu is still open.
            QRectF shown;
            QueueModalStep([&shown](QWidget& popup) {
                if (QGraphicsProxyWidget* proxy = popup.graphicsProxyWidget()) {
                    shown = proxy->sceneBoundingRect();
                }
                QTest::keyClick(&popup, Qt::Key_Escape);
            });
            TrackPopupMenu(*menu, screen.GetSurface()->mapToGlobal(held));
            // Both rectangles are in scene coordinates, so neither the zoom nor the window's place
            // on the desktop enters the comparison.
            const QRectF whole = screen.GetSurface()->graphicsProxyWidget()->sceneBoundingRect();
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_TRUE(whole.contains(shown))
                << "landscape " << landscape << ", held at " << held.x() << "," << held.y();
        }
    }
    delete menu;
}

TEST_F(DeviceScreen, TurningWhileAModalWindowRunsResizesItAndLaterTheView)
{
    CTestDialog dialog(u"Preferences");
    QueueModalStep([&](QWidget&) {
        QTest::keyClick(&screen, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(dialog.size(), QSize(320, 188));
        dialog.EndModal(IDOK);
    });
    dialog.RunModal();
    // The view is hidden while the dialog covers it, and Qt holds back the resize event of a
    // hidden widget until it is shown, so its size is checked only after RunModal() has returned.
    EXPECT_EQ(view.size(), QSize(320, 188));
    EXPECT_EQ(view.resizes.back(), QSize(320, 188));
}

TEST_F(DeviceScreen, ActivationTellsWhetherAWindowOfTheProgramTakesOver)
{
    screen.activations.clear();
    QWidget fileDialog; // a desktop window of the program, as the file dialogs are
    fileDialog.show();
    fileDialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fileDialog));
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QApplication::setActiveWindow(nullptr); // another program comes to the front
    // In order: the screen loses activation to fileDialog, gets it back, and loses it again with
    // no window of the program taking over.
    EXPECT_EQ(screen.activations, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, false}}));

    // A full-screen window of the program is no desktop window: nothing changes.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.activations.clear();
    CTestDialog dialog(u"Preferences");
    QueueModalStep([&](QWidget&) { dialog.EndModal(IDOK); });
    dialog.RunModal();
    EXPECT_TRUE(screen.activations.empty());
}

namespace
{
// Opens a full-screen dialog from a command, as the frame's toolbar buttons and About do.
class CDialogOpener : public ICommandTarget
{
public:
    int opened = 0;
    bool OnCommand(int) override
    {
        CTestDialog dialog(u"About Ventari");
        QueueModalStep([&dialog](QWidget&) { dialog.EndModal(IDOK); });
        // This runs inside the click or menu action that sent the command, so the bar changes to
        // the dialog's and back while the code of that button or entry is still on the call stack.
        // Deleting the button at once would let Qt return into a destroyed object.
        dialog.RunModal();
        ++opened;
        return true;
    }
    void OnUpdateCommand(CCmdUI&) override {}
};
} // namespace

TEST_F(DeviceScreen, BarEntryThatOpensAWindowSurvivesTheBarChangingUnderIt)
{
    CDialogOpener opener;
    // View and frame have nothing in their handles, so both commands below pass through them to
    // the opener.
    screen.SetApplicationTarget(&opener);
    QTest::mouseClick(ToolButton(commands::Preferences), Qt::LeftButton);
    FindMenuCommand(*screen.GetCommandBar()->GetMenus().at(0), commands::AppAbout)->trigger();
    // Gives work put off until the event loop runs, as a deleteLater() would be, time to finish
    // before the bar is looked at again.
    QTest::qWait(10);
    EXPECT_EQ(opener.opened, 2);
    ASSERT_NE(ToolButton(commands::Preferences), nullptr);
    EXPECT_TRUE(ToolButton(commands::Preferences)->isVisible());
}

TEST(ReadOnlyLook, ReadOnlyEditsShowTheButtonFaceAndDisabledOnesThePlatformsDisabledLook)
{
    CDeviceScreen screen;
    QLineEdit edit(screen.GetClientArea());
    edit.show();
    // Takes the application's palette for line edits and not the edit's own, which is expected to
    // change with the states set below.
    const QPalette defaults = QApplication::palette(&edit);
    const QColor face = defaults.color(QPalette::Active, QPalette::Button);
    const QColor live = defaults.color(QPalette::Active, QPalette::Base);
    const QColor disabled = defaults.color(QPalette::Disabled, QPalette::Base);
    // Otherwise a disabled field could not be told apart from a live one here.
    ASSERT_NE(disabled, live);
    struct Case
    {
        bool readOnly;
        bool enabled;
        QColor background;
    };
    // The cases run one after another on the same edit. Disabled wins over read-only, and the last
    // case repeats the first to show that the ordinary look comes back.
    const Case cases[] = {{false, true, live},
                          {true, true, face},
                          {false, false, disabled},
                          {true, false, disabled},
                          {false, true, live}};
    for (const Case& c : cases) {
        edit.setReadOnly(c.readOnly);
        edit.setEnabled(c.enabled);
        // A palette keeps a separate Base colour for each group, so the check has to read the
        // group that matches the enabled state.
        const QPalette::ColorGroup shown = c.enabled ? QPalette::Active : QPalette::Disabled;
        EXPECT_EQ(edit.palette().color(shown, QPalette::Base), c.background) << c.readOnly << c.enabled;
    }
}
