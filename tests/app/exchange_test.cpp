/*
 * Runs export, printing and table import through their real dialogs and compares the files,
 * messages and book that result. A command blocks while its modal window is open, so each test
 * first queues what the windows shall do, one step per window in the order they appear, along with
 * the file dialog's answer, and then starts the command. Checks inside a step run while the window
 * is open, those after the command see the outcome. The fake platform collects messages in one
 * list that grows until a test clears it.
 */
#include "app/dlgcsvimport.h"
#include "app/dlgexport.h"
#include "app/dlgprogress.h"
#include "app/exchangecommands.h"
#include "apptest.h"
#include "exchange/csvexport.h"
#include "pdftools.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "resources/stringtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Fails the test when the id is missing or belongs to another kind of control, and then returns
// null. Choose, Type and LabelText allow for that null; a test that uses the result directly
// relies on the control being there.
template <typename T> T* Control(const QWidget& window, int id)
{
    auto* control = qobject_cast<T*>(platform::FindDlgItem(window, id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Picks an entry as the user does, so that the window hears of it.
void Choose(const QWidget& window, int id, int index)
{
    if (auto* combo = Control<QComboBox>(window, id)) {
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand after the index has changed.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
}

// setText sends textChanged but not textEdited, so the latter is emitted here to make the text
// count as typed.
void Type(const QWidget& window, int id, const QString& text)
{
    if (auto* edit = Control<QLineEdit>(window, id)) {
        edit->setText(text);
        emit edit->textEdited(text);
    }
}

QString LabelText(const QWidget& window, int id)
{
    const auto* label = Control<QLabel>(window, id);
    return label != nullptr ? label->text() : QString();
}

class Exchange : public AppTest
{
protected:
    // Jumps are numbered from 1, with odd ones at Klatovy, even ones at Gliwice and every fifth
    // signed. Days run from 1 to 28 and start over, which keeps the dates valid: jump 30 gets day
    // 29 % 28 + 1 = 2, so 2008-06-02, at Gliwice and signed.
    void StartWithJumps(int count)
    {
        std::vector<TestJump> jumps;
        for (int n = 1; n <= count; ++n) {
            const int day = (n - 1) % 28 + 1;
            jumps.push_back({n, "2008-06-" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                             n % 2 == 0 ? "Gliwice" : "Klatovy", n % 5 == 0});
        }

        // The licence ends up in the book's settings; the PDF test looks for it on the first page.
        UseLogbook(jumps, "<licenses><license>A 1234</license></licenses>");
        Start();
        ASSERT_EQ(Logbook().GetJumps().size(), static_cast<std::size_t>(count));
    }

    // Texts only, in the order shown, since the start of the test or the last clear of the list.
    std::vector<std::u16string> MessagesShown() const
    {
        std::vector<std::u16string> texts;
        for (const platform::ShownMessage& shown : fake.messages.shown) {
            texts.push_back(shown.text);
        }
        return texts;
    }
};

TEST_F(Exchange, ExportWritesTheTableOfTheChosenJumps)
{
    StartWithJumps(6);
    const std::u16string path = PathOf(QStringLiteral("out.csv"));
    fake.fileDialogs.answers.push_back(path);
    platform::QueueModalStep([&](QWidget& modal) {
        auto& options = dynamic_cast<CDlgExport&>(modal);
        EXPECT_EQ(options.GetCaption(), LoadString(strings::ExportCaption));
        EXPECT_EQ(LabelText(options, CDlgExport::SummaryId), QStringLiteral("6 jumps"));
        EXPECT_FALSE(Control<QWidget>(options, CDlgExport::PaperId)->isVisible());
        Choose(options, CDlgExport::RangeId, CDlgExport::JumpNumbers);
        // Changing to a range of numbers fills in the book's first number, before anything is
        // typed.
        EXPECT_EQ(Control<QLineEdit>(options, CDlgExport::FromNumberId)->text(), QStringLiteral("1"));
        Type(options, CDlgExport::FromNumberId, QStringLiteral("2"));
        Type(options, CDlgExport::ToNumberId, QStringLiteral("4"));
        // Both ends belong to the range, so 2 to 4 is three jumps.
        EXPECT_EQ(LabelText(options, CDlgExport::SummaryId), QStringLiteral("3 jumps"));
        Control<QCheckBox>(options, CDlgExport::ExcelId)->setChecked(true);
        options.OnCommand(platform::IDOK);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileExport));
    ASSERT_EQ(fake.fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fake.fileDialogs.calls[0].save);
    EXPECT_NE(fake.fileDialogs.calls[0].request.filter.find(u"*.pdf"), std::u16string::npos);

    QFile file(dir.filePath(QStringLiteral("out.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string written = file.readAll().toStdString();
    // The expected text comes from ExportCsv with the same range and Excel option. What is tested
    // is that the dialog's choices reach the export, not the layout of the table.
    EXPECT_EQ(written,
              ExportCsv(Logbook(), Frame().GetPreferences(), {.range = CJumpRange::Numbers(2, 4), .forExcel = true}));
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_FALSE(Logbook().IsModified()) << "an export changes nothing in the book";
}

// One step covers both presses of OK, because the refused range leaves the same dialog open. The
// book has jumps 1 to 3, so 10 to 20 matches none; the second OK, with all jumps, gets as far as
// writing and fails on the absent folder.
TEST_F(Exchange, ExportRefusesARangeWithoutJumpsAndReportsAFileItCannotWrite)
{
    StartWithJumps(3);
    fake.fileDialogs.answers.push_back(PathOf(QStringLiteral("no/such/folder/out.csv")));
    platform::QueueModalStep([&](QWidget& modal) {
        auto& options = dynamic_cast<CDlgExport&>(modal);
        Choose(options, CDlgExport::RangeId, CDlgExport::JumpNumbers);
        Type(options, CDlgExport::FromNumberId, QStringLiteral("10"));
        Type(options, CDlgExport::ToNumberId, QStringLiteral("20"));
        EXPECT_EQ(LabelText(options, CDlgExport::SummaryId), Q(LoadString(strings::ExportNoJumps)));
        options.OnCommand(platform::IDOK);
        EXPECT_TRUE(options.IsRunning()) << "the dialog stays for another range";
        Choose(options, CDlgExport::RangeId, CDlgExport::AllJumps);
        options.OnCommand(platform::IDOK);
    });
    // The command returns true even though no file was written; the failure shows only in the
    // messages.
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileExport));
    EXPECT_EQ(MessagesShown(),
              (std::vector<std::u16string>{
                  LoadString(strings::ExportNoJumps),
                  FormatString(strings::ExportWriteErrorBecause, PathOf(QStringLiteral("no/such/folder/out.csv")),
                               LoadString(strings::ExportNoFolder)),
              }));
}

TEST_F(Exchange, ExportOntoTheOpenBookIsRefusedAndTheBookStays)
{
    StartWithJumps(3);
    const std::u16string bookPath = Frame().GetBookFile().GetPath();
    QFile bookFile(QString::fromStdU16String(bookPath));
    ASSERT_TRUE(bookFile.open(QIODevice::ReadOnly));
    // The bytes are kept to prove at the end that neither refused export touched the book's file.
    const QByteArray before = bookFile.readAll();
    bookFile.close();
    // Once as a table, once as pages under a name that is no log book's.
    const std::u16string copy = PathOf(QStringLiteral("copy.pdf"));
    ASSERT_TRUE(QFile::copy(QString::fromStdU16String(bookPath), QString::fromStdU16String(copy)));
    // The first target is the open book itself. The second is a different path with the same
    // content, so comparing paths would not be enough to refuse it.
    for (const std::u16string& target : {bookPath, copy}) {
        // Cleared in each round, as the check below expects exactly one message.
        fake.messages.shown.clear();
        fake.fileDialogs.answers.push_back(target);
        platform::QueueModalStep([&](QWidget& modal) { dynamic_cast<CDlgExport&>(modal).OnCommand(platform::IDOK); });
        EXPECT_TRUE(Frame().ExecuteCommand(commands::FileExport));
        EXPECT_EQ(MessagesShown(),
                  (std::vector<std::u16string>{
                      FormatString(strings::ExportOverLogbook, QString::fromStdU16String(target).toStdU16String())}));
    }
    ASSERT_TRUE(bookFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(bookFile.readAll(), before);
}

// The PDF is read back with outside tools, so the test is skipped where they are not installed.
TEST_F(Exchange, PdfPagesAreDrawnWhileTheProgressWindowShows)
{
    if (!pdftools::Available()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    StartWithJumps(30);
    fake.fileDialogs.answers.push_back(PathOf(QStringLiteral("out.pdf")));
    platform::QueueModalStep([&](QWidget& modal) {
        auto& options = dynamic_cast<CDlgExport&>(modal);
        // A page takes eight jumps, as the print test shows with 9 to 12 on its second page: three
        // full pages hold 24 and the fourth the last six.
        EXPECT_EQ(LabelText(options, CDlgExport::SummaryId), QStringLiteral("30 jumps on 4 pages"));
        EXPECT_TRUE(Control<QWidget>(options, CDlgExport::PaperId)->isVisible());
        EXPECT_FALSE(Control<QWidget>(options, CDlgExport::ExcelId)->isVisible());
        Type(options, CDlgExport::NameId, QStringLiteral("Jan Kowalski"));
        // The second entry is the letter format, which the page size of the finished file confirms
        // below.
        Choose(options, CDlgExport::PaperId, 1);
        options.OnCommand(platform::IDOK);
    });
    int ticks = 0;
    bool progressShown = false;
    // The second step belongs to the progress window, which opens once the options are accepted.
    platform::QueueModalStep([&](QWidget& modal) {
        auto& progress = dynamic_cast<CDlgProgress&>(modal);
        progressShown = progress.isVisible() && progress.GetBar() != nullptr;
        // The screen keeps answering while the pages are drawn.
        auto* timer = new QTimer(&progress);
        QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
        timer->start(1);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileExport));
    EXPECT_TRUE(progressShown);
    EXPECT_GT(ticks, 0);

    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
    EXPECT_TRUE(pdftools::Info(pdf, QStringLiteral("Page size")).contains(QStringLiteral("letter")));
    const QString text = pdftools::Text(pdf, 1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Kowalski")));
    EXPECT_TRUE(text.contains(QStringLiteral("Licenses: A 1234")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 4")));
    EXPECT_EQ(fake.profile.GetString(u"Export", u"Name", u""), u"Jan Kowalski") << "the name is remembered";
}

// 400 jumps come to about fifty pages at eight a page, so there is plenty left to draw when the
// cancel arrives. It must leave neither a partial file nor a message, since the user asked for it.
TEST_F(Exchange, CancellingThePagesWritesNoFile)
{
    StartWithJumps(400);
    fake.fileDialogs.answers.push_back(PathOf(QStringLiteral("out.pdf")));
    platform::QueueModalStep([](QWidget& modal) { dynamic_cast<CDlgExport&>(modal).OnCommand(platform::IDOK); });
    platform::QueueModalStep([](QWidget& modal) { dynamic_cast<CDlgProgress&>(modal).OnCommand(platform::IDCANCEL); });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileExport));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    EXPECT_TRUE(MessagesShown().empty());
}

// Two windows follow each other, the options and then the system's print dialog, so each print
// queues two steps. Giving the printer an output file name makes Qt write a PDF there in place of
// using a device.
TEST_F(Exchange, PrintGoesThroughThePrintDialog)
{
    if (!pdftools::Available()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    StartWithJumps(12);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    platform::QueueModalStep([&](QWidget& modal) {
        auto& options = dynamic_cast<CDlgExport&>(modal);
        EXPECT_EQ(options.GetCaption(), LoadString(strings::PrintCaption));
        EXPECT_FALSE(Control<QWidget>(options, CDlgExport::PaperId)->isVisible()) << "the printer chooses its paper";
        EXPECT_EQ(LabelText(options, CDlgExport::SummaryId), QStringLiteral("12 jumps on 2 pages"));
        options.OnCommand(platform::IDOK);
    });
    platform::QueueModalStep([&](QWidget& modal) {
        auto& dialog = dynamic_cast<QPrintDialog&>(modal);
        dialog.printer()->setOutputFileName(pdf);
        // done() keeps the printer as set here; accept() would read it back from the dialog.
        dialog.done(QDialog::Accepted);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FilePrint));
    EXPECT_EQ(pdftools::Info(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(pdftools::Text(pdf, 2, 2).contains(QStringLiteral("Jumps 9 to 12")));
    EXPECT_TRUE(MessagesShown().empty());

    // A printer that cannot take the pages is reported, not taken for done.
    platform::QueueModalStep([](QWidget& modal) { dynamic_cast<CDlgExport&>(modal).OnCommand(platform::IDOK); });
    platform::QueueModalStep([&](QWidget& modal) {
        auto& dialog = dynamic_cast<QPrintDialog&>(modal);
        dialog.printer()->setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/printed.pdf")));
        dialog.done(QDialog::Accepted);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FilePrint));
    // The first print left the list empty, so the error must be the only message although nothing
    // was cleared in between.
    EXPECT_EQ(MessagesShown(), std::vector<std::u16string>{LoadString(strings::PrintError)});
}

// The disabled command is not the only guard: called directly, both functions return false as
// well, and the export does so before it asks for a file name.
TEST_F(Exchange, ExportAndPrintNeedJumps)
{
    UseLogbook({});
    Start();
    platform::CCmdUI exportState(commands::FileExport);
    Frame().QueryCommand(exportState);
    EXPECT_FALSE(exportState.IsEnabled());
    EXPECT_FALSE(ExportJumps(Frame()));
    EXPECT_FALSE(PrintJumps(Frame()));
    EXPECT_TRUE(fake.fileDialogs.calls.empty());
}

// ---- the review of a table

class TableImport : public Exchange
{
protected:
    // Two jumps already in the book, numbers 1 and 2.
    void SetUp() override { StartWithJumps(2); }

    // Each call replaces the same table.csv, so a test has to import one table before it writes
    // the next.
    std::u16string WriteTable(const std::string& csv) { return WriteFile(QStringLiteral("table.csv"), csv); }
};

// Each row has its purpose. Number 2 is already in the book, 3 and 4 can be added, and 5 has a
// date that does not exist. The altitudes name no unit and dates such as 4/5/2026 can be read two
// ways, so both questions come up; Jumpmaster matches no known column.
const std::string kTable = "Jump #;Date;Exit altitude;Open;DZ;Jumpmaster\r\n"
                           "2;4/5/2026;13000;3000;Eloy;Tom\r\n"
                           "3;6/5/2026;13000;3000;Eloy;Tom\r\n"
                           "4;7/5/2026;12500;3500;Eloy;\r\n"
                           "5;2026-02-30;13000;3000;Eloy;\r\n";

// Walks through the pages of the review in one step and then checks the jumps that were added. The
// book must stay at two jumps until the last OK.
TEST_F(TableImport, AsksWhatTheFileLeavesOpenAndAddsEveryReadableRowAtOnce)
{
    const std::u16string path = WriteTable(kTable);
    const int before = Logbook().GetTotalFreefallTime();
    platform::QueueModalStep([&](QWidget& modal) {
        auto& sheet = dynamic_cast<CDlgCsvImport&>(modal);
        CDlgCsvImportPageFile& file = sheet.GetFilePage();
        EXPECT_TRUE(LabelText(file, CDlgCsvImportPageFile::SummaryId).contains(QStringLiteral("table.csv")));
        EXPECT_TRUE(Control<QWidget>(file, CDlgCsvImportPageFile::UnitsId)->isVisible());
        EXPECT_TRUE(Control<QWidget>(file, CDlgCsvImportPageFile::DatesId)->isVisible());
        EXPECT_TRUE(LabelText(file, CDlgCsvImportPageFile::SummaryId).contains(QStringLiteral("4 rows in the file.")));
        EXPECT_TRUE(platform::GetControlText(*platform::FindDlgItem(file, CDlgCsvImportPageFile::NoticeId))
                        .contains(Q(FormatString(strings::CsvKeptInNote, u"Jumpmaster"))));

        // OK first asks for the answers, one after the other.
        sheet.OnCommand(platform::IDOK);
        Choose(file, CDlgCsvImportPageFile::UnitsId, 2);
        sheet.OnCommand(platform::IDOK);
        Choose(file, CDlgCsvImportPageFile::DatesId, 1);
        const CImportPlan& plan = sheet.GetReview().plan;
        // The four rows split into two to add (3 and 4), one refused (5) and one skipped because
        // its number is taken (2).
        EXPECT_EQ(plan.CountToAdd(), 2u);
        EXPECT_EQ(plan.Count(ImportRowState::Refused), 1u);
        EXPECT_EQ(plan.Count(ImportSkip::NumberTaken), 1u);

        sheet.SetActivePage(CDlgCsvImport::JumpsPage);
        const QAbstractItemModel* rows = sheet.GetJumpsPage().GetList()->model();
        ASSERT_EQ(rows->rowCount(), 3); // two to add and the one skipped
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("3"));
        EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("Eloy"));
        // The skipped row comes after those to be added, though it is the first in the file.
        EXPECT_EQ(rows->index(2, 3).data().toString(), Q(FormatString(strings::ImportNumberInBook, u"2")));

        sheet.SetActivePage(CDlgCsvImport::RefusedPage);
        QListWidget* refused = sheet.GetRefusedPage().GetList();
        ASSERT_EQ(refused->count(), 1);
        EXPECT_EQ(refused->item(0)->text(),
                  Q(FormatString(strings::ImportRefusedLine, u"5", FormatString(strings::CsvBadDate, u"2026-02-30"))));

        // The column that matches nothing is marked and kept in the notes until the user reads it as a column.
        sheet.SetActivePage(CDlgCsvImport::ColumnsPage);
        CDlgCsvImportPageColumns& columns = sheet.GetColumnsPage();
        // List items count from 0 in the order of the file's headers, so 5 is Jumpmaster, the
        // sixth.
        EXPECT_TRUE(columns.GetList()->item(5)->font().bold());
        EXPECT_TRUE(
            columns.GetList()->item(5)->text().endsWith(u'(' + Q(LoadString(strings::ImportKeepInNote)) + u')'));
        columns.SelectHeader(5);
        EXPECT_EQ(columns.GetReadAs()->currentIndex(), CDlgCsvImportPageColumns::KeepInNoteIndex);
        // Entry 0 leaves a column out and the known columns follow in the order of CsvColumn,
        // hence the 1 added to the enum value.
        Choose(columns, CDlgCsvImportPageColumns::ReadAsId, 1 + static_cast<int>(CsvColumn::Signer));
        EXPECT_EQ(Logbook().GetJumps().size(), 2u) << "nothing is added before OK";
        sheet.OnCommand(platform::IDOK);
    });
    EXPECT_TRUE(ImportTableFile(Frame(), path));
    EXPECT_EQ(MessagesShown(), (std::vector<std::u16string>{LoadString(strings::ImportChooseUnits),
                                                            LoadString(strings::ImportChooseDateOrder)}));
    ASSERT_EQ(Logbook().GetJumps().size(), 4u);
    const CJump& third = *Logbook().GetJumps()[2];
    EXPECT_EQ(third.GetNumber(), 3);
    // The second entry of the date choice reads the day first, so 6/5/2026 is 6 May.
    EXPECT_EQ(third.GetDate(), COleDateTime(2026, 5, 6, 0, 0, 0));
    // The third entry of the units choice is feet: 13000 * 0.3048 = 3962.4, kept as 3962 metres.
    EXPECT_EQ(third.GetFallrate().GetExit(), 3962);
    std::u16string note;
    EXPECT_TRUE(third.GetNoteText(note));
    // Read as the signer, the name becomes a signed-by line in the note and no longer stands under
    // its own header.
    EXPECT_EQ(note, FormatString(strings::CsvSignedBy, u"Tom"));
    // The book's total must grow by exactly the freefall of the two added jumps.
    EXPECT_EQ(Logbook().GetTotalFreefallTime(), before + third.GetFreefallTime(Logbook().GetSettings()) +
                                                    Logbook().GetJumps()[3]->GetFreefallTime(Logbook().GetSettings()));
    EXPECT_TRUE(Logbook().IsModified());
}

// Imports the same file twice, first with the proposed columns and then with Jumpmaster left out,
// and compares the note of the first added jump. Headers with units and dates in ISO order leave
// nothing to ask, so the review is complete from the start and no message appears.
TEST_F(TableImport, ColumnsOfAnotherLogBookAreKeptInTheNotesOrLeftOut)
{
    // Another tool's words: the gear and the canopy are equipment, a timestamp gives date and time.
    const std::u16string path = WriteTable("Timestamp,gearUsed,canopy,Jumpmaster,Exit [m],Canopy [s]\r\n"
                                           "2026-07-12 10:30,Javelin,Sabre2 150,Tom,4000,240\r\n"
                                           "2026-07-13 11:00,Javelin,Sabre2 150,,3800,200\r\n");
    for (const bool leaveOut : {false, true}) {
        platform::QueueModalStep([&](QWidget& modal) {
            auto& sheet = dynamic_cast<CDlgCsvImport&>(modal);
            EXPECT_TRUE(sheet.GetReview().IsComplete());
            EXPECT_EQ(sheet.GetReview().plan.CountToAdd(), 2u);
            CDlgCsvImportPageColumns& columns = sheet.GetColumnsPage();
            sheet.SetActivePage(CDlgCsvImport::ColumnsPage);
            // The choices are named as the export names its columns.
            EXPECT_EQ(columns.GetReadAs()->itemText(1 + static_cast<int>(CsvColumn::Canopy)),
                      QStringLiteral("Canopy [s]"));
            EXPECT_EQ(columns.GetList()->item(0)->text(), QStringLiteral("Timestamp \u2192 Date"));
            EXPECT_EQ(columns.GetList()->item(1)->text(), QStringLiteral("gearUsed \u2192 Equipment"));
            // The unit in the header tells this column, the time under the canopy, from the plain
            // canopy column, which is read as gear.
            EXPECT_EQ(columns.GetList()->item(5)->text(), QStringLiteral("Canopy [s] \u2192 Canopy [s]"));
            // The second equipment column and the one of no meaning go to the notes.
            EXPECT_TRUE(columns.GetList()->item(2)->font().bold());
            EXPECT_TRUE(columns.GetList()->item(3)->font().bold());
            if (leaveOut) {
                columns.SelectHeader(3);
                // Entry 0 drops the column altogether, and the bold mark for columns kept in the
                // notes goes with it.
                Choose(columns, CDlgCsvImportPageColumns::ReadAsId, 0);
                EXPECT_FALSE(columns.GetList()->item(3)->font().bold());
            }
            sheet.OnCommand(platform::IDOK);
        });
        EXPECT_TRUE(ImportTableFile(Frame(), path));
        EXPECT_TRUE(MessagesShown().empty());
        ASSERT_EQ(Logbook().GetJumps().size(), 4u);
        const CJump& first = *Logbook().GetJumps()[2];
        EXPECT_EQ(first.GetDateTime().GetValue(), COleDateTime(2026, 7, 12, 10, 30, 0));
        EXPECT_EQ(first.GetEquipment().GetDescription(), u"Javelin");
        std::u16string note;
        EXPECT_TRUE(first.GetNoteText(note));
        // Kept columns appear in file order as header, colon and value, with a line break between
        // them but none at the end.
        EXPECT_EQ(note, leaveOut ? u"canopy: Sabre2 150" : u"canopy: Sabre2 150\r\nJumpmaster: Tom");
        // One undo has to take back both jumps of the import; otherwise the second round would
        // start with more than two and miss the expected four.
        ASSERT_TRUE(Logbook().Undo());
    }
}

TEST_F(TableImport, CancelAddsNothing)
{
    const std::u16string path = WriteTable("Number,Date,Exit [m]\r\n7,2026-04-12,4000\r\n");
    platform::QueueModalStep([](QWidget& modal) {
        auto& sheet = dynamic_cast<CDlgCsvImport&>(modal);
        // Number 7 is free and nothing is left to answer, so only the cancel can be the reason
        // that no jump is added.
        EXPECT_TRUE(sheet.GetReview().IsComplete());
        sheet.OnCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(ImportTableFile(Frame(), path));
    EXPECT_EQ(Logbook().GetJumps().size(), 2u);
    EXPECT_FALSE(Logbook().IsModified());
}

// Both numbers are taken, so by default no row would be added. The second entry of the duplicates
// choice numbers such rows on from the book's last jump: 1 becomes 3 and 2 becomes 4.
TEST_F(TableImport, NumbersInTheBookCanComeAfterTheLast)
{
    const std::u16string path = WriteTable("Number,Date\r\n1,2026-04-12\r\n2,2026-04-13\r\n");
    platform::QueueModalStep([](QWidget& modal) {
        auto& sheet = dynamic_cast<CDlgCsvImport&>(modal);
        EXPECT_EQ(sheet.GetReview().plan.CountToAdd(), 0u);
        Choose(sheet.GetFilePage(), CDlgCsvImportPageFile::DuplicatesId, 1);
        sheet.SetActivePage(CDlgCsvImport::JumpsPage);
        const QAbstractItemModel* rows = sheet.GetJumpsPage().GetList()->model();
        // The new number comes first, with the one from the file in brackets.
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("3 (1)"));
        sheet.OnCommand(platform::IDOK);
    });
    EXPECT_TRUE(ImportTableFile(Frame(), path));
    ASSERT_EQ(Logbook().GetJumps().size(), 4u);
    EXPECT_EQ(Logbook().GetJumps()[3]->GetNumber(), 4);
}

TEST_F(TableImport, FilesThatAreNoTableAreRefusedBeforeAnyReview)
{
    // The picture's bytes are given with their length of 16 because they contain zeros, at which a
    // string made from the bare literal would end. The other two cases are a table whose first
    // line holds only numbers and a file with no bytes.
    const struct
    {
        std::string bytes;
        std::u16string message;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), LoadString(strings::CsvBinary)},
        {"1,2,3\r\n4,5,6\r\n", LoadString(strings::CsvNoHeader)},
        {"", LoadString(strings::CsvEmpty)},
    };
    for (const auto& c : cases) {
        fake.messages.shown.clear();
        EXPECT_FALSE(ImportTableFile(Frame(), WriteTable(c.bytes)));
        EXPECT_EQ(MessagesShown(), std::vector<std::u16string>{c.message});
    }
    EXPECT_FALSE(ImportTableFile(Frame(), PathOf(QStringLiteral("missing.csv"))));
    // The list still holds the message of the last case, so only the newest entry is compared.
    EXPECT_EQ(MessagesShown().back(), LoadString(strings::CsvUnreadable));
    EXPECT_FALSE(platform::HasModalSteps());
}

} // namespace
