/*
 * Drives the main window of a jump log book application through its buttons, list, menus and
 * shortcuts, and checks what then stands on screen, in the log book and on disk. A test prepares
 * the folder and the profile first, calls Start(), and only then acts. File dialogs, message boxes
 * and the desktop's file opener are stood in for by fake: answers are queued before an action, and
 * the recorded calls are read after it. Editors() replaces the editor windows with lambdas that
 * record their arguments and return whether the user confirmed. Where a test needs a second run,
 * app.reset() ends the first one while the fake profile and the folder stay.
 */
#include "app/picturefile.h"
#include "apptest.h"
#include "filedbook.h"
#include "platform/core/textconv.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/modalwindow.h"
#include "platform/qt/popupmenu.h"
#include "platform/qt/tapandhold.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "widgets/vxbutton.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <utility>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

// Writes beyond a few bytes fail while this lives, as on a full disk.
class CFileSizeLimit
{
public:
    // Ignoring SIGXFSZ is what turns the limit into an ordinary write error: by default the signal
    // ends the process as soon as a write passes the limit. The limit holds for the whole process,
    // so other files written while this object lives are cut short as well; keep its scope small.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // The previous handler is kept so that the destructor can put it back instead of assuming
        // the default one.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. A process without privileges may raise its soft limit up
        // to the hard one, but could not get a lowered hard limit back, and the destructor depends
        // on raising it again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handler returns, so there is no moment in which the
    // small limit is in force while the signal could end the process.
    ~CFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the saved limit and handler when it dies, possibly while the first
    // object is still meant to hold the limit, so copying is ruled out.
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    // What std::signal() returned in the constructor; SIG_DFL only stands here until then.
    void (*m_handler)(int) = SIG_DFL;
};

// Fixture with the steps that the list tests share: a log book with one jump of each icon kind,
// opening the list, holding a row until its menu shows, and taking pictures of rows and of the
// view. Rows are counted from 0, so in the log book of StartWithJumps() row 1 is jump 2.
class MainView : public AppTest
{
protected:
    // Four jumps: 1 signed, 2 with a picture that exists, 3 signed with a picture that does not,
    // 4 plain.
    void StartWithJumps()
    {
        // The jumps name their pictures relative to the log book's folder, so the picture is saved
        // below the same dir. It has to exist before the menu is opened, since Show picture is
        // enabled by what is on disk, while the row icon depends on the name alone.
        UseLogbook({{1, "2008-06-01", "Gliwice", true},
                    {2, "2008-06-02", "Empuriabrava", false, "pictures/jump2.png"},
                    {3, "2008-06-03", "Eloy", true, "pictures/missing.png"},
                    {4, "2008-06-04", "Eloy"}});
        QDir(dir.path()).mkdir(QStringLiteral("pictures"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // In a helper, ASSERT leaves only the helper: if the picture cannot be saved, Start() is
        // not reached, but the calling test goes on.
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("pictures/jump2.png"))));
        Start();
    }

    // One visible menu line as the user sees it. The defaulted comparison lets a test compare a
    // whole menu with a list of expected entries in one EXPECT_EQ.
    struct MenuEntry
    {
        std::string text;
        bool enabled;
        bool operator==(const MenuEntry&) const = default;
    };

    // Holds the list at pos and returns the context menu's entries; chosen is then picked from it
    // (0: the menu is closed). Without a menu the result is empty.
    std::vector<MenuEntry> HoldList(const QPoint& pos, int chosen = 0)
    {
        std::vector<MenuEntry> entries;
        // The step is queued before the mouse press because the menu takes over control once it is
        // open; code after the press runs only when it has closed. The step therefore does both
        // jobs, reading the entries and closing the menu, and hands its result back through the
        // captured entries.
        platform::QueueModalStep([&entries, chosen](QWidget& popup) {
            auto& menu = static_cast<QMenu&>(popup);
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) {
                    entries.push_back({action->text().toStdString(), action->isEnabled()});
                }
            }
            // A chosen command that the menu does not hold gives a null action and falls through
            // to Escape, so the menu is closed in either case and the test cannot hang in it. The
            // caller notices from what did not happen afterwards.
            if (QAction* action = chosen != 0 ? platform::FindMenuCommand(menu, chosen) : nullptr) {
                menu.setActiveAction(action);
                QTest::keyClick(&menu, Qt::Key_Return);
            } else {
                QTest::keyClick(&menu, Qt::Key_Escape);
            }
        });
        QTest::mousePress(List().viewport(), Qt::RightButton, {}, pos);
        QTest::mouseRelease(List().viewport(), Qt::RightButton, {}, pos);
        // If no menu came up, the step is still queued and refers to entries, a local of this
        // call. Left in place it would run on the next popup with a dangling reference, so it is
        // dropped here. The empty result then tells the caller that there was no menu.
        platform::ClearModalSteps();
        return entries;
    }

    QPoint RowPoint(int row) const { return RowRect(row).center(); }
    QImage RowIcon(int row) const
    {
        // Rendered at 25 by 16, the same size the tests use for the expected icons, so that the
        // two images can be compared pixel by pixel.
        return qvariant_cast<QIcon>(Cell(row).data(Qt::DecorationRole)).pixmap(25, 16).toImage();
    }

    void OpenList()
    {
        Click(commands::List);
        ASSERT_EQ(View().GetMode(), CMainView::JumpList);
    }

    // The conversion to RGB32 makes pixel() return opaque values, which is what qRgb() builds;
    // otherwise equal colours could differ in their alpha.
    QImage Shot() const { return View().grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(MainView, NewWithAChosenFileWritesAnEmptyLogbook)
{
    std::vector<std::string> steps;
    // The three editors note their names in one shared vector, so the test checks their order as
    // well as that they were called. Returning true stands for OK and lets the creation go on to
    // the next window; the profile window must also be told to show its navigation.
    Editors().userProfile = [&](CAppContext&, bool navigation) {
        steps.push_back(navigation ? "profile+navigation" : "profile");
        return true;
    };
    Editors().equipments = [&](CAppContext&) {
        steps.push_back("equipment");
        return true;
    };
    Editors().preferences = [&](CAppContext&) {
        steps.push_back("preferences");
        return true;
    };
    Start();
    const std::u16string path = PathOf(QStringLiteral("new.vtz"));
    // The answer has to be queued before the click, since the dialog is asked for and answered
    // while the click is still being handled.
    fake.fileDialogs.answers = {path};
    Click(commands::FileNew);

    ASSERT_EQ(fake.fileDialogs.calls.size(), 1u);
    const platform::FileDialogCall& call = fake.fileDialogs.calls[0];
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.request.filter, u"Log books (*.vtz *.vtl)|*.vtz;*.vtl|All files (*)|*|");
    EXPECT_EQ(call.request.defaultExtension, u"vtz");
    EXPECT_EQ(call.request.initialName, u"*.vtz");
    EXPECT_EQ(call.request.options, platform::FileDialogOption::OverwritePrompt |
                                        platform::FileDialogOption::HideReadOnly |
                                        platform::FileDialogOption::PathMustExist);

    EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_EQ(steps, (std::vector<std::string>{"profile+navigation", "equipment", "preferences"}));
    // The file is opened a second time through an object of its own, so the check is made on what
    // reached the disk and not on the log book the window holds in memory.
    CFiledBook written;
    ASSERT_TRUE(written.file.Open(path));
    EXPECT_TRUE(written.GetJumps().empty());
    // The path of the new book is remembered in the profile, from where a later start takes the
    // book to open.
    EXPECT_EQ(fake.profile.GetString(u"General", u"LastFile", u""), path);
}

