/*
 * Drives property sheets, their pages and a plain dialog through simulated clicks and key strokes,
 * and checks what they show, validate, store and commit. The modal loop blocks its caller, so a
 * test queues its step first and then runs the window, and the step does its work inside that
 * loop. The test pages write each creation and each check into a log owned by their sheet, which
 * lets a test compare the exact order of events. Messages and the input panel are observed through
 * the fake platform, while the command bar, title and Done button are those of a real device
 * screen widget.
 */
#include "platform/core/fakeservices.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/qtmessagebox.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "widgets/vxdialog.h"
#include "widgets/vxpropertypage.h"
#include "widgets/vxpropertysheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
namespace commands = resources::commands;

namespace
{

// QString::number ignores the locale, so 99999 becomes "99999" without group separators, the form
// the range messages are compared with.
std::u16string Num(int value)
{
    return QString::number(value).toStdU16String();
}

// The ids have to agree with the controls of the dialog templates, because the tests find the
// controls by id. 1100 and 1101 are looked up on the ordinary page, 1102 to 1104 on the note page
// and 1105 in the dialog.
constexpr int kNumberEdit = 1100;
constexpr int kTextEdit = 1101;
constexpr int kNoteEdit = 1102;       // multi-line, takes Return
constexpr int kPlainMultiEdit = 1103; // multi-line, leaves Return to the sheet
constexpr int kLineEdit = 1104;
constexpr int kDialogEdit = 1105;

// Titles of up to five pages, as the jump sheet has them.
constexpr int kTitles[] = {strings::Details, strings::Fallrate, strings::Info, strings::Note, strings::Signature};

// Every page's activity, in order: "v2" page 2 validated, "i3" page 3 created.
using Log = std::vector<std::string>;

// A page with a number (checked against a range) and a text.
class CTestPage : public CVxPropertyPage
{
public:
    // The index serves only to label log entries. The log is held by reference, so it must outlive
    // the page.
    CTestPage(int index, Log& log, int templateId = resources::dialogs::TestPage)
        : CVxPropertyPage(templateId), m_index(index), m_log(log)
    {}

    // The default 5 lies inside the default range, so a page passes its check until a test narrows
    // the range, for example with min 10 or max 4.
    int number = 5;
    std::u16string text;
    int min = 0;
    int max = 99999;

protected:
    void DoDataExchange(CDataExchange& dx) override
    {
        // Both templates share this class, and the presence of the number edit tells them apart.
        // On the note page the text goes through the multi-line edit instead, and the number is
        // left alone.
        if (GetDlgItem(kNumberEdit) != nullptr) {
            DDX_Text(dx, kNumberEdit, number);
            DDX_Text(dx, kTextEdit, text);
        } else {
            DDX_Text(dx, kNoteEdit, text);
        }
    }
    void OnInitDialog() override
    {
        m_log.push_back("i" + std::to_string(m_index));
        CVxPropertyPage::OnInitDialog();
    }
    // Logs the check before its outcome is known, so a refusing page leaves its "v" entry too. A
    // page without the number edit has nothing to check and passes. Otherwise CheckRange fills the
    // message that the sheet shows.
    bool ValidatePage(std::u16string& message) override
    {
        m_log.push_back("v" + std::to_string(m_index));
        return GetDlgItem(kNumberEdit) == nullptr || CheckRange(kNumberEdit, number, min, max, message);
    }

private:
    int m_index;
    Log& m_log;
};

// The sheet's navigation setting takes only true or false; the third state comes from never
// calling SetNavigation at all.
enum class Mode
{
    Navigation,
    Tabs,          // navigation turned off, as an existing jump's sheet does
    TabsWithTitle, // navigation never chosen: the caption stays in the title line
};

class CTestSheet : public CVxPropertySheet
{
public:
    CTestSheet(int pageCount, Mode mode, bool inputPanel = false, int firstPage = 0, int notePage = -1)
        : CVxPropertySheet(strings::Jump, nullptr, inputPanel, firstPage)
    {
        for (int i = 0; i < pageCount; ++i) {
            // With the default notePage of -1 no index matches, so every page uses the ordinary
            // template.
            const int templateId = i == notePage ? resources::dialogs::TestNotePage : resources::dialogs::TestPage;
            // The vector owns the pages and AddPage receives a reference, so the pages have to
            // stay alive while the sheet is used. The pages are only constructed here; their
            // controls come later, when the sheet first needs them.
            pages.push_back(std::make_unique<CTestPage>(i, log, templateId));
            AddPage(*pages.back(), kTitles[i % 5]);
        }
        if (mode != Mode::TabsWithTitle) {
            SetNavigation(mode == Mode::Navigation);
        }
    }

