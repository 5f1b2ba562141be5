// The import of GPS recordings in the real program: File > Import... and Import folder..., a drop of
// files on the window, the review screen while it reads and once it is done, and what OK adds; a
// table of jumps chosen or dropped the same way goes to its own review.

#include "app/dlgcsvimport.h"
#include "bookdump.h"
#include "importflowtest.h"
#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace commands = resources::commands;

namespace
{

using namespace importtest;

// The file dialog's answer is one string with a path on each line. Four recordings go in, one
// without a jump and one unchecked by hand, so two are added to the book's two.
TEST_F(ImportFlow, FilesFromTheMenuAreReviewedAndTheCheckedOnesAdded)
{
    StartWithBook();
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(Track("hop-and-pop.csv") + "\n" + Track("warm-up.csv") +
                                                             "\n" + Track("climb-after-apex.csv") + "\n" +
                                                             Track("base.csv")));
    Review([this] { Frame().ExecuteCommand(commands::FileImport); },
           [](CDlgTrackImport& dialog) {
               QTreeWidget& list = *dialog.GetList();
               ASSERT_EQ(list.topLevelItemCount(), 4);
               EXPECT_EQ(Summary(dialog), QStringLiteral("3 of 4 recordings hold a new jump."));
               // Rows in the order given; the warm-up greyed with its reason and without a box.
               QTreeWidgetItem* warmUp = list.topLevelItem(1);
               EXPECT_EQ(warmUp->text(0), QStringLiteral("fixtures/warm-up.csv: no jump"));
               EXPECT_TRUE(warmUp->toolTip(0).startsWith(QStringLiteral("no jump: no freefall")));
               // Both are checked because Qt draws a box wherever the check state holds a value,
               // even if the item cannot be checked by the user.
               EXPECT_FALSE(warmUp->flags() & Qt::ItemIsUserCheckable);
               EXPECT_FALSE(warmUp->data(0, Qt::CheckStateRole).isValid());
               QTreeWidgetItem* hop = list.topLevelItem(0);
               EXPECT_EQ(hop->checkState(0), Qt::Checked);
               // 17:00 UTC, summer time at the drop zone in Germany
               EXPECT_EQ(hop->text(CDlgTrackImport::TimeColumn), QStringLiteral("19:00"));
               EXPECT_TRUE(hop->text(CDlgTrackImport::DelayColumn).endsWith(QStringLiteral(" s")));
               // chopped(2) cuts off the " s" so that the rest reads as a number. With the
               // tolerance of 2, anything from 4 to 8 seconds passes.
               EXPECT_NEAR(hop->text(CDlgTrackImport::DelayColumn).chopped(2).toInt(), 6,
                           2); // four seconds and the opening
               // The BASE jump is left out.
               list.topLevelItem(3)->setCheckState(0, Qt::Unchecked);
               // Return stands for OK and ends the review. What follows Review then looks at the
               // book after the import.
               QTest::keyClick(&dialog, Qt::Key_Return);
           });
    CLogbook& book = Logbook();
    ASSERT_EQ(book.GetJumps().size(), 4u);
    EXPECT_TRUE(book.IsModified());
    // Numbered after the last jump in the order of the exits: 15 June, then 22 June.
    EXPECT_EQ(book.GetJumps()[2]->GetNumber(), 3);
    EXPECT_EQ(book.GetJumps()[2]->GetDateTime().GetValue().GetDay(), 15);
    EXPECT_EQ(book.GetJumps()[3]->GetNumber(), 4);
    EXPECT_EQ(book.GetJumps()[3]->GetDateTime().GetValue().GetDay(), 22);
    EXPECT_EQ(book.GetJumps()[3]->GetFallrate().GetKind(), FallrateKind::Import);
    // The first figure of the panel is the last jump's number, which here is also the count. The
    // test with a table tells the two apart.
    EXPECT_EQ(View().GetStatistics().values[0], u"4");
}

// Imports the same folder twice. The first pass adds jumps 3 and 4; in the second the recordings
// must be recognised by comparing them with the book, since the dialog is a new one.
TEST_F(ImportFlow, AFolderIsWalkedAndWhatIsThereAlreadyIsGreyed)
{
    StartWithBook();
    const std::string card = Track("card");
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(card));
    Review([this] { Frame().ExecuteCommand(commands::FileImportFolder); },
           [](CDlgTrackImport& dialog) {
               EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 2); // the card's two recordings, nothing else
               QTest::keyClick(&dialog, Qt::Key_Return);
           });
    // One title recorded means that the folder dialog was asked, and asked once.
    EXPECT_EQ(fake.fileDialogs.folderTitles.size(), 1u);
    ASSERT_EQ(Logbook().GetJumps().size(), 4u);

    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(card));
    Review([this] { Frame().ExecuteCommand(commands::FileImportFolder); },
           [](CDlgTrackImport& dialog) {
               QTreeWidget& list = *dialog.GetList();
               ASSERT_EQ(list.topLevelItemCount(), 2);
               EXPECT_EQ(Summary(dialog), QStringLiteral("0 of 2 recordings hold a new jump."));
               EXPECT_TRUE(list.topLevelItem(0)->text(0).contains(QStringLiteral("already in the log book as jump 3")));
               EXPECT_FALSE(list.topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);
               // OK with nothing checked has to close the review and leave the book as it is.
               QTest::keyClick(&dialog, Qt::Key_Return);
           });
    EXPECT_EQ(Logbook().GetJumps().size(), 4u) << "never doubled";
}

