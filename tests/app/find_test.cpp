/*
 * Drives the find field above the jump list through the program's own window. A book of six jumps
 * is written as XML, named in the profile as the last file and opened by the start, so the text
 * passes through the real reader. The tests then send commands and key presses, and read the
 * result back from the list's rows and the count label beside the field. The program has to be
 * started before a helper touches the view, and find has to be open before text is typed. Some
 * tests use a made-up log book instead, where they need many jumps or none.
 */
#include "apptest.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

// Builds one jump element. The date goes in front of a fixed time, so "2008-06-01" becomes
// ts="2008-06-01T10:00:00+02". inner is pasted in unescaped and must be well-formed XML itself.
std::string Jump(int number, const std::string& date, const std::string& inner)
{
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + date + "T10:00:00+02\" mod=\"2008-10-01T12:00:00Z\">" +
           "<fallrate name=\"Standard\"/><exit>4000</exit><open>1000</open>" + inner + "</jump>";
}

// Each jump holds one word the others do not, in a field of its own.
const std::string kBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><vtl version=\"1.2\" creator=\"test\" mod=\"2008-10-05T12:00:00Z\">"
    "<settings><equipments><equipment n=\"1\" active=\"true\"><harness>Javelin</harness><mainCanopy>Sabre2"
    "</mainCanopy><mainSize>150</mainSize></equipment></equipments></settings><log size=\"6\">" +
    Jump(1, "2008-06-01", "<dz>Gliwice</dz><ac>Cessna</ac>") +
    Jump(2, "2008-06-02", "<dz>Eloy</dz><ac>Twin Otter</ac><type>RW</type>") +
    Jump(3, "2008-07-15", "<dz>Eloy</dz><equipment n=\"1\"/>") +
    Jump(4, "2008-07-16", "<dz>Empuriabrava</dz><note>First sunset jump</note>") +
    Jump(5, "2008-07-17", "<dz>Klatovy</dz><equipment description=\"rented Navigator\"/>") +
    Jump(1204, "2008-08-01", "<dz>Eloy</dz><type>Freefly</type>") + "</log></vtl>";

class Find : public AppTest
{
protected:
    // The profile entry must be written before Start, which opens the file it names. The size
    // check catches a book that was read only in part, before a test blames the search for missing
    // rows.
    void StartWithBook()
    {
        const std::u16string path = WriteFile(QStringLiteral("log.vtl"), kBook);
        fake.profile.WriteString(u"General", u"LastFile", path);
        Start();
        ASSERT_EQ(Logbook().GetJumps().size(), 6u);
    }

    QLineEdit& Field() const { return *View().GetFindField(); }
    QString Count() const { return View().GetFindCount()->text(); }

    // The jump numbers in the order of the rows shown, so a comparison checks the selection and
    // the order together. They are the jumps' own numbers, not rows: the last row of the whole
    // book gives 1204, not 5.
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (int row = 0; row < RowCount(); ++row) {
            numbers.push_back(Cell(row).data().toString().toInt());
        }
        return numbers;
    }

    // Replaces the text by key presses, as a user would. keyClicks sends one character at a time,
    // so "eloy" also passes through "e", "el" and "elo". With an empty text only the clearing
    // happens.
    void Type(const QString& text)
    {
        Field().selectAll();
        QTest::keyClick(&Field(), Qt::Key_Backspace);
        QTest::keyClicks(&Field(), text);
    }
};

