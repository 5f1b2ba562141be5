/*
 * Checks a table model that lists the jumps of a log book, either all of them or just the unsigned
 * ones. The fixture fills a book with four jumps that cover each mix of signed and pictured, and
 * its helpers turn the model's rows into plain strings, numbers and colours that a test can
 * compare. Fill chooses what is listed, and after it the model has to follow the book until Clear.
 * The later tests build a new book per case, change it through the helpers and compare the rows,
 * together with an index that was held across the change.
 */
#include "app/jumplistmodel.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The model is bound to a book that is still empty and the jumps come in afterwards. Tests call
// Fill themselves before they look at rows, because the list stands for what the last Fill asked
// for.
class JumpListModel : public ::testing::Test
{
protected:
    JumpListModel() : model(book, Icons())
    {
        // 1 signed, 2 with a picture, 3 signed with a picture, 4 plain.
        for (int number = 1; number <= 4; ++number) {
            CDateTimeTz date;
            date.Set(COleDateTime(2008, 6, number, 10, 0, 0), 120);
            // The day of the month equals the number, so jump 3 reads 06/03/2008 in Rows and a row
            // with the wrong date is noticed at once.
            auto jump = std::make_unique<CJump>(number, date, COleDateTime(2008, 6, 1, 12, 0, 0));
            if (number % 2 == 1) {
                jump->GetSignature().SetName(u"Instructor");
            }
            if (number == 2 || number == 3) {
                jump->GetImage().Set(u"", u"pictures/jump.png");
            }
            book.AddJump(std::move(jump));
        }
    }

    // Icons told apart by their colour.
    static std::array<QIcon, 4> Icons()
    {
        std::array<QIcon, 4> icons;
        // The place in the array has a meaning: a picture counts one and a signature two. Jump 4
        // has neither and gets white, jump 2 blue, jump 1 red, and jump 3 has both, 1 + 2 = 3, and
        // gets magenta.
        const QColor colours[] = {Qt::white, Qt::blue, Qt::red, Qt::magenta};
        for (std::size_t i = 0; i < icons.size(); ++i) {
            QPixmap pixmap(25, 16);
            pixmap.fill(colours[i]);
            icons[i] = QIcon(pixmap);
        }
        return icons;
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Reads through index and data as a view would, so the display role is tested and not
            // just the jumps behind it.
            const auto text = [&](int column) { return model.index(row, column).data().toString().toStdString(); };
            rows.push_back(text(0) + "|" + text(1));
        }
        return rows;
    }

    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (int row = 0; row < model.rowCount(); ++row) {
            // A row without a jump gives -1, a number no test uses, so that it fails a comparison
            // instead of crashing.
            numbers.push_back(model.GetJump(row) != nullptr ? model.GetJump(row)->GetNumber() : -1);
        }
        return numbers;
    }

    QRgb IconColour(int row) const
    {
        // The icon is asked for at the size it was made in and is filled with one colour, so a
        // single pixel identifies it.
        return qvariant_cast<QIcon>(model.index(row, 0).data(Qt::DecorationRole)).pixmap(25, 16).toImage().pixel(0, 0);
    }

    // The order of the members matters: the faked platform is built before the book and the model
    // and destroyed after them, and the model takes the book in its constructor.
    platform::CFakePlatform fake;
    CFiledBook book;
    CJumpListModel model;
};

} // namespace

