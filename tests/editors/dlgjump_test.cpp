/*
 * Drives the jump editor through real mouse and key events and checks what it shows, refuses and
 * stores. A test fills a log book from XML, opens the sheet on a stored jump or on a null pointer
 * for a new one, and acts inside a callback while the sheet runs. Afterwards it looks at the
 * dialog result, the messages shown, the remembered choices and the book, often after saving and
 * reopening it. New jumps go forward page by page, stored ones through tabs, so the two use
 * different commands to confirm and cancel.
 */
#include "editors/dlgjump.h"
#include "editortest.h"
#include "model/freefall.h"
#include "model/jump.h"
#include "model/preferences.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "values/numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace platform;
namespace commands = resources::commands;
using Details = CDlgJumpPageDetails;
using Fallrate = CDlgJumpPageFallrate;

namespace
{

// The enum values double as row numbers in the kind list, which is why they are compared with
// currentIndex and handed to ChooseKind. Reordering either the enum or the list breaks both uses.
constexpr int kStandard = static_cast<int>(FallrateKind::Standard);
constexpr int kManual = static_cast<int>(FallrateKind::Manual);
constexpr int kImport = static_cast<int>(FallrateKind::Import);

// One jump element; inner holds its children after the fallrate.
std::string Jump(int number, const std::string& kind, const std::string& inner,
                 const std::string& ts = "2008-06-01T10:30:00Z")
{
    // The change time is fixed at noon on 1 June 2008. A test can therefore tell an untouched
    // jump, which keeps this stamp, from a stored change, which gets the stamp of the test's own
    // day in October.
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + ts +
           "\" mod=\"2008-06-01T12:00:00Z\"><fallrate name=\"" + kind + "\"/>" + inner + "</jump>";
}

// A complete signature to append to a jump's inner XML, which makes that jump signed and so
// read-only in the editor.
const std::string kSigned = "<signature name=\"Jo Instructor\"><id>D-1234</id><lines size=\"1\"><line size=\"2\">"
                            "<p x=\"1\" y=\"2\"/><p x=\"30\" y=\"20\"/></line></lines></signature>";

// Two active rigs and a put-away one.
const std::string kRigs =
    "<equipments><equipment n=\"1\" active=\"true\"><previousJumps>0</previousJumps><harness>Javelin</harness>"
    "<mainCanopy>Sabre</mainCanopy><mainSize>170</mainSize></equipment>"
    "<equipment n=\"2\" active=\"true\"><previousJumps>0</previousJumps><harness>Vector</harness>"
    "<mainCanopy>Stiletto</mainCanopy><mainSize>135</mainSize></equipment>"
    "<equipment n=\"3\" active=\"false\"><previousJumps>0</previousJumps><harness>Racer</harness></equipment>"
    "</equipments>";

// Fixture with one book and one set of preferences for all sheets of a test. A second sheet sees
// what the first one stored, and messages pile up until a test clears them, so tests with several
// runs reset what they compare.
class JumpEditor : public EditorTest
{
protected:
    // Runs the sheet on slot with step inside it.
    int RunSheet(const CJump*& slot, bool signing, const std::function<void(CDlgJump&)>& step)
    {
        // The sheet lives only for this call, so page references taken in step must not be kept
        // after it. The slot is a reference: after OK on a new jump the caller's null pointer
        // points to the stored jump.
        CDlgJump sheet(nullptr, book, preferences, slot, signing);
        return Run(sheet, [&] {
            // Lets the events queued while the sheet opens run first, so that step finds it
            // settled.
            QCoreApplication::processEvents();
            step(sheet);
        });
    }
    int RunNew(const CJump*& slot, const std::function<void(CDlgJump&)>& step) { return RunSheet(slot, false, step); }
    int RunExisting(int index, const std::function<void(CDlgJump&)>& step)
    {
        // The index is the place in number order, not the jump number. It has to be worked out
        // again after a test has renumbered a jump.
        const CJump* jump = book.GetAt(index);
        // This check records a failure but does not stop. With a null pointer the sheet would go
        // on as for a new jump, so a failure here explains odd ones that follow.
        EXPECT_NE(jump, nullptr);
        return RunSheet(jump, false, step);
    }

    static QWidget* Item(CVxPropertyPage& page, int id) { return page.GetDlgItem(id); }
    // Gives null when the page has no such control or it is of another type. ReadOnly and Tick use
    // the result directly, so their id must belong to a line edit or a check box.
    template <class T> static T* As(CVxPropertyPage& page, int id) { return qobject_cast<T*>(Item(page, id)); }
    static QString Text(CVxPropertyPage& page, int id)
    {
        QWidget* control = Item(page, id);
        return control != nullptr ? GetControlText(*control) : QStringLiteral("<none>");
    }
    static bool ReadOnly(CVxPropertyPage& page, int id) { return As<QLineEdit>(page, id)->isReadOnly(); }
    static void Tick(CVxPropertyPage& page, int id) { QTest::mouseClick(As<QCheckBox>(page, id), Qt::LeftButton); }
    static void ShowTab(CDlgJump& sheet, int index)
    {
        // Needs the tabbed sheet of a stored jump; the strip is hidden while a new jump is
        // entered. The check below leaves only this helper when it fails, and the test runs on.
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(sheet.GetActiveIndex(), index);
    }
    // Picks an entry of the kind list with the keyboard, as the user does.
    static void ChooseKind(CDlgJump& sheet, int index)
    {
        // The list must be enabled and hold the wanted row, because the loops below end only when
        // that row is reached.
        auto* kinds = As<QComboBox>(sheet.GetFallratePage(), Fallrate::KindId);
        ASSERT_NE(kinds, nullptr);
        kinds->setFocus(Qt::OtherFocusReason);
        // One key press moves one row, so each kind in between is selected on the way and the page
        // reacts to it. The final state must not depend on the kinds passed.
        while (kinds->currentIndex() > index) {
            QTest::keyClick(kinds, Qt::Key_Up);
        }
        while (kinds->currentIndex() < index) {
            QTest::keyClick(kinds, Qt::Key_Down);
        }
    }
    static void Spin(CVxPropertyPage& page, int id, bool up)
    {
        auto* spin = As<CUpDown>(page, id);
        ASSERT_NE(spin, nullptr);
        // Clicks the arrow button itself rather than calling the control, so a disabled or badly
        // linked arrow shows up as an unchanged field.
        QTest::mouseClick(up ? spin->GetUpButton() : spin->GetDownButton(), Qt::LeftButton);
    }
    // Leaves the field for the next one, as the Tab key does.
    static void Leave(QWidget* control)
    {
        QTest::keyClick(control, Qt::Key_Tab);
        // Typed altitudes are cut to tens when the field loses the focus. If the focus stayed, the
        // caller would read the raw text and fail for a misleading reason.
        EXPECT_FALSE(control->hasFocus());
    }
    // The default of -7 stands for an entry that was not written. That keeps "nothing remembered"
    // apart from a remembered 0 for none and 1 for a given time or wind.
    int HasTimeEntry() const { return fake.profile.GetInt(u"Jump", u"HasTime", -7); }
    int HasWindEntry() const { return fake.profile.GetInt(u"Jump", u"HasWind", -7); }

    CPreferences preferences; // first run: imperial, ft/s
    CLogbook book;
};

} // namespace

// ---- A new jump ----------------------------------------------------------------------------

