/*
 * Checks how dialog templates become Qt widgets and how the windows built from them behave. A
 * template lists controls by id, kind, text, style and place in dialog units; the tests build it,
 * look the widgets up by id, act on them and read them back. A modal test queues a step first and
 * then calls RunModal, which blocks while the step plays the user; the step has to end the window
 * or the call would not return. The date picker tests cover pattern translation, the place of the
 * calendar popup and typing into a tapped field.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/datepicker.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbase.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/templatewindow.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <array>
#include <gtest/gtest.h>

using namespace platform;
using namespace resources;

TEST(DialogUnits, AreOneAndAHalfPixelsRoundedPerEdge)
{
    // Halves round away from zero on both sides: 105 units are 157.5 pixels and give 158, while -1
    // unit is -1.5 and gives -2.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 6}, {105, 158}, {160, 240}, {-1, -2}};
    for (const auto& [dlu, pixels] : cases) {
        EXPECT_EQ(DluToPixels(dlu), pixels) << dlu;
    }
    // Two controls that touch in dialog units touch in pixels.
    const QRect left = DialogUnitsToPixels(4, 61, 65, 12);
    // The first control ends at unit 4 + 65 = 69, where this one starts. Both edges come from the
    // same number, 103.5 rounded to 104, so neither a gap nor an overlap can arise.
    const QRect right = DialogUnitsToPixels(69, 61, 65, 12);
    // QRect::right() is the last column inside the rectangle, left + width - 1, hence the 1 added
    // before comparing.
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(DialogUnitsToPixels(0, 0, 160, 105), QRect(0, 0, 240, 158));
}

namespace
{

// Ties two controls to two members: the selected index of combo box 1050 to units, and the number
// in edit 1056 to previousJumps. The start values 1 and 200 are what the modal test expects to see
// as "Metric" and "200".
class CPreferencesDialog : public CDialogBase
{
public:
    CPreferencesDialog() : CDialogBase(dialogs::Preferences) {}
    int units = 1;
    int previousJumps = 200;

protected:
    // One exchange serves both directions, loading the controls from the members and storing them
    // back on OK, so a field added here is covered both ways.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_CBIndex(dx, 1050, units);
        DDX_Text(dx, 1056, previousJumps);
    }
};

} // namespace

TEST(TemplateDialog, PreferencesControlsSitAtTheirPixelPositions)
{
    CFakePlatform fake;
    CPreferencesDialog dialog;
    // Create alone builds the controls; the dialog is neither shown nor run in this test.
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetCaption(), u"Preferences");
    EXPECT_EQ(dialog.GetTemplateSize(), QSize(240, 158));

    struct Case
    {
        int id;
        QRect rect;
        const char* className;
        bool visible;
    };
    // Expected places are in pixels, after conversion from dialog units. Control 1052 exists but
    // starts hidden, so code can find it by id and show it later.
    const Case cases[] = {
        {1050, {137, 6, 97, 18}, "QComboBox", true}, // a combo box is as tall as an edit when closed
        {1051, {137, 27, 97, 18}, "QComboBox", true},  {1052, {137, 132, 97, 18}, "QComboBox", false},
        {1059, {6, 62, 128, 12}, "QLabel", true},      {1055, {137, 59, 97, 18}, "QComboBox", true},
        {1056, {137, 92, 97, 18}, "QLineEdit", true},  {1057, {116, 90, 16, 21}, "platform::CUpDown", true},
        {1058, {137, 111, 97, 18}, "QComboBox", true},
    };
    for (const Case& c : cases) {
        QWidget* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->geometry(), c.rect) << c.id;
        // The meta-object names the exact class, namespace included, so a subclass put in place of
        // the plain Qt widget would fail here where a qobject_cast would still succeed.
        EXPECT_STREQ(control->metaObject()->className(), c.className) << c.id;
        // isHidden() tells the control's own state. isVisible() would be false for all of them,
        // because the dialog itself has not been shown.
        EXPECT_EQ(!control->isHidden(), c.visible) << c.id;
        EXPECT_EQ(GetDlgCtrlID(*control), c.id);
    }
    auto* units = qobject_cast<QComboBox*>(dialog.GetDlgItem(1050));
    EXPECT_FALSE(units->isEditable());
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(1), "Metric");
    // Both kinds of combo box are QComboBox, so the class name checked above can't tell them
    // apart; only the editable flag does.
    EXPECT_TRUE(qobject_cast<QComboBox*>(dialog.GetDlgItem(1055))->isEditable());
    EXPECT_EQ(GetControlText(*dialog.GetDlgItem(1059)), "Custom Fallrate [m/s]");
    // The up-down control was linked to its edit while the template was built; no call in this
    // test sets the buddy.
    EXPECT_EQ(qobject_cast<CUpDown*>(dialog.GetDlgItem(1057))->GetBuddy(), dialog.GetDlgItem(1056));
    EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
}

TEST(TemplateDialog, RunsOnTheScreenLoadingAndSavingItsMembers)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetCaption(u"Ventari");
    screen.show();
    CPreferencesDialog dialog;
    // Queued before RunModal because that call does not return until the dialog ends. The step
    // first tries a bad number, then a good one, on the same open dialog.
    QueueModalStep([&](QWidget&) {
        EXPECT_EQ(screen.GetTitleLabel()->text(), "Preferences");
        EXPECT_EQ(GetControlText(*dialog.GetDlgItem(1050)), "Metric");
        EXPECT_EQ(GetControlText(*dialog.GetDlgItem(1056)), "200");
        // "20x" is not an integer, so OK has to report it, keep the dialog open and leave the
        // members alone.
        SetControlText(*dialog.GetDlgItem(1056), "20x");
        dialog.OnCommand(IDOK); // refused: the dialog stays
        EXPECT_TRUE(dialog.isVisible());
        SetControlText(*dialog.GetDlgItem(1056), "250");
        qobject_cast<QComboBox*>(dialog.GetDlgItem(1050))->setCurrentIndex(0);
        dialog.OnCommand(IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);
    EXPECT_EQ(dialog.units, 0);
    EXPECT_EQ(dialog.previousJumps, 250);
    // Exactly one message: the refused OK produced it and the accepted one added none. The fake
    // message box records the text and lets the step go on without a user.
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Please enter an integer.");

    // Cancel stores nothing.
    QueueModalStep([&](QWidget&) {
        SetControlText(*dialog.GetDlgItem(1056), "7");
        dialog.OnCommand(IDCANCEL);
    });
    // The same dialog object is run a second time. The 7 typed before Cancel is dropped, so the
    // member keeps the 250 stored by the first run.
    EXPECT_EQ(dialog.RunModal(), IDCANCEL);
    EXPECT_EQ(dialog.previousJumps, 250);
}

TEST(TemplateControls, UpDownStepsItsBuddyWithinTheRange)
{
    CPreferencesDialog dialog;
    dialog.Create();
    auto* spin = qobject_cast<CUpDown*>(dialog.GetDlgItem(1057));
    QWidget* edit = dialog.GetDlgItem(1056);
    spin->SetRange(0, 32767);

    SetControlText(*edit, "41");
    QTest::mouseClick(spin->GetUpButton(), Qt::LeftButton);
    EXPECT_EQ(GetControlText(*edit), "42");
    // Step takes a signed count, so the down direction needs no second button click: 42 goes back
    // to 41.
    spin->Step(-1);
    EXPECT_EQ(GetControlText(*edit), "41");
    SetControlText(*edit, "99999"); // typed beyond the range: the step stops at the top
    spin->Step(1);
    EXPECT_EQ(GetControlText(*edit), "32767");
    // At the lower end a step down is held at the minimum, so the text stays 0 rather than
    // becoming -1.
    spin->SetPos(0);
    spin->Step(-1);
    EXPECT_EQ(GetControlText(*edit), "0");

    // The position-change handler may change the step (here to the next multiple of ten) or refuse it.
    spin->SetRange(0, 20000);
    // The handler gets the current position and may rewrite delta; returning false refuses the
    // step. From 4005 upwards delta becomes 10 - 5 = 5, giving 4010; downwards it becomes -5,
    // giving 4000. From 4000, already a multiple, it is a full 10 either way. At 1234 delta is
    // changed too, but the refusal leaves the text as it was.
    spin->SetDeltaHandler([](int pos, int& delta) {
        delta = delta > 0 ? 10 - pos % 10 : (pos % 10 == 0 ? -10 : -(pos % 10));
        return pos != 1234;
    });
    const std::tuple<int, int, QString> steps[] = {
        {4005, 1, "4010"}, {4000, 1, "4010"}, {4000, -1, "3990"}, {4005, -1, "4000"}, {1234, 1, "1234"}};
    for (const auto& [start, direction, expected] : steps) {
        SetControlText(*edit, QString::number(start));
        spin->Step(direction);
        EXPECT_EQ(GetControlText(*edit), expected) << start;
    }
}

TEST(TemplateControls, ReplacedControlTakesPlaceIdAndBuddy)
{
    CPreferencesDialog dialog;
    dialog.Create();
    QWidget* old = dialog.GetDlgItem(1056);
    // Taken before the replacement, so that the old widget need not be touched afterwards.
    const QRect rect = old->geometry();
    auto* field = new QLineEdit;
    EXPECT_EQ(dialog.ReplaceDlgItem(1056, field), field);
    EXPECT_EQ(dialog.GetDlgItem(1056), field);
    // The dialog is now the parent and so owns the new field, which is why the test does not
    // delete it.
    EXPECT_EQ(field->parentWidget(), &dialog);
    EXPECT_EQ(field->geometry(), rect);
    // The up-down control has to follow the swap, otherwise its steps would still go to the old
    // edit.
    EXPECT_EQ(qobject_cast<CUpDown*>(dialog.GetDlgItem(1057))->GetBuddy(), field);

    auto* stray = new QLineEdit;
    // No control has this id, so nothing is replaced and the widget stays with the caller, who has
    // to delete it.
    EXPECT_EQ(dialog.ReplaceDlgItem(4711, stray), nullptr);
    delete stray;
}

namespace
{

// The two edits have the same size and differ in style only by WantReturn, so a difference in how
// they treat the Return key comes from that flag. The static text holds both an escaped ampersand
// and a mnemonic one.
constexpr std::array kNoteControls = {
    ControlTemplate{1224, ControlKind::Edit, u"", 4, 4, 152, 40,
                    ControlStyle::Multiline | ControlStyle::WantReturn | ControlStyle::Border | ControlStyle::TabStop},
    ControlTemplate{1225, ControlKind::Edit, u"", 4, 50, 152, 40,
                    ControlStyle::Multiline | ControlStyle::Border | ControlStyle::TabStop},
    ControlTemplate{1239, ControlKind::OwnerDrawButton, u"", 4, 95, 20, 14, ControlStyle::TabStop},
    ControlTemplate{1192, ControlKind::CheckBox, u"&None", 30, 95, 40, 10, ControlStyle::TabStop},
    ControlTemplate{StaticId, ControlKind::StaticText, u"Sign && &date", 80, 95, 60, 8, ControlStyle::None},
};
constexpr DialogTemplate kNoteDialog{901, u"Note", 160, 105, kNoteControls};

// Records each command id before handing it to the base class, which still acts on it, so that OK
// ends the modal run as usual.
class CNoteWindow : public CModalWindow
{
public:
    CNoteWindow()
    {
        // The controls come first, because ConnectButtonCommands is given only the window and has
        // to find the buttons in it.
        CreateControls(*this, kNoteDialog);
        ConnectButtonCommands(*this, [this](int id) { OnCommand(id); });
    }
    std::vector<int> commands;

    bool OnCommand(int id) override
    {
        commands.push_back(id);
        return CModalWindow::OnCommand(id);
    }
};

} // namespace

TEST(TemplateControls, ReturnInAMultiLineEditIsANewLineOnlyWithWantReturn)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.show();
    screen.activateWindow();
    // Keyboard focus takes effect only in an active window, so the test waits for activation
    // before it relies on setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    CNoteWindow window;
    QueueModalStep([&window](QWidget&) {
        auto* note = qobject_cast<QPlainTextEdit*>(FindDlgItem(window, 1224));
        note->setFocus();
        QTest::keyClicks(note, "Hop");
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, "and pop");
        EXPECT_EQ(note->toPlainText(), "Hop\nand pop");
        EXPECT_TRUE(window.IsRunning());
        auto* plain = FindDlgItem(window, 1225);
        plain->setFocus();
        QTest::keyClick(plain, Qt::Key_Return); // goes to the window: OK
    });
    EXPECT_EQ(window.RunModal(), IDOK);
    // The Return that closed the window did not also leave a line break in the edit.
    EXPECT_EQ(GetControlText(*FindDlgItem(window, 1225)), "");
}

TEST(TemplateControls, ButtonsSendTheirIdsAndStaticTextsShowNoMnemonic)
{
    CNoteWindow window;
    QTest::mouseClick(qobject_cast<QPushButton*>(FindDlgItem(window, 1239)), Qt::LeftButton);
    // A check box answers only to clicks on its box or its text, so the click aims near the left
    // edge instead of the middle of the control.
    QTest::mouseClick(FindDlgItem(window, 1192), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window.commands, (std::vector<int>{1239, 1192}));
    // "&&" stands for one real ampersand, while the single "&" before "date" only marks a mnemonic
    // and is dropped.
    EXPECT_EQ(GetControlText(*FindDlgItem(window, StaticId)), "Sign & date");
}

namespace
{
// Counts its initialisations, so the test can tell a second Create that does nothing from one that
// starts over.
class CPage : public CTemplateWindow
{
public:
    CPage() : CTemplateWindow(dialogs::Preferences) {}
    int initialised = 0;
    int jumps = 17;

protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 1056, jumps); }
    void OnInitDialog() override
    {
        ++initialised;
        CTemplateWindow::OnInitDialog();
    }
};
} // namespace

TEST(TemplateWindow, ControlsExistFromCreationAndInitialisationRunsOnce)
{
    QWidget sheet;
    CPage page;
    // The constructor only notes the template; no control can be looked up until Create has run.
    EXPECT_EQ(page.GetDlgItem(1056), nullptr);
    ASSERT_TRUE(page.Create(&sheet));
    // A repeated Create succeeds without initialising again, so callers need not remember whether
    // the page already exists.
    ASSERT_TRUE(page.Create(&sheet));
    EXPECT_EQ(page.initialised, 1);
    EXPECT_EQ(page.parentWidget(), &sheet);
    EXPECT_EQ(GetControlText(*page.GetDlgItem(1056)), "17");
    // There is no template with this id, which Create reports by returning false.
    EXPECT_FALSE(CTemplateWindow(4711).Create());
}

TEST(TemplateWindow, EnableAndReadOnlyReachTheControlOfAnId)
{
    QWidget sheet;
    CPage page;
    ASSERT_TRUE(page.Create(&sheet));
    auto* jumps = qobject_cast<QLineEdit*>(page.GetDlgItem(1056));
    ASSERT_NE(jumps, nullptr);
    SetDlgItemReadOnly(page, 1056, true);
    EXPECT_TRUE(jumps->isReadOnly());
    EnableDlgItem(page, 1056, false);
    EXPECT_FALSE(jumps->isEnabled());
    EnableDlgItem(page, 1056, true);
    EXPECT_TRUE(jumps->isEnabled());
    // Enabled and read-only are separate states: disabling and enabling the edit must not make it
    // writable again.
    EXPECT_TRUE(jumps->isReadOnly());
    // An id without a control is passed over.
    EnableDlgItem(page, 4711, false);
    SetDlgItemReadOnly(page, 4711, true);
}

TEST(DatePicker, ShowsThePatternWithQtFields)
{
    struct Case
    {
        std::u16string_view pattern;
        const char* shown; // the 5th of October 2008
    };
    // The less obvious rows: a single y gives two digits and five give the whole year, quoted text
    // is copied as it stands, a doubled quote gives one quote, and h, which is no date field,
    // comes out as a plain letter.
    const Case cases[] = {
        {u"d.M.yyyy", "5.10.2008"},
        {u"dd/MM/yy", "05/10/08"},
        {u"M/d/y", "10/5/08"},
        {u"yyyy-MM-dd", "2008-10-05"},
        {u"d 'de' MMMM", "5 de October"},
        {u"dd.MM.yyyy 'g'", "05.10.2008 g"},
        {u"d/M/yyyyy", "5/10/2008"},
        {u"d''M", "5'10"},
        {u"h d", "h 5"},
    };
    for (const Case& c : cases) {
        // The C locale keeps the month names English whatever the environment is set to.
        EXPECT_EQ(QLocale::c().toString(QDate(2008, 10, 5), ToQtDateFormat(c.pattern)), c.shown) << c.shown;
    }
    CFakePlatform fake;
    fake.locale.SetGerman();
    QDateTimeEdit picker;
    // With no pattern given, the picker falls back on the short date pattern of the locale, here
    // the German one.
    SetDatePickerPattern(picker, {});
    picker.setDate(QDate(2008, 10, 5));
    EXPECT_EQ(picker.text(), "05.10.2008");
}

TEST(DatePicker, CalendarOpensWhollyOnTheDeviceScreen)
{
    CFakePlatform fake;
    CDeviceScreen screen;
    screen.SetZoom(1);
    QWidget view;
    screen.SetMainWindow(&view);
    screen.show();
    for (const bool landscape : {false, true}) {
        // Turned before the picker is placed, because its position is reckoned from the view's
        // size in that orientation.
        screen.SetLandscape(landscape);
        // As on the membership page: the picker at the right edge, the calendar wider than it.
        QDateTimeEdit picker(&view);
        picker.setCalendarPopup(true);
        KeepCalendarOnScreen(picker);
        // The picker ends 4 pixels from the right edge and 20 from the bottom, so a calendar
        // opened at its usual place below would run off the screen.
        picker.setGeometry(view.width() - 80, view.height() - 40, 76, 20);
        picker.show();
        // The click lands 6 pixels from the right edge, on the arrow that opens the calendar, not
        // in a date field.
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() - 6, picker.height() / 2));
        QWidget* calendar = picker.calendarWidget()->window();
        ASSERT_TRUE(calendar->isVisible());
        ASSERT_NE(calendar->graphicsProxyWidget(), nullptr);
        const QRectF shown = calendar->graphicsProxyWidget()->sceneBoundingRect();
        // Both rectangles are taken in scene coordinates, so they stay comparable in either
        // orientation.
        const QRectF whole = screen.GetSurface()->graphicsProxyWidget()->sceneBoundingRect();
        EXPECT_TRUE(whole.contains(shown)) << "landscape " << landscape << ": " << shown.x() << "," << shown.y() << " "
                                           << shown.width() << "x" << shown.height();
        calendar->hide();
    }
}

TEST(DatePicker, ATappedFieldIsTypedOver)
{
    CFakePlatform fake;
    static constexpr std::array controls = {
        ControlTemplate{7, ControlKind::DatePicker, u"", 4, 4, 80, 12, ControlStyle::TabStop},
    };
    QWidget window;
    window.resize(240, 100);
    CreateControls(window, DialogTemplate{901, u"", 160, 60, controls});
    auto* picker = qobject_cast<QDateTimeEdit*>(FindDlgItem(window, 7));
    ASSERT_NE(picker, nullptr);
    SetDatePickerPattern(*picker, u"yyyy-MM-dd");
    picker->setDate(QDate(2027, 1, 4));
    window.show();
    // The line edit inside the picker gives the font and the coordinates needed to aim at a single
    // field.
    auto* line = picker->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // A tap in a field and digits typed there, as the date of a jump is entered by hand.
    struct Case
    {
        const char* before; // the text left of the tap
        const char* typed;
        QDate result;
    };
    // The rows build on each other: each starts from the date the one before left. The first sets
    // the day to 15, the second the year to 2026, the third the month to 7, and the untouched
    // fields must survive.
    const Case cases[] = {
        {"2027-01-0", "15", QDate(2027, 1, 15)},
        {"20", "2026", QDate(2026, 1, 15)},
        {"2026-0", "7", QDate(2026, 7, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The width of the text left of the tap, plus 2 pixels, lands just inside the next
        // character and so in the wanted field.
        const QPoint at(line->fontMetrics().horizontalAdvance(QString::fromLatin1(c.before)) + 2, line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QTest::keyClicks(picker, c.typed);
        EXPECT_EQ(picker->date(), c.result);
    }
}
