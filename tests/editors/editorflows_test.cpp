/*
 * Drives the home screen through the user profile, equipment and preferences windows and checks
 * what reaches the book, the statistics and the saved file. A modal window blocks the click that
 * opens it, so a test first queues its steps with Next and then taps the toolbar button; steps for
 * a nested window are queued from inside the outer step, just before the click that opens it.
 * EditorFlows holds these helpers, and UndoThroughTheWindows adds four changes that run through
 * one shared undo and redo test. Saved files are read back into a separate book, so those checks
 * do not lean on the book in memory.
 */
#include "apptest.h"
#include "bookdump.h"
#include "editors/dlgequipment.h"
#include "editors/dlgequipments.h"
#include "editors/dlgpreferences.h"
#include "editors/dlguser.h"
#include "filedbook.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"
#include "typing.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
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
    // Puts the real windows behind the editor hooks. It happens in the constructor, so they are in
    // place before a test calls Start.
    EditorFlows()
    {
        Editors().userProfile = RunUserProfile;
        Editors().equipments = RunEquipments;
        Editors().preferences = RunPreferences;
    }

    // Clicks a button of the frame's command bar. An open sheet or dialog has its commands there
    // too, so the same helper serves inside a modal step. A failed assertion leaves just this
    // function; the calling step goes on, and Next cancels the window if it stays open.
    void Tap(int command) const
    {
        // Brings the enabled states up to date first, since the check below would otherwise judge
        // the button by an older state.
        Frame().UpdateCommandUI();
        QToolButton* button = Frame().GetCommandBar()->FindButton(command);
        ASSERT_NE(button, nullptr) << command;
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The next modal window runs step with itself as the given type; one left open is cancelled.
    template <class Window> void Next(std::function<void(Window&)> step)
    {
        // The step is queued, not run: it waits for a window to open, so Next has to come before
        // the action that opens it.
        QueueModalStep([this, step = std::move(step)](QWidget& modal) {
            auto* window = qobject_cast<Window*>(&modal);
            EXPECT_NE(window, nullptr) << "another window opened: " << modal.metaObject()->className();
            if (window != nullptr) {
                step(*window);
            }
            auto* running = qobject_cast<CModalWindow*>(&modal);
            // Posted rather than called directly, so that a window the step has already ended is
            // no longer running when this is reached and keeps its own result. Without the cancel,
            // a step that merely looks at a window would leave its modal loop running and the test
            // would hang.
            QMetaObject::invokeMethod(
                running, [running] { running->IsRunning() ? running->EndModal(IDCANCEL) : void(); },
                Qt::QueuedConnection);
        });
    }

    // The row is a zero-based index into the statistics values and is not range checked.
    std::u16string StatisticsValue(int row) const { return View().GetStatistics().values[static_cast<size_t>(row)]; }

    // Starts with a book of one Custom jump, whose freefall time follows the Custom speed.
    std::u16string StartWithACustomJump()
    {
        // The jump carries no ffTime element, so its freefall time has to be worked out from the
        // 3000 m between exit and opening and the Custom speed in the settings. The settings
        // element is left empty, which leaves that speed at its default of 22.3 m/s.
        const std::string customJump = "<jump n=\"1\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\">"
                                       "<fallrate name=\"Custom\"/><exit>4000</exit><open>1000</open></jump>";
        const std::u16string path =
            WriteFile(QStringLiteral("log.vtl"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\">"
                                                 "<settings/><log>" +
                                                     customJump + "</log></vtl>");
        // Start opens the book named here, so the entry must be written before it is called.
        fake.profile.WriteString(u"General", u"LastFile", path);
        Start();
        return path;
    }
};

} // namespace

