/*
 * Drives the equipment sheet and the single rig dialog with simulated clicks and typing, then
 * checks what they show and what reaches the model. The sheet tests load a book through OpenBook,
 * run their steps in the callback given to Run, and read the book afterwards, in some cases after
 * SaveAndReopen. A rig dialog opened from the sheet is modal, so its steps are queued with
 * QueueStep before the click that opens it. The sheet edits its own list of rigs, which reaches
 * the book when the sheet is confirmed. The RigDialog tests hand a CEquipment straight to the
 * dialog.
 */
#include "editors/dlgequipment.h"
#include "editors/dlgequipments.h"
#include "editortest.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace platform;
namespace commands = resources::commands;
using Alarm = CDlgEquipmentsPageAlarm;
using Rig = CDlgEquipment;

namespace
{

// Builds one active rig with a main size of 150; more is put in last, for further child elements.
// RigElement(1, "Javelin") appears in the sheet as "[1] Javelin, Sabre2 150". Nothing is escaped,
// so the names must not contain XML markup characters.
std::string RigElement(int number, const std::string& harness, const std::string& main = "Sabre2",
                       const std::string& more = {})
{
    return "<equipment n=\"" + std::to_string(number) + "\" active=\"true\"><harness>" + harness +
           "</harness><mainCanopy>" + main + "</mainCanopy><mainSize>150</mainSize>" + more + "</equipment>";
}

// Takes rigs as well as the alarm settings, because both sit directly under this element.
std::string Equipments(const std::string& inner)
{
    return "<equipments>" + inner + "</equipments>";
}

class Equipment : public EditorTest
{
protected:
    static QWidget* Item(const QWidget& window, int id) { return FindControl(window, id); }
    // The lookup result is dereferenced unchecked, so the id must belong to a control in the
    // window.
    static QString Text(const QWidget& window, int id) { return GetControlText(*FindControl(window, id)); }
    // Switches with a mouse click on the tab, so the sheet reacts as it does to a user. The
    // assertion also catches a page that would not let itself be left, but it ends only this
    // helper.
    void ShowTab(CDlgEquipments& sheet, int index)
    {
        QTabBar* tabs = sheet.GetTabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(sheet.GetActiveIndex(), index);
    }
    static QStringList ListTexts(const CDlgEquipmentsPageEquipments& page)
    {
        QStringList texts;
        for (int i = 0; i < page.GetListBox()->count(); ++i) {
            texts << page.GetListBox()->item(i)->text();
        }
        return texts;
    }
    static void TapRow(QListWidget* list, int row)
    {
        // The row has to be scrolled into view first, or the click could land outside the visible
        // area. visualItemRect answers in viewport coordinates, which is why the viewport is
        // clicked and not the list.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

// The book holds no alarm settings, so the page shows 30 and 365 with the box clear. Those numbers
// are only proposals: confirming must not write them into the book or mark it as modified.
TEST_F(Equipment, AlarmsOffShowThePageDefaultsDisabledAndConfirmingChangesNothing)
{
    CLogbook book;
    OpenBook(book, Equipments(RigElement(1, "Javelin")));
    CDlgEquipments sheet(nullptr, book);
    const int result = Run(sheet, [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTitleLine()->text(), QStringLiteral("Equipment"));
        EXPECT_EQ(sheet.GetTabStrip()->tabText(0), QStringLiteral("Alarm"));
        EXPECT_EQ(sheet.GetTabStrip()->tabText(1), QStringLiteral("Equipments"));
        const Alarm& page = sheet.GetAlarmPage();
        EXPECT_FALSE(qobject_cast<QCheckBox*>(Item(page, Alarm::EnabledId))->isChecked());
        EXPECT_EQ(Text(page, Alarm::AlarmDaysId), QStringLiteral("30"));
        EXPECT_EQ(Text(page, Alarm::CycleId), QStringLiteral("365"));
        for (int id : {Alarm::AlarmDaysId, Alarm::AlarmDaysSpinId, Alarm::AlarmDaysLabelId, Alarm::CycleId,
                       Alarm::CycleSpinId, Alarm::CycleLabelId}) {
            EXPECT_FALSE(Item(page, id)->isEnabled()) << id;
        }
        // Ticked and cleared again, so the page is back where it started when OK is pressed, and
        // the fields must follow the box each time.
        QTest::mouseClick(Item(page, Alarm::EnabledId), Qt::LeftButton);
        EXPECT_TRUE(Item(page, Alarm::CycleId)->isEnabled());
        QTest::mouseClick(Item(page, Alarm::EnabledId), Qt::LeftButton);
        EXPECT_FALSE(Item(page, Alarm::CycleId)->isEnabled());
        ShowTab(sheet, 1);
        EXPECT_EQ(ListTexts(sheet.GetEquipmentsPage()), QStringList{"[1] Javelin, Sabre2 150"});
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    EXPECT_FALSE(book.GetSettings().GetEquipments().AreAlarmsOn());
}

// Off has no flag of its own but is stored as -1 alarm days. The 14 is therefore lost, while the
// cycle of 180 survives for the next time the alarm is switched on. Reopening shows that the off
// state also survives saving.
TEST_F(Equipment, SwitchingTheAlarmOffStoresMinusOneAndKeepsTheCycle)
{
    CLogbook book;
    OpenBook(book, Equipments("<inspectionCycle>180</inspectionCycle><alarmDays>14</alarmDays>"));
    CDlgEquipments sheet(nullptr, book);
    const int result = Run(sheet, [&] {
        const Alarm& page = sheet.GetAlarmPage();
        EXPECT_TRUE(qobject_cast<QCheckBox*>(Item(page, Alarm::EnabledId))->isChecked());
        EXPECT_EQ(Text(page, Alarm::AlarmDaysId), QStringLiteral("14"));
        EXPECT_EQ(Text(page, Alarm::CycleId), QStringLiteral("180"));
        EXPECT_TRUE(Item(page, Alarm::AlarmDaysId)->isEnabled());
        QTest::mouseClick(Item(page, Alarm::EnabledId), Qt::LeftButton);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const CEquipmentList& list = book.GetSettings().GetEquipments();
    EXPECT_EQ(list.GetAlarmDays(), -1);
    EXPECT_EQ(list.GetInspectionCycle(), 180);
    EXPECT_FALSE(SaveAndReopen(book)->GetSettings().GetEquipments().AreAlarmsOn());
}

TEST_F(Equipment, AlarmValuesOutOfRangeAreRefusedAlsoWithTheAlarmOff)
{
    struct Case
    {
        int field;
        const char* text;
        std::u16string message;
    };
    // Each value is one above its limit: 366 against 0 to 365, and 731 against 0 to 730.
    const Case cases[] = {
        {Alarm::AlarmDaysId, "366", Between(0, 365)},
        {Alarm::CycleId, "731", Between(0, 730)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fake.messages.shown.clear();
        CLogbook book;
        OpenBook(book, Equipments("<inspectionCycle>180</inspectionCycle><alarmDays>14</alarmDays>"));
        CDlgEquipments sheet(nullptr, book);
        const int result = Run(sheet, [&] {
            const Alarm& page = sheet.GetAlarmPage();
            // Typed before the box is cleared, because clearing it disables the field. The bad
            // value then sits in a disabled field and must still be refused.
            Retype(Item(page, c.field), c.text);
            QTest::mouseClick(Item(page, Alarm::EnabledId), Qt::LeftButton);
            // OK is pressed from the other page, so the active index of 0 below shows that the
            // sheet went back to the page with the bad value.
            ShowTab(sheet, 1);
            Click(commands::DialogOk);
            EXPECT_TRUE(sheet.IsRunning());
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message});
        });
        // The refused OK left the sheet running when the steps ended, and Run reports that as a
        // cancel.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_FALSE(book.IsModified());
        EXPECT_EQ(book.GetSettings().GetEquipments().GetAlarmDays(), 14);
    }
}

// The proposed number is the highest one plus one, neither the count plus one nor the first gap:
// 1, 2 and 7 give 8. Rigs stored as 7, 2 also give 8, so taking the last rig's number plus one
// would fail with 3. Without rigs it is 1.
TEST_F(Equipment, NewProposesTheNumberAfterTheHighestRig)
{
    struct Case
    {
        std::string rigs;
        int proposed;
    };
    const Case cases[] = {
        {"", 1},
        {RigElement(1, "A") + RigElement(2, "B") + RigElement(7, "C"), 8},
        {RigElement(7, "C") + RigElement(2, "B"), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        CLogbook book;
        // The case without rigs opens a book with no equipments element at all, not one with an
        // empty element.
        OpenBook(book, c.rigs.empty() ? std::string() : Equipments(c.rigs));
        const size_t before = book.GetSettings().GetEquipments().GetRigs().size();
        CDlgEquipments sheet(nullptr, book);
        const int result = Run(sheet, [&] {
            ShowTab(sheet, 1);
            CDlgEquipmentsPageEquipments& page = sheet.GetEquipmentsPage();
            auto* newButton = qobject_cast<QPushButton*>(Item(page, CDlgEquipmentsPageEquipments::NewId));
            ASSERT_NE(newButton, nullptr);
            // Cancelled, the new rig leaves no trace.
            QueueStep([&](QWidget&) { Click(commands::DialogCancel); });
            // The queued step runs while this click is being handled and closes the dialog, so the
            // list can be compared directly afterwards.
            QTest::mouseClick(newButton, Qt::LeftButton);
            EXPECT_EQ(page.rigs.size(), before);

            QueueStep([&](QWidget& modal) {
                EXPECT_TRUE(qobject_cast<QCheckBox*>(Item(modal, Rig::ActiveId))->isChecked());
                EXPECT_EQ(Text(modal, Rig::MainSizeId), QStringLiteral("0"));
                EXPECT_EQ(Text(modal, Rig::PreviousJumpsId), QStringLiteral("0"));
                EXPECT_EQ(qobject_cast<QDateTimeEdit*>(Item(modal, Rig::InspectionDateId))->date(), QDate(2008, 10, 5));
                // Harness and main canopy must both be filled, since the rig dialog refuses to
                // close with OK when either is blank.
                Retype(Item(modal, Rig::HarnessId), "Mirage");
                Retype(Item(modal, Rig::MainId), "Stiletto");
                Retype(Item(modal, Rig::MainSizeId), "120");
                Click(commands::DialogOk);
            });
            QTest::mouseClick(newButton, Qt::LeftButton);
            ASSERT_EQ(page.rigs.size(), before + 1);
            const QString expected = QStringLiteral("[%1] Mirage, Stiletto 120").arg(c.proposed);
            // A new rig is appended, whatever order the others are in: 7, 2 becomes 7, 2, 8.
            EXPECT_EQ(ListTexts(page).back(), expected);
            Click(commands::DialogOk);
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(book.IsModified());
        const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
        const std::vector<CEquipment>& rigs = stored->GetSettings().GetEquipments().GetRigs();
        ASSERT_EQ(rigs.size(), before + 1);
        EXPECT_EQ(rigs.back().GetNumber(), c.proposed);
        EXPECT_TRUE(rigs.back().IsActive());
        // The steps never touch the date, so the 2008-10-05 proposed by the dialog must come
        // through saving unchanged, with midnight as its time.
        EXPECT_EQ(rigs.back().GetInspectionDate(), COleDateTime(2008, 10, 5, 0, 0, 0));
    }
}

// Twelve rigs bring in two-digit numbers, where row, number and text order differ. Rig 11 is at
// index 10; in a list sorted as plain text, "[10]" to "[12]" would come before "[1]", and index 10
// would hold rig 8.
TEST_F(Equipment, EditingTheEleventhOfTwelveRigsReplacesItInPlace)
{
    std::string rigs;
    for (int number = 1; number <= 12; ++number) {
        rigs += RigElement(number, "H" + std::to_string(number));
    }
    CLogbook book;
    OpenBook(book, Equipments(rigs));
    CDlgEquipments sheet(nullptr, book);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, 1);
        CDlgEquipmentsPageEquipments& page = sheet.GetEquipmentsPage();
        const QStringList before = ListTexts(page);
        ASSERT_EQ(before.size(), 12);

        QueueStep([&](QWidget& modal) {
            EXPECT_EQ(Text(modal, Rig::HarnessId), QStringLiteral("H11"));
            Retype(Item(modal, Rig::MainId), "Pilot");
            Click(commands::DialogOk);
        });
        // One click on the row opens the rig, which consumes the step queued above.
        TapRow(page.GetListBox(), 10);
        QStringList after = before;
        after[10] = QStringLiteral("[11] H11, Pilot 150");
        // The whole list is compared, so a rig that was appended or moved instead of replaced
        // fails here too.
        EXPECT_EQ(ListTexts(page), after);

        // Nothing stays selected: the same row opens again, and a cancelled edit changes nothing.
        QueueStep([&](QWidget& modal) {
            EXPECT_EQ(Text(modal, Rig::MainId), QStringLiteral("Pilot"));
            Retype(Item(modal, Rig::MainId), "Other");
            Click(commands::DialogCancel);
        });
        TapRow(page.GetListBox(), 10);
        // An empty queue proves that the second tap opened the dialog. Had it not, the step would
        // still be waiting, and the unchanged list alone would look like a correctly cancelled
        // edit.
        EXPECT_FALSE(HasModalSteps());
        EXPECT_EQ(ListTexts(page), after);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    const std::unique_ptr<CLogbook> stored = SaveAndReopen(book);
    const std::vector<CEquipment>& list = stored->GetSettings().GetEquipments().GetRigs();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[10].GetNumber(), 11);
    EXPECT_EQ(list[10].GetMainCanopy(), u"Pilot");
    // The neighbours at index 9 and 11 keep their canopy, which rules out a change that landed one
    // row off.
    EXPECT_EQ(list[9].GetMainCanopy(), u"Sabre2");
    EXPECT_EQ(list[11].GetMainCanopy(), u"Sabre2");
}

// There are two levels of confirming. OK in the rig dialog adds the rig only to the sheet's own
// list, which then has one entry; cancelling the sheet drops that list, and the book stays empty
// and unmodified.
TEST_F(Equipment, CancellingTheSheetDiscardsItsRigs)
{
    CLogbook book;
    OpenBook(book, "");
    CDlgEquipments sheet(nullptr, book);
    Run(sheet, [&] {
        ShowTab(sheet, 1);
        QueueStep([&](QWidget& modal) {
            Retype(Item(modal, Rig::HarnessId), "Mirage");
            Retype(Item(modal, Rig::MainId), "Stiletto");
            Click(commands::DialogOk);
        });
        QTest::mouseClick(Item(sheet.GetEquipmentsPage(), CDlgEquipmentsPageEquipments::NewId), Qt::LeftButton);
        EXPECT_EQ(sheet.GetEquipmentsPage().rigs.size(), 1u);
        Click(commands::DialogCancel);
    });
    EXPECT_FALSE(book.IsModified());
    EXPECT_TRUE(book.GetSettings().GetEquipments().GetRigs().empty());
}

// Runs the rig dialog on its own with a local rig, so neither a book nor the sheet is involved.
class RigDialog : public Equipment
{
protected:
    // Javelin J-1, Sabre2 150 S-2, reserve PD 143 R-3, Cypres C-4, 120 jumps before, inspected 2008-05-01.
    static CEquipment FullRig()
    {
        CEquipment rig(3, true);
        // No field is left empty, so a value that gets lost or altered shows up in a comparison.
        // Each call returns a fresh rig, which lets a test edit one and compare it with another.
        rig.Set(true, 120, u"Javelin", u"J-1", u"Sabre2", 150, u"S-2", u"PD", 143, u"R-3", u"Cypres", u"C-4",
                COleDateTime(2008, 5, 1, 0, 0, 0));
        return rig;
    }
};

TEST_F(RigDialog, EveryCheckRefusesInItsOrderAndLeavesTheRigAlone)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, QString>> typed;
        std::u16string message;
        int focus;
    };
    const std::u16string notInteger = u"Please enter an integer.";
    // The two cases with two faults fix the order of the checks. An empty harness with 100000
    // jumps reports the jumps, and an empty harness with a main size of 1000 reports the harness:
    // jumps, then harness, then sizes. A harness of blanks counts as missing, and "1x" is refused
    // although it starts with a digit.
    const Case cases[] = {
        {"blank harness", {{Rig::HarnessId, "   "}}, LoadString(strings::NoHarness), Rig::HarnessId},
        {"no main", {{Rig::MainId, ""}}, LoadString(strings::NoMainCanopy), Rig::MainId},
        {"jumps first",
         {{Rig::HarnessId, ""}, {Rig::PreviousJumpsId, "100000"}},
         Between(0, 99999),
         Rig::PreviousJumpsId},
        {"main size", {{Rig::MainSizeId, "1000"}}, Between(0, 999), Rig::MainSizeId},
        {"reserve size", {{Rig::ReserveSizeId, "1000"}}, Between(0, 999), Rig::ReserveSizeId},
        {"harness before sizes",
         {{Rig::HarnessId, ""}, {Rig::MainSizeId, "1000"}},
         LoadString(strings::NoHarness),
         Rig::HarnessId},
        {"size no number", {{Rig::ReserveSizeId, "1x"}}, notInteger, Rig::ReserveSizeId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.messages.shown.clear();
        CEquipment rig = FullRig();
        Rig dialog(nullptr, rig);
        const int result = Run(dialog, [&] {
            for (const auto& [id, text] : c.typed) {
                Retype(Item(dialog, id), text);
            }
            Click(commands::DialogOk);
            EXPECT_TRUE(dialog.IsRunning());
            // Exactly one message, even with two faults: checking stops at the first one.
            EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message});
            // Guards the index below, because the failed expectation above would not end the
            // callback.
            ASSERT_FALSE(fake.messages.shown.empty());
            EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Error);
            EXPECT_TRUE(Item(dialog, c.focus)->hasFocus());
        });
        EXPECT_EQ(result, IDCANCEL);
        // A confirmed dialog writes into the rig it was given, so equality with a fresh FullRig
        // shows that nothing was stored before the checks had passed.
        EXPECT_TRUE(rig == FullRig());
    }
}

// A QLineEdit scrolls to keep its cursor visible, so a text wider than its field shows its
// beginning only while the cursor is at 0. That position is what the test checks for all eight
// text fields.
TEST_F(RigDialog, NamesTooLongForTheirFieldsShowTheirStart)
{
    CEquipment rig(2, true);
    rig.Set(true, 0, u"Javelin Odyssey", u"JO-2008-4711", u"Sabre2 Crossfire", 170, u"S2-170-0815", u"PD Reserve", 176,
            u"PDR-176-0042", u"Cypres 2 Expert", u"C2-E-123456", COleDateTime(2008, 5, 1, 0, 0, 0));
    Rig dialog(nullptr, rig);
    Run(dialog, [&] {
        for (int id : {Rig::HarnessId, Rig::HarnessSerialId, Rig::MainId, Rig::MainSerialId, Rig::ReserveId,
                       Rig::ReserveSerialId, Rig::AadId, Rig::AadSerialId}) {
            auto* edit = qobject_cast<QLineEdit*>(Item(dialog, id));
            ASSERT_NE(edit, nullptr) << id;
            if (id == Rig::ReserveId) {
                // Makes sure that at least this sample really is wider than its field; otherwise
                // the test could pass without any clipped text.
                ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
            }
            EXPECT_EQ(edit->cursorPosition(), 0) << id;
        }
        // Also when a field is reached with Tab, which selects its whole text.
        auto* serial = qobject_cast<QLineEdit*>(Item(dialog, Rig::HarnessSerialId));
        // The harness serial follows the harness in the tab order, so one Tab from here reaches
        // it.
        Item(dialog, Rig::HarnessId)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(serial->hasFocus());
        EXPECT_EQ(serial->selectedText(), serial->text());
        // Selecting everything normally leaves the cursor at the end, which would scroll a long
        // text to its tail. With the cursor at 0, the selection has to run from the end back to
        // the start.
        EXPECT_EQ(serial->cursorPosition(), 0);
        dialog.EndModal(IDCANCEL);
    });
}

// Size and serial depend on the name beside them. Once a name is cleared they are only disabled,
// still holding 143, R-3 and C-4, yet OK must store them as 0 and empty. The main canopy keeps its
// name, and so its serial S-2.
TEST_F(RigDialog, ClearedNamesDisableTheirFieldsAndTheirValuesAreDropped)
{
    CEquipment rig = FullRig();
    Rig dialog(nullptr, rig);
    const int result = Run(dialog, [&] {
        EXPECT_EQ(Text(dialog, Rig::ReserveSerialId), QStringLiteral("R-3"));
        EXPECT_EQ(qobject_cast<QDateTimeEdit*>(Item(dialog, Rig::InspectionDateId))->date(), QDate(2008, 5, 1));
        EXPECT_EQ(Text(dialog, Rig::MainSizeLabelId), QString::fromUtf16(u"ft\u00b2"));
        const int reserveFields[] = {Rig::ReserveSizeId, Rig::ReserveSizeLabelId, Rig::ReserveSerialLabelId,
                                     Rig::ReserveSerialId};
        for (int id : reserveFields) {
            EXPECT_TRUE(Item(dialog, id)->isEnabled()) << id;
        }
        // Blanks are no name.
        Retype(Item(dialog, Rig::ReserveId), "  ");
        for (int id : reserveFields) {
            EXPECT_FALSE(Item(dialog, id)->isEnabled()) << id;
        }
        // The groups are independent: losing the reserve must not disable the serial that belongs
        // to another name.
        EXPECT_TRUE(Item(dialog, Rig::AadSerialId)->isEnabled());
        Retype(Item(dialog, Rig::AadId), "");
        EXPECT_FALSE(Item(dialog, Rig::AadSerialId)->isEnabled());
        EXPECT_FALSE(Item(dialog, Rig::AadSerialLabelId)->isEnabled());
        // Blanks at both ends are dropped when the rig is stored, while the one between the words
        // stays, giving "Javelin Odyssey".
        Retype(Item(dialog, Rig::HarnessId), "  Javelin Odyssey ");
        // The highest value that is accepted; the refusal test uses 100000, one more.
        Retype(Item(dialog, Rig::PreviousJumpsId), "99999");
        qobject_cast<QCheckBox*>(Item(dialog, Rig::ActiveId))->setChecked(false);
        qobject_cast<QDateTimeEdit*>(Item(dialog, Rig::InspectionDateId))->setDate(QDate(2008, 9, 12));
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(rig.GetHarness(), u"Javelin Odyssey");
    EXPECT_EQ(rig.GetReserveCanopy(), u"");
    EXPECT_EQ(rig.GetReserveSize(), 0);
    EXPECT_EQ(rig.GetReserveSerial(), u"");
    EXPECT_EQ(rig.GetAad(), u"");
    EXPECT_EQ(rig.GetAadSerial(), u"");
    EXPECT_EQ(rig.GetMainSerial(), u"S-2");
    EXPECT_EQ(rig.GetPreviousJumps(), 99999);
    EXPECT_FALSE(rig.IsActive());
    // The day picked in the dialog is stored with midnight as its time, replacing 2008-05-01.
    EXPECT_EQ(rig.GetInspectionDate(), COleDateTime(2008, 9, 12, 0, 0, 0));
}