TEST_F(MainView, FileDialogsStartInTheBooksFolderElseInTheOneUsedLast)
{
    // Runs a command whose dialog is cancelled, as no answer is queued, and returns the folder
    // that dialog was to start in. The word none marks a command that showed no dialog at all;
    // without it that case could not be told from an empty folder, which is a valid result below.
    const auto folderOfNextDialog = [&](int command) {
        fake.fileDialogs.calls.clear();
        fake.fileDialogs.answers.clear();
        EXPECT_TRUE(Frame().ExecuteCommand(command));
        return fake.fileDialogs.calls.empty() ? std::u16string(u"none")
                                              : fake.fileDialogs.calls[0].request.initialFolder;
    };
    // A first start: the dialog's own choice, the user's documents.
    Start();
    EXPECT_EQ(folderOfNextDialog(commands::FileOpen), u"");

    // The folder of the book used last, when nothing else was chosen since.
    app.reset();
    // The profile outlives app, so this entry is what the next Start() finds. Neither the book nor
    // its folder needs to exist: the expected folder is simply the path without its file name.
    fake.profile.WriteString(u"General", u"LastFile", u"/nowhere/old.vtz");
    Start();
    EXPECT_EQ(folderOfNextDialog(commands::FileOpen), u"/nowhere");

    // The folder of a file chosen in a dialog, even one that did not open.
    fake.fileDialogs.answers = {PathOf(QStringLiteral("missing.vtz"))};
    // The chosen file cannot be opened, yet its folder is expected to win over /nowhere from
    // LastFile in the next dialog, and in that of a different command.
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    EXPECT_EQ(folderOfNextDialog(commands::FileNew), dir.path().toStdU16String());

    // With a book open, its own folder.
    app.reset();
    QTemporaryDir other;
    // LastFolder is pointed at a different directory on purpose. Were it left alone, it could
    // equal the book's own folder and the checks below would pass without showing which of the two
    // had been used.
    fake.profile.WriteString(u"General", u"LastFolder", other.path().toStdU16String());
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    EXPECT_EQ(folderOfNextDialog(commands::FileSaveAs), dir.path().toStdU16String());
    EXPECT_EQ(folderOfNextDialog(commands::FileExport), dir.path().toStdU16String());
    EXPECT_EQ(folderOfNextDialog(commands::FileOpen), dir.path().toStdU16String());
}

// A new book cancelled in any of its three windows leaves nothing on disk: no file, no lock, no
// backup; a file it was to replace is back as it was, and the book open before is open again.
TEST_F(MainView, CancellingAnEditorOfNewLeavesNothingBehind)
{
    // One way of giving up on a new book. The steps are numbered in the order the windows appear,
    // so cancelAt is both the window that refuses and the number of windows confirmed before it.
    struct Case
    {
        const char* name;
        int cancelAt; // 0 profile, 1 equipment, 2 preferences
        bool bookOpen;
        bool replaces;
    };
    const Case cases[] = {
        {"profile, start screen", 0, false, false},
        {"equipment, book open", 1, true, false},
        {"preferences, replacing a file", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing. The application goes first, so that its open book is
        // closed before the files are removed, and the profile is emptied so that Start() does not
        // reopen the book of the previous case. Hidden files are removed too, as they would show
        // up in the listing taken below.
        app.reset();
        fake.profile.strings.clear();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(dir.filePath(name));
        }
        std::vector<int> steps;
        // Answers OK up to the window to be cancelled. With cancelAt 1 the profile window returns
        // true and the equipment window false, so steps ends as 0, 1 and its size is cancelAt + 1;
        // a larger size would mean that the creation went on after the cancel.
        const auto step = [&](int at) {
            steps.push_back(at);
            return at != c.cancelAt;
        };
        Editors().userProfile = [&](CAppContext& frame, bool) {
            // What was entered so far goes with the book.
            frame.GetLogbook().SetPreferences(200.0, 42, 0);
            return step(0);
        };
        Editors().equipments = [&](CAppContext&) { return step(1); };
        Editors().preferences = [&](CAppContext&) { return step(2); };
        const std::u16string open = c.bookOpen ? UseLogbook({{1, "2008-06-01", "Gliwice"}}) : std::u16string();
        const std::string replaced = LogbookXml({{7, "2009-01-01", "Eloy"}});
        const std::u16string path =
            c.replaces ? WriteFile(QStringLiteral("new.vtl"), replaced) : PathOf(QStringLiteral("new.vtz"));
        // Taken after the books of the case are written but before Start(), so it holds just those
        // files and nothing that a running application adds beside an open book.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        Start();

        fake.fileDialogs.answers = {path};
        EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
        EXPECT_EQ(steps.size(), static_cast<std::size_t>(c.cancelAt + 1));
        // For a case without an open book, open is the empty string, so the same line checks that
        // no path is left over on the start screen.
        EXPECT_EQ(Frame().GetBookFile().GetPath(), open);
        EXPECT_EQ(View().GetMode(), c.bookOpen ? CMainView::Buttons : CMainView::Start);
        if (c.bookOpen) {
            EXPECT_EQ(Logbook().GetJumps().size(), 1u);
        }
        // The application is ended before the folder is compared, because an open book may keep
        // files of its own next to it. What remains afterwards is what the cancelled creation left
        // behind.
        app.reset();
        // Only the books that were there before, and what they hold.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
        if (c.replaces) {
            // The name in the listing is not enough: a file truncated or rewritten under the same
            // name would pass it, so the content is compared as well.
            QFile file(QString::fromStdU16String(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().toStdString(), replaced);
        }
    }
}

TEST_F(MainView, NewThatCannotBeWrittenStaysOnTheStartScreen)
{
    Start();
    // The folders in this path do not exist, so the failure comes from the place chosen and not
    // from the content.
    fake.fileDialogs.answers = {PathOf(QStringLiteral("no/such/folder/new.vtz"))};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
    EXPECT_EQ(View().GetMode(), CMainView::Start);
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    // Two messages, the cause first and then what failed. The view must not have switched to the
    // buttons before the write was known to have worked.
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The folder does not exist.");
    EXPECT_EQ(fake.messages.shown[1].text, u"An error occured while writing the ventari file.");
    EXPECT_EQ(fake.messages.shown[1].icon, platform::MessageIcon::Error);
}

TEST_F(MainView, CancelledFileDialogsChangeNothing)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // No answers are queued, so the dialogs return as cancelled. The count of three calls below
    // shows that each command really got as far as its dialog and was not refused earlier.
    for (int command : {commands::FileNew, commands::FileOpen, commands::FileSaveAs}) {
        EXPECT_TRUE(Frame().ExecuteCommand(command));
    }
    EXPECT_EQ(fake.fileDialogs.calls.size(), 3u);
    EXPECT_TRUE(Frame().GetBookFile().HasPath());
    EXPECT_EQ(Logbook().GetJumps().size(), 1u);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainView, OpenShowsTheStatisticsOfTheLogbook)
{
    Start();
    // The file is copied into the test's own folder, so that whatever the application writes
    // beside or into an open book does not touch the fixture.
    fake.fileDialogs.answers = {CopyFixture(QStringLiteral("statistics.vtl"))};
    Click(commands::FileOpen);
    ASSERT_TRUE(Frame().GetBookFile().HasPath());
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_FALSE(fake.fileDialogs.calls.at(0).save);

    const CMainView::Statistics statistics = View().GetStatistics();
    EXPECT_EQ(statistics.labels,
              (std::array<std::u16string, 5>{u"Number of Jumps", u"Freefall Time", u"Freefall Dist. [mi]",
                                             u"Canopy Dist. [mi]", u"Last Jump"}));
    // The last jump number (not the three jumps, nor the 200 before the log book); the freefall
    // time with the hour before the log book; the distances scaled up to 1205 jumps.
    EXPECT_EQ(statistics.values,
              (std::array<std::u16string, 5>{u"1,205", u"1:02:45", u"2,046.6", u"698.8", u"09/14/2008"}));
}