TEST_F(EditorFlows, FileNewLeadsThroughProfileEquipmentAndPreferences)
{
    // The single FileNew click below runs through four windows: the profile sheet, the equipment
    // sheet with a rig dialog inside it, and the preferences. The first two steps are queued here,
    // the other two from within the equipment step.
    Start();
    const std::u16string path = PathOf(QStringLiteral("new.vtz"));
    // The answer for the file dialog has to be ready before the click, as the fake gives it back
    // without showing a window.
    fake.fileDialogs.answers = {path};

    Next<CDlgUser>([&](CDlgUser& sheet) {
        EXPECT_TRUE(sheet.IsNavigation());
        EXPECT_EQ(sheet.GetTitleLine()->text(), QStringLiteral("User Profile - Membership"));
        CDlgUserPageMembership& page = sheet.GetMembershipPage();
        QTest::mouseClick(page.GetDlgItem(CDlgUserPageMembership::ExpiresId), Qt::LeftButton);
        // The date is set on the widget directly, which avoids depending on the date format the
        // field would expect from typed keys.
        qobject_cast<QDateTimeEdit*>(page.GetDlgItem(CDlgUserPageMembership::ExpiryDateId))
            ->setDate(QDate(2009, 4, 30));
        Tap(commands::SheetForward);
        auto* licenses =
            qobject_cast<QPlainTextEdit*>(sheet.GetLicensesPage().GetDlgItem(CDlgUserPageLicenses::EditId));
        licenses->setFocus();
        QTest::keyClicks(licenses, "USPA C-1234");
        // As part of the new-file flow the profile runs in navigation mode, moved on with
        // SheetForward and confirmed with SheetOk. The equipment sheet that follows is a tabbed
        // one and is confirmed with DialogOk.
        Tap(commands::SheetOk);
    });
    Next<CDlgEquipments>([&](CDlgEquipments& sheet) {
        EXPECT_FALSE(sheet.IsNavigation());
        CDlgEquipmentsPageAlarm& alarm = sheet.GetAlarmPage();
        QTest::mouseClick(alarm.GetDlgItem(CDlgEquipmentsPageAlarm::EnabledId), Qt::LeftButton);
        Retype(alarm.GetDlgItem(CDlgEquipmentsPageAlarm::AlarmDaysId), "21");
        sheet.SetActivePage(1);
        // Queued before the click on New, because that click does not return until the rig dialog
        // has closed. By then the step must already have filled and confirmed it.
        Next<CDlgEquipment>([&](CDlgEquipment& rig) {
            Retype(rig.GetDlgItem(CDlgEquipment::HarnessId), "Vector");
            Retype(rig.GetDlgItem(CDlgEquipment::MainId), "Sabre2");
            Retype(rig.GetDlgItem(CDlgEquipment::MainSizeId), "170");
            Tap(commands::DialogOk);
        });
        QTest::mouseClick(sheet.GetEquipmentsPage().GetDlgItem(CDlgEquipmentsPageEquipments::NewId), Qt::LeftButton);
        // The preferences come once the sheet is confirmed.
        Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
            // One press of Down moves the units to the next choice, which is expected as 1 in the
            // profile at the end. The units belong to the application's profile, not to the book.
            QTest::keyClick(dialog.GetDlgItem(CDlgPreferences::UnitsId), Qt::Key_Down);
            Retype(dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId), "120");
            Retype(dialog.GetDlgItem(CDlgPreferences::FreefallTimeId), "0:40:00");
            Tap(commands::DialogOk);
        });
        Tap(commands::DialogOk);
    });
    // Returns when the last window of the chain has closed, so the checks below see the finished
    // book.
    Click(commands::FileNew);
    // No step left over means that each expected window really opened; a skipped window would
    // leave its step waiting.
    EXPECT_FALSE(HasModalSteps());
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    // The entries made in the windows are not in the file yet, so the book has to count as
    // modified until the save below.
    EXPECT_TRUE(Logbook().IsModified());

    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    // The file may be read back only after the save has finished, hence the wait before it is
    // opened.
    EXPECT_TRUE(WaitForSave());
    CFiledBook stored;
    ASSERT_TRUE(stored.file.Open(path));
    const CLogSettings& settings = stored.GetSettings();
    EXPECT_EQ(settings.GetMembership().GetExpirationDate(), COleDateTime(2009, 4, 30, 0, 0, 0));
    EXPECT_EQ(settings.GetLicenses(), std::vector<std::u16string>{u"USPA C-1234"});
    EXPECT_EQ(settings.GetEquipments().GetAlarmDays(), 21);
    // An assertion rather than an expectation, because the next line reads the first rig and an
    // empty list would have none.
    ASSERT_EQ(settings.GetEquipments().GetRigs().size(), 1u);
    // The name is put together from the rig's number, harness, main canopy and size, so it covers
    // the three typed fields at once.
    EXPECT_EQ(settings.GetEquipments().GetRigs()[0].GetRigDisplayName(), u"[1] Vector, Sabre2 170");
    EXPECT_EQ(settings.GetPreviousJumps(), 120);
    // The typed 0:40:00 is stored in seconds: 40 * 60 = 2400.
    EXPECT_EQ(settings.GetPreviousDelay(), 2400);
    // The speed was not edited, so it must stay exactly 22.3 although the units changed. A round
    // trip through a field in tenths of ft/s would give 73.2 ft/s and come back as about 22.31
    // m/s.
    EXPECT_EQ(settings.GetFallrateSpeed(2), 22.3);
    EXPECT_EQ(fake.profile.GetInt(u"Preferences", u"Units", -1), 1);
}

