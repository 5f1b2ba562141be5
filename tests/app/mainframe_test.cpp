/*
 * Drives the program's main window through starting, opening, saving, alarms and leaving, and
 * compares what the user would meet: messages, captions, the book in memory and the file on disk.
 * A test prepares files, the remembered last file, the clock and the answers to dialogs in the
 * fakes, calls Start, and then sends commands or window events. The fakes and the files outlive
 * the running program, so app.reset followed by another Start plays a second run on the same
 * machine. Automatic saves end later than the event that starts them, so tests wait for them
 * before reading the file, unless the time in between is what they are about.
 */
#include "app/dlgprogress.h"
#include "apptest.h"
#include "bookchange.h"
#include "filedbook.h"
#include "generator.h"
#include "platform/core/textconv.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/popupmenu.h"
#include "resources/menus.h"
#include "screenshots.h"
#include "widgets/vxbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>

using namespace apptest;
namespace commands = resources::commands;

namespace
{

class MainFrame : public AppTest
{
protected:
    QToolButton* ToolButton(int command) const
    {
        // The enabled state is brought up to date by UpdateCommandUI, which normally runs when the
        // program is idle. Without it a test could read the state from before its last step.
        Frame().UpdateCommandUI();
        return Frame().GetCommandBar()->FindButton(command);
    }

    // Simulates another program taking the foreground, and coming back. The automatic save that
    // starts runs on the worker; unless told otherwise, the test waits for its outcome.
    void LoseForeground(bool waitForSave = true) const
    {
        // The signal is sent by hand and runs the connected slots before it returns. With
        // waitForSave false the caller therefore goes on while the save it started is still under
        // way.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        if (waitForSave) {
            EXPECT_TRUE(WaitForSave());
        }
    }
    static void RegainForeground() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }

    // A log book opened at start and then changed, so that it waits to be saved.
    void StartModified()
    {
        // After this the file holds two jumps and memory just jump 2. JumpsOnDisk therefore tells
        // whether a save took place: 2 means not written, 1 means written, and 0 that the last
        // jump was removed and written as well.
        UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Gliwice"}});
        Start();
        ASSERT_TRUE(Frame().GetBookFile().HasPath());
        const CJump* first = Logbook().GetAt(0);
        ASSERT_TRUE(Logbook().RemoveJump(first));
    }

    // The number of jumps in the file on disk; -1 when it cannot be read.
    static int JumpsOnDisk(const std::u16string& path)
    {
        // Reads with a book of its own, so the one open in the program is left alone. Since an
        // emptied log book gives 0, a file that cannot be read needs the separate value -1.
        CFiledBook reader;
        return reader.file.Open(path) ? static_cast<int>(reader.GetJumps().size()) : -1;
    }
};

TEST_F(MainFrame, FirstStartShowsTheStartScreenWithTheToolbarDisabled)
{
    Start();
    EXPECT_EQ(Frame().GetCaption(), u"Ventari");
    EXPECT_EQ(View().GetMode(), CMainView::Start);
    EXPECT_TRUE(Button(commands::FileNew)->isVisible());
    EXPECT_TRUE(Button(commands::FileOpen)->isVisible());
    EXPECT_FALSE(Button(commands::AppExit)->isVisible());
    EXPECT_FALSE(Button(commands::NewJump)->isVisible());
    // The toolbar buttons exist from the start and are disabled rather than absent.
    for (int command : {commands::UserProfile, commands::Equipment, commands::Preferences}) {
        ASSERT_NE(ToolButton(command), nullptr) << command;
        EXPECT_FALSE(ToolButton(command)->isEnabled()) << command;
    }
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
}

TEST_F(MainFrame, ToolbarCommandsNeedAFileAndReachTheEditors)
{
    std::vector<std::string> opened;
    // The editors are replaced by recorders, so no dialog opens. They are set before the first
    // start and are still in place after app.reset, which lets the second half of the test use
    // them.
    Editors().userProfile = [&](CAppContext&, bool navigation) {
        opened.push_back(navigation ? "profile+navigation" : "profile");
        return false;
    };
    Editors().equipments = [&](CAppContext&) {
        opened.push_back("equipment");
        return false;
    };
    Editors().preferences = [&](CAppContext&) {
        opened.push_back("preferences");
        return false;
    };
    Start();
    for (int command : {commands::UserProfile, commands::Equipment, commands::Preferences}) {
        // The command counts as handled although no editor opens. The return value therefore says
        // nothing about whether an editor ran; the recorded list does.
        EXPECT_TRUE(Frame().ExecuteCommand(command));
    }
    EXPECT_TRUE(opened.empty());

    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    app.reset();
    Start();
    for (int command : {commands::UserProfile, commands::Equipment, commands::Preferences}) {
        ASSERT_TRUE(ToolButton(command)->isEnabled()) << command;
        QTest::mouseClick(ToolButton(command), Qt::LeftButton);
    }
    // The plain entry for the profile shows that the toolbar opens it with the navigation argument
    // false.
    EXPECT_EQ(opened, (std::vector<std::string>{"profile", "equipment", "preferences"}));
}