TEST_F(MainView, StatisticsInMetricUnits)
{
    // The units setting and the locale are separate: the first chooses kilometres and the labels,
    // the second the separators and the order of the date. Both are set before Start(), which
    // opens the book named by LastFile without a dialog.
    fake.profile.WriteInt(u"Preferences", u"Units", 1);
    fake.profile.WriteString(u"General", u"LastFile", CopyFixture(QStringLiteral("statistics.vtl")));
    fake.locale.SetGerman();
    Start();
    const CMainView::Statistics statistics = View().GetStatistics();
    EXPECT_EQ(statistics.labels[2], u"Freefall Dist. [km]");
    EXPECT_EQ(statistics.labels[3], u"Canopy Dist. [km]");
    // The same book as in the test above. 2,046.6 miles times 1.609344 give 3,293.7 km. The canopy
    // distance would come out as 1,124.6 if the displayed 698.8 miles were converted; the expected
    // 1,124.7 shows that rounding comes after the conversion.
    EXPECT_EQ(statistics.values,
              (std::array<std::u16string, 5>{u"1.205", u"1:02:45", u"3.293,7", u"1.124,7", u"14.09.2008"}));
}

TEST_F(MainView, AnEmptyLogbookHasNoLastJumpDate)
{
    UseLogbook({});
    Start();
    const CMainView::Statistics statistics = View().GetStatistics();
    // The numbers are written as zeros in their usual format, but a date that does not exist stays
    // empty instead of showing a default date.
    EXPECT_EQ(statistics.values, (std::array<std::u16string, 5>{u"0", u"0:00:00", u"0.0", u"0.0", u""}));
    EXPECT_FALSE(Button(commands::Sign)->isEnabled());
    EXPECT_FALSE(Button(commands::List)->isEnabled());
    EXPECT_EQ(Button(commands::List)->GetDisabledBitmapId(), resources::IDB_LIST_DISABLED);
}

TEST_F(MainView, StatisticsPanelIsPaintedWithItsFramesAndSeparators)
{
    fake.profile.WriteString(u"General", u"LastFile", CopyFixture(QStringLiteral("statistics.vtl")));
    Start();
    for (bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        // Measured again after the turn, because the panel has another place in each orientation.
        // The picture is of the whole view, so the rectangle can be used in it directly.
        const QRect outer = View().GetStatisticsRect();
        const QImage shot = Shot();
        ASSERT_TRUE(shot.rect().contains(outer)) << landscape;
        const QRgb dark = qRgb(3, 25, 100);
        const QRgb light = qRgb(115, 157, 239);
        // Two frames: dark top and left, light bottom and right, which own the corners they meet.
        for (int inset : {0, 1}) {
            // Inset 0 is the outer frame and inset 1 the one directly inside it. Besides the
            // corners a point in the middle of each side is looked at, which catches a frame that
            // is drawn at its corners only.
            const QRect r = outer.adjusted(inset, inset, -inset, -inset);
            EXPECT_EQ(shot.pixel(r.topLeft()), dark) << inset;
            EXPECT_EQ(shot.pixel(r.left(), r.center().y()), dark) << inset;
            EXPECT_EQ(shot.pixel(r.center().x(), r.top()), dark) << inset;
            EXPECT_EQ(shot.pixel(r.topRight()), light) << inset;
            EXPECT_EQ(shot.pixel(r.bottomLeft()), light) << inset;
            EXPECT_EQ(shot.pixel(r.bottomRight()), light) << inset;
            EXPECT_EQ(shot.pixel(r.right(), r.center().y()), light) << inset;
        }
        // Four separators across the panel, three pixels in from either side.
        const QRect inner = outer.adjusted(2, 2, -2, -2);
        const int lineHeight = inner.height() / CMainView::StatisticsRows;
        const QRgb grey = qRgb(150, 150, 150);
        // Starts at 1 and stops before the number of rows, since lines stand only between rows.
        // With an inner height of 100 and five rows they would be at 20, 40, 60 and 80 below the
        // top.
        for (int k = 1; k < CMainView::StatisticsRows; ++k) {
            const int y = inner.top() + k * lineHeight;
            EXPECT_EQ(shot.pixel(inner.left() + 3, y), grey) << k;
            EXPECT_EQ(shot.pixel(inner.right() - 3, y), grey) << k;
            // The pixel next to each end must not be grey, which fixes where the line begins and
            // ends; without this a line drawn from frame to frame would pass too.
            EXPECT_NE(shot.pixel(inner.left() + 2, y), grey) << k;
            EXPECT_NE(shot.pixel(inner.right() - 2, y), grey) << k;
        }
        // The height must divide evenly. A remainder would leave the last row taller than the
        // others, as lineHeight is rounded down.
        EXPECT_EQ(inner.height() % CMainView::StatisticsRows, 0);
    }
}

TEST_F(MainView, TheSkyShowsAroundTheCircularButtons)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    const QImage shot = Shot();
    // The background is loaded separately and compared at the same coordinates, which works
    // because the picture is drawn from the view's top left corner and without scaling here.
    const QImage sky =
        resources::LoadBitmap(resources::IDB_SKY_PORTRAIT).toImage().convertToFormat(QImage::Format_RGB32);
    for (int command : {commands::NewJump, commands::Sign, commands::List, commands::AppExit}) {
        // The corners of a button's rectangle lie outside its circle, so the sky must be seen
        // there. The centre lies inside it and must not have the magenta that marks the area to be
        // cut away.
        const QRect place = Button(command)->geometry();
        EXPECT_EQ(shot.pixel(place.topLeft()), sky.pixel(place.topLeft())) << command;
        EXPECT_EQ(shot.pixel(place.bottomRight()), sky.pixel(place.bottomRight())) << command;
        EXPECT_NE(shot.pixel(place.center()), qRgb(255, 0, 255)) << command;
        // All four share one outline.
        EXPECT_EQ(Button(command)->GetRegion(), Button(commands::NewJump)->GetRegion()) << command;
    }
}

// On a zoomed desktop the buttons may stand at half a device pixel; their outline still shows the
// sky, never the colour the shape was cut from.
TEST_F(MainView, NoShapedButtonShowsItsCutColourAtAnyZoom)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // Counts pixels that are close to magenta, not only those exactly equal to it. Scaling blends
    // neighbouring pixels, so a fringe left by the cut could be a little off the pure colour and
    // would escape an exact comparison.
    const auto cutColour = [](const QImage& shot) {
        int pixels = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                pixels += qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) > 180;
            }
        }
        return pixels;
    };
    for (const bool landscape : {false, true}) {
        Frame().SetLandscape(landscape);
        // The fractional factors are the ones that matter: a landscape button at x 275 comes to
        // 412.5 at zoom 1.5 and to 687.5 at 2.5, while whole factors keep it on whole pixels.
        for (const qreal zoom : {1.0, 1.5, 2.0, 2.5}) {
            Frame().SetZoom(zoom);
            // Lets the pending layout and paint events run, so that the picture shows the new zoom
            // and not a state in between.
            Pump();
            EXPECT_EQ(cutColour(Frame().grab().toImage().convertToFormat(QImage::Format_RGB32)), 0)
                << zoom << (landscape ? " landscape" : " portrait");
        }
    }
    Frame().SetLandscape(false);
    Frame().SetZoom(1);
}

