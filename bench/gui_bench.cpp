// The home screen with very large log books, headless on the offscreen platform:
// - FillList: the List command from the button screen until the list is filled, laid out and painted;
// - Scroll: the list scrolled from its first to its last row a page at a time, each page painted;
// - Find: a word typed into Edit > Find that no jump holds, so every text of every jump is looked
//   at, until the emptied list is painted;
// - Startup: the program started with a 10,000-jump log book as the file used last, until the
//   home screen has been painted, beside the Open of the same file; both in fresh processes;
// - AutoSave: another program takes the foreground from the program with a changed 10,000-jump
//   book, until the save's outcome has been taken, with the longest time the event loop did not
//   turn (run it under taskset for fewer cores).
// The list must not make an object per row: the number of objects under it is reported with
// the fill and must not grow with the log book.

#include "app/logbookapp.h"
#include "app/mainframe.h"
#include "app/mainview.h"
#include "app/splashwnd.h"
#include "benchsupport.h"
#include "filedbook.h"
#include "model/logbook.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "resources/menus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
namespace commands = resources::commands;

namespace
{

constexpr double kStartupGoalMs = 50.0;    // start-up may take the Open plus this
constexpr double kSlowestPageGoalMs = 8.0; // half a 60 Hz frame for any page while scrolling
constexpr double kAutoSaveGoalMs = 100.0;  // longest the screen may not answer during an automatic save
constexpr int kStartupJumps = 10000;
constexpr char kStartupFlag[] = "--startup";
constexpr char kOpenFlag[] = "--open";

std::string g_self; // this program, for the child processes

// The processor time of the calling thread: what a step cost, whatever else ran on the machine.
double ThreadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// How often the calling thread gave the processor up (waiting) and had it taken away (preempted).
struct SwitchCount
{
    long voluntary = 0;
    long involuntary = 0;
};

SwitchCount ThreadSwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

double MsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A saved, generated log book of the given size; made once per run.
const std::string& LogbookFile(int jumps)
{
    static std::map<int, std::string> files;
    std::string& file = files[jumps];
    if (file.empty()) {
        CFiledBook book;
        GenerateBenchLogbook(book, jumps);
        const std::string path = (BenchFolder() / ("gui-" + std::to_string(jumps) + ".vtz")).string();
        if (!book.file.SaveAs(platform::Utf8ToUtf16(path))) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            std::exit(1);
        }
        file = path;
    }
    return file;
}

// Times every paint of one widget from its start to the end of its paint handler.
class CPaintProbe : public QObject
{
public:
    struct Paint
    {
        double startMs;
        double endMs;
        CMainView::ViewMode mode;
        bool underSplash; // the splash was still shown
    };

    CPaintProbe(QWidget& widget, const CMainView* view, std::chrono::steady_clock::time_point origin)
        : m_widget(widget), m_view(view), m_origin(origin)
    {
        widget.installEventFilter(this);
    }
    ~CPaintProbe() override { m_widget.removeEventFilter(this); }
    CPaintProbe(const CPaintProbe&) = delete;
    CPaintProbe& operator=(const CPaintProbe&) = delete;

    const std::vector<Paint>& GetPaints() const { return m_paints; }
    void Clear() { m_paints.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_widget || event->type() != QEvent::Paint) {
            return false;
        }
        const double start = MsSince(m_origin);
        // Delivered here, inside the paint the widget is in, so that its end can be timed.
        static_cast<QObject&>(m_widget).event(event);
        m_paints.push_back({start, MsSince(m_origin), m_view != nullptr ? m_view->GetMode() : CMainView::Start,
                            CSplashWnd::Current() != nullptr && CSplashWnd::Current()->isVisible()});
        return true;
    }

private:
    QWidget& m_widget;
    const CMainView* m_view;
    std::chrono::steady_clock::time_point m_origin;
    std::vector<Paint> m_paints;
};

// The program with a generated log book open on its button screen, device services faked.
class CRunningProgram
{
public:
    explicit CRunningProgram(int jumps)
    {
        m_app = std::make_unique<CLogbookApp>(false);
        fake.profile.WriteString(u"General", u"LastFile", platform::Utf8ToUtf16(LogbookFile(jumps)));
        m_app->InitInstance();
        CSplashWnd::HideSplashScreen(true);
        QCoreApplication::processEvents();
    }