TEST_F(JumpEditor, AnEmptyLogBooksFirstJumpIsNumberOneEnteredPageByPage)
{
    OpenBook(book, "");
    const CJump* slot = nullptr;
    // The whole path of a new jump: Details, Fallrate, then the info page. Each Forward checks the
    // page being left, and the values reach the book only with OK.
    const int result = RunNew(slot, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        EXPECT_TRUE(sheet.IsNavigation());
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Wizard);
        EXPECT_FALSE(sheet.GetTabStrip()->isVisible());
        EXPECT_EQ(sheet.GetTitleLine()->text(), QStringLiteral("Jump - Details"));
        EXPECT_EQ(Text(details, Details::NumberId), QStringLiteral("1"));
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("0"));
        EXPECT_EQ(Text(details, Details::OpenId), QStringLiteral("0"));
        EXPECT_EQ(Text(details, Details::ExitUnitId), QStringLiteral("ft"));
        EXPECT_EQ(Text(details, Details::TimeId), QStringLiteral("00:00"));
        // Today's date is the default, so this needs a test clock standing on 5 October 2008. The
        // change stamp of an edited jump is checked against the same day.
        EXPECT_EQ(As<QDateTimeEdit>(details, Details::DateId)->date(), QDate(2008, 10, 5));
        EXPECT_EQ(Text(details, Details::EquipmentId), QString());
        EXPECT_FALSE(Button(commands::SheetBack)->isEnabled());
        EXPECT_FALSE(Button(commands::SheetOk)->isEnabled());

        // The time has to be replaced, since the 00:00 of a new jump counts as no time and would
        // hold Forward on this page.
        Retype(Item(details, Details::TimeId), "10:30");
        Retype(Item(details, Details::ExitId), "13000");
        Retype(Item(details, Details::OpenId), "3000");
        Click(commands::SheetForward);
        Fallrate& fallrate = sheet.GetFallratePage();
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetTitleLine()->text(), QStringLiteral("Jump - Fallrate"));
        EXPECT_EQ(As<QComboBox>(fallrate, Fallrate::KindId)->currentIndex(), kStandard);
        EXPECT_EQ(As<QComboBox>(fallrate, Fallrate::KindId)->count(), 4);
        // OK stays disabled on the first two pages and opens on the third, so a new jump cannot be
        // confirmed before its altitudes and fallrate have been checked.
        EXPECT_FALSE(Button(commands::SheetOk)->isEnabled());
        // Takes the wind out of the checks. With the box clear, a speed from 1 to 99 would be
        // asked for.
        Tick(fallrate, Fallrate::NoWindId);
        EXPECT_FALSE(Item(fallrate, Fallrate::WindSpeedId)->isEnabled());

        Click(commands::SheetForward);
        ASSERT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(sheet.GetInfoPage().landing, u"OK");
        EXPECT_TRUE(sheet.GetInfoPage().place.empty());
        EXPECT_TRUE(Button(commands::SheetOk)->isEnabled());
        Click(commands::SheetOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(Messages().empty());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(book.GetJumps().size(), 1u);
    // The slot holds the address of the book's own jump, not of a separate copy.
    EXPECT_EQ(book.GetAt(0), slot);
    EXPECT_TRUE(book.IsModified());
    // OK remembers both choices for the next new jump: a time was given, the wind was not.
    EXPECT_EQ(HasTimeEntry(), 1);
    EXPECT_EQ(HasWindEntry(), 0);
    // 13000 ft and 3000 ft at 52.5 m/s.
    const int delay = static_cast<int>(RoundValue(FreefallTime(10000 * 0.3048, 52.5), RoundMode::Nearest, 0));
    // The stored whole metres give 3962 - 914 = 3048 m, exactly 10000 ft, so rounding the two
    // altitudes does not shift the expected freefall time.
    EXPECT_EQ(book.GetTotalFreefallTime(), delay);

    // The reopened book has to stay in a variable, because the jump reference below points into
    // it.
    std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    ASSERT_EQ(stored->GetJumps().size(), 1u);
    const CJump& jump = *stored->GetAt(0);
    EXPECT_EQ(jump.GetNumber(), 1);
    EXPECT_EQ(jump.GetDateTime().GetValue(), COleDateTime(2008, 10, 5, 10, 30, 0));
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Standard);
    EXPECT_EQ(jump.GetFallrate().GetExit(), 3962); // 13000 ft = 3962.4 m
    EXPECT_EQ(jump.GetFallrate().GetOpen(), 914);  // 3000 ft = 914.4 m
    EXPECT_FALSE(jump.GetWind().HasWind());
    EXPECT_EQ(jump.GetLanding(), u"OK");
    EXPECT_TRUE(jump.GetPlace().empty());
    // With no rigs in the book and the field left empty, the jump gets no equipment reference at
    // all, not an empty description.
    EXPECT_EQ(jump.GetEquipment().GetKind(), CEquipmentRef::Kind::None);
}

TEST_F(JumpEditor, ANewJumpTakesItsDefaultsFromTheLastJump)
{
    // Metric with speed setting 0 shows metres and m/s, so the stored speeds below are rounded but
    // not converted; the wind still goes to knots.
    preferences.Set(CPreferences::Metric, 0, 0);
    OpenBook(book, kRigs,
             Jump(12, "Manual",
                  "<exit>3995</exit><open>1004</open><ffTime>47</ffTime><vMax>55.5</vMax><vAvg>49.4</vAvg>"
                  "<wind direction=\"250\" speed=\"5\"/><equipment n=\"2\"/><size>12</size><points>3</points>"
                  "<team>Blue</team><note>&lt;p style=\"margin: 0\"&gt;Windy&lt;/p&gt;</note>") +
                 Jump(11, "Standard", "<dz>Eloy</dz>"));
    // The list is in number order, so the Manual jump 12 is the last one.
    const CJump* slot = nullptr;
    RunNew(slot, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        EXPECT_EQ(details.number, 13);
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("4000")); // to the nearest ten
        // 1004 rounds down to 1000 as 3995 rounds up to 4000. This differs from a typed altitude,
        // which is cut, so 3995 typed would become 3990.
        EXPECT_EQ(Text(details, Details::OpenId), QStringLiteral("1000"));
        EXPECT_EQ(Text(details, Details::EquipmentId), QStringLiteral("[2] Vector, Stiletto 135"));
        EXPECT_EQ(Text(details, Details::MalfunctionId), QString());
        Fallrate& fallrate = sheet.GetFallratePage();
        // A Manual kind is carried over together with its delay and speeds. An Import kind is not,
        // as the next test shows.
        EXPECT_EQ(fallrate.fallrateKind, FallrateKind::Manual);
        EXPECT_EQ(fallrate.delay, 47);
        EXPECT_EQ(fallrate.vMax, 56); // 55.5 m/s, halves away from zero
        EXPECT_EQ(fallrate.vAvg, 49);
        EXPECT_EQ(fallrate.windSpeed, 10); // 5 m/s = 9.72 kn
        EXPECT_EQ(fallrate.windDirection, 250);
        EXPECT_EQ(sheet.GetInfoPage().team, u"Blue");
        EXPECT_EQ(sheet.GetInfoPage().size, 12);
        EXPECT_EQ(sheet.GetInfoPage().points, 3);
        // Jump 12 has no place. The empty text shows that the defaults come from that one jump and
        // are not filled up from jump 11, which does have one.
        EXPECT_TRUE(sheet.GetInfoPage().place.empty());
        // The stored note is HTML in a paragraph element, while the note page works with the plain
        // text inside it.
        EXPECT_EQ(sheet.GetNotePage().noteText, u"Windy");
        EXPECT_TRUE(sheet.GetSignaturePage().signer.empty());
    });
}

