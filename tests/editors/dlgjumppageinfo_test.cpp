/*
 * Drives the jump sheet's info page through its controls and checks both what they show and what
 * ends up in the log book. Each test builds a book from element strings, hands the sheet a jump
 * slot and acts inside the step given to Run, while the sheet is open. The result, the slot and
 * the stored jump are checked once Run has returned. The book, the preferences and the message
 * fake come from the JumpPagesTest fixture. Tests of stored values save and reopen the book first,
 * so they read what was written and not the objects in memory.
 */
#include "dlgjumppagestest.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QComboBox>
#include <QTest>

using namespace platform;
namespace commands = resources::commands;
using Info = CDlgJumpPageInfo;

namespace
{

class InfoPage : public JumpPagesTest
{
protected:
    // Gives null when the id belongs to a control that is not a combo box.
    QComboBox* Combo(CDlgJump& sheet, int id) { return qobject_cast<QComboBox*>(sheet.GetInfoPage().GetDlgItem(id)); }
    // The id must exist on the page, because the control is dereferenced directly.
    QString Text(CDlgJump& sheet, int id) { return GetControlText(*sheet.GetInfoPage().GetDlgItem(id)); }
};

} // namespace

TEST_F(InfoPage, ANewLogBookOffersTheThreeKeywordTypesAndLandingOk)
{
    OpenBook(book, "");
    // A null slot asks for a new jump. The sheet takes the pointer by reference and sets it to the
    // added jump on OK, so it is checked again after Run.
    const CJump* slot = nullptr;
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        Forward(sheet, CDlgJump::InfoPage);
        EXPECT_EQ(Entries(Combo(sheet, Info::TypeId)), (QStringList{"(Coach)", "(Night)", "(Video)"}));
        EXPECT_EQ(Entries(Combo(sheet, Info::LandingId)), QStringList{"OK"});
        EXPECT_EQ(Text(sheet, Info::LandingId), QStringLiteral("OK"));
        // Only the landing starts filled in; the type stays empty although its list has three
        // entries.
        for (int id : {Info::PlaceId, Info::AircraftId, Info::TypeId, Info::TeamId}) {
            EXPECT_EQ(Text(sheet, id), QString()) << id;
        }
        EXPECT_TRUE(Entries(Combo(sheet, Info::PlaceId)).isEmpty());
        EXPECT_EQ(Text(sheet, Info::SizeId), QStringLiteral("0"));
        EXPECT_EQ(Text(sheet, Info::PointsId), QStringLiteral("0"));
        Click(commands::SheetOk);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_NE(slot, nullptr);
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CJump* stored = Find(*reopened, 1);
    ASSERT_NE(stored, nullptr);
    // The preset landing is stored without having been touched, while a field left empty is stored
    // empty.
    EXPECT_EQ(stored->GetLanding(), u"OK");
    EXPECT_EQ(stored->GetPlace(), u"");
    EXPECT_EQ(stored->GetType(), u"");
}

TEST_F(InfoPage, ListsHoldEachEarlierTextOnceInLogBookOrderAndTheTeamsSorted)
{
    // Repeated texts differ in case here. The places Eloy, Empuriabrava, ELOY and Eloy give two
    // entries, and the first spelling is the one kept. The keywords are given as video, night,
    // coach, so the order in the type list cannot come from the order in the book.
    OpenBook(book, "<videoJump>Kamera</videoJump><nightJump>Nacht</nightJump><coachJump>AFF</coachJump>",
             JumpElement(1, "<dz>Eloy</dz><ac>Twin Otter</ac><type>RW</type><landing>Stand-up</landing>"
                            "<team>Zulu</team>") +
                 JumpElement(2, "<dz>Empuriabrava</dz><type>(AFF)</type><landing>ok</landing><team>alpha</team>") +
                 JumpElement(3, "<dz>ELOY</dz><ac>Skyvan</ac><type>rw</type><team>Mike</team>") +
                 JumpElement(4, "<dz>Eloy</dz><ac>Twin Otter</ac><type>Freefly</type><team>ALPHA</team>"));
    const CJump* slot = Find(book, 4);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::InfoPage);
        EXPECT_EQ(Entries(Combo(sheet, Info::PlaceId)), (QStringList{"Eloy", "Empuriabrava"}));
        // The fourth jump has no aircraft of its own to add, and the second none at all.
        EXPECT_EQ(Entries(Combo(sheet, Info::AircraftId)), (QStringList{"Twin Otter", "Skyvan"}));
        // The keywords come first, coach, night, video; a jump's copy of one is not added again.
        EXPECT_EQ(Entries(Combo(sheet, Info::TypeId)), (QStringList{"(AFF)", "(Nacht)", "(Kamera)", "RW", "Freefly"}));
        // OK leads although Stand-up comes first in the book, and the second jump's "ok" counts as
        // the same text.
        EXPECT_EQ(Entries(Combo(sheet, Info::LandingId)), (QStringList{"OK", "Stand-up"}));
        // Sorting ignores case: by character code, "alpha" would come after "Zulu". The fourth
        // jump's "ALPHA" is dropped as a repeat.
        EXPECT_EQ(Entries(Combo(sheet, Info::TeamId)), (QStringList{"alpha", "Mike", "Zulu"}));
        // The fields show the jump's own texts, not a list's first entry.
        EXPECT_EQ(Text(sheet, Info::PlaceId), QStringLiteral("Eloy"));
        EXPECT_EQ(Text(sheet, Info::TypeId), QStringLiteral("Freefly"));
        // This jump has no landing, and an existing jump does not get the OK that a new one starts
        // with.
        EXPECT_EQ(Text(sheet, Info::LandingId), QString());
        EXPECT_EQ(Text(sheet, Info::TeamId), QStringLiteral("ALPHA"));
    });
}