TEST_F(EditorFlows, CancellingTheProfileOfANewFileOpensNothingElseAndGivesTheBookUp)
{
    Start();
    fake.fileDialogs.answers = {PathOf(QStringLiteral("new.vtz"))};
    Next<CDlgUser>([&](CDlgUser&) { Tap(commands::SheetCancel); });
    bool another = false;
    // Accepts a window of whatever type and records that it opened. It also closes a modal window
    // it gets, so a failure shows up as a failed expectation instead of a test that hangs.
    QueueModalStep([&](QWidget& modal) {
        another = true;
        if (auto* window = qobject_cast<CModalWindow*>(&modal)) {
            window->EndModal(IDCANCEL);
        }
    });
    Click(commands::FileNew);
    EXPECT_FALSE(another);
    // In the expected case the second step was not used up. It has to be removed, or it would run
    // in the next modal window that opens.
    ClearModalSteps();
    // The new book is given up with its file.
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(PathOf(QStringLiteral("new.vtz")))));
    EXPECT_EQ(View().GetMode(), CMainView::Start);
}

TEST_F(EditorFlows, TheToolbarOpensTheTabbedEditorsAndTheStatisticsFollowThePreferences)
{
    const std::u16string path = StartWithACustomJump();
    ASSERT_TRUE(Frame().GetBookFile().HasPath());

    // These two steps only look at the sheets and leave them open, so Next cancels them. Opening
    // and cancelling must not mark the book as modified, which is checked before the preferences
    // are changed.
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
        // The new speed changes the Custom jump's computed freefall time, and with it the total,
        // although the jump itself is not touched.
        Retype(dialog.GetDlgItem(CDlgPreferences::FallrateId), "100");
        Tap(commands::DialogOk);
    });
    Tap(commands::Preferences);
    EXPECT_FALSE(HasModalSteps());
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_NE(StatisticsValue(1), before);
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    CFiledBook stored;
    ASSERT_TRUE(stored.file.Open(path));
    // The total is computed again from the file, so it matches only if the changed speed was
    // stored with the book.
    EXPECT_EQ(Logbook().GetTotalFreefallTime(), stored.GetTotalFreefallTime());
}

TEST_F(EditorFlows, UndoTakesBackAPreferencesChangeAndTheStatisticsFollow)
{
    StartWithACustomJump();
    const std::u16string before = StatisticsValue(1);
    Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
        // Two settings are changed under one OK, so that the single Ctrl+Z below has to take both
        // back together.
        Retype(dialog.GetDlgItem(CDlgPreferences::FallrateId), "100");
        Retype(dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId), "250");
        Tap(commands::DialogOk);
    });
    Tap(commands::Preferences);
    ASSERT_NE(StatisticsValue(1), before);
    // Read from the book instead of being written as a number, since the field works in display
    // units and the book in m/s. Redo has to bring back exactly this value.
    const double changedSpeed = Logbook().GetSettings().GetFallrateSpeed(2);

    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StatisticsValue(1), before);
    // An exact comparison: undo must restore the old value itself, not one converted back from the
    // dialog's rounded field.
    EXPECT_EQ(Logbook().GetSettings().GetFallrateSpeed(2), 22.3);
    EXPECT_EQ(Logbook().GetSettings().GetPreviousJumps(), 0);
    // With the one step taken back, the book equals its file again and no longer counts as
    // modified.
    EXPECT_FALSE(Logbook().IsModified());
    // The dialog opened again shows the values as they are now.
    Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
        EXPECT_EQ(dialog.GetFallrateField().GetValue(), 732); // 22.3 m/s in tenths of ft/s
        EXPECT_EQ(platform::GetControlText(*dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId)), QStringLiteral("0"));
        Tap(commands::DialogCancel);
    });
    Tap(commands::Preferences);

    // The dialog was opened and cancelled since the undo. That must not count as a new change, or
    // the step to redo would be lost.
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Logbook().GetSettings().GetFallrateSpeed(2), changedSpeed);
    EXPECT_EQ(Logbook().GetSettings().GetPreviousJumps(), 250);
    EXPECT_NE(StatisticsValue(1), before);
    EXPECT_TRUE(Logbook().IsModified());
}

