/*
 * Moves values between the fields of a struct and the controls of a small dialog, in both
 * directions, and checks what arrives and what is refused. Members::Exchange runs one list of DDX
 * calls for both ways: a CDataExchange made with save false writes the members into the controls,
 * one made with true reads them back. The fixture builds the controls from a template and keeps a
 * fake platform, whose list of shown messages tells whether a refusal was reported. The last tests
 * try line breaks and the text parsers without the fixture.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <array>
#include <climits>
#include <gtest/gtest.h>

using namespace platform;
using namespace resources;

namespace
{

constexpr std::array<std::u16string_view, 3> kKinds = {u"Standard", u"Vertical", u"Custom"};
constexpr std::array<std::u16string_view, 2> kRigs = {u"[1] Sabre", u"[2] Stiletto"};

constexpr std::array kControls = {
    ControlTemplate{1, ControlKind::Edit, u"", 10, 10, 60, 12, ControlStyle::Border | ControlStyle::TabStop},
    ControlTemplate{2, ControlKind::Edit, u"", 10, 25, 60, 12, ControlStyle::Border | ControlStyle::TabStop},
    ControlTemplate{3, ControlKind::Edit, u"", 10, 40, 60, 12, ControlStyle::Border | ControlStyle::TabStop},
    ControlTemplate{4, ControlKind::CheckBox, u"None", 80, 10, 40, 10, ControlStyle::TabStop},
    ControlTemplate{5, ControlKind::ComboDropDownList, u"", 80, 25, 60, 30, ControlStyle::TabStop, kKinds},
    ControlTemplate{6, ControlKind::ListBox, u"", 10, 55, 60, 30, ControlStyle::Border, kRigs},
    ControlTemplate{7, ControlKind::DatePicker, u"", 80, 40, 60, 12, ControlStyle::TabStop},
    ControlTemplate{8, ControlKind::Edit, u"", 80, 55, 60, 12, ControlStyle::Border},
};
constexpr DialogTemplate kDialog{900, u"Exchange", 160, 105, kControls};

struct Members
{
    int number = 0;
    double speed = 0;
    std::u16string place;
    bool noTime = false;
    // -1 stands for no selection and has to survive a round trip: the third case below loads it
    // into the combo box and the list and expects it back.
    int kind = -1;
    int rig = -1;
    ClockTime date{};
    int points = 0;

    // The order of the calls matters, because the first refused field ends the transfer. When
    // control 8 is refused, the seven members before it are already taken; when control 1 is
    // refused, none of them change.
    void Exchange(CDataExchange& dx)
    {
        DDX_Text(dx, 1, number);
        DDX_Text(dx, 2, speed);
        DDX_Text(dx, 3, place);
        DDX_Check(dx, 4, noTime);
        DDX_CBIndex(dx, 5, kind);
        DDX_LBIndex(dx, 6, rig);
        DDX_DateTime(dx, 7, date);
        DDX_Text(dx, 8, points);
    }
};

// Compares these six fields and nothing else, so the last value in the ClockTime initialisers
// below plays no part in the round-trip check.
bool operator==(const ClockTime& a, const ClockTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

class DataExchange : public ::testing::Test
{
protected:
    // The window has to be active before a test starts: QApplication::focusWidget() gives the
    // focus within the active window, and the refusal test compares it with the refused control.
    DataExchange()
    {
        window.resize(240, 268);
        CreateControls(window, kDialog);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    bool Run(Members& members, bool save)
    {
        CDataExchange dx(window, save);
        members.Exchange(dx);
        return !dx.HasFailed();
    }
    QString Text(int id) const { return GetControlText(*FindDlgItem(window, id)); }
    void Type(int id, const QString& text) { SetControlText(*FindDlgItem(window, id), text); }

    CFakePlatform fake;
    QWidget window;
};

} // namespace

TEST_F(DataExchange, MembersComeBackUnchangedThroughTheControls)
{
    // The cases sit at the limits: INT_MIN and INT_MAX, a number so small that fixed decimals
    // would turn it into zero, Cyrillic letters, and 29 February of a leap year.
    const Members cases[] = {
        {7, 22.3, u"Zürich-Ost", true, 2, 1, {2008, 10, 31, 13, 45, 10, 0}, 0},
        {INT_MIN, -0.25, u"", false, 0, 0, {1999, 1, 1, 0, 0, 0, 0}, INT_MAX},
        {0, 1e-9, u"\u041F\u0440\u044B\u0436\u043E\u043A", false, -1, -1, {2024, 2, 29, 23, 59, 59, 0}, 42},
    };
    for (const Members& original : cases) {
        Members loaded = original;
        ASSERT_TRUE(Run(loaded, false));
        // Starts from the defaults and not from the original, so a matching value that differs
        // from its default can only have come out of a control.
        Members saved;
        ASSERT_TRUE(Run(saved, true));
        EXPECT_EQ(saved.number, original.number);
        EXPECT_EQ(saved.speed, original.speed);
        EXPECT_EQ(saved.place, original.place);
        EXPECT_EQ(saved.noTime, original.noTime);
        EXPECT_EQ(saved.kind, original.kind);
        EXPECT_EQ(saved.rig, original.rig);
        EXPECT_TRUE(saved.date == original.date) << original.date.year;
        EXPECT_EQ(saved.points, original.points);
    }
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(DataExchange, LoadingShowsPlainNumbers)
{
    Members members{12345, 22.3, u"", false, 1, 0, {2008, 10, 5, 0, 0, 0, 0}, -5};
    ASSERT_TRUE(Run(members, false));
    EXPECT_EQ(Text(1), "12345");
    EXPECT_EQ(Text(2), "22.3");
    EXPECT_EQ(Text(5), "Vertical");
    EXPECT_EQ(Text(8), "-5");
    EXPECT_EQ(qobject_cast<QDateTimeEdit*>(FindDlgItem(window, 7))->date(), QDate(2008, 10, 5));
}

TEST_F(DataExchange, NonNumericTextIsRefusedWithThePlatformMessageAndTheFocus)
{
    Members members{1, 2.5, u"Eloy", false, 0, 0, {2008, 10, 5, 0, 0, 0, 0}, 3};
    ASSERT_TRUE(Run(members, false));
    Type(3, "Empuriabrava");
    Type(4, "");
    Type(8, "12a");
    qobject_cast<QCheckBox*>(FindDlgItem(window, 4))->setChecked(true);

    Members saved = members;
    EXPECT_FALSE(Run(saved, true));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Please enter an integer.");
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(fake.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(QApplication::focusWidget(), FindDlgItem(window, 8));
    EXPECT_EQ(saved.points, 3);              // the refused member keeps its value
    EXPECT_EQ(saved.place, u"Empuriabrava"); // members before it were taken
    EXPECT_TRUE(saved.noTime);

    // The first refusal stops the exchange: the members after it stay as they were.
    fake.messages.shown.clear();
    // Control 8 is valid again while 1 and 2 are both wrong, yet a single message is expected, for
    // control 1. Control 3 still holds "Empuriabrava", so "Eloy" in saved shows that the exchange
    // did not get that far.
    Type(8, "3");
    Type(1, "");
    Type(2, "fast");
    saved = members;
    EXPECT_FALSE(Run(saved, true));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), FindDlgItem(window, 1));
    EXPECT_EQ(saved.number, 1);
    EXPECT_EQ(saved.speed, 2.5);
    EXPECT_EQ(saved.place, u"Eloy");

    // With control 1 valid, the same save gets one field further: 4 is stored, then "fast" in
    // control 2 is refused with the wording for floating-point members.
    Type(1, "4");
    fake.messages.shown.clear();
    EXPECT_FALSE(Run(saved, true));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Please enter a number.");
    EXPECT_EQ(saved.number, 4);
}

TEST_F(DataExchange, MissingControlFailsTheExchangeWithoutAMessage)
{
    CDataExchange dx(window, true);
    int value = 5;
    DDX_Text(dx, 99, value);
    EXPECT_TRUE(dx.HasFailed());
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST(DataExchangeText, AMultiLineEditShowsLineBreaksAsNewLines)
{
    CFakePlatform fake;
    QWidget window;
    constexpr ControlTemplate kNote{1,   ControlKind::Edit,
                                    u"", 4,
                                    4,   152,
                                    50,  ControlStyle::Multiline | ControlStyle::WantReturn | ControlStyle::Border};
    CreateControl(window, kNote, nullptr);
    auto* edit = qobject_cast<QPlainTextEdit*>(FindDlgItem(window, 1));
    ASSERT_NE(edit, nullptr);
    // The member uses CR LF line ends, while QPlainTextEdit gives its text with \n alone. Loading
    // drops the CR and saving puts it back, so "one\ntwo" returns as "one\r\ntwo" and an empty
    // line as two CR LF pairs in a row.
    std::u16string text = u"Hop\r\nand pop\r\n";
    {
        CDataExchange dx(window, false);
        DDX_Text(dx, 1, text);
    }
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hop\nand pop\n"));
    edit->setPlainText(QStringLiteral("one\ntwo\n\nthree"));
    CDataExchange dx(window, true);
    DDX_Text(dx, 1, text);
    EXPECT_FALSE(dx.HasFailed());
    EXPECT_EQ(text, u"one\r\ntwo\r\n\r\nthree");
}

TEST(DataExchangeText, IntegersAndNumbersAreReadStrictly)
{
    struct IntCase
    {
        std::u16string_view text;
        bool ok;
        int value;
    };
    const IntCase ints[] = {
        {u"42", true, 42},
        {u"  -17\t", true, -17},
        {u"+8", true, 8},
        {u"2147483647", true, INT_MAX},
        {u"-2147483648", true, INT_MIN},
        {u"", false, 0},
        {u"  ", false, 0},
        {u"2147483648", false, 0},
        {u"1,234", false, 0},
        {u"4 2", false, 0},
        {u"12a", false, 0},
        {u"0x10", false, 0},
        {u"+-1", false, 0},
        {u"\u0663", false, 0}, // an Arabic-Indic three
    };
    for (const IntCase& c : ints) {
        // -99 is no expected result, so finding it afterwards proves that a refused text left the
        // output alone. 2147483648, one above INT_MAX, has to be refused and not wrapped around.
        int value = -99;
        EXPECT_EQ(ParseIntText(c.text, value), c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }

    struct DoubleCase
    {
        std::u16string_view text;
        bool ok;
        double value;
    };
    // A comma is no decimal point here, "nan" and "inf" are refused although strtod would take
    // them, and 1e999 lies beyond the range of a double.
    const DoubleCase doubles[] = {
        {u"22.3", true, 22.3}, {u" -1.5e2 ", true, -150}, {u"7", true, 7},    {u".5", true, 0.5},
        {u"1,5", false, 0},    {u"nan", false, 0},        {u"inf", false, 0}, {u"1e999", false, 0},
        {u"", false, 0},       {u"1.2.3", false, 0},
    };
    for (const DoubleCase& c : doubles) {
        double value = -99;
        EXPECT_EQ(ParseDoubleText(c.text, value), c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }
    EXPECT_EQ(FormatDoubleText(22.3), u"22.3");
    EXPECT_EQ(FormatDoubleText(0.1 + 0.2), u"0.3");
}
