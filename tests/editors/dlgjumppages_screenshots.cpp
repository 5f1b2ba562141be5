// Pictures of the jump editor's Info, Note and Signature pages, for looking at: a new jump page by
// page, a stored jump, a formatted note, a signature with ink and a signed jump, in both
// orientations where the page uses its whole area.

#include "dlgjumppagestest.h"
#include "jumpscreenshots.h"
#include "resources/menus.h"
#include "widgets/signaturectrl.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <functional>

using namespace platform;

namespace
{

// The content of a jump element. Stored as an earlier jump, it gives the Info page values to offer
// next to the keywords, such as in the list of types; the last test uses it to fill the jump that
// gets signed.
const std::string kEarlierJumps =
    "<dz>Skydive Eloy</dz><ac>Twin Otter</ac><type>4-way RW</type><landing>Stand-up</landing>"
    "<size>170</size><team>Arizona Airspeed</team>";

// Each test opens a book from XML text, and Shoot runs the sheet on one of its jumps with a step
// that turns to a page and saves it.
class Screenshots : public JumpScreenshots<JumpPagesTest>
{
protected:
    // Runs the sheet on the jump (null: a new one) and takes the pictures inside it.
    void Shoot(const CJump* jump, bool signing, const std::function<void(CDlgJump&)>& step)
    {
        // With signing set, the steps save the Signature page without choosing a tab, so they rely
        // on the sheet opening there by itself.
        const CJump* slot = jump;
        CDlgJump sheet(nullptr, book, preferences, slot, signing);
        Run(sheet, [&] { step(sheet); });
    }

