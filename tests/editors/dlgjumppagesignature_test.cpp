/*
 * Drives the Signature page of the jump sheet as a user would: a book is loaded from file
 * elements, the sheet is opened on one of its jumps, and a signer and strokes are entered. The
 * steps run in the lambda given to Run while the sheet is open, and Run's result tells how it
 * closed. The outcome is then read from the book or from a saved and reopened copy. OpenBook has
 * to come before Find, since the sheet works on a jump of that book.
 */
#include "dlgjumppagestest.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "widgets/signaturectrl.h"
#include "widgets/vxbutton.h"

#include <QComboBox>
#include <QTest>
#include <memory>

using namespace platform;
namespace commands = resources::commands;
using Signature = CDlgJumpPageSignature;

namespace
{

using Points = std::vector<CSignaturePoint>;

class SignaturePage : public JumpPagesTest
{
protected:
    static QComboBox* Signer(CDlgJump& sheet)
    {
        return qobject_cast<QComboBox*>(sheet.GetSignaturePage().GetDlgItem(Signature::SignerId));
    }
    static CSignatureCtrl& Ink(CDlgJump& sheet) { return sheet.GetSignaturePage().GetSignatureCtrl(); }
    static CVxButton& Erase(CDlgJump& sheet) { return sheet.GetSignaturePage().GetEraseButton(); }
};

} // namespace

TEST_F(SignaturePage, TheInkLinesUpUnderTheSignerWithTheEraseButtonLevelWithItsBottom)
{
    OpenBook(book, "", JumpElement(1));
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, true);
    Run(sheet, [&] {
        ASSERT_EQ(sheet.GetActiveIndex(), CDlgJump::SignaturePage);
        CDlgJumpPageSignature& page = sheet.GetSignaturePage();
        // The template's right edge: 156 dialog units.
        const QRect signer = Signer(sheet)->geometry();
        EXPECT_EQ(signer.width(), 160);
        // QRect::right() is left + width - 1, so adding 1 gives the edge just past the box, which
        // is what a converted position names.
        EXPECT_EQ(signer.right() + 1, DluToPixels(156));
        const QRect ink = Ink(sheet).geometry();
        EXPECT_EQ(page.GetDlgItem(Signature::SignatureId), &Ink(sheet));
        EXPECT_EQ(ink, QRect(signer.left(), DluToPixels(22), 160, 80));
        EXPECT_TRUE(Ink(sheet).HasBorder());
        const QRect erase = Erase(sheet).geometry();
        EXPECT_EQ(page.GetDlgItem(Signature::EraseId), &Erase(sheet));
        EXPECT_EQ(erase.left(), DluToPixels(29));
        // Both edges are converted and then subtracted, so the expected width carries the same
        // rounding as the edges; converting 15 units alone could differ by a pixel.
        EXPECT_EQ(erase.width(), DluToPixels(29 + 15) - DluToPixels(29));
        EXPECT_EQ(erase.bottom(), ink.bottom());
        EXPECT_LT(erase.right(), ink.left());
        EXPECT_EQ(Erase(sheet).GetLook(), CVxButton::Plain);
    });
}

TEST_F(SignaturePage, SigningStoresTheSignerAndTheLinesLeftAfterErasing)
{
    // Jumps 2 and 3 differ only in the case of the name and give one entry, spelled as in jump 2;
    // jump 4 has an id and so stands apart. Jump 5 is unsigned and is the one the sheet opens.
    OpenBook(book, "",
             JumpElement(1, SignatureElement("Zoe Wirth", "")) + JumpElement(2, SignatureElement("anna berger", "")) +
                 JumpElement(3, SignatureElement("Anna Berger", "")) +
                 JumpElement(4, SignatureElement("Anna Berger", "D-12345")) + JumpElement(5) +
                 JumpElement(6, SignatureElement("Zoe Wirth", "")));
    const CJump* slot = Find(book, 5);
    CDlgJump sheet(nullptr, book, preferences, slot, true);
    const int result = Run(sheet, [&] {
        // Every signer of an earlier jump once, in order.
        EXPECT_EQ(Entries(Signer(sheet)), (QStringList{"anna berger", "Anna Berger, D-12345", "Zoe Wirth"}));
        EXPECT_EQ(GetControlText(*Signer(sheet)), QString());
        CSignatureCtrl& ink = Ink(sheet);
        EXPECT_FALSE(ink.IsReadOnly());
        EXPECT_FALSE(Erase(sheet).isEnabled());

        // The unfinished name is completed from the list without regard to case, and the list's
        // spelling replaces what was typed.
        Retype(Signer(sheet), "Anna B");
        EXPECT_EQ(GetControlText(*Signer(sheet)), QStringLiteral("anna berger"));
        // Outer blanks are dropped and the comma splits name from id, as the stored values below
        // show.
        Retype(Signer(sheet), "  Anna Berger, D-12345 ");
        Stroke(ink, {{11, 21}, {31, 41}, {51, 21}});
        Stroke(ink, {{61, 31}});
        Stroke(ink, {{71, 11}, {91, 61}});
        EXPECT_TRUE(Erase(sheet).isEnabled());
        QTest::mouseClick(&Erase(sheet), Qt::LeftButton);
        ASSERT_EQ(ink.GetLines().size(), 2u);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CJump* stored = Find(*reopened, 5);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->IsSigned());
    EXPECT_EQ(stored->GetSignature().GetName(), u"Anna Berger");
    EXPECT_EQ(stored->GetSignature().GetId(), u"D-12345");
    // Points inside the frame, as the control's own pixels.
    const SignatureLines expected = {Points{{10, 20}, {30, 40}, {50, 20}}, Points{{60, 30}}};
    EXPECT_EQ(stored->GetSignature().GetLines(), expected);
}

TEST_F(SignaturePage, TheEraseButtonTakesBackOneStrokeAtATimeUntilNoneIsLeft)
{
    OpenBook(book, "", JumpElement(1));
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, true);
    Run(sheet, [&] {
        CSignatureCtrl& ink = Ink(sheet);
        for (int i = 0; i < 3; ++i) {
            Stroke(ink, {{10 + 20 * i, 10}, {20 + 20 * i, 50}});
        }
        for (std::size_t left : {2u, 1u, 0u}) {
            ASSERT_TRUE(Erase(sheet).isEnabled());
            QTest::mouseClick(&Erase(sheet), Qt::LeftButton);
            ASSERT_EQ(ink.GetLines().size(), left);
            if (left > 0) {
                // Stroke i starts at x = 10 + 20 * i and is stored one pixel less. With two left,
                // the last one is i = 1: 30 - 1 = 29 = 9 + 20 * 1, so the newest stroke went
                // first.
                EXPECT_EQ(ink.GetLines().back().front().x, 9 + 20 * static_cast<int>(left - 1));
            }
        }
        EXPECT_FALSE(Erase(sheet).isEnabled());
    });
}