TEST_F(MainFrame, StartsWithTheLastFileAndRemembersIt)
{
    const std::u16string path = UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Eloy"}});
    Start();
    EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
    // The frame shows the wait cursor while the book is read.
    EXPECT_EQ(fake.waitCursor.shows, 1);
    // Back at zero, so the one showing of the cursor was matched by one hiding.
    EXPECT_EQ(fake.waitCursor.depth, 0);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(MainFrame, TheBookReadOrWrittenLastIsTheOneTheNextStartOpens)
{
    const auto last = [this] { return fake.profile.GetString(u"General", u"LastFile", u""); };
    const std::u16string first = UseLogbook({{1, "2008-06-01", "Gliwice"}});
    // The value is emptied because the book file by itself is tested first. If opening it wrote
    // the path, the next check would find it.
    fake.profile.WriteString(u"General", u"LastFile", u"");
    CLogbook alone;
    ASSERT_TRUE(CBookFile(alone).Open(first));
    EXPECT_EQ(last(), u""); // the book file alone remembers nothing

    fake.profile.WriteString(u"General", u"LastFile", first);
    Start();
    const std::u16string other = WriteFile(QStringLiteral("other.vtl"), LogbookXml({{9, "2008-08-01", "Eloy"}}));
    fake.fileDialogs.answers = {other};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    EXPECT_EQ(last(), other);

    // A failed open leaves the program without a book, but the remembered path stays with the last
    // one that was really read.
    fake.fileDialogs.answers = {PathOf(QStringLiteral("gone.vtz"))};
    Frame().ExecuteCommand(commands::FileOpen);
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    EXPECT_EQ(last(), other);

    fake.fileDialogs.answers = {PathOf(QStringLiteral("fresh.vtz"))};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
    EXPECT_EQ(last(), PathOf(QStringLiteral("fresh.vtz")));
}

// A large book is read beside the screen: the window keeps answering, shows how far the reading
// is, and Cancel leaves the open book as it was.
TEST_F(MainFrame, ALongOpenShowsItsProgressAndCancelKeepsTheOpenBook)
{
    const std::u16string first = UseLogbook({{1, "2008-06-01", "Gliwice"}});
    {
        // The block ends the life of the book that wrote the large file before the program opens
        // that file.
        GeneratorOptions options;
        options.jumps = 20000;
        CFiledBook large;
        GenerateLogbook(large, options);
        ASSERT_TRUE(large.file.SaveAs(PathOf(QStringLiteral("large.vtz"))));
    }
    Start();
    ASSERT_EQ(Frame().GetBookFile().GetPath(), first);
    // The reading of this book takes longer than the moment after which the progress shows.
    Frame().GetFiles().SetProgressDelay(0);

    int ticks = 0;
    bool shown = false;
    fake.fileDialogs.answers = {PathOf(QStringLiteral("large.vtz"))};
    // The step is queued before the command, because ExecuteCommand does not return until the
    // progress window has closed. The step runs inside that window's own loop.
    platform::QueueModalStep([&](QWidget& modal) {
        auto& progress = dynamic_cast<CDlgProgress&>(modal);
        shown = progress.isVisible() && progress.GetCaption() == u"Open";
        // The timer belongs to the progress window and goes with it, while the counters it writes
        // to live in the test and outlast it.
        auto* timer = new QTimer(&progress);
        QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
        timer->start(1);
        progress.OnCommand(platform::IDCANCEL);
    });
    Frame().ExecuteCommand(commands::FileOpen);
    // No step is left over, which proves that the progress window did open and the cancelling was
    // carried out.
    EXPECT_FALSE(platform::HasModalSteps());
    EXPECT_TRUE(shown);
    EXPECT_EQ(Frame().GetBookFile().GetPath(), first);
    EXPECT_EQ(Logbook().GetJumps().size(), 1u);
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(fake.profile.GetString(u"General", u"LastFile", u""), first);

    // Left alone, the window ends by itself once the book is read. Another program taking the
    // foreground meanwhile saves nothing: the book being replaced was saved before the open.
    fake.fileDialogs.answers = {PathOf(QStringLiteral("large.vtz"))};
    bool pictured = false;
    platform::QueueModalStep([&](QWidget& modal) {
        auto& progress = dynamic_cast<CDlgProgress&>(modal);
        // The open book is changed on purpose. Without a change there would be nothing to save,
        // and the check that no save runs would prove nothing.
        Logbook().AddJump(
            std::make_unique<CJump>(2, Logbook().GetAt(0)->GetDateTime(), COleDateTime::GetCurrentUtcTime()));
        Frame().OnApplicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(Frame().GetFiles().IsSaving());
        auto* timer = new QTimer(&progress);
        QObject::connect(timer, &QTimer::timeout, [&] {
            ++ticks;
            // A picture for people to look at, where the picture tests keep theirs.
            if (!pictured && progress.GetBar()->value() > 0 && qEnvironmentVariableIsSet("VENTARI_SCREENSHOTS")) {
                pictured = Frame().grab().save(ScreenshotFolder() + QStringLiteral("/open-progress.png"));
            }
        });
        timer->start(1);
    });
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    // The counter grows only when the event loop turns while a progress window is up, so a value
    // above zero shows that the reading did not block it.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(Frame().GetBookFile().GetPath(), PathOf(QStringLiteral("large.vtz")));
    EXPECT_EQ(Logbook().GetJumps().size(), 20000u);
    // The jump added during the reading was not written: the replaced book's file still holds its
    // single jump.
    EXPECT_EQ(JumpsOnDisk(first), 1);
    for (const auto& message : fake.messages.shown) {
        EXPECT_NE(message.icon, platform::MessageIcon::Error); // the book's alarms, no failure
    }
}

TEST_F(MainFrame, MissingOrBrokenLastFileStartsWithoutAFile)
{
    fake.profile.WriteString(u"General", u"LastFile", PathOf(QStringLiteral("gone.vtz")));
    Start();
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    // A remembered file that has gone is passed over in silence, unlike a missing file given as an
    // argument, which is named in a message.
    EXPECT_TRUE(fake.messages.shown.empty());
    app.reset();

    // A broken file is named with the reader's message, and the value stays for the next start.
    const std::u16string broken =
        WriteFile(QStringLiteral("broken.vtl"), "<vtl version=\"1.2\"><log><comment>?</comment></log></vtl>");
    fake.profile.WriteString(u"General", u"LastFile", broken);
    Start();
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    EXPECT_EQ(View().GetMode(), CMainView::Start);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              u"The log book " + broken + u" could not be opened. The file is no valid ventari file.");
    EXPECT_EQ(fake.profile.GetString(u"General", u"LastFile", u""), broken);
}

TEST_F(MainFrame, TheOnlyArgumentIsOpenedInsteadOfTheLastFile)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    const std::u16string given = WriteFile(QStringLiteral("given.vtl"), LogbookXml({{7, "2008-07-01", "Eloy"}}));
    Start({QString::fromStdU16String(given)});
    EXPECT_EQ(Frame().GetBookFile().GetPath(), given);
    EXPECT_EQ(Logbook().GetLastNumber(), 7);

    // A name relative to the working folder is made whole, as the desktop may pass one.
    app.reset();
    // The working folder belongs to the whole process, so it is put back before the checks, where
    // a failure cannot keep it from the tests that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Start({QStringLiteral("given.vtl")});
    QDir::setCurrent(previous);
    EXPECT_EQ(Frame().GetBookFile().GetPath(), given);
}

TEST_F(MainFrame, AnArgumentThatCannotBeOpenedIsReported)
{
    const std::u16string missing = PathOf(QStringLiteral("missing.vtz"));
    Start({QString::fromStdU16String(missing)});
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              u"The log book " + missing + u" could not be opened. The file does not exist.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Error);
}

// ---- alarms

const std::string kMembershipExpiring =
    "<membership><expirationDate>2008-10-31T00:00:00Z</expirationDate><alarmDays>30</alarmDays></membership>";

// A day in 2008 on which the program is started, and whether exactly one alarm is expected then.
struct AlarmDay
{
    int month;
    int day;
    bool raised;
};

TEST_F(MainFrame, MembershipAlarmFromTheDayTheWarningPeriodReachesTheExpiry)
{
    // Expiry 2008-10-31 with 30 days' warning: 2008-09-30 + 30 days is 2008-10-30, 2008-10-01 + 30
    // days is the expiry itself.
    const AlarmDay days[] = {{9, 30, false}, {10, 1, true}, {10, 2, true}, {10, 31, true}, {11, 15, true}};
    UseLogbook({{1, "2008-06-01", "Gliwice"}}, kMembershipExpiring);
    for (const AlarmDay& day : days) {
        fake.messages.shown.clear();
        // So late in the evening an alarm that rounded the time up to a whole day would come on 30
        // September, a day too early.
        fake.clock.utc = {2008, day.month, day.day, 23, 30, 0, 0};
        Start();
        if (day.raised) {
            ASSERT_EQ(fake.messages.shown.size(), 1u) << day.month << "-" << day.day;
            EXPECT_EQ(fake.messages.shown[0].text, u"Your membership/license will expire 10/31/2008.");
            EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Information);
            EXPECT_EQ(fake.messages.shown[0].buttons, platform::MessageButtons::Ok);
        } else {
            EXPECT_TRUE(fake.messages.shown.empty()) << day.month << "-" << day.day;
        }
        app.reset();
    }
}