// Every date is read whole, also when a long list's scroll bar and wide figures leave the date
// column less than the screen's width would give it.
TEST_F(ImportFlow, DatesStayWholeBesideTheScrollBar)
{
    StartWithBook();
    Frame().SetZoom(1);
    for (const bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        // An empty name gives the fixtures folder itself, which holds enough recordings to fill
        // the list beyond its height.
        fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(Track("")));
        Review([this] { Frame().ExecuteCommand(commands::FileImportFolder); },
               [landscape](CDlgTrackImport& dialog) {
                   QTreeWidget& list = *dialog.GetList();
                   // The condition the test rests on: without the scroll bar the columns would
                   // have the full width, and the comparison below would not cover the narrow
                   // case.
                   ASSERT_TRUE(list.verticalScrollBar()->isVisible()) << "enough rows to scroll";
                   EXPECT_GT(list.topLevelItem(0)->text(CDlgTrackImport::DateColumn).size(), 7);
                   // Compares the width the dates need with the width the column really got. The
                   // dialog stays open after the step and is cancelled by Review, so nothing is
                   // added before the second orientation.
                   EXPECT_LE(dialog.DateWidthNeeded(), list.columnWidth(CDlgTrackImport::DateColumn))
                       << (landscape ? "landscape" : "portrait");
               });
    }
    Frame().SetLandscape(false);
}

// A folder and a file are dropped together. The folder gives two rows and binary.csv the third,
// which is listed with its reason instead of being passed over.
TEST_F(ImportFlow, DroppedFilesOpenTheReviewAndCancelAddsNothing)
{
    StartWithBook();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Track("card"))),
                  QUrl::fromLocalFile(QString::fromStdString(Track("binary.csv")))});
    Review(
        [&] {
            // A drop is offered before it is made, so the enter event goes first and has to be
            // accepted. The events hold a pointer to the data, which therefore lives outside the
            // lambda, until the review is over.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&Frame(), &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&Frame(), &drop);
            EXPECT_TRUE(drop.isAccepted());
        },
        [](CDlgTrackImport& dialog) {
            QTreeWidget& list = *dialog.GetList();
            ASSERT_EQ(list.topLevelItemCount(), 3);
            EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("binary.csv: not a recording"));
            EXPECT_TRUE(list.topLevelItem(2)->toolTip(0).contains(QStringLiteral("is a binary file")));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    EXPECT_EQ(Logbook().GetJumps().size(), 2u);
}

// The last callback runs first, while the list is still growing; the one before it runs when the
// reading is done. Eighty copies of one recording make the reading last long enough to be caught.
TEST_F(ImportFlow, OkWaitsUntilEverythingIsRead)
{
    StartWithBook();
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(ManyCopies("long-recording.csv", 80)));
    Review([this] { Frame().ExecuteCommand(commands::FileImportFolder); },
           [](CDlgTrackImport& dialog) {
               EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 80);
               // The copies hold the same jump, so the first counts as new and the other 79 are
               // marked as the same recording.
               EXPECT_EQ(Summary(dialog), QStringLiteral("1 of 80 recordings hold a new jump."));
               EXPECT_TRUE(dialog.GetList()->topLevelItem(1)->text(0).contains(QStringLiteral("the same recording")));
               QTest::keyClick(&dialog, Qt::Key_Return);
           },
           [this](CDlgTrackImport& dialog) {
               EXPECT_TRUE(Summary(dialog).startsWith(QStringLiteral("Reading "))) << Summary(dialog).toStdString();
               // Return pressed too early must neither close the dialog nor add what has been read
               // so far.
               QTest::keyClick(&dialog, Qt::Key_Return);
               EXPECT_TRUE(dialog.IsRunning()) << "OK waits for the list to be complete";
               EXPECT_EQ(Logbook().GetJumps().size(), 2u);
           });
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);
}

