// The home screen's jump flows with the real jump editor: the Jump button, Sign, and a tap on a
// row of the jump list, each followed by what was really stored.

#include "apptest.h"
#include "editors/dlgjump.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"
#include "typing.h"
#include "widgets/vxbutton.h"
#include "widgets/vxprofilechart.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

class JumpFlows : public AppTest
{
protected:
    // Only the jump editor is hooked up for the whole fixture; the test of the profile page adds
    // its own hook.
    JumpFlows() { Editors().jumpEditor = RunJumpEditor; }

    // The next sheet runs step; whatever it leaves open is cancelled afterwards.
    void InSheet(std::function<void(CDlgJump&)> step)
    {
        // Has to be queued before the tap that opens the sheet, as that tap returns only after the
        // sheet has closed.
        platform::QueueModalStep([this, step = std::move(step)](QWidget& modal) {
            auto* sheet = qobject_cast<CDlgJump*>(&modal);
            ASSERT_NE(sheet, nullptr);
            step(*sheet);
            // Posted, so a sheet the step confirmed has already stopped running and keeps its
            // result. Qt drops the call if the sheet is destroyed before it is delivered.
            QMetaObject::invokeMethod(
                sheet,
                [sheet] {
                    if (sheet->IsRunning()) {
                        sheet->EndModal(platform::IDCANCEL);
                    }
                },
                Qt::QueuedConnection);
        });
    }
    // Clicks a button of the frame's command bar, where an open sheet has its own commands, such
    // as Forward and OK. The tests use it from inside a sheet step.
    void Command(int id) const
    {
        QToolButton* button = Frame().GetCommandBar()->FindButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Fills in both parts of a signature, the signer's name and some ink. The ink is one stroke of
    // four mouse events: a press, two moves and a release. The signature page need not be reached
    // by the user's route, but in these tests the sheet is already open on it.
    static void Sign(CDlgJump& sheet, const QString& signer)
    {
        CDlgJumpPageSignature& page = sheet.GetSignaturePage();
        Retype(page.GetDlgItem(CDlgJumpPageSignature::SignerId), signer);
        CSignatureCtrl& ink = page.GetSignatureCtrl();
        const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
            // Follows Qt's rules for mouse events: a move names no button as its cause and lists
            // the held ones separately, while a release names the left button but no longer counts
            // it as held.
            QMouseEvent event(type, QPointF(pos), QPointF(ink.mapToGlobal(pos)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            // Delivered at once, so the stroke is complete when Sign returns and the sheet can be
            // confirmed straight away.
            QApplication::sendEvent(&ink, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(12, 40), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(50, 20), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(90, 50), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(90, 50), Qt::NoButton);
    }
    void TapRow(int row) const
    {
        ASSERT_LT(row, RowCount());
        // Row rectangles are relative to the viewport, and an item view takes its mouse events
        // there, so the click goes to the viewport and not to the view.
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowRect(row).center());
    }
    // What the file holds after the book is saved.
    std::unique_ptr<CLogbook> Stored() const
    {
        // Saves the live book over its own file, so a test that checks the modified state does so
        // before calling this. The book is then read into a fresh one, which shows only what was
        // written.
        EXPECT_TRUE(Frame().GetBookFile().SaveAs(Frame().GetBookFile().GetPath()));
        auto stored = std::make_unique<CLogbook>();
        EXPECT_TRUE(CBookFile(*stored).Open(Frame().GetBookFile().GetPath()));
        return stored;
    }
};

} // namespace

TEST_F(JumpFlows, TheJumpButtonAddsAJumpPageByPage)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // Set inside the step, so a sheet that did not open fails the test by itself instead of
    // leaving its expectations unchecked.
    bool ran = false;
    InSheet([&](CDlgJump& sheet) {
        ran = true;
        EXPECT_TRUE(sheet.IsNavigation());
        // The new jump is offered the number after the last one: the book ends at 1, so 2.
        EXPECT_EQ(sheet.GetDetailsPage().number, 2);
        Retype(sheet.GetDetailsPage().GetDlgItem(CDlgJumpPageDetails::TimeId), "14:20");
        // In navigation mode the pages follow one another with Forward: details, fall rate, then
        // the info page, where OK ends the sheet.
        Command(commands::SheetForward);
        // The last jump had no wind, so the fields start at 0, which is no wind speed.
        Retype(sheet.GetFallratePage().GetDlgItem(CDlgJumpPageFallrate::WindSpeedId), "8");
        Retype(sheet.GetFallratePage().GetDlgItem(CDlgJumpPageFallrate::WindDirectionId), "270");
        Command(commands::SheetForward);
        EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::InfoPage);
        Command(commands::SheetOk);
    });
    Click(commands::NewJump);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(platform::HasModalSteps());
    ASSERT_EQ(Logbook().GetJumps().size(), 2u);
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(Logbook().GetLastNumber(), 2);
    // The new jump takes over the fall data of the last one, so its 61 seconds count twice.
    EXPECT_EQ(Logbook().GetTotalFreefallTime(), 61 + 61);
    EXPECT_TRUE(Button(commands::List)->isEnabled());

    std::unique_ptr<CLogbook> stored = Stored();
    ASSERT_EQ(stored->GetJumps().size(), 2u);
    const CJump& jump = *stored->GetAt(1);
    EXPECT_EQ(jump.GetNumber(), 2);
    // The place was not typed in; it comes from the previous jump.
    EXPECT_EQ(jump.GetPlace(), u"Gliwice");
    // Taken over as shown: 4000 m is 13120 ft to the nearest ten, which is 3999 m.
    EXPECT_EQ(jump.GetFallrate().GetExit(), 3999);
    // Only the time was typed, so the date is the one the sheet offered for the new jump.
    EXPECT_EQ(jump.GetDateTime().GetValue(), COleDateTime(2008, 10, 5, 14, 20, 0));
    EXPECT_EQ(jump.GetLanding(), u"OK");
    // The wind is entered in mph and stored in m/s: 8 * 0.44704 = 3.57632.
    EXPECT_DOUBLE_EQ(jump.GetWind().GetSpeed(), 8 * 0.44704); // mph on a first run
    EXPECT_EQ(jump.GetWind().GetDirection(), 270);
}