TEST_F(Find, CtrlFOpensTheListWithTheFieldInFocus)
{
    StartWithBook();
    ASSERT_EQ(View().GetMode(), CMainView::Buttons);
    // The key goes to the frame while the button screen is up, so the shortcut has to change the
    // screen as well as open the field.
    QTest::keyClick(&Frame(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
    EXPECT_TRUE(View().IsFinding());
    EXPECT_TRUE(Field().hasFocus());
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Count(), QStringLiteral("6 of 6"));
    // The field and its count sit above the list, inside the list's place.
    EXPECT_LE(Field().geometry().bottom(), List().geometry().top());
    EXPECT_LE(View().GetFindCount()->geometry().right(), List().geometry().right());
    EXPECT_FALSE(Field().geometry().intersects(View().GetFindCount()->geometry()));
}

TEST_F(Find, EachFieldOfAJumpIsSearchedWhateverTheCase)
{
    StartWithBook();
    Frame().ExecuteCommand(commands::EditFind);
    // Taken from the list before anything is typed, while row 3 is still jump 4. Reading it here
    // keeps the test independent of the format in which dates are shown.
    const QString dateShown = Cell(3, 1).data().toString(); // jump 4's, as the list shows it
    struct Case
    {
        QString typed;
        std::vector<int> found;
    };
    // The numbers expected are jump numbers. Jump 3 holds just n="1", so "javelin" can match it
    // only through the equipment in the book's settings. For "eloy rw" the first word fits 2, 3
    // and 1204, and the second leaves jump 2.
    const Case cases[] = {
        {QStringLiteral("eloy"), {2, 3, 1204}},        // place
        {QStringLiteral("twin"), {2}},                 // aircraft
        {QStringLiteral("FREEFLY"), {1204}},           // type
        {QStringLiteral("javelin"), {3}},              // a rig of the book, by its name
        {QStringLiteral("navigator"), {5}},            // equipment written out
        {QStringLiteral("sunset"), {4}},               // note
        {QStringLiteral("1204"), {1204}},              // number
        {dateShown, {4}},                              // date as the list shows it
        {QStringLiteral("eloy rw"), {2}},              // every word, each anywhere
        {QStringLiteral("  eloy   freefly "), {1204}}, // blanks only part words
        {QStringLiteral("nowhere"), {}},
        {QString(), {1, 2, 3, 4, 5, 1204}},
    };
    // The cases share one window, so each search must also replace the result of the one before.
    // The empty text comes last and has to bring back all six after a search that found nothing.
    for (const Case& c : cases) {
        Type(c.typed);
        EXPECT_EQ(Numbers(), c.found) << c.typed.toStdString();
        EXPECT_EQ(Count(), QStringLiteral("%1 of 6").arg(c.found.size())) << c.typed.toStdString();
    }
}

TEST_F(Find, EscapeShowsEveryJumpAgainWithTheFoundOneSelected)
{
    StartWithBook();
    Frame().ExecuteCommand(commands::EditFind);
    Type(QStringLiteral("sunset"));
    ASSERT_EQ(Numbers(), std::vector<int>{4});
    QTest::keyClick(&Field(), Qt::Key_Down); // into the rows found
    EXPECT_TRUE(List().hasFocus());
    QTest::keyClick(&List(), Qt::Key_Escape);
    EXPECT_FALSE(View().IsFinding());
    EXPECT_FALSE(Field().isVisible());
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
    EXPECT_EQ(RowCount(), 6);
    const QModelIndexList selected = List().selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Jump 4 was row 0 among the rows found and is row 3 among all six, so the selection has to
    // follow the jump and not the row number.
    EXPECT_EQ(selected.front().row(), 3);
    EXPECT_EQ(List().geometry(), QRect(8, 8, 224, 192)); // the list has its whole place again

    // Escape in the field itself, and Find again starts empty.
    Frame().ExecuteCommand(commands::EditFind);
    EXPECT_TRUE(Field().text().isEmpty());
    Type(QStringLiteral("eloy"));
    QTest::keyClick(&Field(), Qt::Key_Escape);
    EXPECT_FALSE(View().IsFinding());
    EXPECT_EQ(RowCount(), 6);
}

TEST_F(Find, AfterEscapeTheListStaysAtItsEndWhenTheScreenTurns)
{
    std::vector<TestJump> jumps;
    // The day is n % 28 + 1, padded to two digits: 1 gives "02", 28 gives "01" and 40 gives "13".
    // Even numbers get Eloy, so the search finds 20 of the 40.
    for (int n = 1; n <= 40; ++n) {
        jumps.push_back({n, "2008-06-" + std::string(n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1),
                         n % 2 == 0 ? "Eloy" : "Gliwice"});
    }
    UseLogbook(jumps);
    Start();
    Frame().ExecuteCommand(commands::EditFind);
    Type(QStringLiteral("eloy"));
    QTest::keyClick(&Field(), Qt::Key_Escape);
    ASSERT_EQ(RowCount(), 40);
    const QScrollBar* bar = List().verticalScrollBar();
    // Without a range to scroll, value and maximum would both be 0 and the checks of the position
    // would pass whatever the list did.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(List().selectionModel()->selectedRows().isEmpty()) << "nothing was chosen";
    Frame().SetLandscape(true);
    // Compared with the maximum as it is after the turn, since the new height of the list changes
    // the range.
    EXPECT_EQ(bar->value(), bar->maximum()) << "not back at the first row";
    Frame().SetLandscape(false);
}

TEST_F(Find, StatisticsAndTotalsCountEveryJump)
{
    StartWithBook();
    const CMainView::Statistics before = View().GetStatistics();
    Frame().ExecuteCommand(commands::EditFind);
    Type(QStringLiteral("eloy"));
    ASSERT_EQ(RowCount(), 3);
    const CMainView::Statistics during = View().GetStatistics();
    // The search leaves three rows of six, so figures taken from the rows shown instead of the
    // book would differ here.
    EXPECT_EQ(during.values, before.values);
    // Back on the button screen nothing is left filtered.
    Frame().ExecuteCommand(commands::Back);
    EXPECT_FALSE(View().IsFinding());
    Frame().ExecuteCommand(commands::List);
    EXPECT_EQ(RowCount(), 6);
}

TEST_F(Find, TheRowsFoundFollowChangesOfTheBook)
{
    StartWithBook();
    Frame().ExecuteCommand(commands::EditFind);
    Type(QStringLiteral("eloy"));
    ASSERT_EQ(Numbers(), (std::vector<int>{2, 3, 1204}));

    // A jump that no longer holds the word leaves; one that comes to hold it joins.
    CJumpEdit edit = CJumpEdit::Of(*Logbook().GetAt(1));
    edit.place = u"Gliwice";
    ASSERT_TRUE(Logbook().ChangeJump(Logbook().GetAt(1), edit));
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 1204}));
    edit = CJumpEdit::Of(*Logbook().GetAt(0));
    // Jump 1 has Gliwice as its place, so it joins through its note alone.
    edit.noteText = u"Eloy next year";
    ASSERT_TRUE(Logbook().ChangeJump(Logbook().GetAt(0), edit));
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 1204}));
    EXPECT_EQ(Count(), QStringLiteral("3 of 6"));

    // Deleting every jump found leaves the list, and the field, open on no row.
    for (int position : {5, 2, 0}) {
        const CJump* jump = Logbook().GetAt(position);
        ASSERT_TRUE(Logbook().RemoveJump(jump));
    }
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
    EXPECT_TRUE(View().IsFinding());
    EXPECT_EQ(Count(), QStringLiteral("0 of 3"));
    // Takes back the last removal, that of jump 1. Its note still holds the word, so the row
    // returns to the open search.
    ASSERT_TRUE(Logbook().Undo());
    EXPECT_EQ(Numbers(), std::vector<int>{1});
}