namespace
{

// A Custom jump (freefall time from the Custom speed), a signed Manual jump, an unsigned one, one rig.
const std::string kUndoBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><settings>"
    "<equipments><equipment n=\"1\" active=\"true\"><previousJumps>0</previousJumps><harness>Javelin</harness>"
    "<mainCanopy>Sabre2</mainCanopy><mainSize>150</mainSize></equipment></equipments>"
    "<previousJumps>100</previousJumps><previousDelay>3600</previousDelay></settings><log>"
    "<jump n=\"1\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\"><dz>Eloy</dz>"
    "<fallrate name=\"Custom\"/><exit>4000</exit><open>1000</open><equipment n=\"1\"/></jump>"
    "<jump n=\"2\" ts=\"2008-06-02T10:00:00+02\" mod=\"2008-06-02T12:00:00Z\"><dz>Eloy</dz>"
    "<fallrate name=\"Manual\"/><exit>3000</exit><open>900</open><ffTime>50</ffTime>"
    "<signature name=\"Anna Nowak\"/></jump>"
    "<jump n=\"3\" ts=\"2008-06-03T10:00:00+02\" mod=\"2008-06-03T12:00:00Z\"><dz>Gliwice</dz>"
    "<fallrate name=\"Standard\"/><exit>4000</exit><open>1000</open></jump></log></vtl>";

// Declared ahead because WindowChange holds a pointer to one of its methods, while the class
// itself needs WindowChange as its parameter type.
class UndoThroughTheWindows;

// One change made through a window of the home screen.
struct WindowChange
{
    // Becomes the last part of the test's name, so it must be unique among the changes and made of
    // letters, digits or underscores.
    const char* name;
    void (UndoThroughTheWindows::*make)();
    bool movesTotals; // the home screen's numbers change with it
};

// The change methods are public because the instantiation below takes their addresses from outside
// the class. Each of them queues its steps or answers first and then triggers its command, so the
// change is complete when it returns.
class UndoThroughTheWindows : public EditorFlows, public ::testing::WithParamInterface<WindowChange>
{
public:
    void ChangeProfile()
    {
        Next<CDlgUser>([&](CDlgUser& sheet) {
            CDlgUserPageMembership& page = sheet.GetMembershipPage();
            QTest::mouseClick(page.GetDlgItem(CDlgUserPageMembership::ExpiresId), Qt::LeftButton);
            qobject_cast<QDateTimeEdit*>(page.GetDlgItem(CDlgUserPageMembership::ExpiryDateId))
                ->setDate(QDate(2009, 4, 30));
            Tap(commands::DialogOk);
        });
        Tap(commands::UserProfile);
    }
    // Goes through two windows, the rig dialog inside the equipment sheet, yet the test expects a
    // single undo step for both. No jump uses the new rig, so the statistics stay as they are.
    void AddRig()
    {
        Next<CDlgEquipments>([&](CDlgEquipments& sheet) {
            sheet.SetActivePage(1);
            Next<CDlgEquipment>([&](CDlgEquipment& rig) {
                Retype(rig.GetDlgItem(CDlgEquipment::HarnessId), "Vector");
                Retype(rig.GetDlgItem(CDlgEquipment::MainId), "Spectre");
                Tap(commands::DialogOk);
            });
            QTest::mouseClick(sheet.GetEquipmentsPage().GetDlgItem(CDlgEquipmentsPageEquipments::NewId),
                              Qt::LeftButton);
            Tap(commands::DialogOk);
        });
        Tap(commands::Equipment);
    }
    // The Custom speed, the previous jumps and their delay: every number of the panel moves.
    void ChangePreferences()
    {
        Next<CDlgPreferences>([&](CDlgPreferences& dialog) {
            Retype(dialog.GetDlgItem(CDlgPreferences::FallrateId), "100");
            Retype(dialog.GetDlgItem(CDlgPreferences::PreviousJumpsId), "250");
            // Two hours, 7200 seconds, in place of the book's 3600.
            Retype(dialog.GetDlgItem(CDlgPreferences::FreefallTimeId), "2:00:00");
            Tap(commands::DialogOk);
        });
        Tap(commands::Preferences);
    }
    void DeleteFirstJump()
    {
        // The row exists only while the jump list is showing, so the test switches to the list
        // before it makes the change.
        SelectRow(0);
        // The question whether to delete goes through the fake message service, not through a
        // modal window. It therefore needs an answer set beforehand instead of a queued step.
        fake.messages.answers = {platform::MessageResult::Yes};
        ASSERT_TRUE(View().OnCommand(commands::DeleteJump));
    }

protected:
    // Everything the user sees of the book: its values, the home screen's numbers and the list.
    struct Seen
    {
        std::string book;
        std::array<std::u16string, CMainView::StatisticsRows> panel;
        std::vector<std::string> rows;
    };
    // Returns copies, so a snapshot keeps its values while the book goes on changing.
    Seen Now() const { return {bookdump::Dump(Logbook()), View().GetStatistics().values, Rows()}; }
    static void ExpectSame(const Seen& now, const Seen& expected)
    {
        // FirstDifference gives an empty string for equal dumps; otherwise the failure shows the
        // place where they part instead of two whole books.
        EXPECT_EQ(bookdump::FirstDifference(now.book, expected.book), "");
        EXPECT_EQ(now.panel, expected.panel);
        EXPECT_EQ(now.rows, expected.rows);
    }