TEST_F(JumpListModel, ShowsEveryJumpOrTheUnsignedOnesWithTheirIcons)
{
    model.Fill(false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008", "2|06/02/2008", "3|06/03/2008", "4|06/04/2008"}));
    EXPECT_EQ(IconColour(0), QColor(Qt::red).rgb());
    EXPECT_EQ(IconColour(1), QColor(Qt::blue).rgb());
    EXPECT_EQ(IconColour(2), QColor(Qt::magenta).rgb());
    EXPECT_EQ(IconColour(3), QColor(Qt::white).rgb());
    // The icon belongs to the first column; the date column has none.
    EXPECT_FALSE(model.index(0, 1).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    model.Fill(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2|06/02/2008", "4|06/04/2008"}));
    // With signed jumps left out, a row is no longer a position in the book: row 1 shows jump 4,
    // which the book keeps at position 3.
    EXPECT_EQ(model.GetJump(1), book.GetAt(3));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(JumpListModel, RowsBehindARemovedJumpKeepTheirJumps)
{
    model.Fill(true); // jumps 2 and 4
    const CJump* two = book.GetAt(1);
    ASSERT_TRUE(book.RemoveJump(two));
    EXPECT_EQ(Rows(), std::vector<std::string>{"4|06/04/2008"});

    model.Fill(false);
    const CJump* one = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(one));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3|06/03/2008", "4|06/04/2008"}));
    // Row 0 held jump 1 with its red icon. Magenta shows that the icon moved up with jump 3 and
    // did not stay with the row.
    EXPECT_EQ(IconColour(0), QColor(Qt::magenta).rgb());
}

TEST_F(JumpListModel, ARowWhoseJumpHasGoneShowsNothing)
{
    model.Fill(false);
    book.file.New(); // as when another file is read while the list is still up
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.GetJump(3), nullptr);
    EXPECT_FALSE(model.index(3, 0).data().isValid());
    EXPECT_FALSE(model.index(3, 0).data(Qt::DecorationRole).isValid());
}

namespace
{

// Returns the first jump with the number, or null when there is none. Numbers may occur twice, as
// in the batch below that adds a second 3.
const CJump* JumpNumbered(const CLogbook& book, int number)
{
    for (const CJump* jump : book.GetJumps()) {
        if (jump->GetNumber() == number) {
            return jump;
        }
    }
    return nullptr;
}

// The edit starts as a copy of the jump's present values, so ChangeJump alters just the number.
// The number asked for has to be in the book, because the found jump is used without a check; the
// same goes for Sign.
bool Renumber(CLogbook& book, int number, int newNumber)
{
    const CJump* jump = JumpNumbered(book, number);
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.number = newNumber;
    return book.ChangeJump(jump, edit);
}

bool Sign(CLogbook& book, int number)
{
    const CJump* jump = JumpNumbered(book, number);
    CJumpEdit edit = CJumpEdit::Of(*jump);
    edit.signer = u"Instructor";
    return book.ChangeJump(jump, edit);
}

bool Remove(CLogbook& book, int number)
{
    const CJump* jump = JumpNumbered(book, number);
    return book.RemoveJump(jump);
}

std::unique_ptr<CJump> NewJump(int number, bool isSigned = false)
{
    CDateTimeTz date;
    // The remainder keeps the day between 1 and 28 for numbers from 0 up: jump 10 falls on 11 July
    // and jump 28 on 1 July again.
    date.Set(COleDateTime(2008, 7, 1 + number % 28, 10, 0, 0), 120);
    auto jump = std::make_unique<CJump>(number, date, COleDateTime(2008, 7, 1, 12, 0, 0));
    if (isSigned) {
        jump->GetSignature().SetName(u"Instructor");
    }
    return jump;
}

struct FollowCase
{
    const char* name;
    bool unsignedOnly;
    // Runs on a new book with the jumps 1 to 4, of which 1 and 3 are signed.
    std::function<void(CLogbook&)> change;
    std::vector<int> rows; // the jump numbers shown afterwards
    int held;              // a jump selected before, by its number then
    int heldRow;           // the row it is in afterwards
};

} // namespace

// The rows follow every change of the book as it happens, and a selected row stays with its jump.
TEST_F(JumpListModel, RowsFollowTheChangesOfTheBookAndTheSelectionStaysWithItsJump)
{
    const FollowCase cases[] = {
        {"a jump added", false, [](CLogbook& b) { b.AddJump(NewJump(5)); }, {1, 2, 3, 4, 5}, 4, 3},
        {"a batch between the rows",
         false,
         [](CLogbook& b) {
             // The batch is out of order and repeats a number. Sorted in, 0 and the second 3 come
             // before jump 4, which moves from row 3 to row 5.
             std::vector<std::unique_ptr<CJump>> batch;
             batch.push_back(NewJump(9));
             batch.push_back(NewJump(0));
             batch.push_back(NewJump(3));
             b.AddJumps(std::move(batch));
         },
         {0, 1, 2, 3, 3, 4, 9},
         4,
         5},
        {"a batch of signed and unsigned jumps",
         true,
         [](CLogbook& b) {
             // Jump 5 is signed and gets no row in this list. Of the other two just jump 0 comes
             // before jump 4, which moves from row 1 to row 2.
             std::vector<std::unique_ptr<CJump>> batch;
             batch.push_back(NewJump(0));
             batch.push_back(NewJump(5, true));
             batch.push_back(NewJump(6));
             b.AddJumps(std::move(batch));
         },
         {0, 2, 4, 6},
         4,
         2},
        {"a jump removed", false, [](CLogbook& b) { Remove(b, 2); }, {1, 3, 4}, 4, 2},
        {"a jump removed that has no row", true, [](CLogbook& b) { Remove(b, 3); }, {2, 4}, 4, 1},
        {"a jump renumbered to the end", false, [](CLogbook& b) { Renumber(b, 1, 10); }, {2, 3, 4, 10}, 1, 3},
        {"an unsigned jump renumbered past a signed one", true, [](CLogbook& b) { Renumber(b, 2, 10); }, {4, 10}, 2, 1},
        {"an unsigned jump renumbered to the front", true, [](CLogbook& b) { Renumber(b, 4, 0); }, {0, 2}, 4, 0},
        {"a jump signed", true, [](CLogbook& b) { Sign(b, 2); }, {4}, 4, 0},
        {"a signing undone",
         true,
         [](CLogbook& b) {
             // Signing takes the row away from a list of unsigned jumps, and the undo has to bring
             // it back in its old place.
             Sign(b, 2);
             b.Undo();
         },
         {2, 4},
         4,
         1},
        {"a removal undone",
         true,
         [](CLogbook& b) {
             Remove(b, 2);
             b.Undo();
         },
         {2, 4},
         4,
         1},
        {"a renumbering undone and made again",
         false,
         [](CLogbook& b) {
             // Jump 1 travels from row 0 to row 3 and back twice, so each undo and redo must move
             // the row as an edit does.
             Renumber(b, 1, 10);
             b.Undo();
             b.Redo();
             b.Undo();
         },
         {1, 2, 3, 4},
         1,
         0},
        {"the settings changed", false, [](CLogbook& b) { b.SetPreferences(30.0, 5, 60); }, {1, 2, 3, 4}, 3, 2},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFiledBook book;
        for (int number = 1; number <= 4; ++number) {
            book.AddJump(NewJump(number, number % 2 == 1));
        }
        CJumpListModel rows(book, Icons());
        // Attached before Fill, so that the filling is watched too. In fatal mode it ends the run
        // as soon as the model's signals and its rows disagree.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
        rows.Fill(c.unsignedOnly);
        const CJump* heldJump = JumpNumbered(book, c.held);
        int heldRow = 0;
        // The held jump must have a row before the change, as nothing else ends the search.
        while (rows.GetJump(heldRow) != heldJump) {
            ++heldRow;
        }
        // Qt keeps a persistent index up to date from the model's insert, remove and move signals.
        // It is taken in the second column, so a model that moved just the first one would be
        // caught.
        const QPersistentModelIndex held(rows.index(heldRow, 1));

        c.change(book);
        std::vector<int> numbers;
        for (int row = 0; row < rows.rowCount(); ++row) {
            numbers.push_back(rows.GetJump(row)->GetNumber());
        }
        EXPECT_EQ(numbers, c.rows);
        EXPECT_EQ(held.row(), c.heldRow);
        // Compares the objects and not the numbers: a renumbered jump, or one changed and undone,
        // must still be the same CJump.
        EXPECT_EQ(rows.GetJump(held.row()), heldJump);
    }
}

// Clear also ends the following of the book: a jump added afterwards makes no row until Fill is
// called again, which then reads the book as it is.
TEST_F(JumpListModel, AnEmptiedListTakesNoNewRows)
{
    model.Fill(false);
    model.Clear();
    book.AddJump(NewJump(5));
    EXPECT_EQ(model.rowCount(), 0);
    model.Fill(false);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
}