TEST_F(JumpEditor, AfterAnImportJumpTheNextIsNumberedOnWithStandardAndAnEmptyNote)
{
    OpenBook(book, "",
             Jump(250, "Import",
                  "<exit>4100</exit><open>900</open><ffTime>58</ffTime><vMax>61.2</vMax>"
                  "<note>&lt;p style=\"margin: 0\"&gt;Recorded&lt;/p&gt;</note>"));
    const CJump* slot = nullptr;
    // Import belongs to a recorded jump and is not offered for a new one, so the kind falls back
    // to Standard. The recorded delay of 58 must not come along, and neither must the note,
    // although a note is copied after a Manual jump.
    RunNew(slot, [&](CDlgJump& sheet) {
        EXPECT_EQ(Text(sheet.GetDetailsPage(), Details::NumberId), QStringLiteral("251"));
        EXPECT_EQ(sheet.GetFallratePage().fallrateKind, FallrateKind::Standard);
        EXPECT_EQ(sheet.GetFallratePage().delay, 0);
        EXPECT_TRUE(sheet.GetNotePage().noteText.empty());
    });
}

TEST_F(JumpEditor, NoneForTimeAndWindIsRememberedForTheNextNewJump)
{
    OpenBook(book, "");
    // The first round ticks both boxes and confirms. The second finds them ticked from the
    // remembered choices and must not click, since a click would clear them again.
    for (int round = 0; round < 2; ++round) {
        const CJump* slot = nullptr;
        const int result = RunNew(slot, [&](CDlgJump& sheet) {
            Details& details = sheet.GetDetailsPage();
            if (round == 0) {
                EXPECT_FALSE(As<QCheckBox>(details, Details::NoTimeId)->isChecked());
                Tick(details, Details::NoTimeId);
            } else {
                EXPECT_TRUE(As<QCheckBox>(details, Details::NoTimeId)->isChecked());
            }
            // The label is greyed with its field. With the box ticked the 00:00 of the new jump is
            // no longer refused, so Forward works without typing a time.
            EXPECT_FALSE(Item(details, Details::TimeId)->isEnabled());
            EXPECT_FALSE(Item(details, Details::TimeLabelId)->isEnabled());
            Click(commands::SheetForward);
            Fallrate& fallrate = sheet.GetFallratePage();
            if (round == 0) {
                EXPECT_FALSE(As<QCheckBox>(fallrate, Fallrate::NoWindId)->isChecked());
                Tick(fallrate, Fallrate::NoWindId);
            } else {
                EXPECT_TRUE(As<QCheckBox>(fallrate, Fallrate::NoWindId)->isChecked());
            }
            // Everything that belongs to the wind goes off together, including the unit and degree
            // texts, not just the two entry fields.
            for (int id :
                 {Fallrate::WindSpeedId, Fallrate::WindSpeedSpinId, Fallrate::WindDirectionId, Fallrate::WindLabelId,
                  Fallrate::DirectionLabelId, Fallrate::WindUnitId, Fallrate::DegreeId}) {
                EXPECT_FALSE(Item(fallrate, id)->isEnabled()) << id;
            }
            Click(commands::SheetForward);
            Click(commands::SheetOk);
        });
        ASSERT_EQ(result, IDOK) << round;
        // Still 0 after the second round: confirming without touching the boxes writes the same
        // choices back.
        EXPECT_EQ(HasTimeEntry(), 0);
        EXPECT_EQ(HasWindEntry(), 0);
    }
    std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    ASSERT_EQ(stored->GetJumps().size(), 2u);
    // The second round took its number from the jump stored in the first, 1 + 1 = 2.
    EXPECT_EQ(stored->GetAt(1)->GetNumber(), 2);
    EXPECT_FALSE(stored->GetAt(1)->HasTime());
    EXPECT_FALSE(stored->GetAt(1)->GetWind().HasWind());
}

TEST_F(JumpEditor, CancelStoresNothingAndWritesNoChoices)
{
    OpenBook(book, "", Jump(3, "Standard", "<exit>4000</exit><open>1000</open>"));
    const CJump* slot = nullptr;
    const int result = RunNew(slot, [&](CDlgJump& sheet) {
        // The tick counts as a change, so Cancel asks before it closes. The answer has to be
        // queued before the click, because the question comes up inside it.
        Tick(sheet.GetDetailsPage(), Details::NoTimeId);
        fake.messages.answers = {MessageResult::Yes}; // Discard the changes
        Click(commands::SheetCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(book.GetJumps().size(), 1u);
    EXPECT_FALSE(book.IsModified());
    // Ticking the box alone writes nothing; the entry is still missing, not 0.
    EXPECT_EQ(HasTimeEntry(), -7);

    const int changed = RunExisting(0, [&](CDlgJump& sheet) {
        Retype(Item(sheet.GetDetailsPage(), Details::NumberId), "9");
        fake.messages.answers = {MessageResult::Yes};
        // The tabbed sheet of a stored jump closes with the dialog's own Cancel command, where the
        // page-by-page sheet uses the sheet command.
        Click(commands::DialogCancel);
    });
    EXPECT_EQ(changed, IDCANCEL);
    EXPECT_EQ(book.GetAt(0)->GetNumber(), 3);
    EXPECT_FALSE(book.IsModified());
}

// ---- Numbers, times and altitudes --------------------------------------------------------------

TEST_F(JumpEditor, ANumberInUseIsRefusedForANewJumpButKeptWhenChangingThatJump)
{
    OpenBook(book, "", Jump(250, "Standard", "<exit>4000</exit><open>1000</open>"));
    const CJump* slot = nullptr;
    RunNew(slot, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        Retype(Item(details, Details::NumberId), "250");
        // The clash is found when the Details page is left, long before OK. The page stays, and
        // the focus goes back to the number so it can be corrected at once.
        Click(commands::SheetForward);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(Messages(), std::vector<std::u16string>{LoadString(strings::NumberInUse)});
        EXPECT_TRUE(Item(details, Details::NumberId)->hasFocus());
    });
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(book.GetJumps().size(), 1u);

    // Without this the refusal of the first sheet would still be in the list and the check for no
    // messages would fail.
    fake.messages.shown.clear();
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        EXPECT_FALSE(sheet.IsNavigation());
        EXPECT_EQ(Text(sheet.GetDetailsPage(), Details::NumberId), QStringLiteral("250"));
        // The number 250 is in use here too, but by the jump being changed. The search for a clash
        // has to leave that jump out, or no stored jump could be confirmed.
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(JumpEditor, OpenEqualToExitPassesAndOpenAboveExitIsRefused)
{
    preferences.Set(CPreferences::Metric, 0, 0);
    // The stored time is midnight. A typed 00:00 is refused, yet confirming this jump with its
    // time untouched has to pass.
    OpenBook(book, "", Jump(1, "Standard", "<exit>4000</exit><open>1000</open>", "2008-06-01T00:00:00Z"));
    const int refused = RunExisting(0, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        // Confirmed while the field still has the focus, so it is not cut to tens.
        Retype(Item(details, Details::OpenId), "4001");
        Click(commands::DialogOk);
        EXPECT_EQ(Messages(), std::vector<std::u16string>{LoadString(strings::OpenAboveExit)});
        EXPECT_TRUE(Item(details, Details::OpenId)->hasFocus());
        // A refusal keeps the sheet open. The step ends without closing it, so the result below is
        // IDCANCEL.
        EXPECT_TRUE(sheet.IsRunning());
    });
    EXPECT_EQ(refused, IDCANCEL);
    EXPECT_EQ(book.GetAt(0)->GetFallrate().GetOpen(), 1000);

    fake.messages.shown.clear();
    const int accepted = RunExisting(0, [&](CDlgJump& sheet) {
        // Equal altitudes are the limit case: 4000 against 4000 passes, while 4001 was refused
        // above.
        Retype(Item(sheet.GetDetailsPage(), Details::OpenId), "4000");
        Click(commands::DialogOk);
    });
    EXPECT_EQ(accepted, IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SaveAndReopen(book)->GetAt(0)->GetFallrate().GetOpen(), 4000);
    // Exit and opening are the same, so the drop is 0 m and adds nothing to the total; before the
    // change it was 3000 m.
    EXPECT_EQ(book.GetTotalFreefallTime(), 0);
}

TEST_F(JumpEditor, TypedAltitudesAreCutToTensAndTheArrowsStepToTheNextTen)
{
    OpenBook(book, "");
    const CJump* slot = nullptr;
    RunNew(slot, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        QWidget* exit = Item(details, Details::ExitId);
        // Leaving the field cuts down to the ten below, so 3995 gives 3990 and not 4000. Going
        // through it again with 3990 shows that a full ten stays as it is.
        Retype(exit, "3995");
        Leave(exit);
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("3990"));
        // The page's value follows the corrected text, not the digits that were typed.
        EXPECT_EQ(details.exitAltitude, 3990);
        Retype(exit, "3990");
        Leave(exit);
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("3990"));

        struct Step
        {
            const char* from;
            bool up;
            const char* to;
        };
        // From 4005 an arrow goes to the next full ten, 4010 or 4000, and not to 4015 or 3995.
        // From a full ten it moves by 10, and at the ends of the range, 0 and 20000, it stays put.
        for (const Step& step : {Step{"4005", true, "4010"}, Step{"4005", false, "4000"}, Step{"4000", false, "3990"},
                                 Step{"4000", true, "4010"}, Step{"0", false, "0"}, Step{"20000", true, "20000"}}) {
            // The text is set directly, so the arrow really starts from 4005; typing it and
            // leaving the field would have cut it to 4000.
            SetControlText(*Item(details, Details::OpenId), step.from);
            Spin(details, Details::OpenSpinId, step.up);
            EXPECT_EQ(Text(details, Details::OpenId), QString::fromLatin1(step.to)) << step.from << " " << step.up;
        }
    });
}

