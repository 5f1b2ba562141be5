/*
 * Drives the program through its screens and saves what it draws as picture files; nothing here
 * compares the pictures with anything. A test starts the program, empty or with a log book, brings
 * up a screen and hands Save to BothOrientations, which shoots it in portrait and then in
 * landscape. The context menu and the About box are shot from a step queued before the input that
 * opens them, because the step runs while they are open and has to close them again. A test fails
 * when a picture cannot be written or a bar menu does not appear.
 */
#include "app/splashwnd.h"
#include "apptest.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "screenshots.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

// Pictures of every screen of the program in both orientations, for people to look at:
// <build>/screenshots/app-<screen>-<orientation>.png.
class Screenshots : public AppTest
{
protected:
    // In the screen's own pixels; one picture shows the desktop's enlargement.
    void Start(const QStringList& arguments = {}, bool keepSplash = false)
    {
        AppTest::Start(arguments, keepSplash);
        // Set after the base Start, so that it applies to the started frame. Tests that want
        // another size change it afterwards.
        Frame().SetZoom(1);
    }

    // Without a widget the whole frame is shot. The orientation is read from the frame at this
    // moment, so "home" gives app-home-portrait.png and then app-home-landscape.png. The zoom is
    // not part of the file name: a test that changes it must say so in the name, or it overwrites
    // its earlier picture.
    void Save(const QString& name, QWidget* widget = nullptr)
    {
        Pump();
        Frame().UpdateCommandUI(); // as the idle program does
        const QString folder = ScreenshotFolder();
        const QString orientation = Frame().IsLandscape() ? QStringLiteral("landscape") : QStringLiteral("portrait");
        const QImage shot = (widget != nullptr ? widget : &Frame())->grab().toImage();
        const QString file = folder + QStringLiteral("/app-") + name + u'-' + orientation + QStringLiteral(".png");
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }

    // A log book of a jumper with a few hundred jumps, some signed, one with a picture.
    void StartWithLogbook()
    {
        std::vector<TestJump> jumps;
        const char* places[] = {"Gliwice", "Empuriabrava", "Eloy", "Skydive Spaceland", "Klatovy"};
        // Jumps 301 to 324 on 1 to 24 August; the extra zero keeps the days below 10 two digits
        // wide. Unsigned are 320, 321, 323 and 324. The pictures go to 312, which is signed, and
        // 323, which is not.
        for (int n = 1; n <= 24; ++n) {
            const int number = 300 + n;
            const std::string date = std::string(n < 10 ? "2008-08-0" : "2008-08-") + std::to_string(n);
            jumps.push_back(
                {number, date, places[n % 5], n < 20 || n == 22, n == 12 || n == 23 ? "pictures/jump.jpg" : ""});
        }
        // Eight days after the last jump. The 300 previous jumps lead up to the first number, 301,
        // and their 15840 seconds are 4:24:00.
        fake.clock.utc = {2008, 9, 1, 12, 0, 0, 0};
        UseLogbook(jumps, "<previousJumps>300</previousJumps><previousDelay>15840</previousDelay>");
        Start();
    }

