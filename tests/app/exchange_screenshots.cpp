/*
 * Drives the export, progress and import windows and saves a picture of each state. Each test
 * starts the program with the same 40 jumps, and most run their steps once per orientation.
 * Because a modal window blocks its caller, what should happen inside it is queued with
 * QueueModalStep before the window is opened; the step takes the pictures and then lets the window
 * end. The checks cover little more than whether controls are found and images are saved; the look
 * is left to people.
 */
#include "app/dlgcsvimport.h"
#include "app/dlgexport.h"
#include "app/dlgprogress.h"
#include "app/exchangecommands.h"
#include "apptest.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "screenshots.h"

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <thread>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

// Pictures of the export, print and import windows in both orientations, for people to look at:
// <build>/screenshots/exchange-<screen>-<orientation>.png.
class ExchangeScreenshots : public AppTest
{
protected:
    void StartWithLogbook()
    {
        std::vector<TestJump> jumps;
        for (int n = 1; n <= 40; ++n) {
            // Keeps the day between 1 and 28, valid in any month: n = 28 gives 28, n = 29 starts
            // again at 1 and n = 40 gives 12.
            const int day = (n - 1) % 28 + 1;
            // The numbers run from 301 to 340 and every third jump is signed, 13 in all, so both
            // kinds show in the list.
            jumps.push_back(
                {300 + n, "2008-08-" + std::string(day < 10 ? "0" : "") + std::to_string(day), "Gliwice", n % 3 == 0});
        }
        UseLogbook(jumps);
        AppTest::Start();
        Frame().SetZoom(1);
    }

    void Save(const QString& name)
    {
        // Lets waiting layout and paint work finish and brings the command states up to date, so
        // the picture does not show a half-updated window.
        Pump();
        Frame().UpdateCommandUI();
        const QString orientation = Frame().IsLandscape() ? QStringLiteral("landscape") : QStringLiteral("portrait");
        const QString file =
            ScreenshotFolder() + QStringLiteral("/exchange-") + name + u'-' + orientation + QStringLiteral(".png");
        // The main frame is grabbed, whatever window is active. The name "progress" in landscape
        // gives exchange-progress-landscape.png.
        EXPECT_TRUE(Frame().grab().toImage().save(file)) << file.toStdString();
    }

    // Runs shoot twice, portrait first, and returns to portrait. Queued steps and dialog answers
    // have to be set up inside shoot, once per run.
    void BothOrientations(const std::function<void()>& shoot)
    {
        for (bool landscape : {false, true}) {
            Frame().SetLandscape(landscape);
            shoot();
        }
        Frame().SetLandscape(false);
    }

    void Choose(QWidget& page, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(platform::FindDlgItem(page, id));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so it is
        // emitted here for handlers that listen to it.
        emit combo->activated(index);
    }
};

TEST_F(ExchangeScreenshots, FileMenu)
{
    StartWithLogbook();
    // The command bar's File menu, as a tap opens it.
    QMenu* file = Frame().GetCommandBar()->GetMenus().at(0);
    QTest::mouseClick(Frame().GetCommandBar()->findChild<QToolButton*>(), Qt::LeftButton);
    // The menu opens through the event loop, so the test waits until it is visible before taking
    // the picture.
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
    QTest::qWait(50);
    const QString name = ScreenshotFolder() + QStringLiteral("/exchange-filemenu-portrait.png");
    EXPECT_TRUE(Frame().grab().save(name));
    file->close();
}

