/*
 * Checks how the note page shows, edits and stores a jump's note, which is kept as HTML markup. A
 * note that reads as plain text goes into a plain text edit, and one with formatting into a
 * read-only HTML view, so the tests look for one control or the other depending on the markup they
 * put into the book. As in the info page tests, actions run inside the step given to Run and
 * stored results are checked afterwards. Comparing the markup before and after OK shows that a
 * note nobody changed is not rewritten.
 */
#include "dlgjumppagestest.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/htmlview.h"
#include "resources/menus.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

using namespace platform;
namespace commands = resources::commands;
using Note = CDlgJumpPageNote;

namespace
{

// Paragraphs with a bold word: a note that does not read as plain text.
const std::u16string kFormatted =
    u"<p style=\"margin: 0\">Exit <b>good</b></p><p style=\"margin: 0\">Track &amp; pull</p>";

class NotePage : public JumpPagesTest
{
protected:
    // The edit exists for a formatted note as well, but hidden, so tests check its visibility and
    // not just the pointer.
    QPlainTextEdit* Edit(CDlgJump& sheet)
    {
        return qobject_cast<QPlainTextEdit*>(sheet.GetNotePage().GetDlgItem(Note::NoteId));
    }
    // Null for a plain note, because the page then has no HTML view.
    CHtmlView* View(CDlgJump& sheet)
    {
        return qobject_cast<CHtmlView*>(sheet.GetNotePage().GetDlgItem(Note::HtmlViewId));
    }
    // The note fills the page but for a small margin on every side.
    static void ExpectFillsPage(const QWidget& page, const QWidget& note)
    {
        // The geometry is relative to the parent, so the note must be a direct child of the page.
        // QRect's right() is left plus width minus one: on a page 300 wide, a right edge of 291
        // leaves the columns 292 to 299, a margin of 8.
        const QRect area = note.geometry();
        EXPECT_LE(area.left(), 8);
        EXPECT_LE(area.top(), 8);
        EXPECT_GE(area.right(), page.width() - 9);
        EXPECT_GE(area.bottom(), page.height() - 9);
    }
};

} // namespace

TEST_F(NotePage, ReturnStartsNewLinesAndTrailingEmptyLinesAreNotStored)
{
    OpenBook(book, "", JumpElement(1));
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::NotePage);
        QPlainTextEdit* edit = Edit(sheet);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(View(sheet), nullptr);
        ExpectFillsPage(sheet.GetNotePage(), *edit);
        edit->setFocus();
        // The two leading blanks are typed to be lost: the stored text begins with "Exit".
        QTest::keyClicks(edit, "  Exit at 4000");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "Good spot, <3 & more");
        // One Return after the first line and three here make five blocks, the last three of them
        // empty.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Return in the note is a new line, not the sheet's OK.
        EXPECT_TRUE(sheet.IsRunning());
        EXPECT_EQ(edit->blockCount(), 5);
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(book.IsModified());
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    const CJump* stored = Find(*reopened, 1);
    ASSERT_NE(stored, nullptr);
    std::u16string text;
    ASSERT_TRUE(stored->GetNoteText(text));
    // The three empty lines are gone, the remaining lines are joined by a carriage return and line
    // feed, and "<" and "&" come back as typed although the note is stored as markup.
    EXPECT_EQ(text, u"Exit at 4000\r\nGood spot, <3 & more");
}

TEST_F(NotePage, AStoredNoteIsShownLineByLineAndComesBackUnchanged)
{
    // The empty paragraph lies between two others, so unlike trailing empty lines it has to
    // survive.
    OpenBook(book, "",
             JumpElement(1, NoteElement(u"<p style=\"margin: 0\">One</p><p style=\"margin: 0\"></p>"
                                        u"<p style=\"margin: 0\">Three</p>")));
    // Copied before the sheet opens, so the later comparison is with the original markup.
    const std::u16string markup = Find(book, 1)->GetNote();
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::NotePage);
        EXPECT_EQ(Edit(sheet)->toPlainText(), QStringLiteral("One\n\nThree"));
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    // OK on an untouched note does not count as a change, so the book has nothing to save.
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(Find(book, 1)->GetNote(), markup);
}

TEST_F(NotePage, AFormattedNoteIsShownFormattedReadOnlyAndKeptAsStored)
{
    OpenBook(book, "", JumpElement(1, NoteElement(kFormatted)));
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::NotePage);
        CHtmlView* view = View(sheet);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view, sheet.GetNotePage().GetHtmlView());
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_FALSE(Edit(sheet)->isVisible());
        EXPECT_EQ(view->toPlainText(), QStringLiteral("Exit good\nTrack & pull"));
        QTextCursor bold(view->document()->findBlockByNumber(0));
        // A cursor's charFormat() describes the character before it. "Exit " is five characters
        // long, so position 6 lies just behind the "g" of the bold word.
        bold.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 6);
        EXPECT_GT(bold.charFormat().fontWeight(), QFont::Normal);
        ExpectFillsPage(sheet.GetNotePage(), *view);
        // Typing into the display changes nothing.
        view->setFocus();
        QTest::keyClicks(view, "more");
        EXPECT_EQ(view->toPlainText(), QStringLiteral("Exit good\nTrack & pull"));
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(Find(book, 1)->GetNote(), kFormatted);
    // The markup is checked a second time from the saved book, as writing and reading could alter
    // it too.
    const std::unique_ptr<CLogbook> reopened = SaveAndReopen(book);
    EXPECT_EQ(Find(*reopened, 1)->GetNote(), kFormatted);
}