// A table of jumps in the test's folder; its name says nothing of what it is.
std::string WriteTable(const QTemporaryDir& dir, const char* name)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    // Binary mode keeps the \r\n as written on systems that translate line ends. The stream is a
    // temporary and closes at the end of the statement, so the file is complete when its path is
    // returned.
    std::ofstream(path, std::ios::binary) << "Number;Date;Exit [m];Open [m];Place\r\n7;2026-04-12;4000;1000;Eloy\r\n";
    return path;
}

// Sends the enter event and then the drop, as the window system would. The data lives on this
// function's stack, so the window must have taken the paths out of it by the time the drop
// returns. The drop is expected to be accepted even when the files are then refused with a
// message.
void Drop(QWidget& window, const std::vector<std::string>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(ImportFlow, ATableChosenOrDroppedGoesToTheTableReview)
{
    StartWithBook();
    const std::string table = WriteTable(dir, "export.txt");
    int reviews = 0;
    // Serves the three imports below. The counter matters because a step that is queued but not
    // run would otherwise go unnoticed until the sizes are compared.
    const auto addAll = [&](QWidget& modal) {
        auto* sheet = dynamic_cast<CDlgCsvImport*>(&modal);
        ASSERT_NE(sheet, nullptr) << "the table's review opens, not the one of recordings";
        ++reviews;
        EXPECT_EQ(sheet->GetReview().plan.CountToAdd(), 1u);
        sheet->OnCommand(platform::IDOK);
    };
    // Queued before the command, since the review is modal and the step is what closes it.
    platform::QueueModalStep(addAll);
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(table));
    Frame().ExecuteCommand(commands::FileImport);
    Pump();
    ASSERT_EQ(Logbook().GetJumps().size(), 3u);
    // The number comes from the table. Counting on from the book's two jumps would have given 3.
    EXPECT_EQ(Logbook().GetJumps()[2]->GetNumber(), 7);
    EXPECT_EQ(View().GetStatistics().values[0], u"7"); // the last number

    // Without the Undo the table's jump would already be in the book, and the next review would
    // have nothing to add.
    ASSERT_TRUE(Logbook().Undo());
    platform::QueueModalStep(addAll);
    Drop(Frame(), {table});
    Pump(50);
    EXPECT_EQ(reviews, 2);
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);

    // Dropped together with the folder it sits in, it is still the one table.
    ASSERT_TRUE(Logbook().Undo());
    const std::string folder = dir.filePath(QStringLiteral("export")).toStdString();
    std::filesystem::create_directory(folder);
    std::filesystem::rename(table, folder + "/export.txt");
    platform::QueueModalStep(addAll);
    // The file is now reached twice, by its own path and through its folder. Counted twice, it
    // would be refused as several tables; it has to open one review with one jump to add.
    Drop(Frame(), {folder + "/export.txt", folder});
    Pump(50);
    EXPECT_EQ(reviews, 3);
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);
    EXPECT_TRUE(fake.messages.shown.empty());
    platform::ClearModalSteps();
}

// Two ways to a refusal: two tables chosen from the menu, then a recording and a table dropped
// together. The messages are compared in that order, and the first also names the count, "2". No
// review step is queued, as none may open.
TEST_F(ImportFlow, SeveralTablesOrATableWithRecordingsAreRefusedWithTheReason)
{
    StartWithBook();
    const std::string first = WriteTable(dir, "first.csv");
    const std::string second = WriteTable(dir, "second.csv");
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(first + "\n" + second));
    Frame().ExecuteCommand(commands::FileImport);
    Drop(Frame(), {Track("base.csv"), first});
    Pump(50);
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, FormatString(strings::ImportSeveralTables, u"2"));
    EXPECT_EQ(fake.messages.shown[1].text, LoadString(strings::ImportTableWithOthers));
    EXPECT_FALSE(platform::HasModalSteps());
    EXPECT_EQ(Logbook().GetJumps().size(), 2u);
    EXPECT_FALSE(Logbook().IsModified());
}

// The program starts without a log book. The events are sent by hand because Drop would also
// demand that the drop be accepted, which is not the point here.
TEST_F(ImportFlow, WithoutALogBookNothingIsRead)
{
    Start();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Track("base.csv")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &drop);
    Pump(50);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, LoadString(strings::ImportNoBook));
    // The refused drop must not have created a book file on the way.
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
}

// An import is one step: one Undo takes every added jump away and the home screen's numbers back,
// one Redo adds them all again.
class ImportUndo : public ImportFlow
{
protected:
    // A picture of the state to compare by: the whole book as text, and the figures of the home
    // screen. The text catches changes in a jump that the count alone would miss.
    struct Seen
    {
        std::string book;
        std::array<std::u16string, CMainView::StatisticsRows> panel;
    };
    Seen Now() const { return {bookdump::Dump(Logbook()), View().GetStatistics().values}; }

