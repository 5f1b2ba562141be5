/*
 * Saves pictures of the number, duration and time pads, each opened over a preferences dialog on a
 * device screen, in portrait and in landscape. Shoot does the work in nested modal steps: the
 * outer one runs while the dialog is open and opens the pad, the inner one taps keys and grabs the
 * screen while the pad is open. Each step has to be queued before the modal call it belongs to.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbase.h"
#include "platform/qt/modalwindow.h"
#include "resources/dialogtemplates.h"
#include "resources/toolbars.h"
#include "screenshots.h"
#include "widgets/dlgdurationpad.h"
#include "widgets/dlgnumberpad.h"
#include "widgets/dlgtimepad.h"
#include "widgets/vxbutton.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace
{

void Tap(CDlgKeypad& pad, int id)
{
    QTest::mouseClick(pad.GetKey(id), Qt::LeftButton);
}

// Opens the pad over the preferences dialog, as a field of it would, and saves the device screen
// in portrait and landscape (and, for the first pad, enlarged as the desktop shows it).
void Shoot(CDeviceScreen& screen, CDlgKeypad& pad, const QString& name, const std::function<void()>& taps,
           bool zoomed = false)
{
    CDialogBase page(resources::dialogs::Preferences);
    page.SetCommandBar(0, resources::toolbars::Dialog);
    QueueModalStep([&](QWidget&) {
        // Queued before the pad opens, because RunModal returns only after the pad has ended and
        // this step is what ends it.
        QueueModalStep([&](QWidget&) {
            taps();
            const QString folder = ScreenshotFolder();
            EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/" + name + "-portrait.png"));
            if (zoomed) {
                // The zoom goes back to 1 afterwards, so the landscape picture and the pads that
                // follow start from the same size.
                screen.SetZoom(2);
                EXPECT_TRUE(screen.grab().save(folder + "/" + name + "-portrait-zoom2.png"));
                screen.SetZoom(1);
            }
            screen.SetLandscape(true);
            EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/" + name + "-landscape.png"));
            screen.SetLandscape(false);
            pad.EndModal(IDOK);
        });
        pad.RunModal();
        page.EndModal(IDCANCEL);
    });
    page.RunModal();
}

} // namespace

TEST(Screenshots, Keypads)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    CDlgNumberPad number(nullptr, u"Custom Fallrate", 0, 1, false);
    Shoot(
        screen, number, "numberpad",
        [&] {
            for (int id :
                 {CDlgNumberPad::FirstDigitId + 5, CDlgNumberPad::FirstDigitId + 2, CDlgNumberPad::SeparatorId})
                Tap(number, id);
        },
        true);

    // Set before the pad is built and left on for the pads after it; 12345 with one decimal reads
    // 1.234,5.
    fake.locale.SetGerman();
    CDlgNumberPad german(nullptr, u"", 12345, 1, true);
    Shoot(screen, german, "numberpad-german", [] {});

    CDlgDurationPad duration(nullptr, u"Freefall Time", 1, 59, 58, 999);
    // 1:59:58 plus 5 seconds carries into both minutes and hours and shows 002:00:03.
    Shoot(screen, duration, "durationpad", [&] { Tap(duration, CDlgDurationPad::SecondUpIds[1]); });

    CDlgDurationPad top(nullptr, u"Freefall Time", 999, 59, 59, 999);
    Shoot(screen, top, "durationpad-limit", [] {});

    CDlgTimePad time(nullptr, u"Time", 23, 50);
    // 23:50 plus 15 minutes goes past midnight to 00:05.
    Shoot(screen, time, "timepad", [&] { Tap(time, CDlgTimePad::FirstUpId + 3); });
}