TEST_F(NotePage, AFormattedNoteReadsNothingItNamesAndFollowsNoLink)
{
    // A picture and a style sheet that exist, and a link to a local file.
    const QString picture = folder.filePath("red.png");
    QImage red(50, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QString css = folder.filePath("red.css");
    QFile sheetFile(css);
    ASSERT_TRUE(sheetFile.open(QIODevice::WriteOnly));
    // If this style sheet were applied, it would show in the text colour and in the height of the
    // lines, both checked below.
    sheetFile.write("p { color: #ff0000; font-size: 40pt }");
    sheetFile.close();
    const QString fileUrl = QUrl::fromLocalFile(picture).toString();
    // The same picture is named once by path and once by file URL, with a web address as third, so
    // each way of naming a source is covered.
    const std::u16string markup =
        (QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>").arg(css) +
         QStringLiteral("<p>Seen <img src=\"%1\"/><img src=\"%2\"/><img src=\"http://example.com/x.png\"/></p>")
             .arg(picture, fileUrl) +
         QStringLiteral("<p><a href=\"%1\">the picture</a></p>").arg(fileUrl))
            .toStdU16String();

    OpenBook(book, "", JumpElement(1, NoteElement(markup)));
    // Without formatting the note would go to the plain edit, and there would be no HTML view to
    // test.
    ASSERT_TRUE(Find(book, 1)->HasFormattedNote());
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::NotePage);
        CHtmlView* view = View(sheet);
        ASSERT_NE(view, nullptr);
        // Gives any loading that was queued when the note was set a chance to run before the
        // checks.
        QCoreApplication::processEvents();
        QTextDocument& document = *view->document();
        // Laying the note out asks for every picture; none is read.
        document.adjustSize();
        for (const QString& name : {picture, fileUrl, QStringLiteral("http://example.com/x.png")}) {
            SCOPED_TRACE(name.toStdString());
            // resource() makes the document load what it does not hold yet, so this is a request
            // of its own and not just a look into the cache. A null image has width and height 0
            // and passes as well.
            const QVariant cached = document.resource(QTextDocument::ImageResource, QUrl(name));
            const QImage image = cached.value<QImage>();
            EXPECT_LE(image.width(), 1);
            EXPECT_LE(image.height(), 1);
        }
        const QVariant style = document.resource(QTextDocument::StyleSheetResource, QUrl(css));
        EXPECT_TRUE(style.toString().isEmpty());
        QTextCursor text(document.findBlockByNumber(0));
        // One step to the right puts the "S" of "Seen" before the cursor, and its colour is the
        // one read.
        text.movePosition(QTextCursor::Right);
        EXPECT_NE(text.charFormat().foreground().color(), QColor(Qt::red));
        // The pictures take no room: one line of text each paragraph.
        EXPECT_LT(document.size().height(), 3 * view->fontMetrics().height() + 2 * document.documentMargin());

        // A tap on the link stays on the note.
        const QTextBlock linkBlock = document.findBlockByNumber(1);
        QTextCursor link(linkBlock);
        // Three characters into "the picture" is well inside the link. The anchor check makes sure
        // that the click below really hits it; otherwise the test would pass without trying
        // anything.
        link.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        ASSERT_TRUE(link.charFormat().isAnchor());
        // cursorRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the view.
        const QPoint at = view->cursorRect(link).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        // Following the link would have set a source and replaced the two paragraphs.
        EXPECT_TRUE(view->source().isEmpty());
        EXPECT_EQ(document.blockCount(), 2);
        EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Seen")));
    });
}

TEST_F(NotePage, ASignedJumpsNoteCanBeReadButNotChanged)
{
    OpenBook(book, "",
             JumpElement(1, NoteElement(u"<p style=\"margin: 0\">Signed off</p>") +
                                SignatureElement("Anna Berger", "D-12345")));
    const std::u16string markup = Find(book, 1)->GetNote();
    const CJump* slot = Find(book, 1);
    CDlgJump sheet(nullptr, book, preferences, slot, false);
    const int result = Run(sheet, [&] {
        ShowTab(sheet, CDlgJump::NotePage);
        QPlainTextEdit* edit = Edit(sheet);
        // Unlike the info page's fields, the edit stays enabled: a disabled one would take no
        // input at all, so a long note could not be scrolled.
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(edit->isReadOnly());
        edit->setFocus();
        QTest::keyClicks(edit, "later");
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("Signed off"));
        Click(commands::DialogOk);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(book.IsModified());
    EXPECT_EQ(Find(book, 1)->GetNote(), markup);
}

TEST_F(NotePage, TheNoteStillFillsThePageWhenTheScreenTurns)
{
    // The first jump's note is formatted and the second has none, so the two rounds cover the HTML
    // view and the plain edit.
    OpenBook(book, "", JumpElement(1, NoteElement(kFormatted)) + JumpElement(2));
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        const CJump* slot = Find(book, number);
        CDlgJump sheet(nullptr, book, preferences, slot, false);
        Run(sheet, [&] {
            ShowTab(sheet, CDlgJump::NotePage);
            // The two controls are of unrelated types, so one branch is cast to QWidget to give
            // the expression a common type.
            QWidget* note = number == 1 ? static_cast<QWidget*>(View(sheet)) : Edit(sheet);
            ASSERT_NE(note, nullptr);
            screen.SetLandscape(true);
            // The new size reaches the page through events, which must be handled before anything
            // is measured.
            QCoreApplication::processEvents();
            // Proves that the turn arrived; without it, the fill check could pass on the old
            // layout.
            EXPECT_GT(sheet.GetNotePage().width(), sheet.GetNotePage().height());
            ExpectFillsPage(sheet.GetNotePage(), *note);
            // Turning back checks that the note shrinks again, and leaves the screen upright for
            // the next round.
            screen.SetLandscape(false);
            QCoreApplication::processEvents();
            ExpectFillsPage(sheet.GetNotePage(), *note);
        });
    }
}
