// Cancel and Escape on an editor: closed at once when nothing was changed, and only after the user
// agrees to discard them when something was.

#include "editors/dlgequipment.h"
#include "editors/dlgequipments.h"
#include "editors/dlgjump.h"
#include "editors/dlgjumppagenote.h"
#include "editors/dlgpreferences.h"
#include "editors/dlguser.h"
#include "editortest.h"
#include "model/equipment.h"
#include "model/preferences.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/menus.h"
#include "widgets/vxdialog.h"
#include "widgets/vxpropertysheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using namespace platform;
namespace commands = resources::commands;

namespace
{

// Opens each editor from the table in Editors() on one shared logbook, preferences object and rig,
// and checks how it closes on Escape and on the cancel command. Both tests loop over that table,
// make a fresh window per entry and drive it inside the callback given to Run, visiting the pages
// before anything else. The messages recorded in fake.messages are cleared for each editor,
// because they are counted per editor. The model objects outlive the windows, so an edit that
// slipped through would still be there after the loop.
class Discard : public EditorTest
{
protected:
    Discard() { OpenBook(book, ""); }

    struct Editor
    {
        const char* name;
        // A factory instead of a window, so each pass of a loop builds its editor anew from the
        // fixture's objects.
        std::function<std::unique_ptr<CModalWindow>()> make;
    };

    std::vector<Editor> Editors()
    {
        return {
            {"jump",
             [this] {
                 // Reset so that each jump editor starts from a null slot, whatever an earlier run
                 // left in the member.
                 slot = nullptr;
                 return std::make_unique<CDlgJump>(nullptr, book, preferences, slot, false);
             }},
            {"profile", [this] { return std::make_unique<CDlgUser>(nullptr, book, false); }},
            {"equipment", [this] { return std::make_unique<CDlgEquipments>(nullptr, book); }},
            {"rig", [this] { return std::make_unique<CDlgEquipment>(nullptr, rig); }},
            {"preferences", [this] { return std::make_unique<CDlgPreferences>(nullptr, preferences, book); }},
        };
    }

    // Every page shown once, as a jumper looking around does.
    static void VisitEveryPage(CModalWindow& window)
    {
        if (auto* sheet = qobject_cast<CVxPropertySheet*>(&window)) {
            // Runs from the last page down, so the sheet ends on page 0: three pages are shown as
            // 2, 1, 0. A failed assertion leaves only this helper, not the calling test.
            for (int page = sheet->GetPageCount() - 1; page >= 0; --page) {
                ASSERT_TRUE(sheet->SetActivePage(page));
            }
        }
    }

    // Types into the editor's note, or its first field that takes text, or ticks its first box.
    static void TypeSomething(CModalWindow& window)
    {
        if (auto* note = Control<QPlainTextEdit>(window, CDlgJumpPageNote::NoteId)) {
            note->setFocus();
            QTest::keyClicks(note, "Long freefall, a note worth keeping");
            return;
        }
        for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
            // isVisible is also false when a parent is hidden, so fields on a page that is not
            // showing are passed over.
            if (edit->isEnabled() && !edit->isReadOnly() && edit->isVisible()) {
                const QString before = edit->text();
                edit->setFocus();
                QTest::keyClicks(edit, "7");
                // Proves that the key was accepted. A field that rejected it would leave nothing
                // to discard, and the failure would surface later as a missing question.
                ASSERT_NE(edit->text(), before);
                return;
            }
        }
        // A page of choices only: a tick changes it.
        for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
            if (box->isEnabled() && box->isVisible()) {
                box->setFocus();
                QTest::mouseClick(box, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "nothing to change";
    }

    static void PressEscape(CModalWindow& window)
    {
        QWidget* focus = QApplication::focusWidget();
        // The focused widget gets the key first, as with real input; the window itself is the
        // target when the focus is nowhere inside it.
        QTest::keyClick(focus != nullptr && window.isAncestorOf(focus) ? focus : &window, Qt::Key_Escape);
    }

    CPreferences preferences;
    CLogbook book;
    const CJump* slot = nullptr;
    CEquipment rig{1, true};
};

} // namespace

TEST_F(Discard, AnEditorWithoutChangesClosesAtOnce)
{
    for (const Editor& editor : Editors()) {
        SCOPED_TRACE(editor.name);
        fake.messages.shown.clear();
        const std::unique_ptr<CModalWindow> window = editor.make();
        bool closed = false;
        const int result = Run(*window, [&] {
            VisitEveryPage(*window);
            PressEscape(*window);
            // Read before the callback ends, because IDCANCEL alone proves little: Run also
            // returns it for a window still running after its steps.
            closed = window->IsEnding();
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(fake.messages.shown.empty());
    }
}

TEST_F(Discard, EscapeAndCancelAskAndKeepEditingKeepsWhatWasTyped)
{
    for (const Editor& editor : Editors()) {
        SCOPED_TRACE(editor.name);
        fake.messages.shown.clear();
        const std::unique_ptr<CModalWindow> window = editor.make();
        bool keptOpen = false;
        bool closed = false;
        const int result = Run(*window, [&] {
            VisitEveryPage(*window);
            TypeSomething(*window);
            // The reference for the comparison after Escape, taken from the control that has the
            // focus once the typing is done.
            const QString typed =
                QApplication::focusWidget() != nullptr ? GetControlText(*QApplication::focusWidget()) : QString();
            // Escape, and Keep editing: the editor stays as it was.
            fake.messages.answers = {MessageResult::No};
            PressEscape(*window);
            keptOpen = !window->IsEnding() && QApplication::focusWidget() != nullptr &&
                       GetControlText(*QApplication::focusWidget()) == typed;
            // The toolbar's cancel, and Discard.
            fake.messages.answers = {MessageResult::Yes};
            // Sent as a command, not a key, so the second way of cancelling has to raise the same
            // question.
            window->OnCommand(IDCANCEL);
            closed = window->IsEnding();
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(keptOpen);
        EXPECT_TRUE(closed);
        // One question from Escape, answered No, and one from the command, answered Yes.
        ASSERT_EQ(fake.messages.shown.size(), 2u);
        for (const ShownMessage& shown : fake.messages.shown) {
            EXPECT_EQ(shown.text, u"Discard the changes?");
            EXPECT_EQ(shown.labels.yes, u"Discard");
            EXPECT_EQ(shown.labels.no, u"Keep editing");
            EXPECT_TRUE(shown.labels.noIsSafe);
        }
    }
    // Nothing of it reached the book.
    EXPECT_TRUE(book.GetJumps().empty());
    // Checked once after the loop, since the editors share this book and a change from an earlier
    // pass would still show.
    EXPECT_FALSE(book.IsModified());
}