TEST_F(InfoPage, TypingCompletesFromTheListAndTheTextsAreStoredTrimmed)
{
    // The first jump is there only to put a place into the list; the second, empty one is edited.
    OpenBook(book, "", JumpElement(1, "<dz>Empuriabrava</dz>") + JumpElement(2));
    const CJump* slot = Find(book, 2);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::InfoPage);
        CDlgJumpPageInfo& page = sheet.GetInfoPage();
        // Three typed letters are enough, as one list entry starts with them and the field fills
        // in the rest.
        Retype(page.GetDlgItem(Info::PlaceId), "Emp");
        EXPECT_EQ(Text(sheet, Info::PlaceId), QStringLiteral("Empuriabrava"));
        Retype(page.GetDlgItem(Info::AircraftId), "  Pilatus Porter ");
        // Blanks and tabs go from both ends on storing, while the space inside "Pilatus Porter"
        // stays.
        Retype(page.GetDlgItem(Info::LandingId), " Stand-up\t");
        Retype(page.GetDlgItem(Info::TeamId), " Sky Cats ");
        Retype(page.GetDlgItem(Info::SizeId), "12");
        // The spins step the typed numbers and stop at their ends.
        auto* pointsSpin = qobject_cast<CUpDown*>(page.GetDlgItem(Info::PointsSpinId));
        ASSERT_NE(pointsSpin, nullptr);
        Retype(page.GetDlgItem(Info::PointsId), "98");
        // The first step takes 98 to 99, and the second has no effect because 99 is the upper end.
        pointsSpin->Step(1);
        pointsSpin->Step(1);
        EXPECT_EQ(Text(sheet, Info::PointsId), QStringLiteral("99"));
        auto* sizeSpin = qobject_cast<CUpDown*>(page.GetDlgItem(Info::SizeSpinId));
        ASSERT_NE(sizeSpin, nullptr);
        EXPECT_EQ(sizeSpin->GetMax(), 999);
        // One step from the typed 12 gives the 13 expected in the reopened book.
        sizeSpin->Step(1);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CJump* stored = Find(*reopened, 2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPlace(), u"Empuriabrava");
    EXPECT_EQ(stored->GetAircraft(), u"Pilatus Porter");
    EXPECT_EQ(stored->GetLanding(), u"Stand-up");
    EXPECT_EQ(stored->GetTeam(), u"Sky Cats");
    EXPECT_EQ(stored->GetSize(), 13);
    EXPECT_EQ(stored->GetPoints(), 99);
}

TEST_F(InfoPage, SizeAndPointsOutsideTheirRangesAreRefusedOnTheirField)
{
    // Each case types the number just above its field's maximum; the two limits serve to build the
    // expected message.
    struct Case
    {
        int field;
        const char* typed;
        int min;
        int max;
    };
    const Case cases[] = {
        {Info::SizeId, "1000", 0, 999},
        {Info::PointsId, "100", 0, 99},
    };
    // Both stored values are in range, so in each round only the retyped field can be refused and
    // exactly one message is expected.
    OpenBook(book, "", JumpElement(1, "<size>5</size><points>3</points>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fake outlives the round, so messages of the previous case must go before this one
        // counts its own.
        fake.messages.shown.clear();
        const CJump* slot = Find(book, 1);
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        const int result = Run(sheet, [&] {
            ShowTab(sheet, CDlgJump::InfoPage);
            Retype(sheet.GetInfoPage().GetDlgItem(c.field), c.typed);
            // Leaving for the Note page and confirming there: the check brings the page back.
            ShowTab(sheet, CDlgJump::NotePage);
            Click(commands::DialogOk);
            EXPECT_EQ(Messages(), std::vector<std::u16string>{Between(c.min, c.max)});
            EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::InfoPage);
            EXPECT_TRUE(HasFocus(sheet.GetInfoPage().GetDlgItem(c.field)));
            EXPECT_TRUE(sheet.IsRunning());
        });
        // The refused OK leaves the sheet open when the step ends, and Run then reports a cancel.
        EXPECT_EQ(result, IDCANCEL);
    }
    // Neither refused number reached the jump: size is still 5 and points still 3.
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(Find(book, 1)->GetSize(), 5);
    EXPECT_EQ(Find(book, 1)->GetPoints(), 3);
}

TEST_F(InfoPage, ASignedJumpShowsItsTextsWithEveryFieldDisabled)
{
    // The signature element is what makes the jump signed, and with that locked.
    OpenBook(book, "",
             JumpElement(1, "<dz>Eloy</dz><ac>Skyvan</ac><size>7</size><team>Zulu</team>" +
                                SignatureElement("Anna Berger", "D-12345")));
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::InfoPage);
        CDlgJumpPageInfo& page = sheet.GetInfoPage();
        // The spins are in the list too, since an enabled one could still change the number in its
        // disabled field.
        for (int id : {Info::PlaceId, Info::AircraftId, Info::TypeId, Info::LandingId, Info::TeamId, Info::SizeId,
                       Info::SizeSpinId, Info::PointsId, Info::PointsSpinId}) {
            EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id;
        }
        EXPECT_EQ(Text(sheet, Info::PlaceId), QStringLiteral("Eloy"));
        EXPECT_EQ(Text(sheet, Info::SizeId), QStringLiteral("7"));
        // OK still closes a locked sheet normally, and it leaves the book unmodified.
        Click(commands::DialogOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
}
