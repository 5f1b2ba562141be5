// The home screen with very large log books, headless on the offscreen platform:
// - FillList: the List command from the button screen until the list is filled, laid out and painted;
// - Scroll: the list scrolled from its first to its last row a page at a time, each page painted;
// - Find: a word typed into Edit > Find that no jump holds, so every text of every jump is looked
//   at, until the emptied list is painted;
// - Startup: the program started with a 10,000-jump log book as the file used last, until the
//   home screen has been painted, beside the Open of the same file; both in fresh processes;
// - AutoSave: the program started in a fresh process on 1, 4 and all cores with a 10,000-jump book
//   read cold from the disk; another program takes the foreground after each of a few changes,
//   until the save's outcome has been taken, with the longest time the event loop did not turn, for
//   the first save (the process's memory still cold) and the later ones;
// - OpenOnCores: the Open of that book in a fresh process on 1, 2, 4 and all cores.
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
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace commands = resources::commands;

namespace
{

constexpr double kStartupGoalMs = 50.0;    // start-up may take the Open plus this
constexpr double kSlowestPageGoalMs = 8.0; // half a 60 Hz frame for any page while scrolling
constexpr double kAutoSaveGoalMs = 16.0;   // longest the screen may not answer during an automatic save
constexpr int kStartupJumps = 10000;
constexpr char kStartupFlag[] = "--startup";
constexpr char kOpenFlag[] = "--open";
constexpr char kAutoSaveFlag[] = "--autosave";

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

// Notes the longest time between two beats of a 1 ms timer: how long the event loop did not turn.
// The loop sleeps between the beats, so watching costs the thread next to nothing.
class CHeartbeat : public QObject
{
public:
    CHeartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { Beat(); });
        m_timer.start(1);
    }
    // Also a beat: the moments just before and after the work watched.
    void Beat()
    {
        const auto now = std::chrono::steady_clock::now();
        m_longestMs = std::max(m_longestMs, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }
    double LongestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    double m_longestMs = 0.0;
};

int CoresAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Keeps this process on the first cores of those it may use (0: all of them), as taskset would.
bool RestrictToCores(int cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cores <= 0 || ::sched_getaffinity(0, sizeof set, &set) != 0) {
        return cores <= 0;
    }
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    }
    return ::sched_setaffinity(0, sizeof kept, &kept) == 0;
}

// Drops the file's pages from the page cache (only this file's, and only clean ones), so that the
// next read comes from the disk.
void EvictFromCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

constexpr int kSavesPerProcess = 4;