    // Counts the "v" entries and skips the "i" ones: a log of i0, v0, i1 gives 1. Reading entry[0]
    // relies on entries never being empty, which holds because both writers start with a letter.
    long Checks() const
    {
        return std::count_if(log.begin(), log.end(), [](const std::string& entry) { return entry[0] == 'v'; });
    }

    CTestPage& Page(int index) { return *pages[static_cast<size_t>(index)]; }
    // The result can be null, for a control the page's template lacks, so callers that are not
    // sure of the id test it first.
    QWidget* Control(int page, int id) { return Page(page).GetDlgItem(id); }

    // Declared before the pages, so it is destroyed after them and the references they hold stay
    // valid.
    Log log;
    std::vector<std::unique_ptr<CTestPage>> pages;
    int commits = 0;
    bool allowChange = true;
    std::vector<std::pair<int, int>> changesAsked;

protected:
    // Records the question before answering it, so refused changes appear in changesAsked as well.
    // Checks that fail on the page itself come earlier and leave no entry here.
    bool CanChangePage(int from, int to) override
    {
        changesAsked.emplace_back(from, to);
        return allowChange;
    }
    // Ending the loop is this override's job. The count goes up first, and Run later reads it to
    // tell a confirmed sheet from one it still has to cancel.
    void CommitChanges() override
    {
        ++commits;
        EndModal(IDOK);
    }
};

class PropertySheet : public ::testing::Test
{
protected:
    // The focus checks and key strokes need an active window, so the constructor waits until the
    // screen has become one.
    PropertySheet()
    {
        screen.SetZoom(1);
        screen.SetCaption(u"Ventari");
        screen.show();
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    // Drops steps that a test queued but no modal window consumed, so they cannot run inside a
    // window of the next test.
    ~PropertySheet() override { ClearModalSteps(); }

    // Runs the sheet with step inside it; unless the step confirms it, Cancel ends it afterwards.
    int Run(CTestSheet& sheet, std::function<void()> step)
    {
        // The step must be queued before RunModal, which returns only when the sheet has ended. A
        // failed ASSERT inside the step leaves just that lambda, so the cancel below still runs
        // and the test does not hang. After a commit the cancel is skipped, because the sheet has
        // already been ended with IDOK.
        QueueModalStep([&sheet, step = std::move(step)](QWidget&) {
            step();
            if (sheet.commits == 0) {
                sheet.EndModal(IDCANCEL);
            }
        });
        return sheet.RunModal();
    }

    QToolButton* Button(int command) const { return screen.GetCommandBar()->FindButton(command); }
    // ASSERT_NE returns from this helper alone: when a button is missing, the failure is recorded
    // and the calling step goes on.
    void Click(int command) const
    {
        QToolButton* button = Button(command);
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString Title() const { return screen.GetTitleLabel()->text(); }
    // Asks whether the button would be visible if the surface were, so the answer depends on the
    // button's own state and not on that of the window.
    bool DoneShown() const { return screen.GetDoneButton()->isVisibleTo(screen.GetSurface()); }
    static std::u16string Between(int min, int max) { return FormatString(strings::ValueBetween, Num(min), Num(max)); }

    // Declared before the screen, so the fake services exist while the screen is built and are
    // still there when it is destroyed.
    CFakePlatform fake;
    CDeviceScreen screen;
};

} // namespace

TEST_F(PropertySheet, NavigationButtonsAndDoneFollowTheActivePage)
{
    struct Case
    {
        int pages;
        int firstOkPage; // -1: the default
        std::vector<bool> okOnPage;
    };
    const Case cases[] = {
        {3, -1, {false, false, true}},
        {5, 2, {false, false, true, true, true}},
        {4, 0, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        CTestSheet sheet(c.pages, Mode::Navigation);
        if (c.firstOkPage >= 0) {
            sheet.SetFirstOkPage(c.firstOkPage);
        }
        // Without a call to SetFirstOkPage, OK is allowed from the last page on: 3 pages give
        // index 2.
        EXPECT_EQ(sheet.GetFirstOkPage(), c.firstOkPage >= 0 ? c.firstOkPage : c.pages - 1);
        Run(sheet, [&] {
            EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Wizard);
            EXPECT_FALSE(sheet.GetTabStrip()->isVisible());
            for (int page = 0; page < c.pages; ++page) {
                SCOPED_TRACE(testing::Message() << c.pages << " pages, page " << page);
                ASSERT_EQ(sheet.GetActiveIndex(), page);
                EXPECT_EQ(Button(commands::SheetBack)->isEnabled(), page > 0);
                EXPECT_EQ(Button(commands::SheetForward)->isEnabled(), page < c.pages - 1);
                EXPECT_EQ(Button(commands::SheetOk)->isEnabled(), c.okOnPage[static_cast<size_t>(page)]);
                EXPECT_EQ(DoneShown(), c.okOnPage[static_cast<size_t>(page)]);
                EXPECT_EQ(sheet.GetTitleLine()->text().toStdU16String(),
                          u"Jump - " + LoadString(static_cast<unsigned>(kTitles[page])));
                // The last page has no Forward, so the loop ends there and leaves the sheet where
                // the walk back begins.
                if (page < c.pages - 1) {
                    Click(commands::SheetForward);
                }
            }
            // Back walks to the first page without checking the pages it leaves.
            const long checked = sheet.Checks();
            for (int page = c.pages - 1; page > 0; --page) {
                Click(commands::SheetBack);
            }
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            EXPECT_EQ(sheet.Checks(), checked);
            // The page name belongs to the title line within the sheet; the screen's own title
            // keeps the bare caption.
            EXPECT_EQ(Title(), QStringLiteral("Jump"));
        });
        EXPECT_EQ(sheet.commits, 0);
    }
}

TEST_F(PropertySheet, ForwardChecksTheActivePageAndAsksTheSheet)
{
    CTestSheet sheet(3, Mode::Navigation);
    // The page's number is still 5, so a minimum of 10 makes the first Forward fail.
    sheet.Page(0).min = 10;
    Run(sheet, [&] {
        Click(commands::SheetForward);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        EXPECT_EQ(fake.messages.shown[0].text, Between(10, 99999));
        EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Error);
        EXPECT_TRUE(sheet.Control(0, kNumberEdit)->hasFocus());
        EXPECT_TRUE(sheet.changesAsked.empty()); // a refused page is not left

        auto* number = static_cast<QLineEdit*>(sheet.Control(0, kNumberEdit));
        // Typed keys are added to the text already in the edit, so the old 5 has to go before 12
        // is typed.
        number->clear();
        QTest::keyClicks(number, "12");
        sheet.allowChange = false;
        Click(commands::SheetForward);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.allowChange = true;
        Click(commands::SheetForward);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.Page(0).number, 12);
        Click(commands::SheetBack);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
    });
    // Four clicks on Forward and Back led to a question only three times: the failed check asked
    // nothing, the sheet refused the first {0, 1} and allowed the second, and Back asked {1, 0}.
    const std::vector<std::pair<int, int>> asked = {{0, 1}, {0, 1}, {1, 0}};
    EXPECT_EQ(sheet.changesAsked, asked);
    EXPECT_EQ(fake.messages.shown.size(), 1u);
}