TEST_F(MainFrame, AlarmDaysUseTheLocalDate)
{
    // 23:30 UTC on the 30th is already the 1st of October two hours east.
    UseLogbook({{1, "2008-06-01", "Gliwice"}}, kMembershipExpiring);
    // The local time is 01:30 on 1 October, and 30 days on from there is the expiry day. Counted
    // from the UTC date the sum would end on 30 October and raise nothing.
    fake.clock.utc = {2008, 9, 30, 23, 30, 0, 0};
    fake.clock.offsetMinutes = 120;
    Start();
    EXPECT_EQ(fake.messages.shown.size(), 1u);
}

TEST_F(MainFrame, MembershipWithoutWarningPeriodWarnsFromTheExpiryDay)
{
    UseLogbook(
        {{1, "2008-06-01", "Gliwice"}},
        "<membership><expirationDate>2008-10-31T00:00:00Z</expirationDate><alarmDays>0</alarmDays></membership>");
    // With no days of warning the alarm begins on the expiry day itself and keeps coming on later
    // starts.
    const AlarmDay days[] = {{10, 30, false}, {10, 31, true}, {12, 1, true}};
    for (const AlarmDay& day : days) {
        fake.messages.shown.clear();
        fake.clock.utc = {2008, day.month, day.day, 12, 0, 0, 0};
        Start();
        EXPECT_EQ(fake.messages.shown.size(), day.raised ? 1u : 0u) << day.month << "-" << day.day;
        app.reset();
    }
}

// Rig 1 active, inspected 2008-01-10 (due 2009-01-09 with a 365-day cycle); rig 2 inactive and
// overdue; rig 3 active without an inspection date; rig 4 active and long overdue.
std::string Rigs(int alarmDays)
{
    std::string rigs = "<equipments>";
    // A negative number leaves out the inspection cycle and the alarm days altogether, which is
    // how a book has its rig alarms off. Zero would still write both.
    if (alarmDays >= 0) {
        rigs += "<inspectionCycle>365</inspectionCycle><alarmDays>" + std::to_string(alarmDays) + "</alarmDays>";
    }
    return rigs + "<equipment n=\"1\" active=\"true\"><previousJumps>0</previousJumps><harness>Javelin</harness>"
                  "<mainCanopy>Sabre</mainCanopy><mainSize>170</mainSize>"
                  "<inspectionDate>2008-01-10T00:00:00Z</inspectionDate></equipment>"
                  "<equipment n=\"2\" active=\"false\"><previousJumps>0</previousJumps><harness>Vector</harness>"
                  "<mainCanopy>PD</mainCanopy><mainSize>190</mainSize>"
                  "<inspectionDate>2006-01-10T00:00:00Z</inspectionDate></equipment>"
                  "<equipment n=\"3\" active=\"true\"><previousJumps>0</previousJumps><harness>Mirage</harness>"
                  "<mainCanopy>Spectre</mainCanopy><mainSize>150</mainSize></equipment>"
                  "<equipment n=\"4\" active=\"true\"><previousJumps>0</previousJumps><harness>Talon</harness>"
                  "<mainCanopy>Safire</mainCanopy><mainSize>169</mainSize>"
                  "<inspectionDate>2007-02-01T00:00:00Z</inspectionDate></equipment>"
                  "</equipments>";
}

TEST_F(MainFrame, RigAlarmsForActiveRigsWithAnInspectionDateInListOrder)
{
    // Rigs 2 and 3 must stay silent, one for being inactive and the other for having no date to
    // count from. Rig 4 was inspected on 2007-02-01, so 365 days later, on 2008-02-01, it was due.
    UseLogbook({{1, "2008-06-01", "Gliwice"}}, Rigs(30));
    fake.clock.utc = {2008, 12, 10, 12, 0, 0, 0}; // 30 days before rig 1 is due
    Start();
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Equipment 1 needs to be inspected 01/09/2009.");
    EXPECT_EQ(fake.messages.shown[1].text, u"Equipment 4 needs to be inspected 02/01/2008.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Information);
    app.reset();

    fake.messages.shown.clear();
    // One day earlier, 30 days on from 9 December is 8 January, a day short of the date rig 1 is
    // due. Rig 4 is overdue and is named on both days.
    fake.clock.utc = {2008, 12, 9, 12, 0, 0, 0};
    Start();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Equipment 4 needs to be inspected 02/01/2008.");
}

TEST_F(MainFrame, RigAlarmsOffRaiseNothing)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}}, Rigs(-1));
    // By this day the rigs 1 and 4 would both be overdue with a cycle of 365 days, so the silence
    // comes from the missing settings and not from the date.
    fake.clock.utc = {2009, 6, 1, 12, 0, 0, 0};
    Start();
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainFrame, AlarmsAfterFileOpenButNotAfterFileNew)
{
    Start();
    const std::u16string expiring =
        WriteFile(QStringLiteral("expiring.vtl"), LogbookXml({{1, "2008-06-01", "Gliwice"}}, kMembershipExpiring));
    fake.fileDialogs.answers = {expiring};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"Your membership/license will expire 10/31/2008.");

    // The message of the opened book is cleared away, so that one raised by the new book would be
    // seen.
    fake.messages.shown.clear();
    fake.fileDialogs.answers = {PathOf(QStringLiteral("new.vtz"))};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
    EXPECT_TRUE(fake.messages.shown.empty());
}

// ---- saving when the program loses the foreground

TEST_F(MainFrame, LosingTheForegroundToAnotherProgramSavesAModifiedLogbook)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    LoseForeground();
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_EQ(JumpsOnDisk(path), 1);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainFrame, ActivationGoingToAnotherProgramSavesButToOwnWindowsDoesNot)
{
    StartModified();
    // This test works through the activation of windows instead of the hand-sent signal of
    // LoseForeground, so the frame must tell a window of its own program from none at all.
    QApplication::setActiveWindow(&Frame());
    Pump();
    ASSERT_TRUE(Frame().isActiveWindow());

    QWidget ownWindow;
    ownWindow.show();
    QApplication::setActiveWindow(&ownWindow);
    Pump();
    EXPECT_TRUE(Logbook().IsModified()); // a window of the program itself took over

    QApplication::setActiveWindow(&Frame());
    Pump();
    QApplication::setActiveWindow(nullptr); // nothing of the program is active any more
    Pump();
    EXPECT_TRUE(WaitForSave());
    EXPECT_FALSE(Logbook().IsModified());
}

TEST_F(MainFrame, ActivationLowersTheInputPanel)
{
    Start();
    Pump(50); // the desktop's own activation of the new window
    QApplication::setActiveWindow(nullptr);
    Pump();
    // The panel is raised while the window is inactive, so the activation that follows is what has
    // to lower it.
    platform::InputPanel().Raise();
    QApplication::setActiveWindow(&Frame());
    Pump();
    ASSERT_TRUE(Frame().isActiveWindow());
    EXPECT_FALSE(platform::InputPanel().IsUp());
}

TEST_F(MainFrame, SuppressedAutoSaveWaitsUntilTheProgramIsActiveAgain)
{
    StartModified();
    Frame().SuppressAutoSave();
    // The wait inside the helper also succeeds when no save was started, so the modified flag is
    // what shows that nothing was written.
    LoseForeground();
    EXPECT_TRUE(Logbook().IsModified());
    // The suppression holds for one absence: coming back lifts it, and the next loss of the
    // foreground saves again.
    RegainForeground();
    EXPECT_FALSE(Frame().IsAutoSaveSuppressed());
    LoseForeground();
    EXPECT_FALSE(Logbook().IsModified());
}