    // Opens the command bar's menu at index with a click on its button, as the jumper does.
    void SaveBarMenu(int index, const QString& name)
    {
        QMenu* menu = Frame().GetCommandBar()->GetMenus().at(index);
        const QString title = menu->title();
        // The button is found by its text, which must equal the menu's title. If none matches,
        // nothing is clicked and the wait below fails.
        for (QToolButton* button : Frame().GetCommandBar()->findChildren<QToolButton*>()) {
            if (button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        // A failed ASSERT leaves this helper, not the test that called it; the picture is then
        // skipped.
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        Save(name);
        menu->close();
    }

    // Runs shoot twice in the same program, so shoot must leave the screen as it found it. The
    // frame ends in portrait, which shots taken after this call rely on.
    void BothOrientations(const std::function<void()>& shoot)
    {
        for (bool landscape : {false, true}) {
            Frame().SetLandscape(landscape);
            shoot();
        }
        Frame().SetLandscape(false);
    }
};

TEST_F(Screenshots, StartScreen)
{
    Start();
    BothOrientations([this] { Save(QStringLiteral("start")); });
}

TEST_F(Screenshots, Splash)
{
    Start({}, true);
    BothOrientations([this] {
        // While a splash is up, showing another keeps the first with its old size, so the old one
        // goes first. The minimum time of 0 starts no timer that could close the new one before
        // its picture is taken.
        CSplashWnd::HideSplashScreen(true);
        Pump();
        CSplashWnd::ShowSplashScreen(130, 0, false, &Frame());
        Save(QStringLiteral("splash"));
    });
    CSplashWnd::HideSplashScreen(true);
}

TEST_F(Screenshots, HomeScreen)
{
    StartWithLogbook();
    BothOrientations([this] { Save(QStringLiteral("home")); });
    Frame().SetZoom(2);
    Save(QStringLiteral("home-zoom2"));
    Frame().SetZoom(1.5);
    BothOrientations([this] { Save(QStringLiteral("home-zoom1.5")); });
}

TEST_F(Screenshots, HomeScreenMetricAllSigned)
{
    fake.profile.WriteInt(u"Preferences", u"Units", 1);
    UseLogbook({{1, "2008-06-01", "Gliwice", true}, {2, "2008-06-02", "Gliwice", true}});
    Start();
    BothOrientations([this] { Save(QStringLiteral("home-metric")); });
}

TEST_F(Screenshots, JumpListAndSignList)
{
    StartWithLogbook();
    BothOrientations([this] {
        Frame().ExecuteCommand(commands::List);
        Save(QStringLiteral("list"));
        // Back to the home screen, so that both lists are opened from there and the landscape pass
        // starts like the portrait one.
        Frame().ExecuteCommand(commands::Back);
        Frame().ExecuteCommand(commands::Sign);
        Save(QStringLiteral("signlist"));
        Frame().ExecuteCommand(commands::Back);
    });
    // As a laptop shows it.
    Frame().SetZoom(2.5);
    Frame().ExecuteCommand(commands::List);
    Save(QStringLiteral("list-zoom2.5"));
}

TEST_F(Screenshots, FindInTheJumpList)
{
    StartWithLogbook();
    BothOrientations([this] {
        Frame().ExecuteCommand(commands::EditFind);
        QTest::keyClicks(View().GetFindField(), QStringLiteral("eloy"));
        Save(QStringLiteral("find"));
        // Escape and then Back undo the search and the screen it opened, ready for the second
        // pass.
        QTest::keyClick(View().GetFindField(), Qt::Key_Escape);
        Frame().ExecuteCommand(commands::Back);
    });
    Frame().SetZoom(2.5);
    Frame().ExecuteCommand(commands::EditFind);
    Save(QStringLiteral("find-zoom2.5"));
}

TEST_F(Screenshots, ContextMenuAndDeleteQuestion)
{
    StartWithLogbook();
    BothOrientations([this] {
        Frame().ExecuteCommand(commands::List);
        QTreeView& list = List();
        const QPoint row = RowRect(RowCount() - 2).center();
        // Two pictures: the whole frame, and the menu widget alone. Escape then closes the menu,
        // so that the code after the right click can go on.
        platform::QueueModalStep([this](QWidget& menu) {
            Save(QStringLiteral("contextmenu"));
            Save(QStringLiteral("contextmenu-popup"), &menu);
            QTest::keyClick(&menu, Qt::Key_Escape);
        });
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, row);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, row);
        Frame().ExecuteCommand(commands::Back);
    });
}

TEST_F(Screenshots, EditMenuAfterADelete)
{
    StartWithLogbook();
    Frame().ExecuteCommand(commands::List);
    // The Yes is laid ready before the command, which asks before it deletes.
    fake.messages.answers = {platform::MessageResult::Yes};
    SelectRow(RowCount() - 1);
    Frame().ExecuteCommand(commands::DeleteJump);
    SaveBarMenu(1, QStringLiteral("editmenu"));
}

TEST_F(Screenshots, ViewMenuWithTurnScreen)
{
    StartWithLogbook();
    SaveBarMenu(2, QStringLiteral("viewmenu"));
}

TEST_F(Screenshots, About)
{
    Start();
    BothOrientations([this] {
        platform::QueueModalStep([this](QWidget& modal) {
            Save(QStringLiteral("about"));
            QTest::keyClick(&modal, Qt::Key_Space);
        });
        Frame().ExecuteCommand(commands::AppAbout);
    });
}

} // namespace