    CMainFrame& Frame() const { return *m_app->GetMainFrame(); }
    CMainView& View() const { return Frame().GetView(); }
    QTreeView& List() const { return *View().GetList(); }

    platform::CFakePlatform fake;

private:
    std::unique_ptr<CLogbookApp> m_app;
};

// One program at a time: its frame is the device screen of the run. Gone before the application.
std::unique_ptr<CRunningProgram> g_program;

CRunningProgram& Program(int jumps)
{
    static int programJumps = 0;
    if (!g_program || programJumps != jumps) {
        g_program.reset();
        QCoreApplication::processEvents();
        g_program = std::make_unique<CRunningProgram>(jumps);
        programJumps = jumps;
    }
    return *g_program;
}

// Runs the event loop until the probe has seen more than known paints; false after a few seconds.
bool PumpUntilPainted(const CPaintProbe& probe, std::size_t known)
{
    QElapsedTimer timeout;
    timeout.start();
    while (probe.GetPaints().size() <= known) {
        if (timeout.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Fill and scroll figures of every run, by number of jumps, for the summary at the end.
struct ListFigures
{
    double fillMs = 0.0;
    int fills = 0;
    int objectsEmpty = 0;
    int objectsFilled = 0;
    double stepMs = 0.0;
    int steps = 0;
    int pages = 0; // steps from the first row to the last
    double slowestStepMs = 0.0;
    double slowestStepCpuMs = 0.0; // the thread's own processor time in its slowest step
};

std::map<int, ListFigures> g_lists;

int CountObjects(const QObject& root)
{
    return static_cast<int>(root.findChildren<QObject*>().size());
}

void FillList(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    if (program.View().GetMode() != CMainView::Buttons ||
        program.Frame().GetLogbook().GetJumps().size() != static_cast<std::size_t>(jumps)) {
        state.SkipWithError("the log book did not open");
        return;
    }
    QTreeView& list = program.List();
    CPaintProbe probe(*list.viewport(), nullptr, std::chrono::steady_clock::now());
    const int objectsBefore = CountObjects(list);
    int objectsFilled = 0;
    for (auto _ : state) {
        probe.Clear();
        const auto start = std::chrono::steady_clock::now();
        program.Frame().ExecuteCommand(commands::List);
        // The rows are laid out by the list's first paint, which reaches it through the screen's
        // scene once the program is back in its event loop.
        const bool painted = PumpUntilPainted(probe, 0);
        const double ms = MsSince(start);
        if (!painted || program.View().GetMode() != CMainView::JumpList) {
            state.SkipWithError("the list was not shown");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        g_lists[jumps].fillMs += ms;
        ++g_lists[jumps].fills;
        objectsFilled = CountObjects(list);
        program.Frame().ExecuteCommand(commands::Back);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = jumps;
    state.counters["list_objects_empty"] = objectsBefore;
    state.counters["list_objects_filled"] = objectsFilled;
    g_lists[jumps].objectsEmpty = objectsBefore;
    g_lists[jumps].objectsFilled = objectsFilled;
}

std::map<int, std::pair<double, int>> g_finds; // ms and runs, by number of jumps

void Find(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    program.Frame().ExecuteCommand(commands::EditFind);
    QLineEdit* field = program.View().GetFindField();
    if (field == nullptr || !program.View().IsFinding()) {
        state.SkipWithError("Find did not start");
        return;
    }
    QTreeView& list = program.List();
    CPaintProbe probe(*list.viewport(), nullptr, std::chrono::steady_clock::now());
    for (auto _ : state) {
        QCoreApplication::processEvents();
        probe.Clear();
        const auto start = std::chrono::steady_clock::now();
        field->setText(QStringLiteral("qqq"));
        const bool painted = PumpUntilPainted(probe, 0);
        const double ms = MsSince(start);
        if (!painted || program.View().GetFindCount()->text().isEmpty()) {
            state.SkipWithError("the list found was not shown");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        g_finds[jumps].first += ms;
        ++g_finds[jumps].second;
        field->clear();
    }
    program.View().EndFind();
    program.Frame().ExecuteCommand(commands::Back);
    QCoreApplication::processEvents();
}

void Scroll(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    program.Frame().ExecuteCommand(commands::List);
    QCoreApplication::processEvents();
    QTreeView& list = program.List();
    QScrollBar& bar = *list.verticalScrollBar();
    if (program.View().GetMode() != CMainView::JumpList || bar.maximum() <= 0) {
        state.SkipWithError("the list does not scroll");
        return;
    }
    CPaintProbe probe(*list.viewport(), nullptr, std::chrono::steady_clock::now());
    double slowestStep = 0.0;
    double slowestCpu = 0.0;
    long waits = 0;
    double totalMs = 0.0;
    int steps = 0;
    int allSteps = 0;
    for (auto _ : state) {
        const std::size_t known = probe.GetPaints().size();
        bar.setValue(0);
        PumpUntilPainted(probe, known);
        steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int value = 0; value < bar.maximum();) {
            value = std::min(value + bar.pageStep(), bar.maximum());
            const auto stepStart = std::chrono::steady_clock::now();
            const double stepCpuStart = ThreadCpuMs();
            const SwitchCount switchesBefore = ThreadSwitches();
            const std::size_t before = probe.GetPaints().size();
            bar.setValue(value);
            if (!PumpUntilPainted(probe, before)) {
                state.SkipWithError("a scrolled page was not painted");
                return;
            }
            const double stepMs = MsSince(stepStart);
            const double stepCpuMs = ThreadCpuMs() - stepCpuStart;
            if (std::getenv("VENTARI_SLOW_PAGES") != nullptr && stepMs > 2.0) {
                const SwitchCount switches = ThreadSwitches();
                std::fprintf(stderr,
                             "slow page %d of %d: %.2f ms, %.2f ms on the processor; the thread gave way %ld times, "
                             "was made to %ld times\n",
                             steps, bar.maximum() / bar.pageStep(), stepMs, stepCpuMs,
                             switches.voluntary - switchesBefore.voluntary,
                             switches.involuntary - switchesBefore.involuntary);
            }
            slowestStep = std::max(slowestStep, stepMs);
            slowestCpu = std::max(slowestCpu, stepCpuMs);
            waits += ThreadSwitches().voluntary - switchesBefore.voluntary;
            ++steps;
        }
        const double ms = MsSince(start);
        totalMs += ms;
        allSteps += steps;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["steps"] = steps;
    state.counters["step_ms"] = allSteps > 0 ? totalMs / allSteps : 0.0;
    state.counters["slowest_step_ms"] = slowestStep;
    state.counters["slowest_step_cpu_ms"] = slowestCpu;
    state.counters["waits_a_step"] = allSteps > 0 ? static_cast<double>(waits) / allSteps : 0.0;
    ListFigures& figures = g_lists[jumps];
    figures.stepMs += totalMs;
    figures.steps += allSteps;
    figures.pages = steps;
    figures.slowestStepMs = std::max(figures.slowestStepMs, slowestStep);
    figures.slowestStepCpuMs = std::max(figures.slowestStepCpuMs, slowestCpu);
    program.Frame().ExecuteCommand(commands::Back);
    QCoreApplication::processEvents();
}

// ---- the automatic save

// Notes the moment of every turn of the event loop (a zero timer fires once a pass).
class CLoopTurns : public QObject
{
public:
    CLoopTurns()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Turn(); });
        m_timer.start(0);
        Turn();
    }
    // Also a turn: the moment before the event that starts the work.
    void Turn()
    {
        const auto now = std::chrono::steady_clock::now();
        m_longestMs = std::max(m_longestMs, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
        ++m_turns;
    }
    double LongestMs() const { return m_longestMs; }
    int Turns() const { return m_turns; }

private:
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    double m_longestMs = 0.0;
    int m_turns = 0;
};

struct AutoSaveFigures
{
    double longestGapMs = 0.0; // the worst of all runs
    double gapMs = 0.0;        // sums, for the means
    double startMs = 0.0;
    double saveMs = 0.0;
    int runs = 0;
};

AutoSaveFigures g_autoSave;

int CoresAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void AutoSave(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    CLogbook& book = program.Frame().GetLogbook();
    if (book.GetJumps().size() != static_cast<std::size_t>(jumps)) {
        state.SkipWithError("the log book did not open");
        return;
    }
    for (auto _ : state) {
        const CLogSettings& settings = book.GetSettings();
        book.SetPreferences(settings.GetFallrateSpeed(CLogSettings::FallrateCount - 1), settings.GetPreviousJumps() + 1,
                            settings.GetPreviousDelay());
        CLoopTurns turns;
        const auto start = std::chrono::steady_clock::now();
        turns.Turn();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        const double startMs = MsSince(start);
        QElapsedTimer timeout;
        timeout.start();
        while (program.Frame().GetFiles().IsSaving() && timeout.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        turns.Turn();
        const double ms = MsSince(start);
        if (book.IsModified()) {
            state.SkipWithError("the automatic save did not save");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        g_autoSave.longestGapMs = std::max(g_autoSave.longestGapMs, turns.LongestMs());
        g_autoSave.gapMs += turns.LongestMs();
        g_autoSave.startMs += startMs;
        g_autoSave.saveMs += ms;
        ++g_autoSave.runs;
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCoreApplication::processEvents();
    }
    state.counters["cores"] = CoresAvailable();
    state.counters["longest_gap_ms"] = g_autoSave.longestGapMs;
    // The program holds the book's lock; the start-up's children open the same book.
    g_program.reset();
    QCoreApplication::processEvents();
}

// ---- start-up, each in a process of its own

// The frame shows the wait cursor while the log book reads a file: the first time it is shown during
// start-up brackets the Open of the file used last.
class CTimedWaitCursor final : public platform::IWaitCursor
{
public:
    explicit CTimedWaitCursor(std::chrono::steady_clock::time_point origin) : m_origin(origin) {}

    void Begin() override
    {
        if (m_depth++ == 0 && m_beginMs < 0.0) {
            m_beginMs = MsSince(m_origin);
        }
    }
    void End() override
    {
        if (--m_depth == 0 && m_endMs < 0.0) {
            m_endMs = MsSince(m_origin);
        }
    }
    double FirstShownMs() const { return m_endMs >= 0.0 ? m_endMs - m_beginMs : -1.0; }

private:
    std::chrono::steady_clock::time_point m_origin;
    int m_depth = 0;
    double m_beginMs = -1.0;
    double m_endMs = -1.0;
};

// The child: the program as main() starts it, with the log book as the file used last. Prints
// the milliseconds from the application's creation to the end of the first paint of the home
// screen, to the first one with the splash gone, and to the return of InitInstance, and the
// milliseconds of the Open within the start-up.
int RunStartupChild(const char* path)
{
    platform::CFakePlatform fake;
    fake.profile.WriteString(u"General", u"LastFile", platform::Utf8ToUtf16(path));
    const auto origin = std::chrono::steady_clock::now();
    CTimedWaitCursor waitCursor(origin);
    platform::SetWaitCursor(&waitCursor);
    CLogbookApp app(false);
    std::unique_ptr<CPaintProbe> probe;
    // The view exists once the frame does; it is watched from before its first paint.
    class CViewWatcher : public QObject
    {
    public:
        CViewWatcher(CLogbookApp& app, std::unique_ptr<CPaintProbe>& probe,
                     std::chrono::steady_clock::time_point origin)
            : m_app(app), m_probe(probe), m_origin(origin)
        {}

        double splashGoneMs = -1.0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The splash goes when its minimum time has run out and the start-up asked it to; the
            // hiding sends events at once.
            if (CSplashWnd::Current() != nullptr) {
                m_sawSplash = true;
            } else if (m_sawSplash && splashGoneMs < 0.0) {
                splashGoneMs = MsSince(m_origin);
            }
            if (!m_probe && m_app.GetMainFrame() != nullptr && event->type() != QEvent::Paint) {
                CMainView& view = m_app.GetMainFrame()->GetView();
                m_probe = std::make_unique<CPaintProbe>(view, &view, m_origin);
            }
            return false;
        }

    private:
        CLogbookApp& m_app;
        std::unique_ptr<CPaintProbe>& m_probe;
        std::chrono::steady_clock::time_point m_origin;
        bool m_sawSplash = false;
    } watcher(app, probe, origin);
    qApp->installEventFilter(&watcher);
    app.InitInstance();
    const double initMs = MsSince(origin);
    QElapsedTimer timeout;
    timeout.start();
    double firstMs = -1.0;
    double clearMs = -1.0;
    while (timeout.elapsed() < 10000 && clearMs < 0.0) {
        if (probe) {
            for (const CPaintProbe::Paint& paint : probe->GetPaints()) {
                if (paint.mode != CMainView::Buttons) {
                    continue;
                }
                if (firstMs < 0.0) {
                    firstMs = paint.endMs;
                }
                if (!paint.underSplash) {
                    clearMs = paint.endMs;
                    break;
                }
            }
        }
        if (clearMs < 0.0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    qApp->removeEventFilter(&watcher);
    const bool opened = app.GetMainFrame()->GetLogbook().GetJumps().size() > 0;
    probe.reset();
    if (!opened || firstMs < 0.0 || clearMs < 0.0) {
        std::fprintf(stderr, "the home screen with the log book was not painted\n");
        return 1;
    }
    platform::SetWaitCursor(&fake.waitCursor);
    std::printf("%.2f %.2f %.2f %.2f %.2f\n", firstMs, clearMs, initMs, waitCursor.FirstShownMs(),
                watcher.splashGoneMs);
    std::fflush(stdout);
    return 0;
}

// The child: CLogbook::Open of the same file in a fresh process. Prints its milliseconds.
int RunOpenChild(const char* path)
{
    platform::CFakePlatform fake;
    CFiledBook book;
    const auto start = std::chrono::steady_clock::now();
    const bool opened = book.file.Open(platform::Utf8ToUtf16(path)).Succeeded();
    const double ms = MsSince(start);
    if (!opened) {
        return 1;
    }
    std::printf("%.2f\n", ms);
    return 0;
}

// Runs this program with flag and path; reads the numbers it prints.
bool RunChild(const char* flag, const std::string& path, std::vector<double>& numbers, double& launchMs)
{
    const std::string command = "'" + g_self + "' " + flag + " '" + path + "'";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::vector<double> got;
    double value = 0.0;
    bool first = true;
    while (std::fscanf(pipe, "%lf", &value) == 1) {
        if (first) {
            launchMs = MsSince(start);
            first = false;
        }
        got.push_back(value);
    }
    if (::pclose(pipe) != 0 || got.empty()) {
        return false;
    }
    numbers = got;
    return true;
}

struct StartupFigures
{
    double open = 0.0;
    double firstPaint = 0.0;
    double clearPaint = 0.0;
    double initInstance = 0.0;
    double launchToReport = 0.0;
    double openInside = 0.0; // the Open within the start-up
    double splashGone = 0.0; // the splash closed, its minimum time (500 ms) over
    double ownWork = 0.0;    // the start-up's work besides the Open and the wait for the splash
    int runs = 0;
};

StartupFigures g_startup;

// Each iteration opens the book in one fresh process and starts the program with it in the next,
// so that both see the same load of the machine; the time is the start-up's.
void Startup(benchmark::State& state)
{
    const std::string& file = LogbookFile(kStartupJumps);
    StartupFigures figures;
    for (auto _ : state) {
        std::vector<double> open;
        std::vector<double> started;
        double openLaunch = 0.0;
        double launch = 0.0;
        if (!RunChild(kOpenFlag, file, open, openLaunch)) {
            state.SkipWithError("Open failed in the child");
            return;
        }
        if (!RunChild(kStartupFlag, file, started, launch) || started.size() != 5) {
            state.SkipWithError("the start-up child failed");
            return;
        }
        state.SetIterationTime(started[0] / 1000.0);
        figures.open += open[0];
        figures.firstPaint += started[0];
        figures.clearPaint += started[1];
        figures.initInstance += started[2];
        figures.launchToReport += launch;
        figures.openInside += started[3];
        figures.splashGone += started[4];
        // The start-up's own work: before and after the Open until InitInstance returns, and from
        // the later of that and the splash's going to the first paint.
        figures.ownWork += (started[2] - started[3]) + (started[0] - std::max(started[2], started[4]));
        ++figures.runs;
    }
    const double runs = figures.runs;
    state.counters["open_ms"] = figures.open / runs;
    state.counters["first_paint_ms"] = figures.firstPaint / runs;
    state.counters["init_instance_ms"] = figures.initInstance / runs;
    state.counters["overhead_ms"] = (figures.firstPaint - figures.open) / runs;
    state.counters["launch_to_report_ms"] = figures.launchToReport / runs;
    state.counters["open_inside_ms"] = figures.openInside / runs;
    state.counters["splash_gone_ms"] = figures.splashGone / runs;
    state.counters["own_work_ms"] = figures.ownWork / runs;
    g_startup.open += figures.open;
    g_startup.firstPaint += figures.firstPaint;
    g_startup.clearPaint += figures.clearPaint;
    g_startup.initInstance += figures.initInstance;
    g_startup.launchToReport += figures.launchToReport;
    g_startup.openInside += figures.openInside;
    g_startup.splashGone += figures.splashGone;
    g_startup.ownWork += figures.ownWork;
    g_startup.runs += figures.runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    if (argc == 3 && (std::strcmp(argv[1], kStartupFlag) == 0 || std::strcmp(argv[1], kOpenFlag) == 0)) {
        const bool startup = std::strcmp(argv[1], kStartupFlag) == 0;
        int qtArgc = 1;
        QApplication application(qtArgc, argv);
        return startup ? RunStartupChild(argv[2]) : RunOpenChild(argv[2]);
    }
    g_self = fs::canonical("/proc/self/exe").string();

    for (const int jumps : {10000, 100000}) {
        benchmark::RegisterBenchmark("FillList", FillList)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(jumps >= 100000 ? 5 : 20);
        benchmark::RegisterBenchmark("Find", Find)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(jumps >= 100000 ? 5 : 20);
        benchmark::RegisterBenchmark("Scroll", Scroll)
            ->Arg(jumps)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(jumps >= 100000 ? 1 : 3);
    }
    benchmark::RegisterBenchmark("AutoSave", AutoSave)
        ->Arg(kStartupJumps)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("Startup", Startup)
        ->Arg(kStartupJumps)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_program.reset();
    std::printf("\n");
    for (const auto& [jumps, figures] : g_lists) {
        const double goal = jumps <= 10000 ? 50.0 : 300.0;
        if (figures.fills > 0) {
            const double fill = figures.fillMs / figures.fills;
            std::printf("fill %6d jumps: %.1f ms (goal %.0f ms) %s; objects under the list %d empty, %d filled\n",
                        jumps, fill, goal, fill < goal ? "met" : "MISSED", figures.objectsEmpty, figures.objectsFilled);
        }
        if (figures.steps > 0) {
            std::printf("scroll %6d jumps: %d pages end to end, %.2f ms a page, slowest %.1f ms (goal %.0f ms) %s; the "
                        "most processor time a page took %.1f ms\n",
                        jumps, figures.pages, figures.stepMs / figures.steps, figures.slowestStepMs, kSlowestPageGoalMs,
                        figures.slowestStepMs <= kSlowestPageGoalMs ? "met" : "MISSED", figures.slowestStepCpuMs);
        }
    }
    for (const auto& [jumps, find] : g_finds) {
        std::printf("find %6d jumps: %.1f ms from a word no jump holds to the empty list painted\n", jumps,
                    find.first / find.second);
    }
    if (g_autoSave.runs > 0) {
        const double runs = g_autoSave.runs;
        std::printf("auto-save %d jumps on %d cores: longest the event loop did not turn %.1f ms (mean of the runs "
                    "%.1f ms; goal %.0f ms) %s; the start of the save %.1f ms, the whole save %.1f ms\n",
                    kStartupJumps, CoresAvailable(), g_autoSave.longestGapMs, g_autoSave.gapMs / runs, kAutoSaveGoalMs,
                    g_autoSave.longestGapMs <= kAutoSaveGoalMs ? "met" : "MISSED", g_autoSave.startMs / runs,
                    g_autoSave.saveMs / runs);
    }
    if (g_startup.runs > 0) {
        const double runs = g_startup.runs;
        const double open = g_startup.open / runs;
        const double first = g_startup.firstPaint / runs;
        const double overhead = first - open;
        std::printf("start-up %d jumps: first paint of the home screen %.1f ms, splash gone %.1f ms, Open %.1f ms, "
                    "overhead %.1f ms (goal %.0f ms) %s\n",
                    kStartupJumps, first, g_startup.clearPaint / runs, open, overhead, kStartupGoalMs,
                    overhead <= kStartupGoalMs ? "met" : "MISSED");
        const double inside = g_startup.openInside / runs;
        std::printf("start-up %d jumps: the Open within it %.1f ms, the rest %.1f ms; InitInstance returned after "
                    "%.1f ms; from the launch of the process to the report after the first paint %.1f ms\n",
                    kStartupJumps, inside, first - inside, g_startup.initInstance / runs,
                    g_startup.launchToReport / runs);
        const double own = g_startup.ownWork / runs;
        std::printf("start-up %d jumps: the splash went after %.1f ms (it stays at least 500 ms); the start-up's own "
                    "work besides the Open and that wait %.1f ms (goal %.0f ms) %s\n",
                    kStartupJumps, g_startup.splashGone / runs, own, kStartupGoalMs,
                    own <= kStartupGoalMs ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
