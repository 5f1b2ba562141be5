#include "apptest.h"
#include "editors/dlgequipment.h"
#include "editors/dlgequipments.h"
#include "editors/dlgpreferences.h"
#include "editors/dlguser.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "typing.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace apptest;
using namespace platform;
namespace commands = resources::commands;

namespace
{

// The home screen's flows with the real editors in place.
class EditorFlows : public AppTest
{
protected:
    EditorFlows()
    {
        Editors().userProfile = RunUserProfile;
        Editors().equipments = RunEquipments;
        Editors().preferences = RunPreferences;
    }

    void Tap(int command) const
    {
        Frame().UpdateCommandUI();
        QToolButton* button = Frame().GetCommandBar()->FindButton(command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The next modal window runs step with itself as the given type; one left open is cancelled.
    template <class Window> void Next(std::function<void(Window&)> step)
    {
        QueueModalStep([this, step = std::move(step)](QWidget& modal) {
            auto* window = qobject_cast<Window*>(&modal);
            EXPECT_NE(window, nullptr) << "another window opened: " << modal.metaObject()->className();
            if (window != nullptr) {
                step(*window);
            }
            auto* running = qobject_cast<CModalWindow*>(&modal);
            QMetaObject::invokeMethod(
                running, [running] { running->IsRunning() ? running->EndModal(IDCANCEL) : void(); },
                Qt::QueuedConnection);
        });
    }

    std::u16string StatisticsValue(int row) const { return View().GetStatistics().values[static_cast<size_t>(row)]; }

    // Starts with a book of one Custom jump, whose freefall time follows the Custom speed.
    std::u16string StartWithACustomJump()
    {
        const std::string customJump = "<jump n=\"1\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\">"
                                       "<fallrate name=\"Custom\"/><exit>4000</exit><open>1000</open></jump>";
        const std::u16string path =
            WriteFile(QStringLiteral("log.vtl"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\">"
                                                 "<settings/><log>" +
                                                     customJump + "</log></vtl>");
        fake.profile.WriteString(u"General", u"LastFile", path);
        Start();
        return path;
    }
};

} // namespace

TEST_F(EditorFlows, FileNewLeadsThroughProfileEquipmentAndPreferences)
{
    Start();
    const std::u16string path = PathOf(QStringLiteral("new.vtz"));
    fake.fileDialogs.answers = {path};

    Next<CDlgUser>([&](CDlgUser& sheet) {
        EXPECT_TRUE(sheet.IsNavigation());
        EXPECT_EQ(sheet.GetTitleLine()->text(), QStringLiteral("User Profile - Membership"));
        CDlgUserPageMembership& page = sheet.GetMembershipPage();
        QTest::mouseClick(page.GetDlgItem(CDlgUserPageMembership::ExpiresId), Qt::LeftButton);
        qobject_cast<QDateTimeEdit*>(page.GetDlgItem(CDlgUserPageMembership::ExpiryDateId))
            ->setDate(QDate(2009, 4, 30));
        Tap(commands::SheetForward);
        auto* licenses =
            qobject_cast<QPlainTextEdit*>(sheet.GetLicensesPage().GetDlgItem(CDlgUserPageLicenses::EditId));
        licenses->setFocus();
        QTest::keyClicks(licenses, "USPA C-1234");
        Tap(commands::SheetOk);
    });
    Next<CDlgEquipments>([&](CDlgEquipments& sheet) {
        EXPECT_FALSE(sheet.IsNavigation());
        CDlgEquipmentsPageAlarm& alarm = sheet.GetAlarmPage();
        QTest::mouseClick(alarm.GetDlgItem(CDlgEquipmentsPageAlarm::EnabledId), Qt::LeftButton);
        Retype(alarm.GetDlgItem(CDlgEquipmentsPageAlarm::AlarmDaysId), "21");
        sheet.SetActivePage(1);
        Next<CDlgEquipment>([&](CDlgEquipment& rig) {
            Retype(rig.GetDlgItem(CDlgEquipment::HarnessId), "Vector");
            Retype(rig.GetDlgItem(CDlgEquipment::MainId), "Sabre2");
            Retype(rig.GetDlgItem(CDlgEquipment::MainSizeId), "170");
            Tap(commands::DialogOk);
        });
        QTest::mouseClick(sheet.GetEquipmentsPage().GetDlgItem(CDlgEquipmentsPageEquipments::NewId), Qt::LeftButton);
        // The preferences come once the sheet is confirmed.
        Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
            QTest::keyClick(dialog.GetDlgItem(CDlgPreferences::UnitsId), Qt::Key_Down);
            Retype(dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId), "120");
            Retype(dialog.GetDlgItem(CDlgPreferences::FreefallTimeId), "0:40:00");
            Tap(commands::DialogOk);
        });
        Tap(commands::DialogOk);
    });
    Click(commands::FileNew);
    EXPECT_FALSE(HasModalSteps());
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_TRUE(Logbook().IsModified());

    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    CLogbook stored;
    ASSERT_TRUE(stored.Open(path));
    const CLogSettings& settings = stored.GetSettings();
    EXPECT_EQ(settings.GetMembership().GetExpirationDate(), COleDateTime(2009, 4, 30, 0, 0, 0));
    EXPECT_EQ(settings.GetLicenses(), std::vector<std::u16string>{u"USPA C-1234"});
    EXPECT_EQ(settings.GetEquipments().GetAlarmDays(), 21);
    ASSERT_EQ(settings.GetEquipments().GetRigs().size(), 1u);
    EXPECT_EQ(settings.GetEquipments().GetRigs()[0].GetRigDisplayName(), u"[1] Vector, Sabre2 170");
    EXPECT_EQ(settings.GetPreviousJumps(), 120);
    EXPECT_EQ(settings.GetPreviousDelay(), 2400);
    EXPECT_EQ(settings.GetFallrateSpeed(2), 22.3);
    EXPECT_EQ(fake.profile.GetInt(u"Preferences", u"Units", -1), 1);
}