// Every refusal of the Details and Fallrate pages, with its message and where the focus goes.
TEST_F(JumpEditor, EachRefusalShowsItsMessageOnItsPageWithTheFocusOnItsField)
{
    // One bad entry: the page it is on, the steps that type it, the message it must bring and the
    // control that must get the focus.
    struct Case
    {
        const char* name;
        int page;
        std::function<void(CDlgJump&)> enter;
        std::u16string message;
        int focus;
    };
    // Both helpers return a function that runs later, inside the sheet, so the arguments are
    // captured by value. A reference to them would be dead by then.
    const auto type = [](int page, int id, const char* text) {
        return [=](CDlgJump& sheet) { Retype(sheet.GetPage(page)->GetDlgItem(id), text); };
    };
    // Delay and speeds are read-only for the preset kinds, so Manual has to be chosen before
    // anything can be typed into them.
    const auto manual = [](int id, const char* text) {
        return [=](CDlgJump& sheet) {
            ChooseKind(sheet, kManual);
            Retype(sheet.GetFallratePage().GetDlgItem(id), text);
        };
    };
    // The numbers lie just outside their ranges, for example 0 and 100000 for 1 to 99999, or 360
    // for 0 to 359. Altitude limits apply to the number as shown, here in feet.
    const Case cases[] = {
        {"number 0", 0, type(0, Details::NumberId, "0"), Between(1, 99999), Details::NumberId},
        {"number 100000", 0, type(0, Details::NumberId, "100000"), Between(1, 99999), Details::NumberId},
        {"time 25:00", 0, type(0, Details::TimeId, "25:00"), LoadString(strings::InvalidValue), Details::TimeId},
        {"time 00:00", 0, type(0, Details::TimeId, "00:00"), LoadString(strings::NoTime), Details::TimeId},
        {"exit 20010", 0, type(0, Details::ExitId, "20010"), Between(0, 20000), Details::ExitId},
        {"open 20010", 0,
         [&](CDlgJump& sheet) {
             // Exit is raised to its limit of 20000, yet 20010 is still above it. The message
             // expected is the one for the range, so the range has to be checked before the two
             // altitudes are compared.
             Retype(sheet.GetDetailsPage().GetDlgItem(Details::ExitId), "20000");
             Retype(sheet.GetDetailsPage().GetDlgItem(Details::OpenId), "20010");
         },
         Between(0, 20000), Details::OpenId},
        {"unknown rig", 0, type(0, Details::EquipmentId, "[9] Borrowed"), LoadString(strings::InvalidEquipment),
         Details::EquipmentId},
        {"delay 201", 1, manual(Fallrate::DelayId, "201"), Between(0, 200), Fallrate::DelayId},
        {"vMax 1001", 1, manual(Fallrate::VMaxId, "1001"), Between(0, 1000), Fallrate::VMaxId},
        {"vAvg 1001", 1, manual(Fallrate::VAvgId, "1001"), Between(0, 1000), Fallrate::VAvgId},
        {"wind 0", 1, type(1, Fallrate::WindSpeedId, "0"), Between(1, 99), Fallrate::WindSpeedId},
        {"wind 100", 1, type(1, Fallrate::WindSpeedId, "100"), Between(1, 99), Fallrate::WindSpeedId},
        {"direction 360", 1, type(1, Fallrate::WindDirectionId, "360"), Between(0, 359), Fallrate::WindDirectionId},
    };
    // The stored wind keeps the wind fields switched on, which the last three cases need. There
    // are no rigs, so a text starting with "[9]" cannot match one.
    OpenBook(book, "", Jump(5, "Standard", "<exit>4000</exit><open>1000</open><wind direction=\"90\" speed=\"3\"/>"));
    for (const Case& c : cases) {
        fake.messages.shown.clear();
        const int result = RunExisting(0, [&](CDlgJump& sheet) {
            ShowTab(sheet, c.page);
            c.enter(sheet);
            // Tabs can be changed with a bad value in a field; the checks of a stored jump wait
            // for OK. The sum gives page 4 for page 0 and page 3 for page 1.
            ShowTab(sheet, 4 - c.page); // away from the page, so the refusal has to bring it back
            Click(commands::DialogOk);
            EXPECT_EQ(sheet.GetActiveIndex(), c.page) << c.name;
            EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message}) << c.name;
            QWidget* focus = sheet.GetPage(c.page)->GetDlgItem(c.focus);
            EXPECT_TRUE(focus != nullptr && focus->hasFocus()) << c.name;
        });
        EXPECT_EQ(result, IDCANCEL) << c.name;
    }
    // Holds after all the refused runs together: not one of them left a partial change in the
    // book.
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(book.GetAt(0)->GetNumber(), 5);
}