TEST_F(MainView, ATapBesideACircularButtonDoesNotPressIt)
{
    int jumps = 0;
    // The comma expression counts the call and then returns false, so the editor is taken as
    // cancelled and no jump is added.
    Editors().jumpEditor = [&](CAppContext&, const CJump*, bool) { return ++jumps, false; };
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    CVxButton* jump = Button(commands::NewJump);
    // One pixel inside the button's rectangle but outside its round outline. The ordinary click
    // afterwards shows that the button does react, so the zero before it is not due to a dead
    // button.
    QTest::mouseClick(&View(), Qt::LeftButton, {}, jump->geometry().topLeft() + QPoint(1, 1));
    EXPECT_EQ(jumps, 0);
    Click(commands::NewJump);
    EXPECT_EQ(jumps, 1);
}

TEST_F(MainView, ListShowsEveryJumpWithItsIconAndEndsAtTheLastRow)
{
    std::vector<TestJump> many;
    for (int n = 1; n <= 40; ++n) {
        // Even numbers are signed, so both kinds of row occur. Only jump 40 has another place,
        // which makes the end of the list recognisable.
        many.push_back({n, "2008-07-01", n == 40 ? "Last" : "Gliwice", n % 2 == 0});
    }
    UseLogbook(many);
    Start();
    OpenList();
    EXPECT_TRUE(List().isVisible());
    EXPECT_TRUE(Button(commands::Back)->isVisible());
    EXPECT_TRUE(Button(commands::AppExit)->isVisible());
    EXPECT_FALSE(Button(commands::NewJump)->isVisible());
    EXPECT_FALSE(Button(commands::List)->isVisible());
    EXPECT_EQ(List().geometry(), QRect(8, 8, 224, 192));
    ASSERT_EQ(RowCount(), 40);
    EXPECT_EQ(Rows().front(), "1|07/01/2008|Gliwice");
    EXPECT_EQ(Rows().back(), "40|07/01/2008|Last");
    // The list is scrolled to its end without selecting anything there. The maximum is checked to
    // be above zero as well, because with a list that fits the window value and maximum would both
    // be 0 and prove nothing.
    EXPECT_TRUE(List().selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(List().verticalScrollBar()->value(), List().verticalScrollBar()->maximum());
    EXPECT_GT(List().verticalScrollBar()->maximum(), 0);

    const QAbstractItemModel& rows = *List().model();
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Jump"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Date"));
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Place"));
    EXPECT_TRUE(Cell(0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // The last column takes the rest of the width; nothing needs scrolling sideways.
    const QHeaderView* header = List().header();
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), List().viewport()->width());
    EXPECT_FALSE(List().horizontalScrollBar()->isVisible());
    Frame().SetLandscape(true);
    // Turning changes the width of the viewport, so the last column has to be fitted again; the
    // sum would otherwise still belong to the portrait width.
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), List().viewport()->width());
    Frame().SetLandscape(false);

    Click(commands::Back);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    // Going back empties the list and does not merely hide it, so no rows remain that refer to
    // jumps which may be changed or removed meanwhile.
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(List().isVisible());
}

TEST_F(MainView, TheListMakesNothingPerRow)
{
    // Counts the QObjects below the list for a log book of the given size. A fixed set of them,
    // such as the scroll bars and the header, is there for any size; only objects made per row
    // would let 300 jumps give a larger number than 2.
    const auto objectsUnderTheList = [this](int jumps) {
        std::vector<TestJump> book;
        for (int n = 1; n <= jumps; ++n) {
            book.push_back({n, "2008-07-01", "Gliwice", n % 3 == 0});
        }
        app.reset();
        UseLogbook(book);
        Start();
        OpenList();
        EXPECT_EQ(RowCount(), jumps);
        return List().findChildren<QObject*>().size();
    };
    const qsizetype few = objectsUnderTheList(2);
    EXPECT_EQ(objectsUnderTheList(300), few);
}

TEST_F(MainView, ColumnsFitTheirWidestCellWhereverItIs)
{
    // The widest date lies in the middle, far from the rows at either end of the list.
    std::vector<TestJump> book;
    for (int n = 1; n <= 60; ++n) {
        // The digits of 12/28/2008 can take more room than those of 01/01/2009 in a proportional
        // font. A column measured from the first and last rows alone would be too narrow for jump
        // 31 in row 30.
        book.push_back({n, n == 31 ? "2008-12-28" : "2009-01-01", "Gliwice"});
    }
    UseLogbook(book);
    Start();
    OpenList();
    ASSERT_EQ(Rows()[30], "31|12/28/2008|Gliwice");
    const QHeaderView* header = List().header();
    for (int column : {0, 1}) {
        int widest = 0;
        for (int row = 0; row < RowCount(); ++row) {
            // Asks the view for the width of each cell, so the expected value follows the font and
            // style in use and needs no fixed numbers.
            widest = std::max(widest, List().sizeHintForIndex(Cell(row, column)).width());
        }
        EXPECT_GE(header->sectionSize(column), widest) << column;
    }
}

TEST_F(MainView, RowIconsTellSignatureAndPicture)
{
    StartWithJumps();
    OpenList();
    const auto icon = [this](int row) { return RowIcon(row); };
    // Goes through the same pixmap and image conversion as RowIcon(), so a difference can come
    // only from the icon that was chosen.
    const auto expected = [](int id) { return QIcon(resources::LoadIcon(id)).pixmap(25, 16).toImage(); };
    EXPECT_EQ(icon(0), expected(resources::IDI_ROW_SIGNED));
    EXPECT_EQ(icon(1), expected(resources::IDI_ROW_PICTURE));
    EXPECT_EQ(icon(2), expected(resources::IDI_ROW_SIGNED_PICTURE)); // its file is missing, the name is there
    EXPECT_EQ(icon(3), expected(resources::IDI_ROW_EMPTY));
}

TEST_F(MainView, ContextMenuOffersWhatTheHeldRowAllows)
{
    StartWithJumps();
    OpenList();
    using Entries = std::vector<MenuEntry>;
    // Signed: View instead of Change; the picture's file is missing.
    // None of these jumps has a profile.
    EXPECT_EQ(HoldList(RowPoint(2)), (Entries{{"View...", true},
                                              {"Show picture...", false},
                                              {"Show Profile...", false},
                                              {"Export Track...", false},
                                              {"Delete", true}}));
    // Unsigned with a picture on disk.
    EXPECT_EQ(HoldList(RowPoint(1)), (Entries{{"Change...", true},
                                              {"Show picture...", true},
                                              {"Show Profile...", false},
                                              {"Export Track...", false},
                                              {"Delete", true}}));
    // Unsigned without a picture.
    EXPECT_EQ(HoldList(RowPoint(3)), (Entries{{"Change...", true},
                                              {"Show picture...", false},
                                              {"Show Profile...", false},
                                              {"Export Track...", false},
                                              {"Delete", true}}));
    // Below the last row only the greyed entries remain.
    EXPECT_EQ(HoldList(QPoint(20, List().viewport()->height() - 3)), (Entries{{"Change...", false},
                                                                              {"Show picture...", false},
                                                                              {"Show Profile...", false},
                                                                              {"Export Track...", false},
                                                                              {"Delete", false}}));
}