TEST_F(MainFrame, AFailingAutoSaveIsNotReported)
{
    StartModified();
    // With its folder gone the book has nowhere to be written, which makes the save fail without
    // any fake standing in for the disk.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    LoseForeground();
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_TRUE(fake.messages.shown.empty());
}

// ---- the automatic save runs on the worker

TEST_F(MainFrame, TheScreenAnswersDuringTheAutomaticSaveAndAChangeMadeThenIsSavedNext)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    LoseForeground(false);
    // The outcome is taken only once the event loop turns again: the save is still on its way.
    ASSERT_TRUE(Frame().GetFiles().IsSaving());
    // Changes the view while the save is under way, to show that the screen does not wait for the
    // worker.
    Click(commands::List);
    EXPECT_EQ(View().GetMode(), CMainView::JumpList);
    const CJump* last = Logbook().GetAt(0);
    ASSERT_TRUE(Logbook().RemoveJump(last));
    EXPECT_TRUE(Frame().GetFiles().IsSaving());

    ASSERT_TRUE(WaitForSave());
    // The end of the save must not clear the mark, because the jump removed meanwhile is not in
    // the file.
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(JumpsOnDisk(path), 1); // the book as it was when the save started
    EXPECT_TRUE(fake.messages.shown.empty());
    LoseForeground();
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_EQ(JumpsOnDisk(path), 0);
}

TEST_F(MainFrame, LosingTheForegroundAgainDuringASaveSavesOnceItEnds)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    LoseForeground(false);
    const CJump* last = Logbook().GetAt(0);
    ASSERT_TRUE(Logbook().RemoveJump(last));
    // The second loss comes while the first save is still running. It must not be dropped: the
    // removal made in between is not part of the running save, so another has to follow.
    RegainForeground();
    LoseForeground(false);
    // The one wait covers both saves. If the second were not chained to the end of the first, the
    // file would still hold one jump here.
    ASSERT_TRUE(WaitForSave());
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_EQ(JumpsOnDisk(path), 0);
}

TEST_F(MainFrame, ExitNewAndOpenWaitForARunningSaveAndSaveWhatChangedSince)
{
    struct Case
    {
        const char* name;
        // Leaves the book in one of three ways and tells whether that really happened.
        std::function<bool()> leave;
    };
    const Case cases[] = {
        {"exit", [this] { return Frame().close(); }},
        {"new",
         [this] {
             fake.fileDialogs.answers = {PathOf(QStringLiteral("fresh.vtz"))};
             // The return value of the command is not enough, as it is also true when the old book
             // was kept. The path shows whether the new one took its place.
             return Frame().ExecuteCommand(commands::FileNew) &&
                    Frame().GetBookFile().GetPath() == PathOf(QStringLiteral("fresh.vtz"));
         }},
        {"open",
         [this] {
             fake.fileDialogs.answers = {
                 WriteFile(QStringLiteral("other.vtl"), LogbookXml({{9, "2008-08-01", "Eloy"}}))};
             // The old book has no jumps left at this point, so a single jump can just be that of
             // the file opened.
             return Frame().ExecuteCommand(commands::FileOpen) && Logbook().GetJumps().size() == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program of the previous case is ended first, so that StartModified writes the log
        // book again with no program holding it open.
        app.reset();
        QFile::remove(dir.filePath(QStringLiteral("fresh.vtz")));
        StartModified();
        const std::u16string path = Frame().GetBookFile().GetPath();
        LoseForeground(false);
        const CJump* last = Logbook().GetAt(0);
        ASSERT_TRUE(Logbook().RemoveJump(last));
        EXPECT_TRUE(c.leave());
        EXPECT_FALSE(Frame().GetFiles().IsSaving());
        // The running save had written one jump. Zero means that leaving waited for it and then
        // wrote the later removal as well.
        EXPECT_EQ(JumpsOnDisk(path), 0);
        EXPECT_TRUE(fake.messages.shown.empty());
    }
}

TEST_F(MainFrame, ExitDuringAnAutomaticSaveThatFailsTellsTheUserAndStays)
{
    StartModified();
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    // The automatic save under way fails without a word. Closing has to wait for it, try on its
    // own account and report, which gives the single message checked below.
    LoseForeground(false);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Logbook().IsModified());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The file could not be saved.");
}

// ---- closing and replacing a modified log book saves it first

TEST_F(MainFrame, ExitSavesTheModifiedLogbook)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    Click(commands::AppExit);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_EQ(JumpsOnDisk(path), 1);

    // File Exit and the window's close button take the same way.
    app.reset();
    StartModified();
    EXPECT_TRUE(Frame().ExecuteCommand(commands::AppExit));
    EXPECT_FALSE(Frame().isVisible());
    // The window is closed, but the program object lives until app.reset, so its book can still be
    // asked.
    EXPECT_FALSE(Logbook().IsModified());

    app.reset();
    StartModified();
    EXPECT_TRUE(Frame().close());
    EXPECT_FALSE(Logbook().IsModified());
}

TEST_F(MainFrame, ClosingWhenTheSaveFailsTellsTheUserAndStays)
{
    StartModified();
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    // Closing is refused when the changes cannot be written, so the user does not lose them
    // without having been told.
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The file could not be saved.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Error);

    // The user stays and saves elsewhere; then the program closes.
    QTemporaryDir elsewhere;
    // The book's own folder no longer exists, so the new place has to be a different temporary
    // folder.
    fake.fileDialogs.answers = {elsewhere.filePath(QStringLiteral("saved.vtz")).toStdU16String()};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSaveAs));
    EXPECT_FALSE(Logbook().IsModified());
    EXPECT_TRUE(Frame().close());
    EXPECT_EQ(fake.messages.shown.size(), 1u);
}

TEST_F(MainFrame, ClosingAgainAfterTheWarningLeavesTheProgram)
{
    StartModified();
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    EXPECT_FALSE(Frame().close());
    // The same request again, with nothing changed since the warning, is taken as the decision to
    // leave without saving. No second message appears.
    EXPECT_TRUE(Frame().close());
    EXPECT_EQ(fake.messages.shown.size(), 1u);
}

TEST_F(MainFrame, ReplacingAModifiedLogbookSavesItFirst)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    fake.fileDialogs.answers = {PathOf(QStringLiteral("fresh.vtz"))};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileNew));
    EXPECT_EQ(JumpsOnDisk(path), 1);
    EXPECT_EQ(Frame().GetBookFile().GetPath(), PathOf(QStringLiteral("fresh.vtz")));

    // Open takes the same care.
    app.reset();
    StartModified();
    // Takes the last jump out as well, so that the expected count of 0 differs from the 1 that the
    // first half of the test left in its file.
    const CJump* jump = Logbook().GetAt(0);
    ASSERT_TRUE(Logbook().RemoveJump(jump));
    const std::u16string other = WriteFile(QStringLiteral("other.vtl"), LogbookXml({{9, "2008-08-01", "Eloy"}}));
    fake.fileDialogs.answers = {other};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    EXPECT_EQ(JumpsOnDisk(path), 0); // both jumps deleted, and so written
    EXPECT_EQ(Frame().GetBookFile().GetPath(), other);
}