TEST_F(PropertySheet, OkCreatesAndChecksPagesNeverShownAndStopsAtTheRefusingPage)
{
    CTestSheet sheet(5, Mode::Tabs);
    // Members filled by the sheet before its pages exist.
    for (int page = 0; page < 5; ++page) {
        sheet.Page(page).number = 10 + page;
    }
    sheet.Page(3).min = 20; // the fourth page refuses 13
    // OK goes through the pages from the first one, creating those not yet shown. With numbers 10
    // to 14, pages 0 to 2 pass, page 3 refuses 13 against its minimum of 20, and page 4 is not
    // reached.
    const int result = Run(sheet, [&] {
        EXPECT_EQ(sheet.log, Log{"i0"}); // lazy: only the first page exists
        Click(commands::DialogOk);
        EXPECT_TRUE(sheet.IsRunning());
        EXPECT_EQ(sheet.GetActiveIndex(), 3);
        EXPECT_EQ(sheet.GetTabStrip()->currentIndex(), 3);
        EXPECT_TRUE(sheet.Page(3).isVisible());
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        EXPECT_EQ(fake.messages.shown[0].text, Between(20, 99999));
        EXPECT_TRUE(sheet.Control(3, kNumberEdit)->hasFocus());
        EXPECT_EQ(sheet.log, (Log{"i0", "v0", "i1", "v1", "i2", "v2", "i3", "v3"}));
        EXPECT_FALSE(sheet.Page(4).IsCreated());
        // A page created for the check shows the member the sheet gave it.
        EXPECT_EQ(static_cast<QLineEdit*>(sheet.Control(2, kNumberEdit))->text(), QStringLiteral("12"));

        auto* number = static_cast<QLineEdit*>(sheet.Control(3, kNumberEdit));
        number->clear();
        QTest::keyClicks(number, "25");
        // Cleared so that the log holds the second OK alone. That one starts again at page 0
        // instead of resuming at page 3, and creates page 4 just before checking it.
        sheet.log.clear();
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(sheet.commits, 1);
    EXPECT_EQ(sheet.log, (Log{"v0", "v1", "v2", "v3", "i4", "v4"}));
    EXPECT_EQ(sheet.Page(3).number, 25);
    EXPECT_EQ(sheet.Page(4).number, 14);
}

TEST_F(PropertySheet, RefusedControlHasTheFocusOnceTheMessageIsAnswered)
{
    // A real message box runs a modal loop of its own, so the focus can be examined after it has
    // closed. The fake one only records the message.
    CQtMessageBox box(screen);
    SetMessageBox(&box);
    CTestSheet sheet(3, Mode::Tabs);
    sheet.Page(2).max = 4; // the page never shown refuses its 5
    bool shown = false;
    Run(sheet, [&] {
        // Queued from within the sheet's step, so it runs in the next modal window to open, which
        // is the message box raised by the click on OK below.
        QueueModalStep([&](QWidget& message) {
            shown = true;
            EXPECT_EQ(sheet.GetActiveIndex(), 2); // the refusing page is shown under the message
            auto* ok = message.findChild<QPushButton*>();
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        Click(commands::DialogOk);
        // Click returns after the message box has closed, so the focus seen here is the one the
        // user is left with. The flag proves that the box did open.
        EXPECT_TRUE(shown);
        EXPECT_TRUE(sheet.Control(2, kNumberEdit)->hasFocus());
    });
    // The box is a local of this test, so the fake has to be put back before the box is destroyed.
    SetMessageBox(&fake.messages);
    EXPECT_EQ(sheet.commits, 0);
}

TEST_F(PropertySheet, TextThatIsNoNumberKeepsItsPageAndIsNeverChecked)
{
    CTestSheet sheet(3, Mode::Tabs);
    Run(sheet, [&] {
        QTest::mouseClick(sheet.GetTabStrip(), Qt::LeftButton, {}, sheet.GetTabStrip()->tabRect(1).center());
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        auto* number = static_cast<QLineEdit*>(sheet.Control(1, kNumberEdit));
        number->clear();
        QTest::keyClicks(number, "12a");

        // Leaving by the tab strip reads the page: the platform refuses the text.
        QTest::mouseClick(sheet.GetTabStrip(), Qt::LeftButton, {}, sheet.GetTabStrip()->tabRect(0).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetTabStrip()->currentIndex(), 1);
        ASSERT_EQ(fake.messages.shown.size(), 1u);

        // Removes the entries from opening both pages, so that the next comparison sees only what
        // OK does.
        sheet.log.clear();
        Click(commands::DialogOk);
        EXPECT_TRUE(sheet.IsRunning());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Page 0 is read and checked, then reading page 1 fails on "12a" before its ValidatePage
        // is called, hence no "v1". The member keeps its 5, since the refused text was not stored.
        EXPECT_EQ(sheet.log, Log{"v0"});
        EXPECT_EQ(fake.messages.shown.size(), 2u);
        EXPECT_EQ(sheet.Page(1).number, 5);
    });
    EXPECT_EQ(sheet.commits, 0);
}

TEST_F(PropertySheet, CancelNeverCommits)
{
    struct Case
    {
        bool navigation;
        std::function<void(CTestSheet&)> cancel;
    };
    const Case cases[] = {
        {true, [this](CTestSheet&) { Click(commands::SheetCancel); }},
        {false, [this](CTestSheet&) { Click(commands::DialogCancel); }},
        {false, [](CTestSheet& sheet) { QTest::keyClick(sheet.Control(0, kTextEdit), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        CTestSheet sheet(2, c.navigation ? Mode::Navigation : Mode::Tabs, true);
        // The cases share one fake, so the counter starts afresh for each. Run ends the sheet once
        // more after the case has cancelled it, and the panel must still have been lowered just
        // once.
        fake.inputPanel.lowers = 0;
        const int result = Run(sheet, [&] {
            QTest::keyClicks(sheet.Control(0, kTextEdit), "changed");
            c.cancel(sheet);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(sheet.commits, 0);
        // OK would have read the page into its member and logged "v0". Cancel does neither, so the
        // typed "changed" stays in the edit and the member remains empty.
        EXPECT_TRUE(sheet.log == Log{"i0"}); // nothing read, nothing checked
        EXPECT_EQ(sheet.Page(0).text, u"");
        EXPECT_EQ(fake.inputPanel.lowers, 1);
        EXPECT_FALSE(fake.inputPanel.IsUp());
    }
}

TEST_F(PropertySheet, EnterConfirmsOnlyWhereTheSheetAllowsIt)
{
    struct Case
    {
        const char* name;
        bool navigation;
        int firstOkPage; // -1: the default
        int page;        // active page when Enter is pressed
        int control;
        bool confirms;
    };
    const Case cases[] = {
        {"tabbed, single-line edit", false, -1, 0, kTextEdit, true},
        {"tabbed, multi-line edit without Return", false, -1, 2, kPlainMultiEdit, true},
        {"tabbed, multi-line edit that takes Return", false, -1, 2, kNoteEdit, false},
        {"navigation, first page", true, -1, 0, kTextEdit, false},
        {"navigation, OK allowed but not the last page", true, 0, 1, kTextEdit, false},
        {"navigation, last page", true, -1, 2, kLineEdit, true},
        {"navigation, note on the last page", true, -1, 2, kNoteEdit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Page 2 is the note page and also the last one, so the cases can combine the multi-line
        // edits with a page where navigation mode lets Enter confirm.
        CTestSheet sheet(3, c.navigation ? Mode::Navigation : Mode::Tabs, false, 0, 2);
        if (c.firstOkPage >= 0) {
            sheet.SetFirstOkPage(c.firstOkPage);
        }
        sheet.Page(2).text = u"first";
        QString noteAfter;
        const int result = Run(sheet, [&] {
            if (c.navigation) {
                // In navigation mode the page is reached by Forward, as a user would do it; a
                // tabbed sheet is switched directly.
                for (int page = 0; page < c.page; ++page) {
                    Click(commands::SheetForward);
                }
            } else {
                sheet.SetActivePage(c.page);
            }
            ASSERT_EQ(sheet.GetActiveIndex(), c.page);
            QWidget* control = sheet.Control(c.page, c.control);
            ASSERT_NE(control, nullptr);
            control->setFocus();
            // The cursor goes to the end so that an accepted Return gives "first\n" and does not
            // break the text elsewhere. The cast gives null where page 2 has no such edit yet, as
            // in the cases that stay on earlier pages.
            if (auto* note = qobject_cast<QPlainTextEdit*>(sheet.Control(2, kNoteEdit)); note && c.page == 2) {
                note->moveCursor(QTextCursor::End);
            }
            QTest::keyClick(control, Qt::Key_Return);
            // The note is read only while the sheet still runs, so noteAfter stays empty for a
            // confirmed case. It is compared just for the cases that type into the note.
            if (auto* note = qobject_cast<QPlainTextEdit*>(sheet.Control(2, kNoteEdit)); note && sheet.IsRunning()) {
                noteAfter = note->toPlainText();
            }
        });
        EXPECT_EQ(result, c.confirms ? IDOK : IDCANCEL);
        EXPECT_EQ(sheet.commits, c.confirms ? 1 : 0);
        if (c.control == kNoteEdit) {
            EXPECT_EQ(noteAfter, QStringLiteral("first\n")); // a new line, the sheet stays
        }
    }
}

TEST_F(PropertySheet, TabbedSheetShowsTabsAndConfirmsFromEveryPage)
{
    CTestSheet sheet(3, Mode::Tabs, false, 1);
    Run(sheet, [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1); // the first page asked for
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Dialog);
        EXPECT_TRUE(DoneShown());
        EXPECT_EQ(Title(), QStringLiteral("Jump"));
        EXPECT_TRUE(CVxPropertySheet::GetSheetCaption().empty()); // navigation off: no title line
        EXPECT_TRUE(sheet.GetTitleLine() == nullptr || !sheet.GetTitleLine()->isVisible());
        QTabBar* tabs = sheet.GetTabStrip();
        ASSERT_TRUE(tabs->isVisible());
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(2), QStringLiteral("Info"));
        // QRect::bottom() is top + height - 1, so a strip that touches the lower edge ends at
        // height - 1.
        EXPECT_EQ(tabs->geometry().bottom(), sheet.height() - 1);
        // The page fills the sheet down to the tab strip.
        EXPECT_EQ(sheet.GetActivePage()->geometry(),
                  QRect(0, 0, sheet.width(), sheet.height() - CVxPropertySheet::TabStripHeight));

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.changesAsked.empty()); // tabs switch freely
        // Confirms from page 0 of 3 through the screen's Done button, which shows that a tabbed
        // sheet does not wait for its last page.
        screen.GetDoneButton()->click();
    });
    EXPECT_EQ(sheet.commits, 1);
}

TEST_F(PropertySheet, EveryPageShowsTheScreensFontWhicheverPageOpensFirst)
{
    struct Case
    {
        const char* name;
        Mode mode;
        int firstPage;
    };
    const Case cases[] = {
        {"tabs from the first page", Mode::Tabs, 0},
        {"tabs from the last page", Mode::Tabs, 2},
        {"navigation", Mode::Navigation, 0},
    };
    // Pages are created when first needed, so a page's font could depend on which one opened
    // first. Each child control is therefore compared with the surface's font, in several opening
    // orders.
    const QFont shown = screen.GetSurface()->font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSheet sheet(3, c.mode, false, c.firstPage);
        Run(sheet, [&] {
            for (int index = 0; index < 3; ++index) {
                ASSERT_TRUE(sheet.SetActivePage(index));
                for (QWidget* control : sheet.Page(index).findChildren<QWidget*>()) {
                    EXPECT_EQ(control->font(), shown) << "page " << index << " " << control->metaObject()->className();
                }
            }
        });
    }
}

TEST_F(PropertySheet, TitleLineSeparatorAndTheTallerPageInNavigationMode)
{
    CTestSheet tabs(2, Mode::TabsWithTitle);
    Run(tabs, [&] {
        EXPECT_EQ(tabs.GetTitleLine()->text(), QStringLiteral("Jump"));
        EXPECT_TRUE(tabs.GetTabStrip()->isVisible());
        // The separator takes the one pixel row directly below the title line, at y = line. The
        // page therefore starts at line + 1 and loses line + 1 pixels of height, plus the tab
        // strip.
        const int line = CVxPropertySheet::TitleLineHeight;
        EXPECT_EQ(tabs.GetActivePage()->geometry(),
                  QRect(0, line + 1, tabs.width(), tabs.height() - line - 1 - CVxPropertySheet::TabStripHeight));
    });

    CTestSheet sheet(2, Mode::Navigation);
    Run(sheet, [&] {
        const QImage shot = sheet.grab().toImage();
        const int line = CVxPropertySheet::TitleLineHeight;
        // Left edge, middle and right edge stand for the whole row: the separator has to span the
        // full width.
        for (int x : {0, sheet.width() / 2, sheet.width() - 1}) {
            EXPECT_EQ(QColor(shot.pixel(x, line)), QColor(Qt::black)) << x;
        }
        EXPECT_NE(QColor(shot.pixel(sheet.width() / 2, line + 2)), QColor(Qt::black));
        // The page takes the room of the hidden tab strip, also after the screen turns.
        EXPECT_EQ(sheet.GetActivePage()->geometry(), QRect(0, line + 1, sheet.width(), sheet.height() - line - 1));
        screen.SetLandscape(true);
        EXPECT_EQ(sheet.width(), 320);
        EXPECT_EQ(sheet.GetActivePage()->geometry(), QRect(0, line + 1, 320, sheet.height() - line - 1));
        // The second page is first shown after the turn, so it must take its size from the turned
        // sheet and not from the earlier layout.
        Click(commands::SheetForward);
        EXPECT_EQ(sheet.GetActivePage()->geometry(), QRect(0, line + 1, 320, sheet.height() - line - 1));
        screen.SetLandscape(false);
    });
}

TEST_F(PropertySheet, InputPanelIsRaisedForTheSheetAndForcedDownByOk)
{
    {
        CTestSheet sheet(1, Mode::Tabs, true);
        Run(sheet, [&] {
            EXPECT_TRUE(fake.inputPanel.IsUp());
            EXPECT_TRUE(fake.inputPanel.IsInputDialogMode());
            // A window over the sheet takes the panel down; the sheet gets it back as it left it.
            CModalWindow pad;
            // Queued before pad runs, since RunModal blocks. The step lowers the panel while pad
            // is on top, so finding it up afterwards means that the sheet restored it.
            QueueModalStep([&](QWidget&) {
                fake.inputPanel.Lower();
                pad.EndModal(IDOK);
            });
            pad.RunModal();
            EXPECT_TRUE(fake.inputPanel.IsUp());
            Click(commands::DialogOk);
        });
        EXPECT_EQ(sheet.commits, 1);
        EXPECT_FALSE(fake.inputPanel.IsUp());
    }
    // The first sheet has raised the panel already, so the count is reset to see that a sheet
    // without the input panel flag adds nothing.
    fake.inputPanel.raises = 0;
    CTestSheet plain(1, Mode::Tabs, false);
    Run(plain, [] {});
    EXPECT_EQ(fake.inputPanel.raises, 0);
}

TEST(CheckRange, PageFillsTheMessageAndFocusesTheControl)
{
    struct Case
    {
        int value, min, max;
        bool passes;
    };
    // Both bounds belong to the range: 1 and 99999 pass for 1 to 99999, while 0 and 100000 are
    // refused.
    const Case cases[] = {
        {0, 1, 99999, false},      {99999, 1, 99999, true}, {1, 1, 99999, true},
        {100000, 1, 99999, false}, {-1, 0, 365, false},     {0, 0, 365, true},
    };
    CFakePlatform fake;
    Log log;
    CTestPage page(0, log);
    ASSERT_TRUE(page.Create());
    page.show();
    for (const Case& c : cases) {
        // A passing check must leave the caller's message as it was, which an empty starting text
        // could not show.
        std::u16string message = u"untouched";
        EXPECT_EQ(page.CheckRange(kNumberEdit, c.value, c.min, c.max, message), c.passes) << c.value;
        EXPECT_EQ(message, c.passes ? u"untouched" : FormatString(strings::ValueBetween, Num(c.min), Num(c.max)));
    }
    std::u16string message;
    page.CheckRange(kNumberEdit, 0, 1, 99999, message);
    EXPECT_EQ(message, u"Please enter a value between 1 and 99999.");
    EXPECT_TRUE(fake.messages.shown.empty()); // the sheet shows it, not the page
}

namespace
{

class CTestDialog : public CVxDialog
{
public:
    explicit CTestDialog(bool inputPanel) : CVxDialog(resources::dialogs::TestDialog, nullptr, inputPanel) {}

    int value = 0;
    int stores = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, kDialogEdit, value); }
    // UpdateData stores the edit's text in value first, and the range check then looks at that
    // value, so the order matters. This CheckRange takes no message argument and shows the message
    // itself. The dialog ends only when both succeed, so a refused value leaves it open for
    // correction.
    void OnOK() override
    {
        if (UpdateData(true) && CheckRange(kDialogEdit, value, 0, 365)) {
            ++stores;
            EndModal(IDOK);
        }
    }
};

} // namespace

TEST_F(PropertySheet, DialogChecksWithItsOwnMessageAndEndsFromItsToolbar)
{
    CTestDialog dialog(true);
    // 400 lies above the limit of 365, so the first OK is refused; 365 typed afterwards is the
    // limit itself and passes. One store in the end shows that the refused attempt stored nothing.
    dialog.value = 400;
    QueueModalStep([&](QWidget&) {
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Dialog);
        EXPECT_EQ(Title(), QStringLiteral("Test Dialog"));
        EXPECT_TRUE(fake.inputPanel.IsUp());
        Click(commands::DialogOk);
        EXPECT_TRUE(dialog.IsRunning());
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        EXPECT_EQ(fake.messages.shown[0].text, u"Please enter a value between 0 and 365.");
        EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Error);
        EXPECT_TRUE(dialog.GetDlgItem(kDialogEdit)->hasFocus());
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(kDialogEdit));
        edit->clear();
        QTest::keyClicks(edit, "365");
        Click(commands::DialogOk);
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);
    EXPECT_EQ(dialog.stores, 1);
    EXPECT_EQ(dialog.value, 365);

    // Cancel does not pass through OnOK, so the store count stays at 0.
    CTestDialog cancelled(false);
    QueueModalStep([&](QWidget&) { Click(commands::DialogCancel); });
    EXPECT_EQ(cancelled.RunModal(), IDCANCEL);
    EXPECT_EQ(cancelled.stores, 0);
}
