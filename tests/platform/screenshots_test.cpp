#include "platform/qt/commandbar.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbase.h"
#include "platform/core/fakeservices.h"
#include "platform/qt/modalwindow.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/toolbars.h"
#include "screenshots.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

TEST(Screenshots, EmptyDeviceScreenInBothOrientations)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.SetCaption(u"Ventari");
    screen.SetCommandBar(resources::menus::MainFrame, resources::toolbars::MainFrame);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    const QString folder = ScreenshotFolder();
    EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/device-portrait.png"));
    screen.SetLandscape(true);
    EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/device-landscape.png"));
    screen.SetLandscape(false);
    screen.SetZoom(2);
    EXPECT_TRUE(screen.grab().save(folder + "/device-portrait-zoom2.png"));
    QMenu* file = screen.GetCommandBar()->GetMenus().at(0);
    QTest::mouseClick(screen.GetCommandBar()->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
    QTest::qWait(50);
    EXPECT_TRUE(screen.grab().save(folder + "/device-menu-zoom2.png"));
    file->close();
    screen.SetZoom(1);

    CDialogBase dialog(resources::dialogs::Preferences);
    dialog.SetCommandBar(0, resources::toolbars::Dialog);
    QueueModalStep([&](QWidget&) {
        EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/dialog-160.png"));
        dialog.EndModal(IDCANCEL);
    });
    dialog.RunModal();
}
