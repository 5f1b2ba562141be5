/*
 * Drives completion, number and time combo boxes with simulated keys and taps, and checks the
 * text, value, beeps and change signals that result. The fixture builds the dialog template's
 * controls in a host widget, then puts a field in place of a template combo box by its control id.
 * Input goes to the focused widget, so a test enters a field before it types and leaves it to
 * trigger the reformatting or the error beep. Pads are modal: the tap that opens one returns after
 * it has closed, so what happens inside is queued before the tap. Beeps, locale and input panel
 * are fakes shared by the steps of one test.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/beep.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/dlgdurationpad.h"
#include "widgets/dlgnumberpad.h"
#include "widgets/dlgtimepad.h"
#include "widgets/vxautocompletecombo.h"
#include "widgets/vxnumbercombo.h"
#include "widgets/vxtimecombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{

constexpr int kTemplate = resources::dialogs::Preferences;
constexpr int kFallrateField = 1055; // number field of the preferences template
constexpr int kJumpsEdit = 1056;     // a plain edit to leave the fields for
constexpr int kFreefallField = 1058; // duration field of the preferences template

// The controls of the preferences template in the client area of the device screen, with the
// fields in place of its combo boxes. The fields are made by each test, after it chose the locale.
class Fields : public ::testing::Test
{
protected:
    // Keyboard focus needs an active window, so the screen is shown and activated before a test
    // body runs. The wait is an EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    Fields()
    {
        CreateControls(host, *resources::FindDialogTemplate(kTemplate));
        screen.SetZoom(1);
        screen.SetMainWindow(&host);
        screen.show();
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    // Queued steps capture the fixture and often locals of the test. One left behind would be
    // holding references to objects that are gone.
    ~Fields() override { ClearModalSteps(); }

    // The template's combo box with that id, made again when a field that took its place is gone.
    void Slot(int id)
    {
        // The control made by the constructor serves the first field. Later fields find the id
        // missing, because the previous field was destroyed, and go on to rebuild it.
        if (FindDlgItem(host, id) != nullptr) {
            return;
        }
        for (const resources::ControlTemplate& control : resources::FindDialogTemplate(kTemplate)->controls) {
            if (control.id == id) {
                // Qt keeps a child hidden when it is added to a parent that is already visible, so
                // it has to be shown explicitly.
                CreateControl(host, control, nullptr)->show();
            }
        }
    }
    CVxNumberCombo& MakeNumberField(int decimals)
    {
        // The old field must go first. While it still holds the id, Slot would find it and return
        // early, leaving no template control for the new field. A reference from an earlier call
        // is dead from here on.
        number.reset();
        Slot(kFallrateField);
        number = std::make_unique<CVxNumberCombo>(strings::CustomFallrate, decimals);
        EXPECT_TRUE(number->SubclassDlgItem(kFallrateField, host));
        return *number;
    }
    CVxTimeCombo& MakeTimeField(int kind, int maxHours = 999)
    {
        // Same order as for the number field: destroy, rebuild the control, then take its place.
        // The label depends on the kind, and maxHours is the limit for the pad, not for typed
        // text.
        time.reset();
        Slot(kFreefallField);
        time = std::make_unique<CVxTimeCombo>(kind == CVxTimeCombo::Duration ? strings::FreefallTime : strings::Time,
                                              kind, maxHours);
        EXPECT_TRUE(time->SubclassDlgItem(kFreefallField, host));
        return *time;
    }

    // Tabbing into a field selects its whole text.
    static void Enter(QComboBox& field)
    {
        // Because the text ends up selected, the first key typed afterwards replaces the old
        // content. Tests rely on this instead of clearing the field.
        field.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field.hasFocus());
    }
    // Taps the plain edit, so the field loses the focus.
    void Leave() const { QTest::mouseClick(FindDlgItem(host, kJumpsEdit), Qt::LeftButton); }
    // Keys go to whatever has the focus at that moment, so after Leave they would land in the
    // plain edit.
    static void Type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // A tap this many pixels left of the field's right edge.
    static void TapFromRight(QComboBox& field, int pixels)
    {
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(field.width() - pixels, field.height() / 2));
    }
    // Runs step inside the next pad, then confirms it with the title line's Done button.
    void InNextPad(std::function<void(CDlgKeypad&)> step, bool confirm = true)
    {
        // Call this before the tap that opens the pad. The step runs while that tap is still being
        // handled, and the checks after the tap see the result of Done or Cancel.
        QueueModalStep([this, step = std::move(step), confirm](QWidget& modal) {
            auto* pad = dynamic_cast<CDlgKeypad*>(&modal);
            ASSERT_NE(pad, nullptr);
            // Expectations inside a step that never runs cannot fail, so tests check this count to
            // prove that the pad really opened.
            ++padsOpened;
            step(*pad);
            if (confirm) {
                QTest::mouseClick(screen.GetDoneButton(), Qt::LeftButton);
            } else {
                pad->EndModal(IDCANCEL);
            }
        });
    }
    static void Key(CDlgKeypad& pad, int id)
    {
        // A disabled key would ignore the click. Checking first reports the id of the key instead
        // of a wrong display text later on.
        QWidget* key = pad.GetDlgItem(id);
        ASSERT_NE(key, nullptr) << id;
        ASSERT_TRUE(key->isEnabled()) << id;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    static QString Text(const QComboBox& field) { return field.currentText(); }

    // Members are destroyed in reverse order. The fields go before the host they sit in, so the
    // host does not delete a child that a unique_ptr still owns, and the fakes outlive the
    // widgets.
    CFakePlatform fake;
    CBeepRecorder beeps;
    CDeviceScreen screen;
    QWidget host;
    std::unique_ptr<CVxNumberCombo> number;
    std::unique_ptr<CVxTimeCombo> time;
    int padsOpened = 0;
};

} // namespace

TEST_F(Fields, TakeTheTemplateControlsPlaceAndSetTheMarginsOnFirstFocus)
{
    // Taken before the field is made, since afterwards this id leads to the field and no longer to
    // the template's control.
    const QRect where = FindDlgItem(host, kFallrateField)->geometry();
    CVxNumberCombo& field = MakeNumberField(1);
    EXPECT_EQ(FindDlgItem(host, kFallrateField), &field);
    EXPECT_EQ(field.GetDlgCtrlID(), kFallrateField);
    EXPECT_EQ(field.geometry(), where);
    EXPECT_EQ(field.GetLabel(), u"Custom Fallrate");

    // Values are whole numbers in units of the last decimal: with one decimal, 732 stands for
    // 73.2.
    field.SetValue(732);
    EXPECT_FALSE(field.HasMarginsSet());
    Enter(field);
    EXPECT_TRUE(field.HasMarginsSet());
    EXPECT_EQ(field.lineEdit()->textMargins(), QMargins(1, 0, 1, 0));
    EXPECT_EQ(field.lineEdit()->selectedText(), QStringLiteral("73.2"));
    EXPECT_EQ(CVxNumberCombo::GetSavedText(), QStringLiteral("73.2"));
}

// ---- completion ----

TEST_F(Fields, CompletionSelectsTheTailAndBackspaceOrDeleteTakeItBack)
{
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(key == Qt::Key_Backspace ? "Backspace" : "Delete");
        Slot(kFallrateField);
        CVxAutoCompleteCombo place;
        ASSERT_TRUE(place.SubclassDlgItem(kFallrateField, host));
        place.addItems({QStringLiteral("Eloy"), QStringLiteral("Empuriabrava"), QStringLiteral("Emmen")});
        Enter(place);

        // The "e" alone completes to "Eloy" with "loy" selected. The "m" replaces that tail, and
        // "Em" then leads to "Empuriabrava", the first entry that begins so.
        Type(QStringLiteral("em"));
        EXPECT_EQ(Text(place), QStringLiteral("Empuriabrava")); // the entry's own capitals
        EXPECT_EQ(place.lineEdit()->selectedText(), QStringLiteral("puriabrava"));

        // Only the selected tail is removed, and the shortened text is not completed again.
        // Otherwise the tail would return at once and the key would seem to do nothing.
        Press(key);
        EXPECT_EQ(Text(place), QStringLiteral("Em"));
        EXPECT_FALSE(place.lineEdit()->hasSelectedText());
        EXPECT_FALSE(place.view()->isVisible());

        // The next letter completes again, from the first entry that still fits.
        Type(QStringLiteral("m"));
        // "Emm" rules out "Empuriabrava", so the later entry is chosen and just its last two
        // letters are selected.
        EXPECT_EQ(Text(place), QStringLiteral("Emmen"));
        EXPECT_EQ(place.lineEdit()->selectedText(), QStringLiteral("en"));
        Leave();
    }
}

TEST_F(Fields, CompletionKeepsTextWithoutEntryAndACaretInsideTheText)
{
    CVxAutoCompleteCombo place;
    ASSERT_TRUE(place.SubclassDlgItem(kFallrateField, host));
    place.addItems({QStringLiteral("Eloy"), QStringLiteral("Empuriabrava")});
    Enter(place);
    // After "E" the field shows "Eloy" with "loy" selected. The "x" replaces the tail, and as no
    // entry begins with "Ex" the text stays as typed with the caret at its end.
    Type(QStringLiteral("Ex"));
    EXPECT_EQ(Text(place), QStringLiteral("Ex"));
    EXPECT_FALSE(place.lineEdit()->hasSelectedText());
    EXPECT_EQ(place.lineEdit()->cursorPosition(), 2);

    // Typing at the start of "loy" makes an entry, but the caret stays where the user typed.
    place.lineEdit()->setText(QStringLiteral("loy"));
    // setText leaves the caret at the end of the text, so it has to be moved to the start for this
    // case.
    place.lineEdit()->setCursorPosition(0);
    Type(QStringLiteral("E"));
    EXPECT_EQ(Text(place), QStringLiteral("Eloy"));
    EXPECT_FALSE(place.lineEdit()->hasSelectedText());
    EXPECT_EQ(place.lineEdit()->cursorPosition(), 1);
}

TEST_F(Fields, AnEntryPickedFromTheListShowsItsStart)
{
    CVxAutoCompleteCombo equipment;
    ASSERT_TRUE(equipment.SubclassDlgItem(kFallrateField, host));
    const QString rig = QStringLiteral("[2] Javelin Odyssey, Sabre2 170, PD Reserve 176");
    equipment.addItems({QStringLiteral("Borrowed"), rig});
    // Only a text wider than the edit can scroll its start out of view. Without this precondition
    // the caret checks below would say nothing about what the user sees.
    ASSERT_GT(equipment.lineEdit()->fontMetrics().horizontalAdvance(rig), equipment.lineEdit()->width());
    Enter(equipment);
    // The first Down picks "Borrowed", the second the long entry.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(Text(equipment), rig);
    EXPECT_EQ(equipment.lineEdit()->cursorPosition(), 0);

    // Set by the program, too.
    SetControlText(equipment, rig + QStringLiteral(", Cypres"));
    EXPECT_EQ(equipment.lineEdit()->cursorPosition(), 0);

    // Tabbed into again: all of it selected, its start in view.
    Leave();
    Enter(equipment);
    EXPECT_EQ(equipment.lineEdit()->selectedText(), rig + QStringLiteral(", Cypres"));
    // The caret is the moving end of a selection. Position 0 with the whole text selected means
    // that it was selected from the end backwards, which keeps the start in view.
    EXPECT_EQ(equipment.lineEdit()->cursorPosition(), 0);
    // The open list cuts an entry at its end, never in its middle.
    EXPECT_EQ(equipment.view()->textElideMode(), Qt::ElideRight);
}

// ---- number field ----

TEST_F(Fields, NumberFieldRefusesKeysThatMakeTheTextUnreadable)
{
    struct Case
    {
        int decimals;
        const char* keys;
        const char* shown;
        int beeps;
    };
    // The last number counts refused keys. With one decimal, "12.56" loses the 6 as a second
    // decimal and beeps once. With none, the point of "1.5" is refused and the digits close up to
    // "15".
    const Case cases[] = {
        {1, "12.5", "12.5", 0}, {1, "12.5.", "12.5", 1}, {1, "12.56", "12.5", 1}, {1, "1x2", "12", 1},
        {0, "1.5", "15", 1},    {2, "0.25", "0.25", 0},  {1, "-3", "3", 1},       {1, "1,2", "12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " with " << c.decimals << " decimals");
        beeps.Clear();
        CVxNumberCombo& field = MakeNumberField(c.decimals);
        Enter(field);
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Text(field), QString::fromLatin1(c.shown));
        // The two sounds have separate meanings: Simple for a refused key, Error for a text that
        // cannot be read when the field is left.
        EXPECT_EQ(beeps.Count(BeepSound::Simple), c.beeps);
        EXPECT_EQ(beeps.Count(BeepSound::Error), 0);
    }
}

TEST_F(Fields, NumberFieldChecksAKeyAgainstTheSelectionItReplaces)
{
    CVxNumberCombo& field = MakeNumberField(1);
    field.SetValue(125); // 12.5
    Enter(field);
    QLineEdit* edit = field.lineEdit();

    edit->setSelection(1, 1); // the "2"
    Type(QStringLiteral("."));
    EXPECT_EQ(Text(field), QStringLiteral("12.5")); // "1..5" would not read
    EXPECT_EQ(beeps.Count(BeepSound::Simple), 1);

    // The key is judged by the text it would produce, "127". Judged against the old text, a digit
    // after "12.5" would be a second decimal and be refused.
    edit->setSelection(2, 2); // ".5"
    Type(QStringLiteral("7"));
    EXPECT_EQ(Text(field), QStringLiteral("127"));

    // Backspace and Delete may always shorten a readable text.
    edit->setCursorPosition(1);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Text(field), QStringLiteral("7"));
    EXPECT_EQ(beeps.Count(BeepSound::Simple), 1);
}

TEST_F(Fields, NumberFieldUsesTheGermanSeparators)
{
    fake.locale.SetGerman();
    CVxNumberCombo& field = MakeNumberField(1);
    field.SetValue(12345);
    EXPECT_EQ(Text(field), QStringLiteral("1.234,5"));

    int value = 0;
    EXPECT_TRUE(field.ReadText(QStringLiteral("1.234,5"), value));
    EXPECT_EQ(value, 12345);
    // The point groups thousands here, so this is 1234 without decimals, or 12340 in tenths. The
    // failed read that follows must leave this result untouched.
    EXPECT_TRUE(field.ReadText(QStringLiteral("1.234"), value));
    EXPECT_EQ(value, 12340);
    EXPECT_FALSE(field.ReadText(QStringLiteral("1,2,3"), value));
    EXPECT_EQ(value, 12340);

    // The thousands separator cannot be typed; the decimal comma can, once.
    Enter(field);
    // The point and the second comma are refused, one beep for each, which leaves "9876,5". The
    // grouping point appears only when the field is left.
    Type(QStringLiteral("98.76,5,"));
    EXPECT_EQ(Text(field), QStringLiteral("9876,5"));
    EXPECT_EQ(beeps.Count(BeepSound::Simple), 2);
    Leave();
    EXPECT_EQ(Text(field), QStringLiteral("9.876,5"));
    EXPECT_EQ(field.GetValue(), 98765);
}

TEST_F(Fields, NumberFieldReadsWithoutTheRoundingOfADouble)
{
    CVxNumberCombo& field = MakeNumberField(2);
    struct Case
    {
        const char* text;
        int value;
    };
    // As doubles, 4.35 * 100 and 0.29 * 100 come out just below 435 and 29, so cutting them off
    // would give 434 and 28. Missing decimals count as zeros: "1,000.1" is 100010 in hundredths.
    // An empty text or a lone separator reads as 0.
    const Case cases[] = {{"4.35", 435}, {"0.29", 29}, {"1,000.1", 100010}, {"", 0}, {".", 0}, {"7.", 700}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a zero result proves that ReadText wrote it.
        int value = -1;
        EXPECT_TRUE(field.ReadText(QString::fromLatin1(c.text), value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(Fields, LeavingAnEmptyNumberFieldGivesZero)
{
    CVxNumberCombo& field = MakeNumberField(1);
    field.SetValue(55);
    QSignalSpy changes(&field, &CVxNumberCombo::SelectionChanged);
    Enter(field);
    // The whole text is selected on entry, so one Backspace empties the field.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Text(field), QString());
    Leave();
    EXPECT_TRUE(field.HasValue());
    EXPECT_EQ(field.GetValue(), 0);
    EXPECT_EQ(Text(field), QStringLiteral("0.0"));
    EXPECT_EQ(changes.count(), 2); // emptied, then shown as 0.0
    EXPECT_EQ(beeps.beeps.size(), 0u);
}

TEST_F(Fields, NumberFieldReportsUserChangesToItsParent)
{
    CVxNumberCombo& field = MakeNumberField(1);
    QSignalSpy changes(&field, &CVxNumberCombo::SelectionChanged);
    field.SetValue(10);
    EXPECT_EQ(changes.count(), 0); // the program's own changes are not reported

    Enter(field);
    Type(QStringLiteral("7"));
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the control id first and the kind of change second.
    EXPECT_EQ(changes.at(0).at(0).toInt(), kFallrateField);
    EXPECT_EQ(changes.at(0).at(1).toInt(), CVxComboBox::SelChange);
    // The value follows the typing while the field still has the focus: "7" already counts as 70
    // tenths.
    EXPECT_EQ(field.GetValue(), 70);

    // Leaving shows the decimals, which is a change of its own; leaving again without typing is not.
    Leave();
    EXPECT_EQ(Text(field), QStringLiteral("7.0"));
    EXPECT_EQ(changes.count(), 2);
    Enter(field);
    Leave();
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(Fields, UnreadableNumberBeepsOnLeavingAndStaysAsTyped)
{
    struct Case
    {
        int decimals;
        const char* pasted; // nullptr: typed
        const char* typed;
    };
    // A pasted text passes the key filter; digits beyond what the value can hold are typed.
    const Case cases[] = {{1, "1.2.3", nullptr}, {1, nullptr, "999999999"}, {0, nullptr, "3000000000"}};
    // An int ends at 2147483647. With one decimal, 999999999 becomes 9999999990 tenths, and
    // 3000000000 is too large even without decimals. The digits are accepted one by one, so the
    // failure shows in HasValue and, on leaving, as a beep.
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.pasted != nullptr ? c.pasted : c.typed);
        SCOPED_TRACE(text.toStdString());
        beeps.Clear();
        CVxNumberCombo& field = MakeNumberField(c.decimals);
        // Gives the field a value first, so that HasValue turning false is the work of the
        // unreadable text.
        field.SetValue(10);
        Enter(field);
        if (c.pasted != nullptr) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(text);
        }
        EXPECT_EQ(Text(field), text);
        EXPECT_FALSE(field.HasValue());
        Leave();
        EXPECT_EQ(beeps.Count(BeepSound::Error), 1);
        EXPECT_EQ(Text(field), text);
        EXPECT_FALSE(field.HasValue());
    }
}

TEST_F(Fields, NumberFieldTapOnTheRightEdgeOpensThePadAndNeverTheList)
{
    fake.inputPanel.Raise();
    CVxNumberCombo& field = MakeNumberField(1);
    field.addItem(QStringLiteral("50.0"));
    field.SetValue(732);
    QSignalSpy changes(&field, &CVxNumberCombo::SelectionChanged);

    // The edge belongs to the field itself, not to its edit part.
    EXPECT_EQ(field.childAt(field.width() - CVxNumberCombo::KeypadEdge, field.height() / 2), nullptr);

    InNextPad([](CDlgKeypad&) { FAIL() << "no pad outside the right edge"; });
    TapFromRight(field, CVxNumberCombo::KeypadEdge + 2);
    EXPECT_FALSE(field.view()->isVisible());
    // The step still waiting proves that no pad took it. It must be dropped here, or the next pad
    // would run it and fail.
    EXPECT_TRUE(HasModalSteps());
    ClearModalSteps();

    InNextPad([&](CDlgKeypad& keypad) {
        auto& pad = dynamic_cast<CDlgNumberPad&>(keypad);
        EXPECT_EQ(pad.GetCaption(), u"Custom Fallrate");
        EXPECT_EQ(pad.GetDisplayText(), u"73.2");
        EXPECT_FALSE(pad.GetDlgItem(CDlgNumberPad::SignId)->isEnabled());
        // FirstDigitId + n is the key for digit n, so these keys clear the display and enter 4, 2,
        // the separator and 5, which makes 425 tenths.
        for (int id : {CDlgNumberPad::ClearId, CDlgNumberPad::FirstDigitId + 4, CDlgNumberPad::FirstDigitId + 2,
                       CDlgNumberPad::SeparatorId, CDlgNumberPad::FirstDigitId + 5}) {
            Key(pad, id);
        }
        EXPECT_EQ(pad.GetDisplayText(), u"42.5");
    });
    TapFromRight(field, 3);
    EXPECT_EQ(padsOpened, 1);
    EXPECT_EQ(field.GetValue(), 425);
    EXPECT_EQ(Text(field), QStringLiteral("42.5"));
    // Five keys on the pad give one report, made for the confirmed value.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(field.view()->isVisible());
    // The number pad leaves the input panel alone.
    EXPECT_EQ(fake.inputPanel.lowers, 0);
    EXPECT_TRUE(fake.inputPanel.IsUp());

    // Cancel keeps the value.
    InNextPad([&](CDlgKeypad& pad) { Key(pad, CDlgNumberPad::ClearId); }, false);
    TapFromRight(field, 3);
    EXPECT_EQ(field.GetValue(), 425);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(Fields, AFieldWithoutAPadOpensItsListAtTheRightEdge)
{
    CVxAutoCompleteCombo place;
    ASSERT_TRUE(place.SubclassDlgItem(kFallrateField, host));
    place.addItems({QStringLiteral("Eloy"), QStringLiteral("Emmen")});
    InNextPad([](CDlgKeypad&) { FAIL() << "a text field has no pad"; });
    TapFromRight(place, 3);
    EXPECT_TRUE(place.view()->isVisible());
    // The list opened and the queued step is untouched, so no modal pad was involved.
    EXPECT_TRUE(HasModalSteps());
    ClearModalSteps();
    place.hidePopup();
}

TEST_F(Fields, NumberPadOnAFieldWithoutValueStartsAtZero)
{
    CVxNumberCombo& field = MakeNumberField(1);
    field.SetValue(50);
    Enter(field);
    QApplication::clipboard()->setText(QStringLiteral("1..2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(field.HasValue());
    InNextPad([&](CDlgKeypad& pad) {
        EXPECT_EQ(pad.GetDisplayText(), u"0.0");
        // The first digit replaces the starting "0.0" instead of being added to it, so no Clear is
        // needed to get 3.0, or 30 tenths.
        Key(pad, CDlgNumberPad::FirstDigitId + 3);
    });
    TapFromRight(field, 3);
    EXPECT_TRUE(field.HasValue());
    EXPECT_EQ(field.GetValue(), 30);
    EXPECT_EQ(Text(field), QStringLiteral("3.0"));
}

// ---- time field ----

TEST_F(Fields, TypedTimesAreShownInFullOnLeaving)
{
    struct Case
    {
        int kind;
        const char* typed;
        const char* shown;
        int seconds;
    };
    // Two parts mean hours and minutes for a time of day, but minutes and seconds for a duration:
    // "1:30" is 60 + 30 = 90 seconds. Three parts are hours, minutes and seconds, so "1:2:3" is
    // 3600 + 120 + 3 = 3723. A single digit is a full number: "7:5" is five past seven.
    const Case cases[] = {
        {CVxTimeCombo::TimeOfDay, "7:5", "07:05", 7 * 3600 + 5 * 60},
        {CVxTimeCombo::TimeOfDay, "23:59", "23:59", 86340},
        {CVxTimeCombo::Duration, "1:30", "0:01:30", 90},
        {CVxTimeCombo::Duration, "1:2:3", "1:02:03", 3723},
        // Typed durations are not held to the pad's limit.
        {CVxTimeCombo::Duration, "1000:00:00", "1000:00:00", 3600000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CVxTimeCombo& field = MakeTimeField(c.kind);
        QSignalSpy changes(&field, &CVxTimeCombo::SelectionChanged);
        Enter(field);
        Type(QString::fromLatin1(c.typed));
        Leave();
        EXPECT_EQ(Text(field), QString::fromLatin1(c.shown));
        EXPECT_TRUE(field.HasValue());
        EXPECT_EQ(field.GetSeconds(), c.seconds);
        // Unlike the number field, a time field reports once on leaving, not while the keys are
        // typed.
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(CVxTimeCombo::GetSavedText(), QString::fromLatin1(c.shown));
    }
    EXPECT_TRUE(beeps.beeps.empty());
}

TEST_F(Fields, TimeOfDayOutOfRangeBeepsAndHasNoValue)
{
    CVxTimeCombo& field = MakeTimeField(CVxTimeCombo::TimeOfDay);
    field.SetTime(10, 30);
    QSignalSpy changes(&field, &CVxTimeCombo::SelectionChanged);
    Enter(field);
    Type(QStringLiteral("25:00"));
    Leave();
    EXPECT_EQ(beeps.Count(BeepSound::Error), 1);
    EXPECT_EQ(Text(field), QStringLiteral("25:00"));
    EXPECT_FALSE(field.HasValue());
    EXPECT_EQ(field.GetTime().GetStatus(), COleDateTime::invalid);
    // A field without a value answers -1, because 0 is a valid time, midnight.
    EXPECT_EQ(field.GetSeconds(), -1);
    EXPECT_EQ(changes.count(), 0);

    // Leaving the unchanged text again is quiet; a readable text brings the value back.
    Enter(field);
    Leave();
    EXPECT_EQ(beeps.Count(BeepSound::Error), 1);
    Enter(field);
    Type(QStringLiteral("9:15"));
    Leave();
    EXPECT_TRUE(field.HasValue());
    // 30 December 1899 is day zero of COleDateTime, so the result is a time of day without a date
    // of its own.
    EXPECT_EQ(field.GetTime(), COleDateTime(1899, 12, 30, 9, 15, 0));
}

TEST_F(Fields, TimeFieldConfirmedBeforeLeavingHoldsTheTypedValue)
{
    // The sheet's OK on the command bar does not take the focus from the field.
    CVxTimeCombo& field = MakeTimeField(CVxTimeCombo::Duration);
    field.SetSeconds(60);
    Enter(field);
    Type(QStringLiteral("1:30:00"));
    // The value is taken from the text as it stands, 3600 + 1800 seconds, although the field has
    // not been left. The "x" typed next is accepted as text, and the value is lost at once.
    EXPECT_EQ(field.GetSeconds(), 5400);
    Type(QStringLiteral("x"));
    EXPECT_FALSE(field.HasValue());
}

TEST_F(Fields, TimeValuesAndTheirTexts)
{
    CVxTimeCombo& duration = MakeTimeField(CVxTimeCombo::Duration);
    duration.SetSeconds(5430);
    EXPECT_EQ(Text(duration), QStringLiteral("1:30:30"));
    EXPECT_FALSE(duration.IsZero());
    duration.SetSeconds(0);
    EXPECT_EQ(Text(duration), QStringLiteral("0:00:00"));
    EXPECT_TRUE(duration.IsZero());

    // This destroys the duration field, so the reference above must not be used any more.
    CVxTimeCombo& timeOfDay = MakeTimeField(CVxTimeCombo::TimeOfDay);
    // The date and the 8 seconds are dropped, as the field holds hours and minutes only.
    timeOfDay.SetTime(COleDateTime(2008, 10, 5, 6, 7, 8));
    EXPECT_EQ(Text(timeOfDay), QStringLiteral("06:07"));
    EXPECT_EQ(timeOfDay.GetTime(), COleDateTime(1899, 12, 30, 6, 7, 0));
    timeOfDay.SetTime(0, 0);
    EXPECT_TRUE(timeOfDay.IsZero());
    // A value without hour cannot be shown as one.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    timeOfDay.SetTime(invalid);
    EXPECT_FALSE(timeOfDay.HasValue());
    EXPECT_EQ(Text(timeOfDay), QString());
}

TEST_F(Fields, TimePadStartsAtMidnightWithoutValueAndTheInputPanelMakesWay)
{
    CVxTimeCombo& field = MakeTimeField(CVxTimeCombo::TimeOfDay);
    Enter(field);
    Type(QStringLiteral("25:00"));
    Leave();
    ASSERT_FALSE(field.HasValue());
    QSignalSpy changes(&field, &CVxTimeCombo::SelectionChanged);

    fake.inputPanel.Raise();
    InNextPad([&](CDlgKeypad& pad) {
        EXPECT_FALSE(fake.inputPanel.IsUp());
        EXPECT_EQ(pad.GetCaption(), u"Time");
        EXPECT_EQ(pad.GetDisplayText(), u"00:00");
        // The hour keys begin at 1, so offset 6 is 7 o'clock. The quarter keys begin at :00, so
        // offset 2 is 2 * 15 = 30 minutes.
        Key(pad, CDlgTimePad::FirstHourId + 6);    // "7"
        Key(pad, CDlgTimePad::FirstQuarterId + 2); // ":30"
    });
    TapFromRight(field, 1);
    EXPECT_EQ(padsOpened, 1);
    EXPECT_TRUE(fake.inputPanel.IsUp());
    EXPECT_EQ(fake.inputPanel.lowers, 1);
    // One raise is the test's own, the other comes from the field when it restores the panel after
    // the pad closed.
    EXPECT_EQ(fake.inputPanel.raises, 2);
    EXPECT_TRUE(field.HasValue());
    EXPECT_EQ(Text(field), QStringLiteral("07:30"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(CVxTimeCombo::GetSavedText(), QStringLiteral("07:30"));

    // A panel that was down stays down.
    fake.inputPanel.Lower();
    InNextPad([&](CDlgKeypad& pad) { EXPECT_EQ(pad.GetDisplayText(), u"07:30"); });
    TapFromRight(field, 1);
    // The second lowering is the test's own call above. The pad added none, and did not raise the
    // panel either.
    EXPECT_EQ(fake.inputPanel.lowers, 2);
    EXPECT_EQ(fake.inputPanel.raises, 2);
}

TEST_F(Fields, DurationPadCannotConfirmMoreThanItsLimit)
{
    CVxTimeCombo& field = MakeTimeField(CVxTimeCombo::Duration, 999);
    // One hour above the pad's limit. The program may set it and the pad shows it, but Done is
    // answered with the error beep.
    field.SetSeconds(1000 * 3600);
    QSignalSpy changes(&field, &CVxTimeCombo::SelectionChanged);
    InNextPad([&](CDlgKeypad& pad) { EXPECT_EQ(pad.GetDisplayText(), u"1000:00:00"); });
    TapFromRight(field, 1);
    EXPECT_EQ(padsOpened, 1);
    EXPECT_EQ(beeps.Count(BeepSound::Error), 1);
    // The field keeps what it had rather than a value it no longer holds.
    EXPECT_TRUE(field.HasValue());
    EXPECT_EQ(field.GetSeconds(), 3600000);
    EXPECT_EQ(Text(field), QStringLiteral("1000:00:00"));
    EXPECT_EQ(changes.count(), 0);

    Leave();
    field.SetSeconds(5 * 3600 + 30 * 60);
    InNextPad([&](CDlgKeypad& pad) {
        EXPECT_EQ(pad.GetCaption(), u"Freefall Time");
        // The pad pads the hours to three digits, while the field shows the same duration as
        // "5:30:00".
        EXPECT_EQ(pad.GetDisplayText(), u"005:30:00");
        Key(pad, CDlgDurationPad::SecondUpIds[1]); // +5 s
    });
    TapFromRight(field, 1);
    EXPECT_EQ(field.GetSeconds(), 5 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(Text(field), QStringLiteral("5:30:05"));
    EXPECT_EQ(changes.count(), 1);
}