TEST_F(MainView, ShowProfileIsOfferedForAJumpWithAProfile)
{
    std::vector<int> shown;
    Editors().jumpProfile = [&](CAppContext&, const CJump* jump) {
        shown.push_back(jump->GetNumber());
        return false;
    };
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    CDateTimeTz date;
    date.Set(COleDateTime(2008, 6, 2, 0, 0, 0), 0);
    // The jump with a profile is added to the open log book, as the entries passed to UseLogbook()
    // here carry none. It has to happen before OpenList(), so that the new jump stands in row 1
    // when the row is held.
    auto recorded = std::make_unique<CJump>(2, date, COleDateTime(2008, 6, 2, 12, 0, 0));
    recorded->GetProfile().SetType(u"gps");
    recorded->GetProfile().AddWaypoint(4000.0, 0.0, 51.0, 7.0);
    Logbook().AddJump(std::move(recorded));
    OpenList();
    EXPECT_EQ(HoldList(RowPoint(0))[2], (MenuEntry{"Show Profile...", false}));
    EXPECT_EQ(HoldList(RowPoint(1), commands::ShowProfile)[2], (MenuEntry{"Show Profile...", true}));
    EXPECT_EQ(shown, std::vector<int>{2});
    // Asked for a jump without one, it opens nothing.
    SelectRow(0);
    // The command reports itself as handled although it does nothing, so the jump's profile is
    // checked when the command runs and not only when the menu is built.
    EXPECT_TRUE(View().OnCommand(commands::ShowProfile));
    EXPECT_EQ(shown, std::vector<int>{2});
}

TEST_F(MainView, ExportTrackWritesTheGpsProfileOfTheJumpHeld)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    CDateTimeTz date;
    // The last argument is the offset from UTC in minutes. With 120, noon local time is 10:00 UTC,
    // and the waypoint recorded 5 seconds into the jump is expected in the file as 10:00:05.000Z.
    date.Set(COleDateTime(2008, 6, 2, 12, 0, 0), 120);
    auto recorded = std::make_unique<CJump>(2, date, COleDateTime(2008, 6, 2, 12, 0, 0));
    CProfile& profile = recorded->GetProfile();
    profile.SetType(u"gps");
    // The arguments are altitude, seconds since the start of the profile, latitude and longitude,
    // as the exported track shows: 3800.0, 5.0, 51.0001 and 7.0002 become the elevation, the time
    // and the two coordinates of one point.
    profile.AddWaypoint(4000.0, 0.0, 51.0, 7.0);
    profile.AddWaypoint(3800.0, 5.0, 51.0001, 7.0002);
    profile.AddWaypoint(0.0, 300.0, 51.01, 7.02);
    profile.AddAnnotation({4000.0, 0.0, u"Exit"});
    profile.AddAnnotation({0.0, 300.0, u"Landing"});
    Logbook().AddJump(std::move(recorded));
    OpenList();
    EXPECT_EQ(HoldList(RowPoint(0))[3], (MenuEntry{"Export Track...", false}));
    const std::u16string path = PathOf(QStringLiteral("jump.gpx"));
    // Queued before the menu is used, because the export and its file dialog run inside
    // HoldList(), as part of choosing the entry.
    fake.fileDialogs.answers.push_back(path);
    EXPECT_EQ(HoldList(RowPoint(1), commands::ExportTrack)[3], (MenuEntry{"Export Track...", true}));
    ASSERT_EQ(fake.fileDialogs.calls.size(), 1u);
    EXPECT_NE(fake.fileDialogs.calls[0].request.filter.find(u"*.kml"), std::u16string::npos);
    std::ifstream in(platform::Utf16ToUtf8(path));
    const std::string gpx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Coordinates are written with seven decimals and altitudes with one, always with a point. The
    // text is searched for one whole point, so a mix-up of latitude and longitude or a shifted
    // time is found.
    EXPECT_NE(gpx.find("<trkpt lat=\"51.0001000\" lon=\"7.0002000\"><ele>3800.0</ele><time>2008-06-02T10:00:05.000Z"),
              std::string::npos)
        << gpx;
    EXPECT_NE(gpx.find("<name>Landing</name>"), std::string::npos);
}

TEST_F(MainView, TheTapThatEndsTheMenuOpensNoJump)
{
    std::vector<int> opened;
    Editors().jumpEditor = [&](CAppContext&, const CJump* jump, bool) {
        opened.push_back(jump->GetNumber());
        return false;
    };
    StartWithJumps();
    OpenList();
    // First the menu by the right button, whose release must not count as a tap on the row either.
    HoldList(RowPoint(1));
    EXPECT_TRUE(opened.empty());
    // Held with the stylus until the menu shows, and lifted once it is gone.
    platform::QueueModalStep([](QWidget& menu) { QTest::keyClick(&menu, Qt::Key_Escape); });
    QTest::mousePress(List().viewport(), Qt::LeftButton, {}, RowPoint(2));
    // Waits a little longer than the hold takes. The check that follows is needed: a step still
    // queued would mean that no menu came up, and the test would otherwise pass without having
    // tried anything.
    Pump(platform::CTapAndHold::DefaultDelay + 200);
    EXPECT_FALSE(platform::HasModalSteps());
    // The stylus is lifted over a row only after the menu has closed. This release belongs to the
    // hold and must be swallowed; the click on row 3 then shows that just this one was.
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_TRUE(opened.empty());
    // The next tap is an ordinary one again.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(opened, std::vector<int>{4});
}

TEST_F(MainView, ViewAndChangeOpenTheHeldJump)
{
    std::vector<std::pair<int, bool>> opened;
    Editors().jumpEditor = [&](CAppContext&, const CJump* jump, bool signing) {
        opened.emplace_back(jump->GetNumber(), signing);
        return false;
    };
    StartWithJumps();
    OpenList();
    // Row 0 is signed and offers View, row 3 is unsigned and offers Change. Both reach the same
    // editor with signing false, since neither command is a request to sign.
    HoldList(RowPoint(0), commands::ViewJump);
    HoldList(RowPoint(3), commands::ChangeJump);
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{1, false}, {4, false}}));
}

TEST_F(MainView, AChangedJumpIsWrittenBackIntoItsRow)
{
    Editors().jumpEditor = [](CAppContext& frame, const CJump* jump, bool) {
        // The editor changes the jump in the log book and returns true. The row is expected to go
        // from the empty to the signed icon without the list being opened anew.
        return SignJump(frame.GetLogbook(), jump);
    };
    StartWithJumps();
    OpenList();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(RowIcon(3), QIcon(resources::LoadIcon(resources::IDI_ROW_SIGNED)).pixmap(25, 16).toImage());
}

TEST_F(MainView, DeleteAsksAndRemovesOnlyOnYes)
{
    StartWithJumps();
    OpenList();
    fake.messages.answers = {platform::MessageResult::No};
    // The answer No is given to the question that comes up within HoldList(). The log book and the
    // rows are both counted afterwards, as each could be changed without the other.
    HoldList(RowPoint(1), commands::DeleteJump);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Do you want to delete jump number 2?");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(fake.messages.shown[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(Logbook().GetJumps().size(), 4u);
    EXPECT_EQ(RowCount(), 4);

    fake.messages.answers = {platform::MessageResult::Yes};
    HoldList(RowPoint(1), commands::DeleteJump);
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|06/01/2008|Gliwice", "3|06/03/2008|Eloy", "4|06/04/2008|Eloy"}));
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
}

TEST_F(MainView, DeletingTheLastRowReturnsToTheButtons)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    OpenList();
    fake.messages.answers = {platform::MessageResult::Yes};
    HoldList(RowPoint(0), commands::DeleteJump);
    EXPECT_TRUE(Logbook().GetJumps().empty());
    // A list without rows is not kept open: the view goes back to the buttons, where List is now
    // disabled because there is nothing to show.
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_FALSE(Button(commands::List)->isEnabled());
    EXPECT_TRUE(Button(commands::NewJump)->isVisible());
}