    QAction* EditEntry(int command) const
    {
        // The Edit menu is the second one of the command bar, index 1.
        QMenu& edit = *Frame().GetCommandBar()->GetMenus().at(1);
        // Sent by hand because the menu is not really popped up here; this signal is the point at
        // which the entries take on their current state. The test therefore asks for the entry
        // anew before each look at it.
        emit edit.aboutToShow();
        return platform::FindMenuCommand(edit, command);
    }
};

} // namespace

// Each change is one step: Ctrl+Z and the Edit menu take it back to what was there before, with the
// home screen's numbers, and Redo makes it again.
TEST_P(UndoThroughTheWindows, TakeBackAndRedoTheChange)
{
    const std::u16string path = WriteFile(QStringLiteral("log.vtl"), kUndoBook);
    fake.profile.WriteString(u"General", u"LastFile", path);
    Start();
    ASSERT_TRUE(Frame().ExecuteCommand(commands::List));
    // Taken after the switch to the list, so both snapshots hold rows of the same list.
    const Seen before = Now();
    (this->*GetParam().make)();
    EXPECT_FALSE(HasModalSteps());
    const Seen after = Now();
    // Guards the rest of the test: with a change that did nothing, the comparisons after undo and
    // redo would hold without proving anything.
    ASSERT_NE(after.book, before.book) << "nothing was changed";
    ASSERT_TRUE(Logbook().IsModified());
    // Checked in both directions: the panel must move for the preferences and the deletion, and
    // must stay the same for the profile and the rig.
    EXPECT_EQ(after.panel != before.panel, GetParam().movesTotals);

    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    ExpectSame(Now(), before);
    EXPECT_FALSE(Logbook().IsModified());
    // Nothing more to undo after a single Ctrl+Z shows that the change was recorded as one step.
    EXPECT_FALSE(EditEntry(commands::EditUndo)->isEnabled());
    // Triggering a disabled action does nothing in Qt, so a disabled Redo is reported here instead
    // of as a puzzling difference further down.
    ASSERT_TRUE(EditEntry(commands::EditRedo)->isEnabled());

    EditEntry(commands::EditRedo)->trigger();
    ExpectSame(Now(), after);
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_FALSE(EditEntry(commands::EditRedo)->isEnabled());

    // The second round swaps the routes, undo by the menu and redo by Ctrl+Shift+Z. It also shows
    // that a step can be taken back again after it was redone.
    EditEntry(commands::EditUndo)->trigger();
    ExpectSame(Now(), before);
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectSame(Now(), after);
    // The file gets the change made again.
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    CFiledBook stored;
    ASSERT_TRUE(stored.file.Open(path));
    EXPECT_EQ(bookdump::FirstDifference(bookdump::Dump(stored), after.book), "");
}

// Makes four tests that differ in the window used, with names such as
// Changes/UndoThroughTheWindows.TakeBackAndRedoTheChange/Profile.
INSTANTIATE_TEST_SUITE_P(Changes, UndoThroughTheWindows,
                         ::testing::Values(WindowChange{"Profile", &UndoThroughTheWindows::ChangeProfile, false},
                                           WindowChange{"Rig", &UndoThroughTheWindows::AddRig, false},
                                           WindowChange{"Preferences", &UndoThroughTheWindows::ChangePreferences, true},
                                           WindowChange{"Delete", &UndoThroughTheWindows::DeleteFirstJump, true}),
                         [](const ::testing::TestParamInfo<WindowChange>& info) {
                             return std::string(info.param.name);
                         });