TEST_F(MainFrame, ReplacingWhenTheSaveFailsKeepsTheModifiedLogbook)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    const std::u16string other = WriteFile(QStringLiteral("other.vtl"), LogbookXml({{9, "2008-08-01", "Eloy"}}));
    // The log book's folder goes; the file to open lives on elsewhere.
    QTemporaryDir elsewhere;
    const std::u16string moved = elsewhere.filePath(QStringLiteral("other.vtl")).toStdU16String();
    // The copy is made before the folder is removed, since the original is in that folder and goes
    // with it.
    ASSERT_TRUE(QFile::copy(QString::fromStdU16String(other), QString::fromStdU16String(moved)));
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());

    fake.fileDialogs.answers = {moved};
    // True is returned although the book was not replaced; the path, the modified flag and the
    // jump count below tell what happened.
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(Logbook().GetJumps().size(), 1u);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The file could not be saved.");
}

} // namespace

// ---- the log book's file: start-up, damage, other programs

namespace
{

// Another program that has a book open, holding its lock until it is let go.
class CLockHolder
{
public:
    // Starts the helper program and waits up to ten seconds for its "ready" line, which says that
    // it holds the lock. When the line does not come IsReady stays false, so a test has to check
    // that before it relies on the lock.
    explicit CLockHolder(const std::u16string& book)
    {
        m_process.start(QStringLiteral(VENTARI_LOCKHOLDER), {QString::fromStdU16String(book)});
        m_ready = m_process.waitForReadyRead(10000) && m_process.readAll() == "ready\n";
    }
    ~CLockHolder()
    {
        // Closing its input is the signal for the helper to end, and so to let go of the lock. If
        // it has not ended after ten seconds it is killed, and the second wait lets the process
        // finish before the QProcess is destroyed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool IsReady() const { return m_ready; }
    // Valid while the helper runs; Qt gives 0 for a process that is not running.
    qint64 GetPid() const { return m_process.processId(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A gzip book saved twice, so that its backup holds the first save; then the book is cut short.
std::u16string WriteDamagedBookWithBackup(const std::u16string& path)
{
    CFiledBook book;
    // These checks are EXPECT and not ASSERT, because ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(book.file.Open(FixturePath(QStringLiteral("statistics.vtl")).toStdU16String()));
    EXPECT_TRUE(book.file.SaveAs(path));
    // The change makes the second save differ from the first, so the backup and the book can be
    // told apart by their contents.
    testfiles::ChangeBook(book);
    EXPECT_TRUE(book.file.Save());
    QFile file(QString::fromStdU16String(path));
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    // Half a gzip stream still begins like a proper one but breaks off, so the file is recognised
    // and then found to be damaged.
    EXPECT_TRUE(file.resize(file.size() / 2));
    return path;
}

} // namespace

TEST_F(MainFrame, EveryStartUpMessageIsShownWithTheProgramOnTheScreen)
{
    struct Case
    {
        const char* what;
        std::string content; // of the last file
        bool asArgument;
    };
    const Case cases[] = {
        {"a broken last file", "<vtl version=\"1.2\"><log><comment>?</comment></log></vtl>", false},
        {"a last file of a later version", "<vtl version=\"1.3\"></vtl>", false},
        {"a broken file given to the program", "<vtl version=\"1.2\"><log><comment>?</comment></log></vtl>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        // The fakes outlive the program, so without this the message of the previous case would be
        // counted again.
        fake.messages.shown.clear();
        const std::u16string path = WriteFile(QStringLiteral("broken.vtl"), c.content);
        if (c.asArgument) {
            Start({QString::fromStdU16String(path)});
        } else {
            fake.profile.WriteString(u"General", u"LastFile", path);
            Start();
        }
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        EXPECT_TRUE(fake.messages.shown[0].probed);
    }
}

TEST_F(MainFrame, ABookThatCannotBeReadAtStartUpIsNamedAndItsBackupOffered)
{
    const std::u16string path = WriteDamagedBookWithBackup(PathOf(QStringLiteral("Jumps.vtz")));
    // The damaged bytes are kept now, so that it can be shown later that nothing has written over
    // them and that the copy set aside is the same file.
    const QByteArray damaged = [&] {
        QFile file(QString::fromStdU16String(path));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    fake.profile.WriteString(u"General", u"LastFile", path);

    // Declined: no book, and the damaged file stays for whatever else the jumper tries.
    fake.messages.answers = {platform::MessageResult::No};
    Start();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    const platform::ShownMessage& offer = fake.messages.shown[0];
    const std::u16string start = u"The log book " + path +
                                 u" could not be opened. The file is damaged.\n\nOpen the "
                                 u"backup copy from ";
    // The text between this beginning and the end holds the time of the backup, which differs from
    // run to run. Just the two fixed parts are therefore compared.
    EXPECT_EQ(offer.text.substr(0, start.size()), start);
    // When, and what it holds.
    EXPECT_EQ(offer.text.substr(offer.text.size() - 14), u" with 3 jumps?");
    EXPECT_EQ(offer.icon, platform::MessageIcon::Question);
    EXPECT_EQ(offer.buttons, platform::MessageButtons::YesNo);
    EXPECT_FALSE(Frame().GetBookFile().HasPath());
    EXPECT_EQ(View().GetMode(), CMainView::Start);

    // Taken: the backup's jumps under the book's own name, waiting to be saved over the damage.
    app.reset();
    fake.messages.shown.clear();
    fake.messages.answers = {platform::MessageResult::Yes};
    Start();
    EXPECT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);
    // The book counts as modified although the jumper changed nothing, because the file under its
    // name does not yet hold what is on the screen.
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
    // Switching to another program does not write over the damaged file; saving does.
    LoseForeground();
    QFile file(QString::fromStdU16String(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    file.close();
    // The first save asks what becomes of the damaged file, and keeps it beside the book.
    fake.messages.shown.clear();
    fake.messages.answers = {platform::MessageResult::Yes};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    // The expected name contains a fixed day, so it must be built from the faked clock and not
    // from the machine's.
    const std::u16string aside = PathOf(QStringLiteral("Jumps.damaged-2008-10-05.vtz"));
    EXPECT_NE(fake.messages.shown[0].text.find(aside), std::u16string::npos);
    EXPECT_EQ(fake.messages.shown[0].labels.yes, u"Keep");
    EXPECT_EQ(fake.messages.shown[0].labels.no, u"Discard");
    EXPECT_FALSE(Logbook().IsModified());
    // The backup's three jumps are now in the book's own file, which could not be read before.
    EXPECT_EQ(JumpsOnDisk(path), 3);
    QFile kept(QString::fromStdU16String(aside));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(MainFrame, LeavingABookReadFromItsBackupAsksAboutTheDamagedFile)
{
    const std::u16string path = WriteDamagedBookWithBackup(PathOf(QStringLiteral("Jumps.vtz")));
    fake.profile.WriteString(u"General", u"LastFile", path);
    fake.messages.answers = {platform::MessageResult::Yes};
    Start();
    ASSERT_EQ(Frame().GetBookFile().GetPath(), path);

    // Cancel stays, with the damaged file as it was; Discard lets it go and leaves.
    fake.messages.shown.clear();
    // The first Start used up its Yes for the backup offer. Now closing asks, and Cancel must
    // leave both the program and the file untouched.
    fake.messages.answers = {platform::MessageResult::Cancel};
    EXPECT_FALSE(Frame().close());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].labels.no, u"Discard");
    // The file still cannot be read, so the cancelled closing has written nothing over it.
    EXPECT_EQ(JumpsOnDisk(path), -1);
    fake.messages.answers = {platform::MessageResult::No};
    EXPECT_TRUE(Frame().close());
    // Discard gives up the damaged file and not the book: the three jumps from the backup are
    // saved in its place before the program ends.
    EXPECT_EQ(JumpsOnDisk(path), 3);
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(PathOf(QStringLiteral("Jumps.damaged-2008-10-05.vtz")))));
}

TEST_F(MainFrame, ADamagedBookWithoutABackupIsNamedToo)
{
    // A cut gzip file is named with its reason, not left as an empty start screen without a word.
    const std::u16string path = WriteDamagedBookWithBackup(PathOf(QStringLiteral("Jumps.vtz")));
    // Without the backup there is nothing to offer, so a plain error takes the place of the
    // question.
    QFile::remove(dir.filePath(QStringLiteral("Jumps.bak")));
    fake.profile.WriteString(u"General", u"LastFile", path);
    Start();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The log book " + path + u" could not be opened. The file is damaged.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Error);
}

TEST_F(MainFrame, FileOpenOfADamagedBookOffersTheBackupAfterItsMessages)
{
    const std::u16string path = WriteDamagedBookWithBackup(PathOf(QStringLiteral("Jumps.vtz")));
    // The start must not already try the damaged book, or its messages would mix with those of
    // File Open.
    fake.profile.WriteString(u"General", u"LastFile", u"");
    Start();
    fake.fileDialogs.answers = {path};
    // The answers are used in order, one for each message: two notices to confirm, then the offer,
    // which is accepted.
    fake.messages.answers = {platform::MessageResult::Ok, platform::MessageResult::Ok, platform::MessageResult::Yes};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileOpen));
    // Why first, as the start-up names it, then what it means, then the way out.
    ASSERT_EQ(fake.messages.shown.size(), 3u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The file is damaged.");
    EXPECT_EQ(fake.messages.shown[1].text, u"The file could not be opened.");
    // The 26 characters compared end just before the time of the backup, which is different in
    // each run.
    EXPECT_EQ(fake.messages.shown[2].text.substr(0, 26), u"Open the backup copy from ");
    EXPECT_EQ(Logbook().GetJumps().size(), 3u);
    EXPECT_EQ(View().GetMode(), CMainView::Buttons);
}

TEST_F(MainFrame, ABookOpenInAnotherProgramIsOpenedAsTheJumperChooses)
{
    const std::u16string path = UseLogbook({{1, "2008-06-01", "Gliwice"}});
    // The helper holds its lock until the end of the test, so each start below meets a book that
    // is in use.
    CLockHolder other(path);
    ASSERT_TRUE(other.IsReady());

    // The answer given to the question, and whether the book is open and read-only afterwards.
    // With the labels checked below, Yes means read-only and No means open anyway.
    struct Case
    {
        platform::MessageResult answer;
        bool opened;
        bool readOnly;
    };
    for (const Case& c :
         {Case{platform::MessageResult::Cancel, false, false}, Case{platform::MessageResult::Yes, true, true},
          Case{platform::MessageResult::No, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        app.reset();
        fake.messages.shown.clear();
        fake.messages.answers = {c.answer};
        Start();
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        const platform::ShownMessage& question = fake.messages.shown[0];
        // The number 13 is the length of the opening words with their space, so the comparison
        // ends exactly after the path.
        EXPECT_EQ(question.text.substr(0, 13 + path.size()), u"The log book " + path);
        // The message names the process that holds the lock, so its number must be that of the
        // helper and not of the program under test.
        EXPECT_NE(question.text.find(u"process " + QString::number(other.GetPid()).toStdU16String()),
                  std::u16string::npos);
        EXPECT_EQ(question.buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_EQ(question.labels.yes, u"Read-only");
        EXPECT_EQ(question.labels.no, u"Open anyway");
        EXPECT_EQ(Frame().GetBookFile().HasPath(), c.opened);
        EXPECT_EQ(Frame().GetBookFile().IsReadOnly(), c.readOnly);
    }

    // Read-only: the changes go to another file, never over the one in use.
    app.reset();
    fake.messages.answers = {platform::MessageResult::Yes};
    Start();
    testfiles::ChangeBook(Logbook());
    fake.messages.shown.clear();
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text.substr(0, 40), u"The log book was opened read-only and is");
    // The save command was handled and explained, but nothing was written, so the changes still
    // count as unsaved.
    EXPECT_TRUE(Logbook().IsModified());
}

TEST_F(MainFrame, AFileSaveThatFailsSaysWhyWhileTheAutomaticSaveStaysSilent)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    // The backup cannot be made: a folder where it belongs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.bak")));
    LoseForeground();
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_TRUE(Logbook().IsModified());
    // Brings the program to the front again before File Save, as it would be when a user chooses
    // the command.
    RegainForeground();

    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    // A save the user asked for gives the reason first and then the result, while the automatic
    // save failed for the same reason without a message.
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, u"The backup copy " + PathOf(QStringLiteral("log.bak")) +
                                               u" could not be made, so the log book was not replaced. It is a "
                                               u"folder, a device or a pipe, not a file.");
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(fake.messages.shown[1].text, u"The file could not be saved.");
    EXPECT_TRUE(Logbook().IsModified());
    // Without a backup the book must not be replaced, so the file still has both of its jumps.
    EXPECT_EQ(JumpsOnDisk(path), 2);
}

TEST_F(MainFrame, ALockOfAnotherComputerSaysHowToGoOn)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    // The lock lies beside the book under its name with a dot before and ".lock" after. Its second
    // line names the computer, which the message has to repeat.
    WriteFile(QStringLiteral(".log.vtl.lock"), "4711\nother-laptop\n1223456789\n");
    fake.messages.answers = {platform::MessageResult::No};
    Start();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    const std::u16string hint =
        u"The lock was written on other-laptop. If the log book is no longer open there, choose \"Open anyway\".";
    const std::u16string& text = fake.messages.shown[0].text;
    // The hint comes last in the message, so the end of the text is compared and what stands
    // before it is left open.
    EXPECT_EQ(text.substr(text.size() - hint.size()), hint);
    // Open anyway takes it over.
    EXPECT_TRUE(Frame().GetBookFile().HasPath());
    EXPECT_FALSE(Frame().GetBookFile().IsReadOnly());
}

TEST_F(MainFrame, ABookWhoseLockCannotBeTakenIsOfferedReadOnly)
{
    const std::u16string path = UseLogbook({{1, "2008-06-01", "Gliwice"}});
    // A folder with the lock's name cannot be written as a file, so no lock can be taken and
    // opening for writing is not offered.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".log.vtl.lock")));
    // The order of the answers matters: Yes comes last, so the book is open when the path is
    // checked after the loop.
    for (const platform::MessageResult answer : {platform::MessageResult::No, platform::MessageResult::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        app.reset();
        fake.messages.shown.clear();
        fake.messages.answers = {answer};
        Start();
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        const platform::ShownMessage& question = fake.messages.shown[0];
        EXPECT_NE(question.text.find(PathOf(QStringLiteral(".log.vtl.lock"))), std::u16string::npos);
        EXPECT_NE(question.text.find(u"It is a folder, a device or a pipe, not a file."), std::u16string::npos);
        EXPECT_EQ(question.text.substr(question.text.size() - 28), u"Open the log book read-only?");
        EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(Frame().GetBookFile().HasPath(), answer == platform::MessageResult::Yes);
        EXPECT_EQ(Frame().GetBookFile().IsReadOnly(), answer == platform::MessageResult::Yes);
    }
    EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
}

TEST_F(MainFrame, AFileChangedOnDiskIsReplacedOnlyWhenTheJumperSaysSo)
{
    StartModified();
    const std::u16string path = Frame().GetBookFile().GetPath();
    // Another program writes the book meanwhile.
    WriteFile(QStringLiteral("log.vtl"), LogbookXml({{7, "2008-07-01", "Eloy"}, {8, "2008-07-02", "Eloy"}}));

    // The automatic save leaves it, and says so once the program is in front again.
    LoseForeground();
    // The other program's version has two jumps and the book in memory one, so the count on disk
    // tells whose version is there.
    EXPECT_TRUE(Logbook().IsModified());
    EXPECT_EQ(JumpsOnDisk(path), 2);
    EXPECT_TRUE(fake.messages.shown.empty());
    RegainForeground();
    // The notice is shown from the event loop and not while the activation is handled, so the
    // events have to be run before it is looked for.
    Pump();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    // Searching backwards from position 0 can find the text just at the very beginning, so this
    // compares the start of the message and leaves the rest open.
    EXPECT_EQ(fake.messages.shown[0].text.rfind(u"The log book " + path +
                                                    u" was changed by another program, so your "
                                                    u"changes were not saved automatically.",
                                                0),
              0u);
    // Leaving and coming back once more must not repeat the notice, as nothing has changed since
    // the jumper was told.
    LoseForeground();
    RegainForeground();
    Pump();
    EXPECT_EQ(fake.messages.shown.size(), 1u);

    // File Save asks; No keeps the other version.
    fake.messages.shown.clear();
    fake.messages.answers = {platform::MessageResult::No};
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    EXPECT_TRUE(WaitForSave());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].buttons, platform::MessageButtons::YesNo);
    // After No the other program's two jumps are still on disk.
    EXPECT_EQ(JumpsOnDisk(path), 2);

