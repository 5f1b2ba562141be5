/*
 * Opens a property sheet on a simulated device screen in five set-ups and saves a picture of each
 * to the screenshot folder. RunModal does not return until a step queued beforehand ends the
 * sheet; that step pages forward, refreshes the buttons, grabs the screen's surface and cancels.
 * The test checks that the window appears and that each picture could be written; it does not
 * compare the pictures with anything.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/devicescreen.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "screenshots.h"
#include "widgets/vxpropertypage.h"
#include "widgets/vxpropertysheet.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;

namespace
{

class CShotPage : public CVxPropertyPage
{
public:
    CShotPage() : CVxPropertyPage(resources::dialogs::TestPage) {}
    int number = 4000;
    std::u16string text = u"Skyhawk";

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, 1100, number);
        DDX_Text(dx, 1101, text);
    }
};

class CShotSheet : public CVxPropertySheet
{
public:
    // keepTitle: navigation never chosen, so the caption stays above the tabs.
    CShotSheet(bool navigation, bool keepTitle) : CVxPropertySheet(strings::Jump, nullptr, false, 0)
    {
        for (int title : {strings::Details, strings::Fallrate, strings::Info, strings::Note, strings::Signature}) {
            // AddPage receives a reference, and the unique_ptr keeps the page at the same address
            // when the vector grows.
            pages.push_back(std::make_unique<CShotPage>());
            AddPage(*pages.back(), title);
        }
        if (!keepTitle) {
            SetNavigation(navigation);
        }
        // Pages count from 0, so the shot that steps forward twice lands on the first page that
        // offers OK.
        SetFirstOkPage(2);
    }
    std::vector<std::unique_ptr<CShotPage>> pages;

protected:
    void CommitChanges() override { EndModal(IDOK); }
};

} // namespace

TEST(Screenshots, PropertySheetWithTabsAndInNavigationMode)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    screen.SetCaption(u"Ventari");
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QString folder = ScreenshotFolder();

    struct Shot
    {
        const char* name;
        bool navigation;
        bool keepTitle;
        int forward; // pages to step forward before the picture
        bool landscape;
    };
    const Shot shots[] = {
        {"sheet-navigation", true, false, 0, false},          {"sheet-navigation-ok", true, false, 2, false},
        {"sheet-navigation-landscape", true, false, 1, true}, {"sheet-tabs", false, false, 0, false},
        {"sheet-tabs-title", false, true, 0, false},
    };
    for (const Shot& shot : shots) {
        CShotSheet sheet(shot.navigation, shot.keepTitle);
        screen.SetLandscape(shot.landscape);
        // Queued before RunModal, since nothing after that call runs until the sheet has ended.
        // The captured sheet and shot outlive the step because both last for the whole loop pass.
        QueueModalStep([&](QWidget&) {
            for (int i = 0; i < shot.forward; ++i) {
                screen.ExecuteCommand(resources::commands::SheetForward);
            }
            screen.UpdateCommandUI();
            EXPECT_TRUE(screen.GetSurface()->grab().save(folder + "/" + shot.name + ".png")) << shot.name;
            sheet.EndModal(IDCANCEL);
        });
        sheet.RunModal();
    }
    screen.SetLandscape(false);
}