TEST_F(EditorFlows, CancellingTheProfileOfANewFileOpensNothingElse)
{
    Start();
    fake.fileDialogs.answers = {PathOf(QStringLiteral("new.vtz"))};
    Next<CDlgUser>([&](CDlgUser&) { Tap(commands::SheetCancel); });
    bool another = false;
    QueueModalStep([&](QWidget& modal) {
        another = true;
        if (auto* window = qobject_cast<CModalWindow*>(&modal)) {
            window->EndModal(IDCANCEL);
        }
    });
    Click(commands::FileNew);
    EXPECT_FALSE(another);
    ClearModalSteps();
    EXPECT_TRUE(Logbook().HasPath());
    EXPECT_FALSE(Logbook().GetSettings().GetMembership().HasExpiry());
}

TEST_F(EditorFlows, TheToolbarOpensTheTabbedEditorsAndTheStatisticsFollowThePreferences)
{
    const std::u16string path = StartWithACustomJump();
    ASSERT_TRUE(Logbook().HasPath());

    Next<CDlgUser>([&](CDlgUser& sheet) {
        EXPECT_FALSE(sheet.IsNavigation());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
    });
    Tap(commands::UserProfile);
    Next<CDlgEquipments>([&](CDlgEquipments& sheet) { EXPECT_EQ(sheet.GetActiveIndex(), 0); });
    Tap(commands::Equipment);
    EXPECT_FALSE(Logbook().IsModified());

    // Freefall time is the second row of the statistics.
    const std::u16string before = StatisticsValue(1);
    Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
        Retype(dialog.GetDlgItem(CDlgPreferences::FallrateId), "100");
        Tap(commands::DialogOk);
    });
    Tap(commands::Preferences);
    EXPECT_FALSE(HasModalSteps());
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_NE(StatisticsValue(1), before);
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    CLogbook stored;
    ASSERT_TRUE(stored.Open(path));
    EXPECT_EQ(Logbook().GetTotalFreefallTime(), stored.GetTotalFreefallTime());
}

TEST_F(EditorFlows, UndoTakesBackAPreferencesChangeAndTheStatisticsFollow)
{
    StartWithACustomJump();
    const std::u16string before = StatisticsValue(1);
    Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
        Retype(dialog.GetDlgItem(CDlgPreferences::FallrateId), "100");
        Retype(dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId), "250");
        Tap(commands::DialogOk);
    });
    Tap(commands::Preferences);
    ASSERT_NE(StatisticsValue(1), before);
    const double changedSpeed = Logbook().GetSettings().GetFallrateSpeed(2);

    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StatisticsValue(1), before);
    EXPECT_EQ(Logbook().GetSettings().GetFallrateSpeed(2), 22.3);
    EXPECT_EQ(Logbook().GetSettings().GetPreviousJumps(), 0);
    EXPECT_FALSE(Logbook().IsModified());
    // The dialog opened again shows the values as they are now.
    Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
        EXPECT_EQ(dialog.GetFallrateField().GetValue(), 732); // 22.3 m/s in tenths of ft/s
        EXPECT_EQ(platform::GetControlText(*dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId)), QStringLiteral("0"));
        Tap(commands::DialogCancel);
    });
    Tap(commands::Preferences);

    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Logbook().GetSettings().GetFallrateSpeed(2), changedSpeed);
    EXPECT_EQ(Logbook().GetSettings().GetPreviousJumps(), 250);
    EXPECT_NE(StatisticsValue(1), before);
    EXPECT_TRUE(Logbook().IsModified());
}