    // Leaving asks too, with a way out without saving and one back.
    fake.messages.answers = {platform::MessageResult::Cancel};
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(fake.messages.shown.back().labels.yes, u"Replace");
    EXPECT_EQ(fake.messages.shown.back().labels.no, u"Don't save");
    fake.messages.answers = {platform::MessageResult::Yes};
    EXPECT_TRUE(Frame().close());
    // Replacing has written the single jump from memory over the two of the other program.
    EXPECT_EQ(JumpsOnDisk(path), 1);
}

TEST_F(MainFrame, OnlyTheSameRequestAgainWithNothingChangedLeavesABookThatCannotBeSaved)
{
    enum Request
    {
        Exit,
        Open,
        New
    };
    // Two requests in a row on a book that cannot be saved. The second goes ahead just when it is
    // the same as the first and the book was not changed between them.
    struct Case
    {
        const char* what;
        Request first;
        bool changeBetween;
        Request second;
        bool goesAhead;
    };
    const Case cases[] = {
        {"exit twice", Exit, false, Exit, true},           {"open twice", Open, false, Open, true},
        {"exit, a change, exit", Exit, true, Exit, false}, {"exit, then open", Exit, false, Open, false},
        {"exit, then new", Exit, false, New, false},       {"open, a change, open", Open, true, Open, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        fake.messages.shown.clear();
        // The round before has removed the folder, which has to exist again before StartModified
        // can write its log book there.
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        StartModified();
        const std::u16string path = Frame().GetBookFile().GetPath();
        // The files to open and to create are kept outside the book's folder, so that a refused
        // request cannot be put down to them.
        QTemporaryDir elsewhere;
        const std::u16string other = elsewhere.filePath(QStringLiteral("other.vtl")).toStdU16String();
        {
            QFile file(QString::fromStdU16String(other));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(LogbookXml({{9, "2008-08-01", "Eloy"}})));
        }
        const std::u16string fresh = elsewhere.filePath(QStringLiteral("fresh.vtz")).toStdU16String();
        // The book's folder goes: no save of it can succeed any more.
        ASSERT_TRUE(QDir(dir.path()).removeRecursively());
        // Makes the request and tells whether it went through. For Open and New the path of the
        // book decides, because the command also returns true when the old book stays.
        const auto ask = [&](Request request) {
            switch (request) {
            case Exit:
                return Frame().close();
            case Open:
                fake.fileDialogs.answers = {other};
                Frame().ExecuteCommand(commands::FileOpen);
                return Frame().GetBookFile().GetPath() == other;
            case New:
                fake.fileDialogs.answers = {fresh};
                Frame().ExecuteCommand(commands::FileNew);
                return Frame().GetBookFile().GetPath() == fresh;
            }
            return false;
        };
        ASSERT_FALSE(ask(c.first));
        ASSERT_EQ(fake.messages.shown.size(), 1u);
        // A change after the warning means that the jumper was warned about a different state of
        // the book, so the next request has to warn again.
        if (c.changeBetween) {
            testfiles::ChangeBook(Logbook());
        }
        EXPECT_EQ(ask(c.second), c.goesAhead);
        // A second request that goes ahead adds no message and leaves the count at one. A refused
        // one gives its own warning, which makes two.
        EXPECT_EQ(fake.messages.shown.size(), c.goesAhead ? 1u : 2u);
        if (!c.goesAhead) {
            // A refused request must leave everything as it was: the same book, still with its
            // unsaved changes.
            EXPECT_EQ(Frame().GetBookFile().GetPath(), path);
            EXPECT_TRUE(Logbook().IsModified());
        }
    }
}

