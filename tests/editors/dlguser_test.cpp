/*
 * Runs the user profile sheet with its four pages, membership, licenses, ratings and awards, and
 * checks what reaches the book's settings. A test loads a profile, works the sheet in the lambda
 * given to Run, and then looks at the book or at a saved and reopened copy. The last constructor
 * argument chooses the form: false gives tabs, true gives navigation with Back and Forward. OK
 * takes in the four pages together, so the tests often confirm from a page other than the one they
 * changed, and a refusal has to bring the faulty page back.
 */
#include "editors/dlguser.h"
#include "editortest.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace platform;
namespace commands = resources::commands;
using Page = CDlgUserPageMembership;

namespace
{

// Fills each of the four pages. The alarm days in the membership also mean that the alarm starts
// switched on.
const std::string kFullProfile = "<membership><expirationDate>2009-03-31T00:00:00Z</expirationDate>"
                                 "<alarmDays>30</alarmDays></membership>"
                                 "<licenses><license>A 1234</license><license>B 77</license></licenses>"
                                 "<ratings><rating>Tandem</rating></ratings>"
                                 "<awards><award>100 jumps</award><award>Star crest</award></awards>";

class UserProfile : public EditorTest
{
protected:
    static QWidget* Item(CVxPropertyPage& page, int id) { return page.GetDlgItem(id); }
    static QCheckBox* Check(CVxPropertyPage& page, int id) { return qobject_cast<QCheckBox*>(Item(page, id)); }
    static QPlainTextEdit* Edit(CVxPropertyPage& page, int id) { return qobject_cast<QPlainTextEdit*>(Item(page, id)); }
    static QDate PickerDate(CVxPropertyPage& page)
    {
        return qobject_cast<QDateTimeEdit*>(Item(page, Page::ExpiryDateId))->date();
    }
    // For the tabbed form, since navigation mode hides the tab strip. A failed check leaves just
    // this helper, and the test's steps go on.
    void ShowTab(CDlgUser& sheet, int index)
    {
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(sheet.GetActiveIndex(), index);
    }
    // Types the lines into the edit, each ended by Return as the user does.
    static void TypeLines(QPlainTextEdit* edit, const QStringList& lines)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // What is typed replaces the stored list instead of adding to it.
        edit->clear();
        for (const QString& line : lines) {
            QTest::keyClicks(edit, line);
            // The last line gets its Return as well, so the text ends in an empty line that must
            // not be stored as an entry.
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
};

} // namespace

TEST_F(UserProfile, AProfileWithoutExpiryShowsTodayDisabledAndNinetyDays)
{
    CLogbook book;
    OpenBook(book, "");
    CDlgUser sheet(nullptr, book, false);
    const int result = Run(sheet, [&] {
        // Lets events still waiting in the queue be handled before the focus is checked.
        QCoreApplication::processEvents();
        Page& page = sheet.GetMembershipPage();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Dialog);
        EXPECT_TRUE(sheet.GetTabStrip()->isVisible());
        EXPECT_EQ(sheet.GetTabStrip()->count(), 4);
        EXPECT_FALSE(Check(page, Page::ExpiresId)->isChecked());
        // The first activation puts the focus on "Expires".
        EXPECT_TRUE(Item(page, Page::ExpiresId)->hasFocus());
        // Today is a fixed date in this test, so the result does not depend on the day it runs.
        EXPECT_EQ(PickerDate(page), QDate(2008, 10, 5));
        EXPECT_FALSE(Item(page, Page::ExpiryDateId)->isEnabled());
        EXPECT_FALSE(Item(page, Page::AlarmId)->isEnabled());
        EXPECT_EQ(GetControlText(*Item(page, Page::AlarmDaysId)), QStringLiteral("90"));
        // The number, its spin and its label are switched together; they need both "Expires" and
        // the alarm.
        for (int id : {Page::AlarmDaysId, Page::AlarmDaysSpinId, Page::AlarmDaysLabelId}) {
            EXPECT_FALSE(Item(page, id)->isEnabled()) << id;
        }
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    // The picker shows a date even without an expiry. OK must go by the check box, or today would
    // be stored as the expiry.
    EXPECT_FALSE(SaveAndReopen(book)->GetSettings().GetMembership().HasExpiry());
}

TEST_F(UserProfile, TheExpiryWithItsAlarmIsStoredAndUncheckingExpiresClearsTheAlarm)
{
    CLogbook book;
    OpenBook(book, "");
    {
        CDlgUser sheet(nullptr, book, false);
        const int result = Run(sheet, [&] {
            Page& page = sheet.GetMembershipPage();
            // The boxes depend on each other in steps: "Expires" frees the date and the alarm box,
            // and only the alarm box frees the days. The order of the clicks follows from that.
            QTest::mouseClick(Check(page, Page::ExpiresId), Qt::LeftButton);
            EXPECT_TRUE(Item(page, Page::ExpiryDateId)->isEnabled());
            EXPECT_TRUE(Item(page, Page::AlarmId)->isEnabled());
            EXPECT_FALSE(Item(page, Page::AlarmDaysId)->isEnabled());
            QTest::mouseClick(Check(page, Page::AlarmId), Qt::LeftButton);
            for (int id : {Page::AlarmDaysId, Page::AlarmDaysSpinId, Page::AlarmDaysLabelId}) {
                EXPECT_TRUE(Item(page, id)->isEnabled()) << id;
            }
            qobject_cast<QDateTimeEdit*>(Item(page, Page::ExpiryDateId))->setDate(QDate(2009, 6, 30));
            Retype(Item(page, Page::AlarmDaysId), "45");
            Click(commands::DialogOk);
        });
        ASSERT_EQ(result, IDOK);
    }
    EXPECT_TRUE(book.IsModified());
    std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const CMembership& membership = stored->GetSettings().GetMembership();
    ASSERT_TRUE(membership.HasExpiry());
    // The picker gives a day without a time, and it is stored as midnight of that day.
    EXPECT_EQ(membership.GetExpirationDate(), COleDateTime(2009, 6, 30, 0, 0, 0));
    EXPECT_TRUE(membership.IsAlarmOn());
    EXPECT_EQ(membership.GetAlarmDays(), 45);

    // The second sheet edits the reopened book, so it starts from what the file kept and not from
    // what the first sheet left in memory.
    CDlgUser sheet(nullptr, *stored, false);
    const int result = Run(sheet, [&] {
        Page& page = sheet.GetMembershipPage();
        EXPECT_TRUE(Check(page, Page::AlarmId)->isChecked());
        EXPECT_EQ(PickerDate(page), QDate(2009, 6, 30));
        QTest::mouseClick(Check(page, Page::ExpiresId), Qt::LeftButton);
        EXPECT_FALSE(Check(page, Page::AlarmId)->isChecked());
        EXPECT_FALSE(Item(page, Page::AlarmId)->isEnabled());
        EXPECT_FALSE(Item(page, Page::AlarmDaysId)->isEnabled());
        // Back on: the alarm stays off until it is chosen again.
        QTest::mouseClick(Check(page, Page::ExpiresId), Qt::LeftButton);
        EXPECT_FALSE(Check(page, Page::AlarmId)->isChecked());
        // The third click leaves "Expires" off again, so OK confirms a profile without an expiry.
        QTest::mouseClick(Check(page, Page::ExpiresId), Qt::LeftButton);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(stored->IsModified());
    const std::unique_ptr<CLogbook> cleared = SaveAndReopen(*stored);
    EXPECT_FALSE(cleared->GetSettings().GetMembership().HasExpiry());
    EXPECT_FALSE(cleared->GetSettings().GetMembership().IsAlarmOn());
}

TEST_F(UserProfile, AlarmDaysOutOfRangeAreRefusedEvenWithTheAlarmOff)
{
    CLogbook book;
    OpenBook(book, kFullProfile);
    CDlgUser sheet(nullptr, book, false);
    const int result = Run(sheet, [&] {
        Page& page = sheet.GetMembershipPage();
        Retype(Item(page, Page::AlarmDaysId), "366");
        // The profile starts with the alarm on, so this click turns it off and locks the field
        // with 366 still in it.
        QTest::mouseClick(Check(page, Page::AlarmId), Qt::LeftButton);
        EXPECT_FALSE(Item(page, Page::AlarmDaysId)->isEnabled());
        // OK is pressed on the awards page, so that the return to page 0 is the work of the
        // refusal.
        ShowTab(sheet, 3);
        Click(commands::DialogOk);
        EXPECT_TRUE(sheet.IsRunning());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(Messages(), std::vector<std::u16string>{Between(0, 365)});
        // The user switches the alarm on again to correct the days.
        QTest::mouseClick(Check(page, Page::AlarmId), Qt::LeftButton);
        Retype(Item(page, Page::AlarmDaysId), "365");
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    // The limit itself is allowed: 365 is stored, while 366 was refused.
    EXPECT_EQ(SaveAndReopen(book)->GetSettings().GetMembership().GetAlarmDays(), 365);
}

TEST_F(UserProfile, ListsAreLimitedAndStoredWithoutBlankLines)
{
    struct Case
    {
        int page;
        int editId;
        QStringList lines;
        std::u16string refusal; // empty: accepted
        std::vector<std::u16string> stored;
    };
    // The limits are tried from both sides: five licenses or ratings are refused and four licenses
    // accepted, eleven awards are refused and ten accepted. The second case types seven lines with
    // four entries among them, so blank lines do not count towards the limit, and "  A 1 " loses
    // its outer blanks.
    const Case cases[] = {
        {1, CDlgUserPageLicenses::EditId, {"A", "B", "C", "D", "E"}, LoadString(strings::MaxLicenses), {}},
        {1,
         CDlgUserPageLicenses::EditId,
         {"  A 1 ", "", "B 2", "", "", "C 3", "D 4"},
         {},
         {u"A 1", u"B 2", u"C 3", u"D 4"}},
        {2, CDlgUserPageRatings::EditId, {"R1", "R2", "R3", "R4", "R5"}, u"Max. 4 ratings are allowed.", {}},
        {2, CDlgUserPageRatings::EditId, {"Tandem", "AFF"}, {}, {u"Tandem", u"AFF"}},
        {3,
         CDlgUserPageAwards::EditId,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         LoadString(strings::MaxAwards),
         {}},
        {3,
         CDlgUserPageAwards::EditId,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {},
         {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.editId << " " << c.lines.join('|').toStdString());
        fake.messages.shown.clear();
        // A fresh book for each case, so that entries accepted in one do not count in the next.
        CLogbook book;
        OpenBook(book, "");
        CDlgUser sheet(nullptr, book, false);
        const int result = Run(sheet, [&] {
            ShowTab(sheet, c.page);
            CVxPropertyPage& page = *sheet.GetPage(c.page);
            TypeLines(Edit(page, c.editId), c.lines);
            // Return typed new lines; the sheet is still open.
            EXPECT_TRUE(sheet.IsRunning());
            // Leaves the edited page before OK; a refusal must come back to it and put the focus
            // in its edit.
            ShowTab(sheet, 0);
            Click(commands::DialogOk);
            if (c.refusal.empty()) {
                // Accepted: the sheet is closed, and the checks below are for one still open.
                return;
            }
            EXPECT_TRUE(sheet.IsRunning());
            EXPECT_EQ(sheet.GetActiveIndex(), c.page);
            EXPECT_EQ(Messages(), std::vector<std::u16string>{c.refusal});
            EXPECT_TRUE(Item(page, c.editId)->hasFocus());
        });
        if (!c.refusal.empty()) {
            // The refused sheet was left open by the steps, so it ends as cancelled and its typed
            // lines are dropped.
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_FALSE(book.IsModified());
            continue;
        }
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(Messages().empty());
        const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
        const CLogSettings& settings = stored->GetSettings();
        // Picks the stored list that belongs to the page number of the case: 1 licenses, 2
        // ratings, 3 awards.
        const auto& list = c.page == 1   ? settings.GetLicenses()
                           : c.page == 2 ? settings.GetRatings()
                                         : settings.GetAwards();
        EXPECT_EQ(list, c.stored);
    }
}

TEST_F(UserProfile, StoredListsEndOnAFreshLineAndConfirmingThemChangesNothing)
{
    CLogbook book;
    OpenBook(book, kFullProfile);
    CDlgUser sheet(nullptr, book, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, 1);
        QPlainTextEdit* licenses = Edit(sheet.GetLicensesPage(), CDlgUserPageLicenses::EditId);
        // The line break after the last entry makes room for typing the next one. It is dropped
        // again when the text is read, or the unchanged list would count as modified.
        EXPECT_EQ(licenses->toPlainText(), QStringLiteral("A 1234\nB 77\n"));
        licenses->setFocus();
        // The caret waits after the last entry.
        EXPECT_FALSE(licenses->textCursor().hasSelection());
        // "A 1234" and "B 77" with their line breaks are 7 + 5 = 12 characters, so the caret
        // stands at position 12.
        EXPECT_EQ(licenses->textCursor().position(), licenses->toPlainText().size());
        ShowTab(sheet, 3);
        EXPECT_EQ(Edit(sheet.GetAwardsPage(), CDlgUserPageAwards::EditId)->toPlainText(),
                  QStringLiteral("100 jumps\nStar crest\n"));
        // The ratings page is never shown: OK reads it all the same.
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    // A page not yet shown must already hold its stored list, or OK would read it as empty and
    // delete the rating.
    EXPECT_EQ(book.GetSettings().GetRatings(), std::vector<std::u16string>{u"Tandem"});
    EXPECT_EQ(book.GetSettings().GetMembership().GetAlarmDays(), 30);
}

TEST_F(UserProfile, NavigationModeAllowsOkOnEveryPage)
{
    CLogbook book;
    OpenBook(book, "");
    CDlgUser sheet(nullptr, book, true);
    const char16_t* titles[] = {u"Membership", u"Licenses", u"Ratings", u"Awards"};
    const int result = Run(sheet, [&] {
        EXPECT_EQ(screen.GetCommandBar()->GetToolbarId(), resources::toolbars::Wizard);
        EXPECT_FALSE(sheet.GetTabStrip()->isVisible());
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(sheet.GetActiveIndex(), page);
            EXPECT_EQ(sheet.GetTitleLine()->text().toStdU16String(), std::u16string(u"User Profile - ") + titles[page]);
            // Back is off on the first page and Forward on the last, while OK stays available, so
            // a user need not walk to the end.
            EXPECT_EQ(Button(commands::SheetBack)->isEnabled(), page > 0);
            EXPECT_EQ(Button(commands::SheetForward)->isEnabled(), page < 3);
            EXPECT_TRUE(Button(commands::SheetOk)->isEnabled());
            if (page == 1) {
                TypeLines(Edit(sheet.GetLicensesPage(), CDlgUserPageLicenses::EditId), {"D 5"});
            }
            // The last page has no Forward, so the loop ends there on page 3.
            if (page < 3) {
                Click(commands::SheetForward);
            }
        }
        // OK is pressed on the ratings page, one back from the end, although the change was made
        // on the licenses page.
        Click(commands::SheetBack);
        Click(commands::SheetOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    EXPECT_EQ(SaveAndReopen(book)->GetSettings().GetLicenses(), std::vector<std::u16string>{u"D 5"});
}

TEST_F(UserProfile, CancelChangesNothing)
{
    CLogbook book;
    OpenBook(book, kFullProfile);
    CDlgUser sheet(nullptr, book, true);
    const int result = Run(sheet, [&] {
        // The profile has an expiry, so this click removes it; together with the replaced licenses
        // there are changes on two pages to discard.
        QTest::mouseClick(Check(sheet.GetMembershipPage(), Page::ExpiresId), Qt::LeftButton);
        Click(commands::SheetForward);
        TypeLines(Edit(sheet.GetLicensesPage(), CDlgUserPageLicenses::EditId), {"X"});
        Click(commands::SheetCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(book.IsModified());
    EXPECT_TRUE(book.GetSettings().GetMembership().HasExpiry());
    // OK would have left the single entry "X", so a count of two means the stored list was not
    // touched.
    EXPECT_EQ(book.GetSettings().GetLicenses().size(), 2u);
}