TEST_F(SignaturePage, SignerAndInkMustComeTogether)
{
    struct Case
    {
        const char* signer;
        bool ink;
        int message; // 0: accepted
        bool focusOnSigner;
    };
    // An id without a name is no signer when there is ink, yet without ink it counts as an entry
    // that still needs a signature. Blanks without ink leave the jump unsigned, which is accepted.
    const Case cases[] = {
        {"", true, strings::NoSigner, true},
        {"   ", true, strings::NoSigner, true},
        {", D-12345", true, strings::NoSigner, true},
        {"Anna Berger", false, strings::NoSignature, false},
        {", D-12345", false, strings::NoSignature, false},
        {"  ", false, 0, false},
    };
    OpenBook(book, "", JumpElement(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.signer + "' " + (c.ink ? "with ink" : "without ink"));
        fake.messages.shown.clear();
        const CJump* slot = Find(book, 1);
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        const int result = Run(sheet, [&] {
            ShowTab(sheet, CDlgJump::SignaturePage);
            Retype(Signer(sheet), c.signer);
            if (c.ink) {
                Stroke(Ink(sheet), {{20, 20}, {60, 40}});
            }
            // Confirmed from another page: a refusal brings the Signature page back.
            ShowTab(sheet, CDlgJump::InfoPage);
            Click(commands::DialogOk);
            if (c.message == 0) {
                EXPECT_TRUE(Messages().empty());
                // OK has closed the sheet here, so the checks on a refused sheet below must not
                // run.
                return;
            }
            EXPECT_EQ(Messages(), std::vector<std::u16string>{LoadString(c.message)});
            EXPECT_EQ(sheet.GetActiveIndex(), CDlgJump::SignaturePage);
            if (c.focusOnSigner) {
                EXPECT_TRUE(HasFocus(Signer(sheet)));
            }
        });
        // A refused sheet is still open when the steps end, and Run then reports IDCANCEL.
        EXPECT_EQ(result, c.message == 0 ? IDOK : IDCANCEL);
        // The cases share one book, so a signature stored by one would lock the page for the next.
        EXPECT_FALSE(Find(book, 1)->IsSigned());
    }
    EXPECT_FALSE(book.IsModified());
}

TEST_F(SignaturePage, ASignedJumpShowsItsSignatureAndTakesNoInk)
{
    OpenBook(book, "", JumpElement(1, SignatureElement("Anna Berger", "D-12345")));
    // A copy taken before the sheet runs, so that the comparisons below do not set a changed
    // signature against itself.
    const CSignature stored = Find(book, 1)->GetSignature();
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, true);
    const int result = Run(sheet, [&] {
        ASSERT_EQ(sheet.GetActiveIndex(), CDlgJump::SignaturePage);
        EXPECT_FALSE(Signer(sheet)->isEnabled());
        EXPECT_EQ(GetControlText(*Signer(sheet)), QStringLiteral("Anna Berger, D-12345"));
        CSignatureCtrl& ink = Ink(sheet);
        EXPECT_TRUE(ink.IsReadOnly());
        EXPECT_EQ(ink.GetLines(), stored.GetLines());
        EXPECT_FALSE(Erase(sheet).isVisible());
        Stroke(ink, {{20, 20}, {60, 40}});
        EXPECT_EQ(ink.GetLines(), stored.GetLines());
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CSignature& kept = Find(*reopened, 1)->GetSignature();
    EXPECT_EQ(kept.GetSignerText(), u"Anna Berger, D-12345");
    EXPECT_EQ(kept.GetLines(), stored.GetLines());
}