// ---- Stored precision --------------------------------------------------------------------------

// Opening and confirming a jump never rounds what is stored, whatever the display units.
TEST_F(JumpEditor, OpenAndOkKeepsAltitudesSpeedsAndWindExactlyAndTheBookUnmodified)
{
    struct Units
    {
        int units;
        int speed;
    };
    // These values do not survive a trip through the display. 1001 m is shown as 3280 ft, which is
    // only 999.7 m, and 55.55 m/s as 182 ft/s, about 55.47 m/s. The time also has 45 seconds,
    // while its field shows hours and minutes.
    const std::string manual = Jump(7, "Manual",
                                    "<dz>Eloy</dz><exit>3999</exit><open>1001</open><ffTime>45</ffTime>"
                                    "<vMax>55.55</vMax><vAvg>50.123</vAvg><wind direction=\"270\" speed=\"4.321\"/>"
                                    "<landing>OK</landing><equipment description=\"Borrowed rig\"/>"
                                    "<note>&lt;p style=\"margin: 0\"&gt;Two&lt;/p&gt;&lt;p style=\"margin: 0\"&gt;"
                                    "lines&lt;/p&gt;</note>",
                                    "2008-06-01T10:30:45Z");
    for (const Units& units : {Units{CPreferences::Imperial, 0}, Units{CPreferences::Imperial, 1},
                               Units{CPreferences::Metric, 0}, Units{CPreferences::Metric, 1}}) {
        preferences.Set(units.units, units.speed, 0);
        // The book is filled afresh for each pair of units, so a value lost in one round cannot
        // hide in the next.
        OpenBook(book, "", manual);
        const int totals = book.GetTotalFreefallTime();
        // Nothing but OK is clicked. Fields left alone must hand back the stored value instead of
        // converting the text they show.
        const int result = RunExisting(0, [&](CDlgJump&) { Click(commands::DialogOk); });
        const std::string name = std::to_string(units.units) + "/" + std::to_string(units.speed);
        ASSERT_EQ(result, IDOK) << name;
        EXPECT_TRUE(Messages().empty()) << name;
        EXPECT_FALSE(book.IsModified()) << name;
        EXPECT_EQ(book.GetTotalFreefallTime(), totals) << name;

        const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
        const CJump& jump = *stored->GetAt(0);
        EXPECT_EQ(jump.GetFallrate().GetExit(), 3999) << name;
        EXPECT_EQ(jump.GetFallrate().GetOpen(), 1001) << name;
        EXPECT_EQ(jump.GetFallrate().GetFfTime(), 45) << name;
        EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 55.55) << name;
        EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVAvg(), 50.123) << name;
        EXPECT_DOUBLE_EQ(jump.GetWind().GetSpeed(), 4.321) << name;
        EXPECT_EQ(jump.GetWind().GetDirection(), 270) << name;
        EXPECT_EQ(jump.GetEquipment().GetDescription(), u"Borrowed rig") << name;
        // The old change stamp has to survive too, because confirming an unchanged jump is not a
        // change.
        EXPECT_EQ(jump.GetModified(), COleDateTime(2008, 6, 1, 12, 0, 0)) << name;
    }
}

TEST_F(JumpEditor, ChangedValuesAreStoredConvertedFromTheDisplayUnits)
{
    // The same numbers as in the test before, but now some fields are edited. Only those may be
    // converted and stored; the untouched ones have to keep their exact values.
    OpenBook(book, "",
             Jump(7, "Manual",
                  "<exit>3999</exit><open>1001</open><ffTime>45</ffTime><vMax>55.55</vMax>"
                  "<vAvg>50.123</vAvg><wind direction=\"270\" speed=\"4.321\"/>"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("13120")); // 13120.1 ft
        EXPECT_EQ(Text(details, Details::OpenId), QStringLiteral("3280"));  // 3284.1 ft
        // Typed in feet and stored in whole metres: 13000 * 0.3048 = 3962.4, stored as 3962.
        Retype(Item(details, Details::ExitId), "13000");
        ShowTab(sheet, 1);
        Fallrate& fallrate = sheet.GetFallratePage();
        EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("182"));     // 182.25 ft/s
        EXPECT_EQ(Text(fallrate, Fallrate::WindSpeedId), QStringLiteral("10")); // 9.67 mph
        EXPECT_EQ(Text(fallrate, Fallrate::WindUnitId), QStringLiteral("mph"));
        // Manual leaves the speeds open for typing; with a preset kind the entry of 200 below
        // would not be possible.
        EXPECT_FALSE(ReadOnly(fallrate, Fallrate::VMaxId));
        Retype(Item(fallrate, Fallrate::VMaxId), "200");
        Retype(Item(fallrate, Fallrate::WindSpeedId), "12");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const CJump& jump = *stored->GetAt(0);
    EXPECT_EQ(jump.GetFallrate().GetExit(), 3962); // 13000 ft
    EXPECT_EQ(jump.GetFallrate().GetOpen(), 1001); // left as shown
    // Speeds are stored unrounded, unlike altitudes: 200 ft/s becomes 60.96 m/s and the wind of 12
    // mph becomes 5.36448 m/s.
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 200 * 0.3048);
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVAvg(), 50.123);
    EXPECT_DOUBLE_EQ(jump.GetWind().GetSpeed(), 12 * 0.44704);
    // Real changes put the test's current time, noon on 5 October, in place of the stamp from the
    // XML.
    EXPECT_EQ(jump.GetModified(), COleDateTime(2008, 10, 5, 12, 0, 0));
}