// The desktop window names the open book and marks unsaved changes, the way the desktop shows them.
TEST_F(MainFrame, TheTitleNamesTheBookAndMarksUnsavedChanges)
{
    Start();
    EXPECT_EQ(Frame().windowTitle(), "Ventari");
    EXPECT_FALSE(Frame().isWindowModified());

    app.reset();
    const std::u16string path = UseLogbook({{1, "2008-06-01", "Gliwice"}, {2, "2008-06-02", "Gliwice"}});
    Start();
    Frame().UpdateCommandUI(); // as when the program is idle
    // Qt shows a mark in place of "[*]" while the window is modified and leaves it out otherwise.
    // The title text therefore stays the same, and the changes are checked through
    // isWindowModified.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("log.vtl[*] \u2013 Ventari"));
    EXPECT_FALSE(Frame().isWindowModified());

    const CJump* first = Logbook().GetAt(0);
    ASSERT_TRUE(Logbook().RemoveJump(first));
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().isWindowModified());
    EXPECT_TRUE(Frame().ExecuteCommand(commands::FileSave));
    // The title can follow only once the worker has finished and the book is no longer modified.
    ASSERT_TRUE(WaitForSave());
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().isWindowModified());
    // Undo leaves the book as the file no longer holds it.
    EXPECT_TRUE(Frame().ExecuteCommand(commands::EditUndo));
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().isWindowModified());

    // Opened read-only beside another program: the title says so.
    app.reset();
    CLockHolder other(path);
    ASSERT_TRUE(other.IsReady());
    // Yes is the answer labelled "Read-only" in the question about a book in use.
    fake.messages.answers = {platform::MessageResult::Yes};
    Start();
    ASSERT_TRUE(Frame().GetBookFile().IsReadOnly());
    Frame().UpdateCommandUI();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("log.vtl (read-only)[*] \u2013 Ventari"));
}