// The child: the program started with the book as the file used last, read cold from the disk,
// then kSavesPerProcess automatic saves, each after a change, each when another program takes the
// foreground. Waits for each outcome in the event loop, without spinning. Prints per save the
// longest the event loop did not turn, the start of the save (the event that starts it) and the
// whole save, in milliseconds.
int RunAutoSaveChild(const char* path)
{
    EvictFromCache(path);
    platform::CFakePlatform fake;
    fake.profile.WriteString(u"General", u"LastFile", platform::Utf8ToUtf16(path));
    CLogbookApp app(false);
    app.InitInstance();
    CSplashWnd::HideSplashScreen(true);
    QCoreApplication::processEvents();
    CMainFrame& frame = *app.GetMainFrame();
    CLogbook& book = frame.GetLogbook();
    if (book.GetJumps().empty()) {
        std::fprintf(stderr, "the log book did not open\n");
        return 1;
    }
    for (int save = 0; save < kSavesPerProcess; ++save) {
        const CLogSettings& settings = book.GetSettings();
        book.SetPreferences(settings.GetFallrateSpeed(CLogSettings::FallrateCount - 1), settings.GetPreviousJumps() + 1,
                            settings.GetPreviousDelay());
        CHeartbeat heartbeat;
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        heartbeat.Beat();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        const double startMs = MsSince(start);
        QElapsedTimer timeout;
        timeout.start();
        while (frame.GetFiles().IsSaving() && timeout.elapsed() < 120000) {
            // Sleeps until the heartbeat or the save's word wakes the loop.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        heartbeat.Beat();
        const double ms = MsSince(start);
        if (book.IsModified()) {
            std::fprintf(stderr, "the automatic save did not save\n");
            return 1;
        }
        std::printf("%.2f %.2f %.2f\n", heartbeat.LongestMs(), startMs, ms);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCoreApplication::processEvents();
    }
    std::fflush(stdout);
    return 0;
}

// One save's figures, and the worst and the sums of several.
struct SaveFigures
{
    double longestGapMs = 0.0;
    double gapMs = 0.0;
    double startMs = 0.0;
    double saveMs = 0.0;
    int runs = 0;

    void Add(double gap, double start, double save)
    {
        longestGapMs = std::max(longestGapMs, gap);
        gapMs += gap;
        startMs += start;
        saveMs += save;
        ++runs;
    }
};

struct AutoSaveFigures
{
    SaveFigures first; // the first save of a process, its memory cold
    SaveFigures later;
};

// By cores (0: all).
std::map<int, AutoSaveFigures> g_autoSave;

bool RunChild(const char* flag, const std::string& path, std::vector<double>& numbers, double& launchMs,
              int cores = -1);

// Each iteration starts the program in a fresh process on the given number of cores (range 0; 0 for
// all) with the book cold from the disk, and saves it automatically several times.
void AutoSave(benchmark::State& state)
{
    // The book's lock must be free for the children.
    g_program.reset();
    QCoreApplication::processEvents();
    const std::string& file = LogbookFile(kStartupJumps);
    const int cores = static_cast<int>(state.range(0));
    AutoSaveFigures& figures = g_autoSave[cores];
    for (auto _ : state) {
        std::vector<double> numbers;
        double launch = 0.0;
        if (!RunChild(kAutoSaveFlag, file, numbers, launch, cores) || numbers.size() != 3 * kSavesPerProcess) {
            state.SkipWithError("the automatic-save child failed");
            return;
        }
        for (int save = 0; save < kSavesPerProcess; ++save) {
            (save == 0 ? figures.first : figures.later)
                .Add(numbers[3 * save], numbers[3 * save + 1], numbers[3 * save + 2]);
        }
        state.SetIterationTime(numbers[2] / 1000.0);
    }
    state.counters["first_longest_gap_ms"] = figures.first.longestGapMs;
    state.counters["later_longest_gap_ms"] = figures.later.longestGapMs;
}

// Open of the book in a fresh process on the given number of cores (range 0; 0 for all).
std::map<int, std::pair<double, int>> g_openOnCores;

void OpenOnCores(benchmark::State& state)
{
    const std::string& file = LogbookFile(kStartupJumps);
    const int cores = static_cast<int>(state.range(0));
    auto& [sum, count] = g_openOnCores[cores];
    for (auto _ : state) {
        std::vector<double> open;
        double launch = 0.0;
        if (!RunChild(kOpenFlag, file, open, launch, cores)) {
            state.SkipWithError("Open failed in the child");
            return;
        }
        state.SetIterationTime(open[0] / 1000.0);
        sum += open[0];
        ++count;
    }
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

// Runs this program with flag, the cores it may use (none given: as this one) and path; reads the
// numbers it prints.
bool RunChild(const char* flag, const std::string& path, std::vector<double>& numbers, double& launchMs, int cores)
{
    const std::string command =
        "'" + g_self + "' " + flag + " " + std::to_string(std::max(cores, 0)) + " '" + path + "'";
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
    // A child: flag, cores (0: all), path.
    if (argc == 4 && (std::strcmp(argv[1], kStartupFlag) == 0 || std::strcmp(argv[1], kOpenFlag) == 0 ||
                      std::strcmp(argv[1], kAutoSaveFlag) == 0)) {
        if (!RestrictToCores(std::atoi(argv[2]))) {
            return 1;
        }
        int qtArgc = 1;
        QApplication application(qtArgc, argv);
        if (std::strcmp(argv[1], kStartupFlag) == 0) {
            return RunStartupChild(argv[3]);
        }
        return std::strcmp(argv[1], kOpenFlag) == 0 ? RunOpenChild(argv[3]) : RunAutoSaveChild(argv[3]);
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
    for (const int cores : {1, 4, 0}) {
        benchmark::RegisterBenchmark("AutoSave", AutoSave)
            ->Arg(cores)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    for (const int cores : {1, 2, 4, 0}) {
        benchmark::RegisterBenchmark("OpenOnCores", OpenOnCores)
            ->Arg(cores)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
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
    for (const auto& [cores, figures] : g_autoSave) {
        const int shown = cores > 0 ? std::min(cores, CoresAvailable()) : CoresAvailable();
        for (const auto& [which, save] : {std::pair{"first", &figures.first}, std::pair{"later", &figures.later}}) {
            if (save->runs == 0) {
                continue;
            }
            const double runs = save->runs;
            std::printf("auto-save %d jumps on %2d cores, %s saves: longest the event loop did not turn %.1f ms (mean "
                        "%.1f ms; goal %.0f ms) %s; the start of the save %.1f ms, the whole save %.1f ms\n",
                        kStartupJumps, shown, which, save->longestGapMs, save->gapMs / runs, kAutoSaveGoalMs,
                        save->longestGapMs <= kAutoSaveGoalMs ? "met" : "MISSED", save->startMs / runs,
                        save->saveMs / runs);
        }
    }
    for (const auto& [cores, open] : g_openOnCores) {
        const int shown = cores > 0 ? std::min(cores, CoresAvailable()) : CoresAvailable();
        std::printf("open %d jumps in a fresh process on %2d cores: %.1f ms\n", kStartupJumps, shown,
                    open.first / open.second);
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