TEST_F(JumpEditor, ChangingAJumpMovesItsSharesOfTheTotals)
{
    preferences.Set(CPreferences::Metric, 0, 0);
    OpenBook(book, "",
             Jump(1, "Standard", "<exit>4000</exit><open>1000</open>") +
                 Jump(2, "Standard", "<exit>2000</exit><open>1000</open>"));
    // A Standard jump has no stored delay, so its time comes from the drop: 3000 m take 61 s and
    // 1000 m take 23 s.
    ASSERT_EQ(book.GetTotalFreefallTime(), 61 + 23);
    const int result = RunExisting(1, [&](CDlgJump& sheet) {
        Retype(Item(sheet.GetDetailsPage(), Details::ExitId), "4000");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    // The old share of 23 s must be taken out before the new 61 s go in. Only adding would give
    // 145 instead of 122, and the distance would keep the old 1000 m beside the two drops of 3000
    // m.
    EXPECT_EQ(book.GetTotalFreefallTime(), 61 + 61);
    EXPECT_DOUBLE_EQ(book.GetTotalFreefallDistance(), 6000.0);
}

TEST_F(JumpEditor, ARenumberedJumpMovesToItsPlaceSoTheNextJumpFollowsTheHighest)
{
    // The places serve as tags that do not change, so a test can still tell which jump is which
    // after its number has changed.
    OpenBook(book, "",
             Jump(1, "Standard", "<dz>A</dz>") + Jump(2, "Standard", "<dz>B</dz>") + Jump(3, "Standard", "<dz>C</dz>"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        Retype(Item(sheet.GetDetailsPage(), Details::NumberId), "10");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    std::vector<int> numbers;
    for (const auto& jump : book.GetJumps()) {
        numbers.push_back(jump->GetNumber());
    }
    // Jump 1 became 10 and moved from the front to the end. The order matters beyond display,
    // because the last jump supplies the number and the defaults of the next one.
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 10}));
    EXPECT_EQ(book.GetLast()->GetPlace(), u"A");
    const CJump* slot = nullptr;
    // 10 + 1 = 11. The jump moved from the front now counts as the last, and not the one numbered
    // 3.
    RunNew(slot, [&](CDlgJump& sheet) { EXPECT_EQ(sheet.GetDetailsPage().number, 11); });

    // And back down to the front.
    RunExisting(2, [&](CDlgJump& sheet) {
        Retype(Item(sheet.GetDetailsPage(), Details::NumberId), "1");
        Click(commands::DialogOk);
    });
    // The jump stood at index 2 after the first move, hence the 2 passed above. Back at number 1
    // it leads the list, and the highest number drops to 3 again.
    EXPECT_EQ(book.GetAt(0)->GetPlace(), u"A");
    EXPECT_EQ(book.GetLastNumber(), 3);
}

// ---- Fallrate ----------------------------------------------------------------------------------

TEST_F(JumpEditor, PresetKindsComputeDelayAndSpeedsFromTheAltitudes)
{
    // The units, the speed unit text and the speed expected for Standard.
    struct Case
    {
        int units;
        int speed;
        const char* unit;
        const char* shown; // 52.5 m/s in the display unit, cut to its integer
    };
    for (const Case& c :
         {Case{CPreferences::Metric, 0, "m/s", "52"}, Case{CPreferences::Metric, 1, "km/h", "189"},
          Case{CPreferences::Imperial, 0, "ft/s", "172"}, Case{CPreferences::Imperial, 1, "mph", "117"}}) {
        preferences.Set(c.units, c.speed, 0);
        OpenBook(book, "");
        const CJump* slot = nullptr;
        RunNew(slot, [&](CDlgJump& sheet) {
            Details& details = sheet.GetDetailsPage();
            const bool metric = c.units == CPreferences::Metric;
            // A tick is a toggle, so the box must start clear in every round. It does, because
            // these sheets are not confirmed and the choice is therefore not remembered.
            Tick(details, Details::NoTimeId);
            // The imperial pair is close to the metric one but not equal: 13120 - 3280 = 9840 ft,
            // or 2999.2 m against 3000 m. That is why the expected delay is worked out from its
            // own height.
            Retype(Item(details, Details::ExitId), metric ? "4000" : "13120");
            Retype(Item(details, Details::OpenId), metric ? "1000" : "3280");
            Click(commands::SheetForward);
            Fallrate& fallrate = sheet.GetFallratePage();
            // Preset speeds are cut, not rounded: 52.5 m/s shows as 52, and 172.2 ft/s as 172.
            // Stored speeds are rounded, so 55.5 would show as 56.
            EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QString::fromLatin1(c.shown)) << c.unit;
            EXPECT_EQ(Text(fallrate, Fallrate::VAvgId), QString::fromLatin1(c.shown)) << c.unit;
            EXPECT_EQ(Text(fallrate, Fallrate::VMaxUnitId), QString::fromLatin1(c.unit));
            // The wind unit depends on metric or imperial alone: it stays in knots even when
            // speeds are shown in km/h.
            EXPECT_EQ(Text(fallrate, Fallrate::WindUnitId), metric ? QStringLiteral("kn") : QStringLiteral("mph"));
            const double height = metric ? 3000.0 : 9840 * 0.3048;
            EXPECT_EQ(Text(fallrate, Fallrate::DelayId),
                      QString::number(RoundValue(FreefallTime(height, 52.5), RoundMode::Nearest, 0)))
                << c.unit;
            // What is computed cannot be typed over, and the arrow of the delay is off as well,
            // since it would be another way to change it.
            for (int id : {Fallrate::DelayId, Fallrate::VMaxId, Fallrate::VAvgId}) {
                EXPECT_TRUE(ReadOnly(fallrate, id)) << id;
            }
            EXPECT_FALSE(Item(fallrate, Fallrate::DelaySpinId)->isEnabled());
            if (metric && c.speed == 0) {
                EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("61"));
                // Choosing a faster preset recomputes at once from the same altitudes: the 3000 m
                // now take 45 s instead of 61.
                ChooseKind(sheet, static_cast<int>(FallrateKind::Vertical));
                EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("45"));
                EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("76"));
            }
        });
    }
}

TEST_F(JumpEditor, OpenAboveExitLeavesDelayAndSpeedsAsTheyWereAndManualTakesThemTyped)
{
    preferences.Set(CPreferences::Metric, 0, 0);
    OpenBook(book, "", Jump(1, "Standard", "<exit>4000</exit><open>1000</open>"));
    RunExisting(0, [&](CDlgJump& sheet) {
        ShowTab(sheet, 1);
        Fallrate& fallrate = sheet.GetFallratePage();
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("61"));
        ShowTab(sheet, 0);
        // Opening at 1200 m above an exit at 1000 m leaves no drop to compute from. The page then
        // keeps the last results, 61 s and 52 m/s, from 4000 and 1000 m. The tab change still
        // works, since altitudes are refused at OK.
        Retype(Item(sheet.GetDetailsPage(), Details::ExitId), "1000");
        Retype(Item(sheet.GetDetailsPage(), Details::OpenId), "1200");
        ShowTab(sheet, 1);
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("61"));
        EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("52"));
        // Manual gives up the computing and opens the three fields and their arrows, whatever the
        // altitudes are.
        ChooseKind(sheet, kManual);
        for (int id : {Fallrate::DelayId, Fallrate::VMaxId, Fallrate::VAvgId}) {
            EXPECT_FALSE(ReadOnly(fallrate, id)) << id;
        }
        for (int id : {Fallrate::DelaySpinId, Fallrate::VMaxSpinId, Fallrate::VAvgSpinId}) {
            EXPECT_TRUE(Item(fallrate, id)->isEnabled()) << id;
        }
    });
}