TEST_F(JumpFlows, ATapOnARowChangesThatJumpAndTheRowShowsIt)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}});
    Start();
    Click(commands::List);
    InSheet([&](CDlgJump& sheet) {
        // An existing jump opens with tabs instead of Forward, so the step picks the info page by
        // its tab and confirms with DialogOk.
        EXPECT_FALSE(sheet.IsNavigation());
        EXPECT_EQ(sheet.GetDetailsPage().number, 2);
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CDlgJump::InfoPage).center());
        Retype(sheet.GetInfoPage().GetDlgItem(CDlgJumpPageInfo::PlaceId), "Skydive City");
        Command(commands::DialogOk);
    });
    TapRow(1);
    EXPECT_FALSE(platform::HasModalSteps());
    EXPECT_TRUE(Logbook().IsModified());
    // Rows reads as number, date and place, separated by bars. The first row is compared too, to
    // show that the other jump was left alone.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "2|06/02/2008|Skydive City"}));
    EXPECT_EQ(Stored()->GetAt(1)->GetPlace(), u"Skydive City");
}

TEST_F(JumpFlows, ViewingASignedJumpChangesNothing)
{
    // The fourth value marks the jump as signed; where it is left out, the jump is unsigned.
    UseLogbook({{1, "2008-06-01", "Gliwice", true}});
    Start();
    Click(commands::List);
    InSheet([&](CDlgJump& sheet) {
        EXPECT_TRUE(sheet.WasSigned());
        // Confirmed rather than cancelled, because the point is that OK without an edit must not
        // mark the book as modified.
        Command(commands::DialogOk);
    });
    TapRow(0);
    EXPECT_FALSE(platform::HasModalSteps());
    EXPECT_FALSE(Logbook().IsModified());
}

// With a single jump left to sign there is nothing to choose, so Sign skips the list and opens
// that jump directly on its signature page.
TEST_F(JumpFlows, SignWithOneUnsignedJumpSignsItOnTheSignaturePage)
{
    UseLogbook({{1, "2008-06-01", "Gliwice", true}, {2, "2008-06-02", "Eloy"}});
    Start();
    ASSERT_TRUE(Button(commands::Sign)->isEnabled());
    InSheet([&](CDlgJump& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::SignaturePage);
        EXPECT_EQ(sheet.GetDetailsPage().number, 2);
        Sign(sheet, "Jo Instructor, D-1234");
        Command(commands::DialogOk);
    });
    Click(commands::Sign);
    EXPECT_FALSE(platform::HasModalSteps());
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(Logbook().CountUnsigned(), 0);
    // The count of unsigned jumps is now zero, which leaves the Sign button with nothing to offer.
    EXPECT_FALSE(Button(commands::Sign)->isEnabled());
    const std::unique_ptr<CLogbook> stored = Stored();
    ASSERT_TRUE(stored->GetAt(1)->IsSigned());
    EXPECT_EQ(stored->GetAt(1)->GetSignature().GetSignerText(), u"Jo Instructor, D-1234");
}

