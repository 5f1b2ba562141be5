/*
 * Checks how long the splash stays up, which input it swallows, and the About box that shows the
 * same picture. A splash is shown with a minimum time; HideSplashScreen(true) removes it at once,
 * while HideSplashScreen(false) asks for the close, which waits for that time to run out unless a
 * tap or a key comes first. The splash is reached through the static Current(), which the tests
 * share, so a test has to end with none left. Some tests make a bare CMainFrame to choose the
 * moments of showing and hiding; the others go through Start.
 */
#include "app/aboutdlg.h"
#include "app/logopicture.h"
#include "app/splashwnd.h"
#include "apptest.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "values/versioninfo.h"
#include "widgets/vxbutton.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

class Splash : public AppTest
{
};

TEST_F(Splash, AFastStartKeepsTheSplashForItsMinimumTime)
{
    Start({}, true);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    // The start-up has already asked for the close, yet the splash is still visible: its minimum
    // time is running.
    EXPECT_TRUE(splash->IsCloseRequested());
    EXPECT_EQ(splash->geometry(), QRect(0, 26, 240, 268));
    Pump(700);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, ASlowStartClosesTheSplashAsSoonAsAsked)
{
    CMainFrame frame;
    CSplashWnd::ShowSplashScreen(130, 500, false, &frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    Pump(600); // the minimum time runs out while the start-up still works
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // The timer is done but nobody has asked for the close. Both are needed, so the splash waits.
    EXPECT_FALSE(CSplashWnd::Current()->IsTimerRunning());
    // With the time over, the request closes the splash on the spot; no Pump is needed in between.
    CSplashWnd::HideSplashScreen(false);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, OnlyOneSplashAtATime)
{
    CMainFrame frame;
    CSplashWnd::ShowSplashScreen(130, 500, false, &frame);
    CSplashWnd* first = CSplashWnd::Current();
    // The second call is ignored: Current() still gives the same object, not a replacement.
    CSplashWnd::ShowSplashScreen(130, 500, false, &frame);
    EXPECT_EQ(CSplashWnd::Current(), first);
    CSplashWnd::HideSplashScreen(true);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // A logo that cannot be loaded shows no splash at all.
    CSplashWnd::ShowSplashScreen(9999, 500, false, &frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, TheTapThatClosesTheSplashDoesNothingElse)
{
    Start({}, true);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // Aimed at a point inside the button while the splash is up. The empty list of dialog calls
    // shows that the click was used up by closing the splash.
    QTest::mouseClick(Button(commands::FileOpen), Qt::LeftButton, {}, QPoint(55, 37));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(fake.fileDialogs.calls.empty());
    // The next tap reaches the button.
    QTest::mouseClick(Button(commands::FileOpen), Qt::LeftButton, {}, QPoint(55, 37));
    EXPECT_EQ(fake.fileDialogs.calls.size(), 1u);
}

TEST_F(Splash, KeysReachTheProgramUntilTheCloseIsRequested)
{
    CMainFrame frame;
    frame.LoadFrame();
    // LoadFrame has put the splash up by itself. In the calls below, true means the event is
    // swallowed and false that the program gets it.
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&press));
    // Still within the minimum time, so this leaves the splash up and only changes how it treats
    // input.
    CSplashWnd::HideSplashScreen(false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&paint));
    // The same key press that was let through before the request now closes the splash and goes no
    // further.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&press));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, TheSplashCoversTheClientAreaInLandscape)
{
    CMainFrame frame;
    // Turned before the splash is shown, as the splash takes its size from the frame: 320 x 188
    // here against 240 x 268 in portrait, both starting 26 pixels down.
    frame.SetLandscape(true);
    CSplashWnd::ShowSplashScreen(130, 0, false, &frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->geometry(), QRect(0, 26, 320, 188));
    // A minimum time of 0 starts no timer, so the plain request below closes the splash at once.
    EXPECT_FALSE(CSplashWnd::Current()->IsTimerRunning());
    CSplashWnd::HideSplashScreen(false);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, AboutOpensFromTheFileMenuAndAnyKeyClosesIt)
{
    Start();
    std::u16string caption;
    platform::QueueModalStep([&](QWidget& modal) {
        // The title has to be read while the box is open; it is compared after the box has closed.
        caption = Frame().GetTitleLabel()->text().toStdU16String();
        EXPECT_NE(dynamic_cast<CAboutDlg*>(&modal), nullptr);
        EXPECT_EQ(modal.size(), QSize(240, 268));
        QTest::keyClick(&modal, Qt::Key_Space);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::AppAbout));
    EXPECT_EQ(caption, u"About Ventari");
    EXPECT_EQ(Frame().GetActiveWindow(), nullptr);
    // A step still waiting would mean that no modal window took it.
    EXPECT_FALSE(platform::HasModalSteps());
}

TEST_F(Splash, AboutNamesTheMakerOnceAndTheVersionTheSplashShows)
{
    Start();
    ASSERT_EQ(fake.version.data.legalCopyright, u"Copyright (C) 2026 Corvane");
    CVersionInfo info;
    const QStringList lines = LogoMakerLines(info);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("Copyright (C) 2026 Corvane"));
    EXPECT_EQ(lines.filter(QStringLiteral("Corvane")).size(), 1) << lines.join(u'|').toStdString();
    // A copyright without the maker's name leaves the name its own line.
    fake.version.data.legalCopyright = u"Copyright (C) 2026";
    CVersionInfo other;
    EXPECT_EQ(LogoMakerLines(other).mid(0, 2),
              (QStringList{QStringLiteral("Copyright (C) 2026"), QStringLiteral("Corvane")}));
    fake.version.data.legalCopyright = u"Copyright (C) 2026 Corvane";

    // The About box is the splash's picture: the same product version ("1.2.0", not the file
    // version "1.2.0.5").
    QImage about;
    platform::QueueModalStep([&](QWidget& modal) {
        // Grabbed inside the step, while the box is still there.
        about = modal.grab().toImage();
        QTest::keyClick(&modal, Qt::Key_Space);
    });
    ASSERT_TRUE(Frame().ExecuteCommand(commands::AppAbout));
    CSplashWnd::ShowSplashScreen(130, 0, false, &Frame());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    const QImage splash = CSplashWnd::Current()->grab().toImage();
    CSplashWnd::HideSplashScreen(true);
    // Sizes first, so that a mismatch there is told apart from a difference in the pixels.
    ASSERT_EQ(about.size(), splash.size());
    EXPECT_TRUE(about == splash);
}

TEST_F(Splash, TheTapThatClosesAboutDoesNothingElse)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    int jumps = 0;
    // Stands in for the jump editor: the comma counts the call and then returns false.
    Editors().jumpEditor = [&](CAppContext&, const CJump*, bool) { return ++jumps, false; };
    platform::QueueModalStep([this](QWidget&) {
        CVxButton* jump = Button(commands::NewJump);
        // This click is all that closes the box. It goes to the device surface, at the place where
        // the New Jump button lies, so a click that fell through would raise the count.
        QTest::mouseClick(Frame().GetSurface(), Qt::LeftButton, {}, jump->mapTo(Frame().GetSurface(), QPoint(25, 25)));
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::AppAbout));
    EXPECT_EQ(Frame().GetActiveWindow(), nullptr);
    EXPECT_EQ(jumps, 0);
    // Shows that the command does reach the counter, so the 0 above means something.
    Click(commands::NewJump);
    EXPECT_EQ(jumps, 1);
}

} // namespace
