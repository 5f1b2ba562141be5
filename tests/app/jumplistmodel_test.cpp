#include "app/jumplistmodel.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

class JumpListModel : public ::testing::Test
{
protected:
    JumpListModel() : model(book, Icons())
    {
        // 1 signed, 2 with a picture, 3 signed with a picture, 4 plain.
        for (int number = 1; number <= 4; ++number) {
            CDateTimeTz date;
            date.Set(COleDateTime(2008, 6, number, 10, 0, 0), 120);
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
            const auto text = [&](int column) { return model.index(row, column).data().toString().toStdString(); };
            rows.push_back(text(0) + "|" + text(1));
        }
        return rows;
    }

    QRgb IconColour(int row) const
    {
        return qvariant_cast<QIcon>(model.index(row, 0).data(Qt::DecorationRole)).pixmap(25, 16).toImage().pixel(0, 0);
    }

    platform::CFakePlatform fake;
    CLogbook book;
    CJumpListModel model;
};

} // namespace

TEST_F(JumpListModel, ShowsEveryJumpOrTheUnsignedOnesWithTheirIcons)
{
    model.Fill(false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|6/1/2008", "2|6/2/2008", "3|6/3/2008", "4|6/4/2008"}));
    EXPECT_EQ(IconColour(0), QColor(Qt::red).rgb());
    EXPECT_EQ(IconColour(1), QColor(Qt::blue).rgb());
    EXPECT_EQ(IconColour(2), QColor(Qt::magenta).rgb());
    EXPECT_EQ(IconColour(3), QColor(Qt::white).rgb());
    EXPECT_FALSE(model.index(0, 1).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    model.Fill(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2|6/2/2008", "4|6/4/2008"}));
    EXPECT_EQ(model.GetJump(1), book.GetAt(3));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(JumpListModel, RowsBehindARemovedJumpKeepTheirJumps)
{
    model.Fill(true); // jumps 2 and 4
    const CJump* two = book.GetAt(1);
    ASSERT_TRUE(book.RemoveJump(two));
    EXPECT_EQ(Rows(), std::vector<std::string>{"4|6/4/2008"});

    model.Fill(false);
    const CJump* one = book.GetAt(0);
    ASSERT_TRUE(book.RemoveJump(one));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3|6/3/2008", "4|6/4/2008"}));
    EXPECT_EQ(IconColour(0), QColor(Qt::magenta).rgb());
}

TEST_F(JumpListModel, ARowWhoseJumpHasGoneShowsNothing)
{
    model.Fill(false);
    book.Clear(); // as when another file is read while the list is still up
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.GetJump(3), nullptr);
    EXPECT_FALSE(model.index(3, 0).data().isValid());
    EXPECT_FALSE(model.index(3, 0).data(Qt::DecorationRole).isValid());
}