TEST_F(JumpFlows, TheSignListSignsTheTappedJumpAndLosesItsRow)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}, {3, "2008-06-03", "Eloy"}});
    Start();
    Click(commands::Sign);
    // Three jumps are unsigned here, so Sign shows a list to choose from instead of opening a
    // sheet.
    ASSERT_EQ(View().GetMode(), CMainView::SignList);
    InSheet([&](CDlgJump& sheet) {
        EXPECT_EQ(sheet.GetDetailsPage().number, 2);
        Sign(sheet, "Jo Instructor");
        Command(commands::DialogOk);
    });
    TapRow(1);
    EXPECT_FALSE(platform::HasModalSteps());
    // The list stays open after the signature, since jumps 1 and 3 are still waiting in it.
    EXPECT_EQ(View().GetMode(), CMainView::SignList);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "3|06/03/2008|Eloy"}));
    // Index 1 counts within the whole book, where jump 2 keeps its place; only the list of
    // unsigned jumps has lost it.
    EXPECT_TRUE(Stored()->GetAt(1)->IsSigned());
}

TEST_F(JumpFlows, ShowProfileOpensTheJumpOnItsProfilePageAndChangesNothing)
{
    // Showing the profile goes through a hook of its own, which is needed here in addition to the
    // jump editor's.
    Editors().jumpProfile = RunJumpProfile;
    const std::string log =
        "<jump n=\"7\" ts=\"2008-06-01T10:00:00+02\" mod=\"2008-06-01T12:00:00Z\"><dz>Eloy</dz>"
        "<fallrate name=\"Import\"/><exit>3950</exit><open>1020</open><ffTime>58</ffTime>"
        "<profile type=\"baro\"><qne>1013.25</qne><waypoints size=\"3\"><wpt a=\"3950.0\" t=\"0.0\"/>"
        "<wpt a=\"3900.5\" t=\"1.0\"/><wpt a=\"1020.0\" t=\"58.0\"/></waypoints></profile></jump>";
    // The book is written by hand to give the jump a recorded profile of three waypoints, at 0, 1
    // and 58 seconds. Start opens it through the LastFile entry.
    const std::u16string path =
        WriteFile(QStringLiteral("profile.vtl"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\"><log>" + log + "</log></vtl>");
    fake.profile.WriteString(u"General", u"LastFile", path);
    Start();
    Frame().ExecuteCommand(commands::List);
    // The command works on the selected jump, so a row must be selected before it is sent.
    SelectRow(0);
    bool ran = false;
    InSheet([&](CDlgJump& sheet) {
        ran = true;
        EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::ProfilePage);
        // One point for each waypoint in the file: the page shows the recorded profile as it is.
        EXPECT_EQ(sheet.GetProfilePage().GetChart()->GetSeries().GetCount(), 3u);
        Command(commands::DialogOk);
    });
    EXPECT_TRUE(View().OnCommand(commands::ShowProfile));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Logbook().IsModified());
}