TEST_F(MainView, UndoBringsADeletedJumpBackAndRedoDeletesItAgain)
{
    StartWithJumps();
    QMenu& edit = *Frame().GetCommandBar()->GetMenus().at(1);
    // Emits the signal a menu sends before it opens, which is when its entries are enabled or
    // greyed. Without it the actions would still have the state of the last opening. The pair is
    // undo first, then redo.
    const auto offered = [&edit] {
        emit edit.aboutToShow();
        return std::make_pair(platform::FindMenuCommand(edit, commands::EditUndo)->isEnabled(),
                              platform::FindMenuCommand(edit, commands::EditRedo)->isEnabled());
    };
    EXPECT_EQ(offered(), std::make_pair(false, false));
    OpenList();
    const std::vector<std::string> all = Rows();
    const std::vector<std::string> without2 = {all[0], all[2], all[3]};
    fake.messages.answers = {platform::MessageResult::Yes};
    HoldList(RowPoint(1), commands::DeleteJump);
    ASSERT_EQ(Rows(), without2);
    EXPECT_EQ(offered(), std::make_pair(true, false));

    // The jump returns to its old place with its picture icon, so it is the whole jump that comes
    // back and not only its number. From here on the pairs change places: undo is used up and redo
    // is offered.
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(RowIcon(1), QIcon(resources::LoadIcon(resources::IDI_ROW_PICTURE)).pixmap(25, 16).toImage());
    EXPECT_FALSE(Logbook().IsModified()); // back as it was read
    EXPECT_EQ(offered(), std::make_pair(false, true));

    // Ctrl+Shift+Z and, a few lines below, Ctrl+Y both redo. The undo between them puts the jump
    // back, so that the second shortcut has something to delete.
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(), without2);
    EXPECT_TRUE(Logbook().IsModified());
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Rows(), without2);
    EXPECT_EQ(offered(), std::make_pair(true, false));
    platform::FindMenuCommand(edit, commands::EditUndo)->trigger();
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
}

TEST_F(MainView, UndoingTheDeleteOfTheLastJumpOnTheButtonScreenOffersTheListAgain)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    OpenList();
    fake.messages.answers = {platform::MessageResult::Yes};
    HoldList(RowPoint(0), commands::DeleteJump);
    ASSERT_EQ(View().GetMode(), CMainView::Buttons);
    ASSERT_FALSE(Button(commands::List)->isEnabled());
    EXPECT_EQ(View().GetStatistics().values[0], u"0");

    // The undo acts on the log book while the buttons are shown. The mode stays as it is, but the
    // List button and the statistics must follow the jump that came back.
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_TRUE(Button(commands::List)->isEnabled());
    EXPECT_EQ(View().GetStatistics().values[0], u"1");
    // Taking the jump away again while its list is shown takes the list with it.
    OpenList();
    QTest::keyClick(&Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_FALSE(Button(commands::List)->isEnabled());
}

// Rows refer to their jumps: a renumbered jump keeps its row, the list of unsigned jumps and a tap
// on it show the right jumps, and the selection of the jump list goes with the jump.
TEST_F(MainView, TheRowTheJumperIsOnStaysInViewWhenTheScreenTurns)
{
    std::vector<TestJump> jumps;
    for (int n = 1; n <= 40; ++n) {
        jumps.push_back({n, "2008-06-01", "Gliwice"});
    }
    UseLogbook(jumps);
    Start();
    Frame().ExecuteCommand(commands::List);
    // The index is kept across the turns below, which requires that turning the screen does not
    // reset the list's model.
    const QModelIndex last = List().model()->index(List().model()->rowCount() - 1, 0);
    // The row picked, or the list only scrolled to its end.
    for (const QModelIndex& row : {last, List().model()->index(0, 0), last, QModelIndex(), QModelIndex()}) {
        List().setCurrentIndex(row);
        if (row.isValid()) {
            List().scrollTo(row);
        } else {
            List().scrollToBottom();
        }
        Pump();
        // Ctrl+R turns the screen each time it is pressed. Events are pumped before it so that the
        // scrolling has settled, and after it so that the new layout has.
        QTest::keyClick(&Frame(), Qt::Key_R, Qt::ControlModifier);
        Pump();
        SCOPED_TRACE(Frame().IsLandscape() ? "turned to landscape" : "turned back to portrait");
        // With no row picked, the last one takes its place: a list that stood at its end has to
        // stand there after the turn too. The checks ask for the full height of the row, from its
        // top to its bottom edge.
        const QModelIndex shown = row.isValid() ? row : last;
        EXPECT_GE(List().visualRect(shown).top(), 0);
        EXPECT_LE(List().visualRect(shown).bottom(), List().viewport()->rect().bottom());
    }
}

TEST_F(MainView, TheListsFollowARenumberedJump)
{
    std::vector<int> opened;
    // 0 means that the editor is confirmed without a change. Any other value is given to the next
    // jump opened as its new number, and std::exchange() sets it back to 0, so it is used once.
    int renumberTo = 0;
    Editors().jumpEditor = [&](CAppContext& frame, const CJump* jump, bool) {
        opened.push_back(jump->GetNumber());
        if (renumberTo == 0) {
            return true;
        }
        // Starts from the jump's present values and changes the number alone, so that date, place
        // and signature go through ChangeJump() as they were.
        CJumpEdit edit = CJumpEdit::Of(*jump);
        edit.number = std::exchange(renumberTo, 0);
        return frame.GetLogbook().ChangeJump(jump, edit);
    };
    UseLogbook({{1, "2008-06-01", "Gliwice", true},
                {2, "2008-06-02", "Eloy"},
                {3, "2008-06-03", "Eloy", true},
                {4, "2008-06-04", "Gliwice"}});
    Start();
    Click(commands::Sign);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"2|06/02/2008|Eloy", "4|06/04/2008|Gliwice"}));
    renumberTo = 10;
    // Row 0 is jump 2, which becomes 10 and moves behind jump 4. The next tap on row 0 must
    // therefore open 4; a list that kept its old order internally would open the renumbered jump.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"4|06/04/2008|Gliwice", "10|06/02/2008|Eloy"}));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(opened, (std::vector<int>{2, 4}));

    Click(commands::Back);
    OpenList();
    ASSERT_EQ(Rows()[1], "3|06/03/2008|Eloy");
    SelectRow(3); // jump 10
    // The list now holds 1, 3, 4 and 10. Giving 10 the number 2 moves it from row 3 to row 1, and
    // the selection has to move along, or the next command would act on another jump. The undo
    // takes both back to row 3.
    renumberTo = 2;
    EXPECT_TRUE(View().OnCommand(commands::ChangeJump));
    EXPECT_EQ(Rows()[1], "2|06/02/2008|Eloy");
    EXPECT_EQ(List().selectionModel()->selectedRows(), QModelIndexList{Cell(1)});
    QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows()[3], "10|06/02/2008|Eloy");
    EXPECT_EQ(List().selectionModel()->selectedRows(), QModelIndexList{Cell(3)});
}