TEST_F(ExchangeScreenshots, ExportOptions)
{
    StartWithLogbook();
    BothOrientations([this] {
        for (const char* file : {"out.csv", "out.pdf"}) {
            // The answer for the file dialog and the step for the options window both have to be
            // waiting before ExecuteCommand runs.
            fake.fileDialogs.answers.push_back(PathOf(QString::fromLatin1(file)));
            const bool pdf = QString::fromLatin1(file).endsWith(QStringLiteral(".pdf"));
            // pdf is captured by value, because the step runs later, from inside the window's
            // modal loop.
            platform::QueueModalStep([this, pdf](QWidget& modal) {
                // A cast to a reference throws if some other window came up, so the step cannot go
                // on with the wrong one.
                auto& options = dynamic_cast<CDlgExport&>(modal);
                if (pdf) {
                    Choose(options, CDlgExport::RangeId, CDlgExport::Dates);
                    Save(QStringLiteral("pdf-options"));
                } else {
                    Choose(options, CDlgExport::RangeId, CDlgExport::JumpNumbers);
                    Save(QStringLiteral("table-options"));
                }
                // Ends the modal window; without it ExecuteCommand would not return.
                options.OnCommand(platform::IDCANCEL);
            });
            Frame().ExecuteCommand(commands::FileExport);
        }
    });
}

TEST_F(ExchangeScreenshots, Progress)
{
    StartWithLogbook();
    BothOrientations([this] {
        // Declared before the dialog, so it outlives the callback that refers to it. It is atomic
        // because the callback waits on it while the modal step sets it.
        std::atomic<bool> release{false};
        CDlgProgress progress(&Frame(), u"Export", [&](const std::function<bool(int, int)>& onPage) {
            // Reports one fixed state and then waits, so the window shows the same figures in
            // every picture.
            onPage(120, 1250);
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return LogPrintResult::Done;
        });
        platform::QueueModalStep([&](QWidget&) {
            Pump(150);
            Save(QStringLiteral("progress"));
            // Lets the callback return Done; until then its loop keeps the progress window open.
            release = true;
        });
        progress.RunModal();
    });
}

TEST_F(ExchangeScreenshots, ImportReview)
{
    StartWithLogbook();
    // The rows differ on purpose: 341 has a quoted note with a line break, 310 is a number the log
    // book already holds, 344 has the date 30 February, and 345 has an exit of 4000 below its
    // deployment of 13000. A date such as 4/5/2009 can be read with the day or the month first.
    const std::u16string path =
        WriteFile(QStringLiteral("season.csv"),
                  "Jump #;Date;Exit altitude;Deployment;DZ;Plane;Jumpmaster;Notes\r\n"
                  "341;4/5/2009;13000;3000;Empuriabrava;Twin Otter;Tom;\"Sunset load,\r\nbeautiful\"\r\n"
                  "342;6/5/2009;13000;3000;Empuriabrava;Twin Otter;Tom;\r\n"
                  "343;7/5/2009;12500;3500;Skydive Spaceland Dallas;King Air;;\r\n"
                  "310;8/5/2009;12500;3500;Empuriabrava;Twin Otter;;\r\n"
                  "344;2009-02-30;13000;3000;Empuriabrava;Twin Otter;;\r\n"
                  "345;9/5/2009;4000;13000;Empuriabrava;Twin Otter;;\r\n");
    BothOrientations([&] {
        platform::QueueModalStep([this](QWidget& modal) {
            auto& sheet = dynamic_cast<CDlgCsvImport&>(modal);
            // Taken before the units and dates are chosen, so this picture shows the page with its
            // questions still unanswered.
            Save(QStringLiteral("import-questions"));
            Choose(sheet.GetFilePage(), CDlgCsvImportPageFile::UnitsId, 2);
            Choose(sheet.GetFilePage(), CDlgCsvImportPageFile::DatesId, 1);
            Save(QStringLiteral("import-file"));
            sheet.SetActivePage(CDlgCsvImport::JumpsPage);
            Save(QStringLiteral("import-jumps"));
            sheet.SetActivePage(CDlgCsvImport::RefusedPage);
            Save(QStringLiteral("import-refused"));
            sheet.SetActivePage(CDlgCsvImport::ColumnsPage);
            sheet.GetColumnsPage().SelectHeader(6);
            Save(QStringLiteral("import-columns"));
            // Cancelled instead of accepted, so that the second orientation starts from the same
            // log book.
            sheet.OnCommand(platform::IDCANCEL);
        });
        ImportTableFile(Frame(), path);
    });
}

} // namespace