TEST_F(JumpFlows, UndoTakesBackWhatTheEditorStoredOneStepAtATime)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}});
    Start();
    Click(commands::List);
    // Jump 2 gets another place, then jump 1 another number, which takes it behind jump 2.
    InSheet([&](CDlgJump& sheet) {
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(CDlgJump::InfoPage).center());
        Retype(sheet.GetInfoPage().GetDlgItem(CDlgJumpPageInfo::PlaceId), "Skydive City");
        Command(commands::DialogOk);
    });
    TapRow(1);
    InSheet([&](CDlgJump& sheet) {
        // Jump 1 becomes number 5. The list is ordered by number, so its row moves from the first
        // place to the second, behind jump 2.
        Retype(sheet.GetDetailsPage().GetDlgItem(CDlgJumpPageDetails::NumberId), "5");
        Command(commands::DialogOk);
    });
    TapRow(0);
    EXPECT_FALSE(platform::HasModalSteps());
    const std::vector<std::string> edited = {"2|06/02/2008|Skydive City", "5|06/01/2008|Gliwice"};
    ASSERT_EQ(Rows(), edited);

    // Takes back the renumbering, the later of the two edits, and with it the order of the rows.
    // The changed place remains, so the book still counts as modified.
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "2|06/02/2008|Skydive City"}));
    EXPECT_TRUE(Logbook().IsModified());
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "2|06/02/2008|Eloy"}));
    // Both edits are undone, so the book matches its file again. This is checked before Stored
    // writes the file.
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_EQ(Stored()->GetAt(1)->GetPlace(), u"Eloy");

    // The two redo shortcuts, Ctrl+Y and Ctrl+Shift+Z, bring back one edit each. Stored has saved
    // the book in between, so the steps must also survive a save.
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(), edited);
    const std::unique_ptr<CLogbook> stored = Stored();
    // After the renumbering the first jump in the book is number 2, the one with the new place,
    // and number 5 follows it.
    EXPECT_EQ(stored->GetAt(0)->GetPlace(), u"Skydive City");
    EXPECT_EQ(stored->GetAt(1)->GetNumber(), 5);
}

TEST_F(JumpFlows, UndoTakesBackASignatureFromTheSignListAndRedoSignsAgain)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}, {3, "2008-06-03", "Eloy"}});
    Start();
    Click(commands::Sign);
    // Kept to compare with after the undo, when the signed jump's row has to be back in its old
    // position.
    const std::vector<std::string> unsignedRows = Rows();
    InSheet([&](CDlgJump& sheet) {
        Sign(sheet, "Jo Instructor");
        Command(commands::DialogOk);
    });
    TapRow(1);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "3|06/03/2008|Eloy"}));
    // A copy, not a reference: the undo below removes the signature from the book, and the ink is
    // still needed for the comparison at the end.
    const CSignature signature = Logbook().GetAt(1)->GetSignature();
    // Without ink the final comparison of the lines would hold for two empty signatures and prove
    // nothing.
    ASSERT_FALSE(signature.GetLines().empty());

    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View().GetMode(), CMainView::SignList);
    EXPECT_EQ(Rows(), unsignedRows);
    EXPECT_FALSE(Logbook().GetAt(1)->IsSigned());
    EXPECT_EQ(Logbook().CountUnsigned(), 3);
    // The signature was the only change, so taking it back leaves the book as it was opened.
    EXPECT_FALSE(Logbook().IsModified());

    // Redo from the Edit menu brings the ink back, not only the signer's name.
    QMenu& edit = *Frame().GetCommandBar()->GetMenus().at(1);
    // The menu is not really shown, so the signal is sent by hand to bring its entries up to date
    // before Redo is looked up and triggered.
    emit edit.aboutToShow();
    platform::FindMenuCommand(edit, commands::EditRedo)->trigger();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "3|06/03/2008|Eloy"}));
    const std::unique_ptr<CLogbook> stored = Stored();
    EXPECT_EQ(stored->GetAt(1)->GetSignature().GetSignerText(), u"Jo Instructor");
    // The lines are read from the saved file, so the ink has to survive both the redo and the
    // save.
    EXPECT_EQ(stored->GetAt(1)->GetSignature().GetLines(), signature.GetLines());
}

// The home screen offers Sign again once the last signature is taken back.
TEST_F(JumpFlows, UndoingTheLastSignatureOffersSignAgain)
{
    // Only jump 2 is unsigned, so Sign opens its sheet directly and the home screen stays on its
    // buttons.
    UseLogbook({{1, "2008-06-01", "Gliwice", true}, {2, "2008-06-02", "Eloy"}});
    Start();
    InSheet([&](CDlgJump& sheet) {
        Sign(sheet, "Jo Instructor");
        Command(commands::DialogOk);
    });
    Click(commands::Sign);
    ASSERT_FALSE(Button(commands::Sign)->isEnabled());
    // The button has to follow undo and redo without the test switching screens: enabled while
    // jump 2 is unsigned, disabled again once Ctrl+Y has restored the signature.
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_TRUE(Button(commands::Sign)->isEnabled());
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Button(commands::Sign)->isEnabled());
}