    // A name written in one go: a capital with a loop, cursive arches, an underline and a dot.
    static void Sign(CSignatureCtrl& ink)
    {
        // Samples a curve f over 0 to 1 and draws it as one stroke, the pen staying down. The ends
        // are included, so 36 samples give 37 points; the cast keeps i / samples from being an
        // integer division.
        const auto write = [&ink](auto f, int samples) {
            std::vector<QPoint> points;
            for (int i = 0; i <= samples; ++i) {
                const QPointF p = f(static_cast<double>(i) / samples);
                points.emplace_back(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
            }
            Stroke(ink, points);
        };
        write(
            [](double t) {
                // Starts at (14, 14) and ends near (28, 62). The factor 1 - t lets the swing fade
                // out towards the end.
                return QPointF(14 + 10 * std::sin(t * 3.6) + 18 * t, 14 + 48 * t - 14 * std::sin(t * 6.2) * (1 - t));
            },
            36);
        write(
            [](double t) {
                // Runs 100 pixels to the right. The absolute sine makes about five arches, and the
                // terms with 31, twice 15.5, add one small loop to each arch.
                const double x = 30 + 100 * t;
                return QPointF(x + 5 * std::cos(t * 31),
                               44 - 12 * std::fabs(std::sin(t * 15.5)) + 4 * std::sin(t * 31));
            },
            90);
        // A flat bow from (18, 63) to about (144, 65), some four pixels higher in the middle.
        write([](double t) { return QPointF(18 + 126 * t, 63 - 5 * std::sin(t * 3.1) + 2 * t); }, 30);
        // A stroke of a single point makes the dot.
        Stroke(ink, {{120, 24}});
    }

private:
};

} // namespace

TEST_F(Screenshots, InfoPageOfANewAndOfAStoredJump)
{
    OpenBook(book, "",
             JumpElement(1, kEarlierJumps) +
                 JumpElement(2, "<dz>Empuriabrava</dz><ac>Pilatus Porter</ac><type>Freefly</type><points>12</points>"
                                "<team>Sky Cats</team>"));
    for (bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        Shoot(nullptr, false, [&](CDlgJump& sheet) {
            // A new jump is paged through step by step with Forward; the stored one below is
            // reached by its tab.
            Forward(sheet, CDlgJump::InfoPage);
            Save("info-new");
        });
        Shoot(Find(book, 2), false, [&](CDlgJump& sheet) {
            ShowTab(sheet, CDlgJump::InfoPage);
            Save("info");
            // The type list open: the keywords first, then the earlier types.
            if (!landscape) {
                auto* type = qobject_cast<QComboBox*>(sheet.GetInfoPage().GetDlgItem(CDlgJumpPageInfo::TypeId));
                // The picture has to be taken while the list is open, and the list is closed again
                // before the sheet ends.
                type->showPopup();
                Save("info-typelist");
                type->hidePopup();
            }
        });
    }
}

TEST_F(Screenshots, NotePageWithAPlainAndAFormattedNote)
{
    // The first note is escaped by hand, so that its tags arrive as text of the note and not as
    // elements of the book. Its empty paragraph shows a blank line. The second puts bold, italics,
    // a list, colour, a picture and a link into one note.
    OpenBook(
        book, "",
        JumpElement(1, "<note>&lt;p style=\"margin: 0\"&gt;Exit at 4000 m, good spot.&lt;/p&gt;&lt;p "
                       "style=\"margin: 0\"&gt;&lt;/p&gt;&lt;p style=\"margin: 0\"&gt;Second point: late "
                       "dock, remember to look at the base.&lt;/p&gt;</note>") +
            JumpElement(
                2, NoteElement(u"<p style=\"margin: 0\"><b>Recorded jump</b></p>"
                               u"<p style=\"margin: 0\">Exit <i>4012 m</i>, opening 1150 m.</p>"
                               u"<ul><li>Max. speed <b>61.2 m/s</b></li><li>Freefall 58 s</li></ul>"
                               u"<p style=\"margin: 0\"><font color=\"#b00000\">Turbulence</font> under canopy.</p>"
                               u"<p style=\"margin: 0\">Picture: <img src=\"photo.jpg\" width=\"32\" height=\"24\"/> "
                               u"<a href=\"photo.jpg\">photo.jpg</a></p>")));
    for (bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        Shoot(Find(book, 1), false, [&](CDlgJump& sheet) {
            ShowTab(sheet, CDlgJump::NotePage);
            Save("note");
        });
        Shoot(Find(book, 2), false, [&](CDlgJump& sheet) {
            ShowTab(sheet, CDlgJump::NotePage);
            Save("note-formatted");
        });
    }
}

TEST_F(Screenshots, SignaturePageWithInkAndOfASignedJump)
{
    OpenBook(book, "", JumpElement(1, SignatureElement("Anna Berger", "D-12345")) + JumpElement(2));
    for (bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        Shoot(Find(book, 2), true, [&](CDlgJump& sheet) {
            Save("signature-empty");
            CDlgJumpPageSignature& page = sheet.GetSignaturePage();
            // Typing and ink come after the picture of the empty page. The step does not press OK,
            // so nothing is stored and the landscape round finds the page empty again.
            Retype(page.GetDlgItem(CDlgJumpPageSignature::SignerId), "Anna");
            Sign(page.GetSignatureCtrl());
            Save("signature-ink");
        });
    }
    // Confirms that the two rounds above left the jump unsigned.
    ASSERT_EQ(Find(book, 2)->IsSigned(), false);

    // The same jump once signed: everything shown, nothing to change.
    OpenBook(book, "", JumpElement(1, SignatureElement("Anna Berger", "D-12345")) + JumpElement(2, kEarlierJumps));
    {
        // Signs the jump for real, through the page itself. The block ends the sheet's life before
        // the jump is looked up again.
        const CJump* slot = Find(book, 2);
        CDlgJump sheet(nullptr, book, preferences, slot, true);
        Run(sheet, [&] {
            // Signer and number in one field, separated by a comma; they are the two values of the
            // signature element in jump 1.
            Retype(sheet.GetSignaturePage().GetDlgItem(CDlgJumpPageSignature::SignerId), "Anna Berger, D-12345");
            Sign(sheet.GetSignaturePage().GetSignatureCtrl());
            // Leaves the Signature page first, so OK is pressed with another page in front.
            QTest::mouseClick(sheet.GetTabStrip(), Qt::LeftButton, {}, sheet.GetTabStrip()->tabRect(0).center());
            Click(resources::commands::DialogOk);
        });
    }
    // Without a signature the pictures below would show the wrong state, so the test stops here.
    // The jump is fetched anew from the book instead of through the old pointer.
    ASSERT_TRUE(Find(book, 2)->IsSigned());
    for (bool landscape : {false, true}) {
        screen.SetLandscape(landscape);
        Shoot(Find(book, 2), true, [&](CDlgJump&) { Save("signature-signed"); });
        // The same jump opened without signing, to show its Info page once it is signed.
        Shoot(Find(book, 2), false, [&](CDlgJump& sheet) {
            ShowTab(sheet, CDlgJump::InfoPage);
            Save("info-signed");
        });
    }
}