TEST_F(JumpEditor, AnImportJumpIsLockedAndChoosingImportAgainRestoresItsValues)
{
    preferences.Set(CPreferences::Metric, 0, 0);
    // Recorded values that no preset would produce, so the checks below can tell restored values
    // from computed ones.
    OpenBook(book, "",
             Jump(40, "Import",
                  "<exit>4100</exit><open>900</open><ffTime>58</ffTime><cpTime>240</cpTime><vMax>61.2</vMax>"
                  "<vAvg>48.6</vAvg>",
                  "2008-06-01T10:30:00Z"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        // While the kind is Import, the date, time and altitudes belong to the recording and are
        // locked. The jump number is not part of it and can still be changed.
        EXPECT_TRUE(details.IsLocked());
        EXPECT_TRUE(ReadOnly(details, Details::ExitId));
        EXPECT_FALSE(Item(details, Details::DateId)->isEnabled());
        EXPECT_FALSE(Item(details, Details::TimeId)->isEnabled());
        EXPECT_FALSE(Item(details, Details::ExitSpinId)->isEnabled());
        EXPECT_TRUE(Item(details, Details::NumberId)->isEnabled());

        ShowTab(sheet, 1);
        Fallrate& fallrate = sheet.GetFallratePage();
        auto* kinds = As<QComboBox>(fallrate, Fallrate::KindId);
        // A jump that came from an import has Import as a fifth entry; a new jump has four.
        ASSERT_EQ(kinds->count(), 5);
        EXPECT_EQ(kinds->itemText(4), QStringLiteral("Import"));
        EXPECT_EQ(kinds->currentIndex(), kImport);
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("58"));
        EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("61"));
        EXPECT_EQ(Text(fallrate, Fallrate::VAvgId), QStringLiteral("49"));
        EXPECT_TRUE(ReadOnly(fallrate, Fallrate::DelayId));

        // Leaving Import recomputes from the recorded altitudes, 4100 - 900 = 3200 m, and also
        // unlocks the Details page, although the choice is made on another page.
        ChooseKind(sheet, kStandard);
        EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("52"));
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId),
                  QString::number(RoundValue(FreefallTime(3200, 52.5), RoundMode::Nearest, 0)));
        ShowTab(sheet, 0);
        EXPECT_FALSE(details.IsLocked());
        EXPECT_FALSE(ReadOnly(details, Details::ExitId));
        EXPECT_TRUE(Item(details, Details::TimeId)->isEnabled());
        // Changes the altitude, the time and the date, so that going back to Import has something
        // to undo in each.
        Retype(Item(details, Details::ExitId), "3000");
        Retype(Item(details, Details::TimeId), "11:45");
        As<QDateTimeEdit>(details, Details::DateId)->setDate(QDate(2008, 7, 4));

        ShowTab(sheet, 1);
        // Going back restores the stored jump as a whole, not just the fallrate page: the exit,
        // time and date just typed on Details are dropped as well.
        ChooseKind(sheet, kImport);
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("58"));
        EXPECT_EQ(Text(fallrate, Fallrate::VMaxId), QStringLiteral("61"));
        EXPECT_EQ(Text(details, Details::ExitId), QStringLiteral("4100"));
        EXPECT_EQ(Text(details, Details::TimeId), QStringLiteral("10:30"));
        EXPECT_EQ(As<QDateTimeEdit>(details, Details::DateId)->date(), QDate(2008, 6, 1));
        ShowTab(sheet, 0);
        EXPECT_TRUE(details.IsLocked());
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    // After the detour the jump equals the stored one, so OK finds no change to write.
    EXPECT_FALSE(book.IsModified());
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const CJump& jump = *stored->GetAt(0);
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Import);
    EXPECT_EQ(jump.GetFallrate().GetExit(), 4100);
    // The canopy time has no check among the page's fields, yet it has to come through the change
    // of kind and back.
    EXPECT_EQ(jump.GetFallrate().GetCpTime(), 240);
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 61.2);
    EXPECT_EQ(jump.GetDateTime().GetValue(), COleDateTime(2008, 6, 1, 10, 30, 0));
}

TEST_F(JumpEditor, AnImportJumpChangedToStandardIsStoredAsStandard)
{
    preferences.Set(CPreferences::Metric, 0, 0);
    OpenBook(book, "", Jump(40, "Import", "<exit>4100</exit><open>900</open><ffTime>58</ffTime><vMax>61.2</vMax>"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        ShowTab(sheet, 1);
        ChooseKind(sheet, kStandard);
        ShowTab(sheet, 0);
        // Possible only because Standard unlocked the page; as an import the opening altitude
        // would be read-only.
        Retype(Item(sheet.GetDetailsPage(), Details::OpenId), "1000");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const CJump& jump = *stored->GetAt(0);
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Standard);
    EXPECT_EQ(jump.GetFallrate().GetExit(), 4100);
    EXPECT_EQ(jump.GetFallrate().GetOpen(), 1000);
    // The recorded delay and top speed are cleared, because a preset computes them from the
    // altitudes. The altitudes stay, with the new opening at 1000.
    EXPECT_EQ(jump.GetFallrate().GetFfTime(), 0);
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 0.0);
}