    // To be called right after an import into the unmodified book of two jumps, with before taken
    // ahead of it. Undo goes by the keyboard and Redo by the menu, so both ways to the commands
    // are covered.
    void ExpectOneStep(const Seen& before, size_t added)
    {
        const Seen after = Now();
        ASSERT_EQ(Logbook().GetJumps().size(), 2u + added);
        // If the import had left the panel as it was, finding the old figures again after Undo
        // would prove nothing.
        ASSERT_NE(after.panel, before.panel);

        QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Logbook().GetJumps().size(), 2u);
        // An empty string means no difference. Otherwise the failure shows the first place where
        // the two dumps part.
        EXPECT_EQ(bookdump::FirstDifference(Now().book, before.book), "");
        EXPECT_EQ(Now().panel, before.panel);
        // Undoing the import must also bring back the unmodified state, not just the jumps.
        EXPECT_FALSE(Logbook().IsModified());
        QMenu& edit = *Frame().GetCommandBar()->GetMenus().at(1);
        // The signal has the menu brought up to date after the Undo, before the state of its
        // commands is read.
        emit edit.aboutToShow();
        EXPECT_FALSE(platform::FindMenuCommand(edit, commands::EditUndo)->isEnabled()) << "nothing before the import";

        platform::FindMenuCommand(edit, commands::EditRedo)->trigger();
        EXPECT_EQ(Logbook().GetJumps().size(), 2u + added);
        EXPECT_EQ(bookdump::FirstDifference(Now().book, after.book), "");
        EXPECT_EQ(Now().panel, after.panel);
        EXPECT_TRUE(Logbook().IsModified());
    }
};

// Uses the recordings of a shared folder where there is one. The number of jumps in them is not
// known beforehand, so it is counted in the review.
TEST_F(ImportUndo, RealRecordingsChosenTogether)
{
    const std::filesystem::path tracks = VENTARI_SHARED_TRACKS;
    std::vector<std::string> recordings;
    if (std::filesystem::is_directory(tracks)) {
        for (const auto& entry : std::filesystem::directory_iterator(tracks)) {
            if (entry.path().extension() == ".csv") {
                recordings.push_back(entry.path().string());
            }
        }
    }
    // One recording could not show that several jumps are undone in one step, so the test is
    // skipped with fewer than two.
    if (recordings.size() < 2) {
        GTEST_SKIP() << "no real recordings at " << tracks.string();
    }
    // The directory iterator gives the files in no set order; sorting makes each run choose them
    // in the same one.
    std::sort(recordings.begin(), recordings.end());
    StartWithBook();
    const Seen before = Now();
    std::string chosen;
    for (const std::string& path : recordings) {
        // The line break goes between the paths, not before the first, which would put an empty
        // line at the head of the answer.
        chosen += (chosen.empty() ? "" : "\n") + path;
    }
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(chosen));
    size_t checked = 0;
    Review([this] { Frame().ExecuteCommand(commands::FileImport); },
           [&](CDlgTrackImport& dialog) {
               QTreeWidget& list = *dialog.GetList();
               for (int row = 0; row < list.topLevelItemCount(); ++row) {
                   // Counts the boxes as the review set them. A row without a box reads as
                   // unchecked, so the sum is the number of jumps OK will add.
                   checked += list.topLevelItem(row)->checkState(0) == Qt::Checked ? 1 : 0;
               }
               QTest::keyClick(&dialog, Qt::Key_Return);
           });
    ASSERT_GE(checked, 2u) << "several jumps in one import";
    ExpectOneStep(before, checked);
}

TEST_F(ImportUndo, ATableOfSeveralJumps)
{
    StartWithBook();
    const Seen before = Now();
    const std::string table = dir.filePath(QStringLiteral("jumps.csv")).toStdString();
    // Three jumps numbered 3 to 5, following the book's two. This table is separated by commas,
    // where WriteTable uses semicolons.
    std::ofstream(table, std::ios::binary) << "Number,Date,Exit [m],Open [m],Freefall [s],Place\r\n"
                                              "3,2024-06-01,4000,1000,60,Eloy\r\n"
                                              "4,2024-06-02,3500,900,50,Eloy\r\n"
                                              "5,2024-06-03,4200,1100,62,Gliwice\r\n";
    platform::QueueModalStep([](QWidget& modal) {
        auto* sheet = dynamic_cast<CDlgCsvImport*>(&modal);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetReview().plan.CountToAdd(), 3u);
        sheet->OnCommand(platform::IDOK);
    });
    fake.fileDialogs.answers.push_back(platform::Utf8ToUtf16(table));
    Frame().ExecuteCommand(commands::FileImport);
    Pump();
    // No step left over means that the table's review did open and the queued step ran.
    EXPECT_FALSE(platform::HasModalSteps());
    // Two jumps and three more make five; one Undo must lead back to two, and one Redo to five
    // again.
    ExpectOneStep(before, 3);
}

} // namespace
