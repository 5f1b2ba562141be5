#include "platform/core/fakeservices.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"
#include "resources/toolbars.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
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
    std::map<int, bool> enables; // the states this target decides

    bool OnCommand(int id) override
    {
        m_log.push_back(m_name + ":" + std::to_string(id));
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

class CTestView : public QWidget, public CRecorder
{
public:
    explicit CTestView(Log& log) : CRecorder("view", log) {}
    std::vector<QSize> resizes;

protected:
    void resizeEvent(QResizeEvent* event) override { resizes.push_back(event->size()); }
};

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
            return CModalWindow::OnCommand(id == commands::DialogOk ? IDOK : IDCANCEL);
        }
        return CModalWindow::OnCommand(id);
    }
};

class DeviceScreen : public ::testing::Test
{
protected:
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
    ~DeviceScreen() override { ClearModalSteps(); }

    QString Title() const { return screen.GetTitleLabel()->text(); }
    QToolButton* ToolButton(int command) const { return screen.GetCommandBar()->FindButton(command); }

    CFakePlatform fake;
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
    EXPECT_EQ(shot.size(), QSize(640, 480) * shot.devicePixelRatio());
}

TEST(DeviceScreenZoom, FitsTheDesktopInBothOrientations)
{
    struct Case
    {
        QSize available;
        int zoom;
    };
    const Case cases[] = {
        {{1920, 1040}, 2}, {{2560, 1400}, 3}, {{3840, 2100}, 5}, {{1366, 728}, 1}, {{800, 600}, 1}, {{200, 150}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDeviceScreen::ChooseZoom(c.available), c.zoom) << c.available.width() << "x" << c.available.height();
    }
}

TEST_F(DeviceScreen, CtrlRTurnsTheScreenAndTheViewReceivesTheSizeChange)
{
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
    EXPECT_EQ(dialog.seen, std::vector<int>{commands::DialogCancel});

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
    view.handles = {commands::FileNew};
    screen.frame.handles = {commands::FileNew};
    EXPECT_TRUE(screen.ExecuteCommand(commands::FileNew));
    EXPECT_EQ(log, Log{"view:57600"});

    log.clear();
    screen.frame.handles = {commands::UserProfile};
    QTest::mouseClick(ToolButton(commands::UserProfile), Qt::LeftButton);
    EXPECT_EQ(log, (Log{"view:32774", "frame:32774"}));

    log.clear();
    EXPECT_FALSE(screen.ExecuteCommand(12345));
    EXPECT_EQ(log, (Log{"view:12345", "frame:12345", "app:12345"}));
}

TEST_F(DeviceScreen, MenuEntriesSendTheirCommandsAlongTheChain)
{
    const std::vector<QMenu*> menus = screen.GetCommandBar()->GetMenus();
    ASSERT_EQ(menus.size(), 2u);
    const auto entries = [](const QMenu& menu) {
        std::vector<int> commands;
        for (const QAction* action : menu.actions()) {
            commands.push_back(CommandOf(action));
        }
        return commands;
    };
    EXPECT_EQ(entries(*menus[0]), (std::vector<int>{57600, 57601, 57603, 57604, 0, 57664, 0, 57665}));
    EXPECT_EQ(entries(*menus[1]), (std::vector<int>{57643, 57644}));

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
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_TRUE(ToolButton(commands::UserProfile)->isEnabled());
    EXPECT_TRUE(ToolButton(commands::Equipment)->isEnabled());
}

TEST_F(DeviceScreen, ContextMenuFromResourceReturnsTheChosenCommand)
{
    QMenu* menu = LoadPopupMenu(resources::menus::JumpContext, 0, &view);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(RemoveMenuCommand(*menu, commands::ViewJump));
    EXPECT_FALSE(RemoveMenuCommand(*menu, commands::ViewJump));
    EXPECT_TRUE(EnableMenuCommand(*menu, commands::ShowPicture, false));
    EXPECT_EQ(menu->actions().size(), 4); // Change, Show picture, separator, Delete

    QueueModalStep([](QWidget& popup) {
        auto& shown = static_cast<QMenu&>(popup);
        shown.setActiveAction(FindMenuCommand(shown, commands::DeleteJump));
        QTest::keyClick(&shown, Qt::Key_Return);
    });
    EXPECT_EQ(TrackPopupMenu(*menu, view.mapToGlobal(QPoint(20, 20))), commands::DeleteJump);

    QueueModalStep([](QWidget& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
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
        for (const QPoint held : {QPoint(size.width() - 20, 60), QPoint(30, size.height() - 40)}) {
            QRectF shown;
            QueueModalStep([&shown](QWidget& popup) {
                if (QGraphicsProxyWidget* proxy = popup.graphicsProxyWidget()) {
                    shown = proxy->sceneBoundingRect();
                }
                QTest::keyClick(&popup, Qt::Key_Escape);
            });
            TrackPopupMenu(*menu, screen.GetSurface()->mapToGlobal(held));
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
    screen.SetApplicationTarget(&opener);
    QTest::mouseClick(ToolButton(commands::Preferences), Qt::LeftButton);
    FindMenuCommand(*screen.GetCommandBar()->GetMenus().at(0), commands::AppAbout)->trigger();
    QTest::qWait(10);
    EXPECT_EQ(opener.opened, 2);
    ASSERT_NE(ToolButton(commands::Preferences), nullptr);
    EXPECT_TRUE(ToolButton(commands::Preferences)->isVisible());
}

TEST(ReadOnlyLook, EditsShowTheButtonFaceWhileReadOnly)
{
    CDeviceScreen screen;
    QLineEdit edit(screen.GetClientArea());
    edit.show();
    const QColor face = QApplication::palette(&edit).color(QPalette::Button);
    const QColor base = QApplication::palette(&edit).color(QPalette::Base);
    edit.setReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), face);
    edit.setReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), base);
}