TEST_F(MainView, SignWithTwoUnsignedJumpsListsThem)
{
    UseLogbook({{1, "2008-06-01", "Gliwice", true}, {2, "2008-06-02", "Eloy"}, {3, "2008-06-03", "Gliwice"}});
    Start();
    ASSERT_TRUE(Button(commands::Sign)->isEnabled());
    Click(commands::Sign);
    EXPECT_EQ(View().GetMode(), CMainView::SignList);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2|06/02/2008|Eloy", "3|06/03/2008|Gliwice"}));
    // The tap-and-hold gesture shows nothing here, and lifting the stylus after it opens no jump.
    EXPECT_TRUE(HoldList(RowPoint(0)).empty());
    std::vector<int> opened;
    Editors().jumpEditor = [&](CAppContext&, const CJump* jump, bool) {
        opened.push_back(jump->GetNumber());
        return false;
    };
    QTest::mousePress(List().viewport(), Qt::LeftButton, {}, RowPoint(1));
    Pump(platform::CTapAndHold::DefaultDelay + 200);
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, RowPoint(1));
    // A press held that long counts as a gesture even though this list has no menu, so it must not
    // open the jump. The short click after it does, and row 1 is jump 3 because signed jumps are
    // left out.
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(opened, std::vector<int>{3});
}

TEST_F(MainView, SigningFromTheSignListUntilNoneIsLeft)
{
    std::vector<std::pair<int, bool>> opened;
    Editors().jumpEditor = [&](CAppContext& frame, const CJump* jump, bool signing) {
        opened.emplace_back(jump->GetNumber(), signing);
        return SignJump(frame.GetLogbook(), jump);
    };
    UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}});
    Start();
    Click(commands::Sign);
    // Signing jump 2 in row 1 takes it out of the list, and jump 1 stays as the only row. Once
    // that is signed too the list would be empty, so the view returns to the buttons and Sign is
    // disabled.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(View().GetMode(), CMainView::SignList);
    EXPECT_EQ(Rows(), std::vector<std::string>{"1|06/01/2008|Gliwice"});
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_FALSE(Button(commands::Sign)->isEnabled());
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{2, true}, {1, true}}));
}

TEST_F(MainView, SignWithOneUnsignedJumpOpensItForSigning)
{
    std::vector<std::pair<int, bool>> opened;
    Editors().jumpEditor = [&](CAppContext&, const CJump* jump, bool signing) {
        // A new jump reaches the editor as a null pointer, since there is no jump yet. It is
        // recorded as 0, a number that no jump in this log book has.
        opened.emplace_back(jump != nullptr ? jump->GetNumber() : 0, signing);
        return false;
    };
    UseLogbook({{1, "2008-06-01", "Gliwice", true}, {2, "2008-06-02", "Eloy"}});
    Start();
    Click(commands::Sign);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{2, true}}));
    Click(commands::NewJump);
    EXPECT_EQ(opened.back(), std::make_pair(0, false));
}

TEST_F(MainView, RotationMovesTheButtonsAndSwapsTheirBitmaps)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // Where one button belongs and which bitmap it shows, in either orientation. In portrait the
    // buttons stand side by side, 58 pixels apart; in landscape they stand below each other, 45
    // pixels apart. Back has the same place as NewJump, which it replaces while a list is shown.
    struct Place
    {
        int command;
        QRect portrait;
        int portraitBitmap;
        QRect landscape;
        int landscapeBitmap;
    };
    const Place places[] = {
        {commands::NewJump, {8, 208, 50, 50}, resources::IDB_JUMP, {275, 8, 40, 40}, resources::IDB_JUMP_LANDSCAPE},
        {commands::Sign, {66, 208, 50, 50}, resources::IDB_SIGN, {275, 53, 40, 40}, resources::IDB_SIGN_LANDSCAPE},
        {commands::List, {124, 208, 50, 50}, resources::IDB_LIST, {275, 98, 40, 40}, resources::IDB_LIST_LANDSCAPE},
        {commands::AppExit, {182, 208, 50, 50}, resources::IDB_EXIT, {275, 143, 40, 40}, resources::IDB_EXIT_LANDSCAPE},
        {commands::Back, {8, 208, 50, 50}, resources::IDB_BACK, {275, 8, 40, 40}, resources::IDB_BACK_LANDSCAPE},
    };
    const auto check = [&](bool landscape) {
        for (const Place& place : places) {
            // Hidden buttons are checked like visible ones: Back is moved and given its bitmap
            // even while it cannot be seen, so that it is right as soon as a list is opened.
            CVxButton* button = Button(place.command);
            EXPECT_EQ(button->geometry(), landscape ? place.landscape : place.portrait) << place.command;
            EXPECT_EQ(button->GetBitmapId(), landscape ? place.landscapeBitmap : place.portraitBitmap) << place.command;
            // The outline has to be cut anew from the smaller landscape bitmap; one kept from
            // portrait would still measure 50 by 50.
            EXPECT_EQ(button->GetRegion().boundingRect().size(), landscape ? QSize(40, 40) : QSize(50, 50))
                << place.command;
        }
    };
    check(false);
    Frame().SetLandscape(true);
    EXPECT_TRUE(View().IsLandscape());
    EXPECT_EQ(View().width(), 320);
    check(true);
    OpenList();
    // The list ends at x 270, five pixels before the buttons, and keeps its contents when the
    // screen is turned back while it is open.
    EXPECT_EQ(List().geometry(), QRect(5, 8, 265, 175));
    Frame().SetLandscape(false);
    check(false);
    EXPECT_EQ(List().geometry(), QRect(8, 8, 224, 192));
}

TEST_F(MainView, RotationMovesTheStartButtons)
{
    Start();
    Frame().SetLandscape(true);
    // Side by side the two buttons leave equal margins in a width of 320: 32 on the left, and 177
    // + 111 = 288 leaves 32 on the right. In portrait they stand one above the other at the same
    // x.
    EXPECT_EQ(Button(commands::FileNew)->geometry(), QRect(32, 56, 111, 75));
    EXPECT_EQ(Button(commands::FileOpen)->geometry(), QRect(177, 56, 111, 75));
    Frame().SetLandscape(false);
    EXPECT_EQ(Button(commands::FileNew)->geometry(), QRect(64, 30, 111, 75));
    EXPECT_EQ(Button(commands::FileOpen)->geometry(), QRect(64, 135, 111, 75));
    EXPECT_EQ(Button(commands::FileOpen)->GetRegion(), Button(commands::FileNew)->GetRegion());
}

TEST_F(MainView, ShowPictureHandsAnImageToTheDesktopWithoutSaving)
{
    StartWithJumps();
    OpenList();
    // Makes the log book differ from its file, so that there is something an automatic save would
    // write.
    Logbook().SetPreferences(30.0, 10, 600);
    HoldList(RowPoint(1), commands::ShowPicture);
    ASSERT_EQ(fake.shell.opened.size(), 1u);
    EXPECT_EQ(fake.shell.opened[0], PathOf(QStringLiteral("pictures/jump2.png")));
    EXPECT_TRUE(Frame().IsAutoSaveSuppressed());
    // Sent by hand, as no real program comes to the front in the test. Losing the focus to the
    // picture that was just opened must not save the book, so it is still modified afterwards.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(Logbook().IsModified());
}

TEST_F(MainView, APictureNoProgramCouldShowLeavesTheAutoSaveOn)
{
    StartWithJumps();
    OpenList();
    // The attempt is still made once, but as nothing was opened, the application does not expect
    // to lose the focus, and a later switch to another program is to save as usual.
    fake.shell.succeeds = false;
    HoldList(RowPoint(1), commands::ShowPicture);
    EXPECT_EQ(fake.shell.opened.size(), 1u);
    EXPECT_FALSE(Frame().IsAutoSaveSuppressed());
}