TEST_F(Find, AJumpChangedInItsEditorSoThatItNoLongerMatchesLeavesTheFindOpen)
{
    // The editor covers the view, which the screen hides below it meanwhile.
    Editors().jumpEditor = [this](CAppContext& frame, const CJump* jump, bool) {
        View().hide();
        CJumpEdit edit = CJumpEdit::Of(*jump);
        edit.aircraft = u"Cessna";
        const bool changed = frame.GetLogbook().ChangeJump(jump, edit);
        View().show();
        return changed;
    };
    StartWithBook();
    Frame().ExecuteCommand(commands::EditFind);
    Type(QStringLiteral("twin"));
    ASSERT_EQ(Numbers(), std::vector<int>{2});
    Pump(); // the rows found laid out
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowRect(0).center());
    // Shows that the click reached the editor. "Twin Otter" was the one text that matched, so no
    // row is left.
    EXPECT_EQ(Logbook().GetAt(1)->GetAircraft(), u"Cessna");
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
    EXPECT_TRUE(View().IsFinding());
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Count(), QStringLiteral("0 of 6"));
    // Escape then shows every jump, and Back leaves no field behind.
    QTest::keyClick(&Field(), Qt::Key_Escape);
    EXPECT_EQ(RowCount(), 6);
    Frame().ExecuteCommand(commands::Back);
    // isHidden asks about the field itself. isVisible would also be false if just a parent were
    // hidden, and would not show that the field was put away.
    EXPECT_TRUE(Field().isHidden());
}

TEST_F(Find, TheEditMenuOffersFindOnlyWithJumps)
{
    UseLogbook({});
    Start();
    QMenu& edit = *Frame().GetCommandBar()->GetMenus()[1];
    // The menu is not really opened, so the signal is sent by hand to bring its commands up to
    // date before they are looked at.
    emit edit.aboutToShow();
    QAction* find = platform::FindMenuCommand(edit, commands::EditFind);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->text().startsWith(QStringLiteral("&Find")));
    EXPECT_FALSE(find->isEnabled());
    // Run directly, past the greyed menu entry: the command itself has to do nothing when there
    // are no jumps.
    Frame().ExecuteCommand(commands::EditFind);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
}

} // namespace