// Undo and Redo say which change they take back or make again, with their keys beside them.
TEST_F(MainFrame, UndoAndRedoNameTheirChangeInTheEditMenu)
{
    UseLogbook({{11, "2008-06-01", "Gliwice"}, {12, "2008-06-02", "Gliwice"}});
    Start();
    // The menus are counted from the left: File is 0, Edit 1 and View 2.
    QMenu& edit = *Frame().GetCommandBar()->GetMenus().at(1);
    const auto texts = [&edit] {
        // The wording is brought up to date when the menu is about to open, so the signal is sent
        // before the texts are read.
        emit edit.aboutToShow();
        return std::make_pair(platform::FindMenuCommand(edit, commands::EditUndo)->text().toStdString(),
                              platform::FindMenuCommand(edit, commands::EditRedo)->text().toStdString());
    };
    EXPECT_EQ(texts(), std::make_pair(std::string("&Undo\tCtrl+Z"), std::string("&Redo\tCtrl+Y")));

    const CJump* jump = Logbook().GetAt(1);
    ASSERT_TRUE(SignJump(Logbook(), jump));
    EXPECT_EQ(texts(), std::make_pair(std::string("&Undo Sign Jump 12\tCtrl+Z"), std::string("&Redo\tCtrl+Y")));
    jump = Logbook().GetAt(0);
    ASSERT_TRUE(Logbook().RemoveJump(jump));
    // The latest change is named first: after signing jump 12 and deleting jump 11, Undo speaks of
    // the deletion. Once that is undone it speaks of the signing again, and the deletion moves
    // over to Redo.
    EXPECT_EQ(texts().first, "&Undo Delete Jump 11\tCtrl+Z");
    EXPECT_TRUE(Frame().ExecuteCommand(commands::EditUndo));
    EXPECT_EQ(texts(),
              std::make_pair(std::string("&Undo Sign Jump 12\tCtrl+Z"), std::string("&Redo Delete Jump 11\tCtrl+Y")));

    // The other menus show their keys too.
    QMenu& file = *Frame().GetCommandBar()->GetMenus().at(0);
    EXPECT_EQ(platform::FindMenuCommand(file, commands::FileNew)->text(), "New...\tCtrl+N");
    EXPECT_EQ(platform::FindMenuCommand(file, commands::FileSave)->text(), "Save\tCtrl+S");
}

// Every button that shows only a picture says in its tip what it does, and its keys.
TEST_F(MainFrame, EveryPictureButtonHasATipWithItsCommandAndKeys)
{
    Start();
    EXPECT_EQ(Button(commands::FileNew)->toolTip(), "New Log Book (Ctrl+N)");
    EXPECT_EQ(Button(commands::FileOpen)->toolTip(), "Open Log Book (Ctrl+O)");
    app.reset();
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    // These buttons appear once a book is open, which is why the program is started a second time.
    const std::pair<int, const char*> tips[] = {{commands::NewJump, "New Jump"},
                                                {commands::Sign, "Sign Jumps"},
                                                {commands::List, "Jump List"},
                                                {commands::AppExit, "Exit"},
                                                {commands::Back, "Back"}};
    for (const auto& [command, tip] : tips) {
        ASSERT_NE(Button(command), nullptr) << command;
        EXPECT_EQ(Button(command)->toolTip().toStdString(), tip);
    }
    // Goes through the buttons the bar really has instead of a list, so a picture button added
    // later without a tip fails here and is named by its command.
    for (QToolButton* button : Frame().GetCommandBar()->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->text().isEmpty()) {
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->property("ventariCommand").toInt();
        }
    }
    EXPECT_EQ(ToolButton(commands::UserProfile)->toolTip(), "User Profile");

    // The tips show where the mouse rests, through the enlarged screen, on the buttons and the bar.
    Frame().SetZoom(2);
    auto* graphics = Frame().findChild<QGraphicsView*>();
    ASSERT_NE(graphics, nullptr);
    for (QWidget* button :
         {static_cast<QWidget*>(ToolButton(commands::Equipment)), static_cast<QWidget*>(Button(commands::List))}) {
        // The button lies on a surface that is drawn enlarged in a graphics view. Its centre is
        // carried from the button to the surface, then into the scene, then to the view, where a
        // real mouse would be.
        const QPoint onSurface = button->mapTo(Frame().GetSurface(), button->rect().center());
        const QPoint at = graphics->mapFromScene(Frame().GetSurface()->graphicsProxyWidget()->mapToScene(onSurface));
        QTest::mouseMove(graphics->viewport(), at);
        QTest::qWait(20);
        // The first move brings the mouse onto the button and this one, a pixel further, is a
        // movement inside it. Qt counts the delay before a tip from such movements.
        QTest::mouseMove(graphics->viewport(), at + QPoint(1, 1));
        EXPECT_TRUE(QTest::qWaitFor([button] {
            return QToolTip::isVisible() && QToolTip::text() == button->toolTip();
        })) << button->toolTip().toStdString();
        // The tip is taken down, so that the next button has to bring up its own.
        QToolTip::hideText();
    }
}

// View > Turn Screen turns it as Ctrl+R does, and a window the desktop makes wider than tall turns
// by itself, keeping the size it was given.
TEST_F(MainFrame, TheScreenTurnsFromTheViewMenuAndWithTheWindowsShape)
{
    UseLogbook({{1, "2008-06-01", "Gliwice"}});
    Start();
    QMenu& view = *Frame().GetCommandBar()->GetMenus().at(2);
    QAction* turn = platform::FindMenuCommand(view, commands::TurnScreen);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->text(), "&Turn Screen\tCtrl+R");
    // As with the Edit menu, the state of the command is refreshed when the menu is about to open.
    emit view.aboutToShow();
    EXPECT_TRUE(turn->isEnabled());
    turn->trigger();
    EXPECT_TRUE(Frame().IsLandscape());
    // Lying, the view is 320 by 188; standing, it is 240 by 268. The two shapes differ in more
    // than swapped sides.
    EXPECT_EQ(View().size(), QSize(320, 188));
    turn->trigger();
    EXPECT_FALSE(Frame().IsLandscape());

    Frame().SetZoom(1);
    Frame().resize(900, 500);
    EXPECT_TRUE(Frame().IsLandscape());
    EXPECT_EQ(Frame().size(), QSize(900, 500));
    EXPECT_EQ(View().size(), QSize(320, 188));
    EXPECT_TRUE(View().IsLandscape());
    // The zoom follows the window and not the other way round. At 2 the view takes 640 by 376 of
    // the 900 by 500 given, while 3 would need 960 by 564.
    EXPECT_EQ(Frame().GetZoom(), 2.0);
    Frame().resize(500, 900);
    EXPECT_FALSE(Frame().IsLandscape());
    EXPECT_EQ(View().size(), QSize(240, 268));
}