TEST_F(MainView, ShowPictureNeverOpensWhatIsNotAPicture)
{
    // Each jump fails for its own reason: the first file has a picture's name but holds a script,
    // the second holds a real PNG under a script's name, and the third does not exist. Both the
    // name and the content have to fit.
    UseLogbook({{1, "2008-06-01", "Gliwice", false, "run.png"},
                {2, "2008-06-02", "Gliwice", false, "picture.sh"},
                {3, "2008-06-03", "Gliwice", false, "missing.png"}});
    WriteFile(QStringLiteral("run.png"), "#!/bin/sh\necho hello\n");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("picture.sh")), "PNG"));
    Start();
    OpenList();
    for (int row = 0; row < 3; ++row) {
        const std::vector<MenuEntry> entries = HoldList(RowPoint(row));
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[1], (MenuEntry{"Show picture...", false})) << row;
        // Even when asked directly.
        SelectRow(row);
        // Goes past the disabled menu entry and gives the command itself, which must check the
        // file again. It counts as handled, but nothing is handed to the desktop.
        EXPECT_TRUE(View().OnCommand(commands::ShowPicture));
    }
    EXPECT_TRUE(fake.shell.opened.empty());
    EXPECT_FALSE(Frame().IsAutoSaveSuppressed());
}

TEST(PictureFile, OnlyRasterPicturesNamedAsPicturesAreViewable)
{
    // Encodes a small picture in memory, so that the cases hold real files of the format without
    // any being kept with the tests.
    const auto encoded = [](const char* format) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encoded("PNG");
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>";
    // A file to be written and the verdict expected for it. Name and content vary independently,
    // so a case can pair the content of one format with the ending of another.
    struct Case
    {
        const char* name;
        QByteArray content;
        bool viewable;
    };
    const Case cases[] = {
        {"jump.png", png, true},
        {"jump.jpg", encoded("JPG"), true},
        {"jump.bmp", encoded("BMP"), true},
        {"jump.gif", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), true},
        {"jump.webp", QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), true},
        {"jump.tif", QByteArray("II*\x00\x08\x00\x00\x00", 8), true},
        {"jump", png, true},
        {"drawing.svg", svg, false},
        {"drawing.png", svg, false},
        {"jump.svg", png, false},
        {"jump.html", png, false},
        {"empty.png", QByteArray(), false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closed before the check, so that the buffered bytes are on disk when the file is opened
        // again.
        file.close();
        EXPECT_EQ(IsViewablePicture(path), c.viewable) << c.name;
    }
    EXPECT_FALSE(IsViewablePicture(dir.filePath(QStringLiteral("missing.png"))));
    // A folder exists under its path but has no content to read as a picture, so it is refused
    // like the missing file before it.
    EXPECT_FALSE(IsViewablePicture(dir.path()));
}

TEST_F(MainView, SaveIsEnabledOnlyForAModifiedFile)
{
    // Asks the way a menu does: the command is put into a CCmdUI, the frame passes it on, and the
    // answer is read back from the same object.
    const auto enabled = [this](int command) {
        platform::CCmdUI cmdUI(command);
        Frame().QueryCommand(cmdUI);
        return cmdUI.IsEnabled();
    };
    Start();
    EXPECT_FALSE(enabled(commands::FileSave));
    EXPECT_FALSE(enabled(commands::FileSaveAs));
    EXPECT_TRUE(enabled(commands::FileNew));
    EXPECT_TRUE(enabled(commands::AppExit));
    app.reset();

    const std::u16string path = UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}});
    Start();
    EXPECT_FALSE(enabled(commands::FileSave));
    EXPECT_TRUE(enabled(commands::FileSaveAs));
    const CJump* jump = Logbook().GetAt(0);
    // Changes the log book directly, without any editor or message, so that only the link from its
    // modified state to the Save command is tested.
    ASSERT_TRUE(Logbook().RemoveJump(jump));
    EXPECT_TRUE(enabled(commands::FileSave));
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    // The modified flag and the file are looked at only after this wait, since the command
    // returning does not mean that the save has finished.
    EXPECT_TRUE(WaitForSave());
    EXPECT_FALSE(Logbook().IsModified());
    CFiledBook written;
    ASSERT_TRUE(written.file.Open(path));
    EXPECT_EQ(written.GetJumps().size(), 1u);
}

TEST_F(MainView, FileMenuAndAcceleratorsReachTheView)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    const std::vector<QMenu*> menus = Frame().GetCommandBar()->GetMenus();
    ASSERT_EQ(menus.size(), 3u); // File, Edit and View
    QMenu& file = *menus[0];
    // The entries take their state when the menu is about to show, so the signal is sent again
    // after the change; without the second one Save would still be grey.
    emit file.aboutToShow();
    EXPECT_FALSE(platform::FindMenuCommand(file, commands::FileSave)->isEnabled());
    EXPECT_TRUE(platform::FindMenuCommand(file, commands::FileSaveAs)->isEnabled());
    EXPECT_TRUE(platform::FindMenuCommand(file, commands::AppAbout)->isEnabled());
    Logbook().SetPreferences(30.0, 10, 600);
    emit file.aboutToShow();
    EXPECT_TRUE(platform::FindMenuCommand(file, commands::FileSave)->isEnabled());

    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(WaitForSave());
    EXPECT_FALSE(Logbook().IsModified());
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    // Both dialogs are cancelled for want of answers, and their order tells the shortcuts apart:
    // first the open dialog of Ctrl+O, then the save dialog of Ctrl+N.
    ASSERT_EQ(fake.fileDialogs.calls.size(), 2u);
    EXPECT_FALSE(fake.fileDialogs.calls[0].save);
    EXPECT_TRUE(fake.fileDialogs.calls[1].save);
}

TEST_F(MainView, SaveAsThatFailsIsReported)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    fake.fileDialogs.answers = {PathOf(QStringLiteral("missing/folder/copy.vtz"))};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSaveAs));
    // The reason first, then what it means.
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The folder does not exist.");
    EXPECT_EQ(fake.messages.shown[1].text, u"The file could not be saved.");
    // The failed copy does not become the current file: the book still belongs to the path it was
    // opened from, and the next save goes there.
    EXPECT_EQ(Frame().GetBookFile().GetPath(), PathOf(QStringLiteral("log.vtl")));
}

TEST_F(MainView, OpenThatFailsReportsAndReturnsToTheStart)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // A well-formed file whose version the application does not accept, so the failure comes from
    // reading it and not from finding it.
    fake.fileDialogs.answers = {WriteFile(QStringLiteral("future.vtl"), "<vtl version=\"2.0\"></vtl>")};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    // Unlike a cancelled dialog, a failed opening gives up the book that was open before, and the
    // view ends on the start screen.
    EXPECT_EQ(View().GetMode(), CMainView::Start);
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[1].text, u"The file could not be opened.");
    EXPECT_EQ(fake.messages.shown[1].icon, platform::MessageIcon::Error);
}

TEST_F(MainView, NewThatCannotBeWrittenKeepsTheFileItWasToReplace)
{
    Start();
    const std::u16string existing = WriteFile(QStringLiteral("keep.vtz"), "precious");
    // Two attempts in a row: the first is to replace an existing file, the second to create one.
    // The answers are used in this order.
    fake.fileDialogs.answers = {existing, PathOf(QStringLiteral("fresh.vtz"))};
    {
        // 32 bytes leave room for the 8 bytes of the existing file but not for a new log book. The
        // block ends the limit before the checks, so that they and the output of the tests are not
        // affected by it.
        CFileSizeLimit full(32);
        EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
        EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
    }
    // One message for each attempt. The folder exists here, so there is no separate message about
    // the cause as there is for a missing folder.
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, u"An error occured while writing the ventari file.");
    QFile kept(QString::fromStdU16String(existing));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    // A file that could be written only in part must not stay behind, as it would look like a log
    // book but could not be opened.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(PathOf(QStringLiteral("fresh.vtz")))));
    EXPECT_EQ(View().GetMode(), CMainView::Start);
}

} // namespace
