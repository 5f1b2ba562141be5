/*
 * Saves pictures of the device screen, its command bar, a dialog and message boxes to the folder
 * ScreenshotFolder() names. The checks cover that each picture could be written and that the
 * window and menu appeared; nobody compares the pixels. The fixture shows a real window before
 * each test. Dialogs and boxes block while open, so their pictures are taken in a step queued
 * beforehand, which also closes them.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbase.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qtmessagebox.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/toolbars.h"
#include "screenshots.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace
{

// The program's empty device screen with its command bar.
class Screenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen.SetZoom(1);
        screen.SetCaption(u"Ventari");
        screen.SetCommandBar(resources::menus::MainFrame, resources::toolbars::MainFrame);
        screen.show();
        // Grabbing makes sense only once the window is on display. A failure here is fatal in
        // SetUp, so the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Stands before the screen so that it is built first and destroyed last: the screen never
    // outlives the fake services.
    CFakePlatform fake;
    CDeviceScreen screen;
};

} // namespace

TEST_F(Screenshots, EmptyDeviceScreenInBothOrientations)
{
    const QString folder = ScreenshotFolder();
    EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/device-portrait.png"));
    screen.SetLandscape(true);
    EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/device-landscape.png"));
    screen.SetLandscape(false);
    screen.SetZoom(2);
    EXPECT_TRUE(screen.grab().save(folder + "/device-portrait-zoom2.png"));
    QMenu* file = screen.GetCommandBar()->GetMenus().at(0);
    // findChild returns the first tool button it meets, which the test takes to be the one opening
    // menu 0. Were the buttons created in another order, the wait below would time out.
    QTest::mouseClick(screen.GetCommandBar()->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
    // Visible does not mean painted yet; these 50 ms let the pending paint events run before the
    // picture is taken.
    QTest::qWait(50);
    EXPECT_TRUE(screen.grab().save(folder + "/device-menu-zoom2.png"));
    // An open popup would otherwise remain over the screen in the pictures that follow.
    file->close();
    screen.SetZoom(1);

    CDialogBase dialog(resources::dialogs::Preferences);
    dialog.SetCommandBar(0, resources::toolbars::Dialog);
    // Queued first because RunModal returns only after EndModal, which the step calls once the
    // picture is saved.
    QueueModalStep([&](QWidget&) {
        EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/dialog-160.png"));
        dialog.EndModal(IDCANCEL);
    });
    dialog.RunModal();
}

TEST_F(Screenshots, FileQuestionsInBothOrientations)
{
    CQtMessageBox messages(screen);
    const QString folder = ScreenshotFolder();
    const std::u16string path = u"/home/jumper/Documents/Skydiving/Jumps.vtz";
    for (const bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        const QString suffix = landscape ? QStringLiteral("-landscape.png") : QStringLiteral("-portrait.png");
        // Prepares the picture for the next message box, so it has to be called right before the
        // box is opened, once per box.
        const auto shoot = [&](const QString& name) {
            // Name and suffix are captured by value: the step runs after shoot has returned, when
            // the temporary string behind the reference is gone.
            QueueModalStep([this, folder, name, suffix](QWidget& box) {
                EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/" + name + suffix));
                QTest::keyClick(&box, Qt::Key_Escape);
                // A box may ignore Escape, for instance one without a Cancel button. Space then
                // presses the button with the focus, so the box closes and the loop goes on.
                if (box.isVisible()) {
                    QTest::keyClick(box.focusWidget(), Qt::Key_Space);
                }
            });
        };
        shoot(QStringLiteral("message-book-in-use"));
        // The answers are not looked at; the long texts and the captions of different lengths are
        // there to show wrapping and button widths in both orientations.
        messages.Ask(u"The log book " + path +
                         u" is open in another Ventari (process 4711 on jumper-laptop, since 10/5/2008 14:03).",
                     MessageButtons::YesNoCancel, {u"Read-only", u"Open anyway"});
        shoot(QStringLiteral("message-damaged-backup"));
        messages.Show(
            u"The log book " + path +
                u" could not be opened. The file is damaged.\n\nOpen the backup copy from 10/4/2008 18:20 with "
                u"1,204 jumps?",
            MessageIcon::Question, MessageButtons::YesNo);
        shoot(QStringLiteral("message-changed-leaving"));
        messages.Ask(u"The log book " + path +
                         u" was changed by another program. Replace that version with your changes?",
                     MessageButtons::YesNoCancel, {u"Replace", u"Don't save"});
        shoot(QStringLiteral("message-lock-unavailable"));
        messages.Show(u"The log book cannot be locked against other programs, so it is not opened to be changed: the "
                      u"lock file /home/jumper/Documents/Skydiving/.Jumps.vtz.lock cannot be used. It is a folder, a "
                      u"device or a pipe, not a file.\n\nOpen the log book read-only?",
                      MessageIcon::Question, MessageButtons::YesNo);
        shoot(QStringLiteral("message-keep-damaged"));
        messages.Ask(u"The log book " + path +
                         u" was read from its backup copy because the file is damaged. Keep the damaged file as "
                         u"/home/jumper/Documents/Skydiving/Jumps.damaged-2027-01-04.vtz before it is replaced?",
                     MessageButtons::YesNoCancel, {u"Keep", u"Discard"});
        shoot(QStringLiteral("message-backup-not-made"));
        messages.Show(u"The backup copy /home/jumper/Documents/Skydiving/Jumps.bak could not be made, so the log book "
                      u"was not replaced. There is not enough space on the disk.",
                      MessageIcon::Error, MessageButtons::Ok);
    }
}