TEST_F(JumpEditor, AManualJumpStoresTheTypedDelayAndSpeeds)
{
    // Speed setting 1 shows metric speeds in km/h, so the typed speeds have to be converted while
    // the delay is plain seconds.
    preferences.Set(CPreferences::Metric, 1, 0);
    OpenBook(book, "", Jump(1, "Standard", "<exit>4000</exit><open>1000</open>"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        ShowTab(sheet, 1);
        Fallrate& fallrate = sheet.GetFallratePage();
        ChooseKind(sheet, kManual);
        Retype(Item(fallrate, Fallrate::DelayId), "70");
        Retype(Item(fallrate, Fallrate::VMaxId), "200");
        Retype(Item(fallrate, Fallrate::VAvgId), "180");
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const CJump& jump = *stored->GetAt(0);
    EXPECT_EQ(jump.GetFallrate().GetKind(), FallrateKind::Manual);
    EXPECT_EQ(jump.GetFallrate().GetFfTime(), 70);
    // The factor is 1 / 3.6, so 200 km/h is stored as about 55.56 m/s.
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVMax(), 200 * 0.2777777777777778);
    EXPECT_DOUBLE_EQ(jump.GetFallrate().GetVAvg(), 180 * 0.2777777777777778);
    // The total takes the typed 70 s of a Manual jump, not the 61 s that 3000 m would give as
    // Standard.
    EXPECT_EQ(book.GetTotalFreefallTime(), 70);
}

// ---- Equipment ---------------------------------------------------------------------------------

TEST_F(JumpEditor, TheEquipmentListOffersActiveRigsAndEachFreeDescriptionOnce)
{
    // Texts that differ only in upper and lower case count as one. Jump 3 uses the inactive rig,
    // which matters when that jump itself is opened.
    const std::string log =
        Jump(1, "Standard", "<equipment description=\"Club rig\"/><malfunction>Line twist</malfunction>") +
        Jump(2, "Standard", "<equipment description=\"club RIG\"/>") +
        Jump(3, "Standard", "<equipment n=\"3\"/><malfunction>line twist</malfunction>") +
        Jump(4, "Standard", "<equipment description=\"Club rig\"/>");
    OpenBook(book, kRigs, log);
    // Reads the whole list in order, so a comparison catches doubled and misplaced entries as well
    // as missing ones.
    const auto entries = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    const CJump* slot = nullptr;
    RunNew(slot, [&](CDlgJump& sheet) {
        Details& details = sheet.GetDetailsPage();
        EXPECT_EQ(entries(As<QComboBox>(details, Details::EquipmentId)),
                  QStringList({"[1] Javelin, Sabre 170", "[2] Vector, Stiletto 135", "Club rig"}));
        // "(Reserve)" is offered although no jump mentions it. For the line twist the spelling of
        // jump 1 stays and the lower-case one of jump 3 is dropped.
        EXPECT_EQ(entries(As<QComboBox>(details, Details::MalfunctionId)), QStringList({"(Reserve)", "Line twist"}));
    });
    // The put-away rig appears on the jump that used it.
    RunExisting(2, [&](CDlgJump& sheet) {
        // Rig 3 takes its place by number, before the free descriptions. Without this entry the
        // jump's own rig could not be shown.
        EXPECT_EQ(entries(As<QComboBox>(sheet.GetDetailsPage(), Details::EquipmentId)),
                  QStringList({"[1] Javelin, Sabre 170", "[2] Vector, Stiletto 135", "[3] Racer", "Club rig"}));
    });
}

TEST_F(JumpEditor, AnEquipmentTextNamesARigOnlyWhenItIsThatRigsText)
{
    struct Case
    {
        const char* text;
        bool withRigs;
        bool refused;
        CEquipmentRef::Kind kind;
        int rig;
    };
    // A number in brackets claims to name a rig, so the text must match that rig exactly or it is
    // refused, also when the book has no rigs. A bracket without a number, as in the fourth case,
    // is an ordinary description.
    const Case cases[] = {
        {"[2] Vector, Stiletto 135", true, false, CEquipmentRef::Kind::Rig, 2},
        {"[2] Vector, Stiletto 135", false, true, CEquipmentRef::Kind::None, 0},
        {"[2] Vektor", true, true, CEquipmentRef::Kind::None, 0},
        {"[borrowed rig", true, false, CEquipmentRef::Kind::Description, 0},
        {"  Tandem rig  ", true, false, CEquipmentRef::Kind::Description, 0},
        {"", true, false, CEquipmentRef::Kind::None, 0},
    };
    for (const Case& c : cases) {
        // Accepted cases change the book, so each case gets its own. The jump starts with rig 1,
        // which makes every accepted text a real change, the empty one included: it clears the
        // reference.
        CLogbook fresh;
        OpenBook(fresh, c.withRigs ? kRigs : "", Jump(1, "Standard", "<equipment n=\"1\"/>"));
        fake.messages.shown.clear();
        const CJump* jump = fresh.GetAt(0);
        // RunExisting would use the fixture's book, so the sheet is built here on the fresh one.
        CDlgJump sheet(nullptr, fresh, preferences, jump, false);
        const int result = Run(sheet, [&] {
            Retype(sheet.GetDetailsPage().GetDlgItem(Details::EquipmentId), c.text);
            Click(commands::DialogOk);
        });
        if (c.refused) {
            EXPECT_EQ(result, IDCANCEL) << c.text;
            EXPECT_EQ(Messages(), std::vector<std::u16string>{LoadString(strings::InvalidEquipment)}) << c.text;
            // A refused text stores nothing, so the kind and rig of such a case are not compared.
            continue;
        }
        ASSERT_EQ(result, IDOK) << c.text;
        const std::unique_ptr<CLogbook> reopened = SaveAndReopen(fresh);
        const CEquipmentRef& stored = reopened->GetAt(0)->GetEquipment();
        EXPECT_EQ(stored.GetKind(), c.kind) << c.text;
        EXPECT_EQ(stored.GetRigNumber(), c.rig) << c.text;
        if (c.kind == CEquipmentRef::Kind::Description) {
            // Spaces around a description are dropped before it is stored.
            EXPECT_EQ(QString::fromStdU16String(stored.GetDescription()), QString::fromLatin1(c.text).trimmed());
        }
    }
}

TEST_F(JumpEditor, ARigMissingFromTheListIsKeptWhenTheEmptyFieldIsLeftAlone)
{
    // Rig 7 is not in this book, so there is no text for it and the field comes up empty.
    OpenBook(book, "", Jump(1, "Standard", "<equipment n=\"7\"/>"));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        EXPECT_EQ(Text(sheet.GetDetailsPage(), Details::EquipmentId), QString());
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    // An empty text that was typed clears the reference, but here nobody touched the field. The
    // page has to tell the two apart, or opening and confirming would lose the link to rig 7.
    EXPECT_EQ(SaveAndReopen(book)->GetAt(0)->GetEquipment().GetRigNumber(), 7);
}

// ---- Signed jumps ------------------------------------------------------------------------------

TEST_F(JumpEditor, ASignedJumpIsShownReadOnlyAndOkStoresNothingEvenWhenItWouldNotPass)
{
    // Open above exit, a number used twice and no wind speed: none of it is checked.
    OpenBook(book, kRigs,
             Jump(8, "Manual", "<exit>1000</exit><open>2000</open><ffTime>400</ffTime>" + kSigned) +
                 Jump(8, "Standard", ""));
    const int result = RunExisting(0, [&](CDlgJump& sheet) {
        EXPECT_TRUE(sheet.WasSigned());
        Details& details = sheet.GetDetailsPage();
        EXPECT_TRUE(ReadOnly(details, Details::NumberId));
        EXPECT_TRUE(ReadOnly(details, Details::ExitId));
        // Line edits turn read-only, so their text can still be read, while lists, arrows and
        // check boxes are disabled.
        for (int id : {Details::NumberSpinId, Details::DateId, Details::NoTimeId, Details::TimeId, Details::ExitSpinId,
                       Details::EquipmentId, Details::MalfunctionId}) {
            EXPECT_FALSE(Item(details, id)->isEnabled()) << id;
        }
        ShowTab(sheet, 1);
        Fallrate& fallrate = sheet.GetFallratePage();
        for (int id : {Fallrate::KindId, Fallrate::DelaySpinId, Fallrate::VMaxSpinId, Fallrate::NoWindId}) {
            EXPECT_FALSE(Item(fallrate, id)->isEnabled()) << id;
        }
        EXPECT_TRUE(ReadOnly(fallrate, Fallrate::DelayId));
        // The stored delay is shown as it is, even outside the range that may be typed.
        EXPECT_EQ(Text(fallrate, Fallrate::DelayId), QStringLiteral("400"));
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(book.IsModified());
    // OK on a signed jump closes the sheet with IDOK but skips storing altogether, so the time
    // choice is not written either.
    EXPECT_EQ(HasTimeEntry(), -7);
}

TEST_F(JumpEditor, SigningOpensTheTabbedSheetOnTheSignaturePageAndStoresTheSignature)
{
    OpenBook(book, "", Jump(8, "Standard", "<exit>4000</exit><open>1000</open>"));
    const CJump* jump = book.GetAt(0);
    // With signing set, a stored jump opens straight on the signature page instead of Details.
    const int result = RunSheet(jump, true, [&](CDlgJump& sheet) {
        EXPECT_FALSE(sheet.IsNavigation());
        ASSERT_EQ(sheet.GetActiveIndex(), CDlgJump::SignaturePage);
        CDlgJumpPageSignature& page = sheet.GetSignaturePage();
        // Name and id share one field. The text is split at the comma, and both parts are checked
        // after reopening.
        Retype(page.GetDlgItem(CDlgJumpPageSignature::SignerId), "Jo Instructor, D-1234");
        CSignatureCtrl& ink = page.GetSignatureCtrl();
        // Builds the events by hand because a stroke needs the button held while moving. A move
        // has no button of its own and reports the left one as held; a release reports none.
        const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(pos), QPointF(ink.mapToGlobal(pos)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(&ink, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(40, 30), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(60, 20), Qt::NoButton);
        // Stops here if the stroke did not arrive, since confirming without ink would fail later
        // with a less clear cause.
        ASSERT_FALSE(ink.IsEmpty());
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CJump& stored = *reopened->GetAt(0);
    ASSERT_TRUE(stored.IsSigned());
    EXPECT_EQ(stored.GetSignature().GetName(), u"Jo Instructor");
    EXPECT_EQ(stored.GetSignature().GetId(), u"D-1234");
    EXPECT_FALSE(stored.GetSignature().GetLines().empty());
    // Signing adds to the jump without disturbing the rest: the exit altitude is still the one
    // loaded.
    EXPECT_EQ(stored.GetFallrate().GetExit(), 4000);
}
