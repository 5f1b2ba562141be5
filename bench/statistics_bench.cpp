// The Statistics screen and the profile chart, headless on the offscreen platform:
// - Compute: the figures of the screen alone (CStatistics) from a generated log book;
// - OpenScreen: the Statistics command from the home screen until the Years page has been painted
//   on the device screen (the screen is closed again outside the time);
// - DrawProfile: one paint of the Profile page's chart for a GPS profile of about 50,000
//   waypoints, the whole jump and zoomed in to a tenth of it.
// Goals: the screen opens for 10,000 jumps in at most 50 ms and for 100,000 in at most 300 ms.

#include "app/dlgstatistics.h"
#include "app/logbookapp.h"
#include "app/mainframe.h"
#include "app/splashwnd.h"
#include "benchsupport.h"
#include "jumpprofile.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "model/statistics.h"
#include "platform/core/fakeservices.h"
#include "platform/core/textconv.h"
#include "platform/qt/modalwindow.h"
#include "resources/menus.h"
#include "widgets/vxprofilechart.h"
#include "widgets/vxtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace fs = std::filesystem;
namespace commands = resources::commands;

namespace
{

double MsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double GoalMs(int jumps)
{
    return jumps <= 10000 ? 50.0 : 300.0;
}

// The program on its home screen with a generated log book that has a file, device services faked.
class CRunningProgram
{
public:
    explicit CRunningProgram(int jumps)
    {
        m_app = std::make_unique<CLogbookApp>(false);
        m_app->InitInstance();
        CSplashWnd::HideSplashScreen(true);
        CLogbook& book = Frame().GetLogbook();
        GenerateBenchLogbook(book, jumps);
        m_ready = Frame()
                      .GetBookFile()
                      .SaveAs(platform::Utf8ToUtf16(
                          (BenchFolder() / ("statistics-" + std::to_string(jumps) + ".vtz")).string()))
                      .Succeeded();
        Frame().RefreshView();
        QCoreApplication::processEvents();
    }

    bool IsReady() const { return m_ready; }
    CMainFrame& Frame() const { return *m_app->GetMainFrame(); }

    platform::CFakePlatform fake;

private:
    std::unique_ptr<CLogbookApp> m_app;
    bool m_ready = false;
};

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

// Notes the first paint of a statistics table's rows and then ends the screen, from its own loop.
class CTablePainted : public QObject
{
public:
    std::chrono::steady_clock::time_point start;
    double ms = -1.0;
    QPointer<platform::CModalWindow> screen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && ms < 0.0 && screen != nullptr) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && qobject_cast<CVxTableView*>(widget->parentWidget()) != nullptr) {
                ms = MsSince(start); // the paint itself follows at once, inside the same update
                QTimer::singleShot(0, screen, [target = screen] { target->EndModal(platform::IDOK); });
            }
        }
        return false;
    }
};

struct Figures
{
    double computeMs = 0.0;
    int computes = 0;
    double openMs = 0.0;
    int opens = 0;
};
std::map<int, Figures> g_figures;

void Compute(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    const CLogbook& book = program.Frame().GetLogbook();
    const COleDateTime today = COleDateTime::GetCurrentTime();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CStatistics statistics(book, today);
        benchmark::DoNotOptimize(statistics.GetLogged().jumps);
        const double ms = MsSince(start);
        state.SetIterationTime(ms / 1000.0);
        g_figures[jumps].computeMs += ms;
        ++g_figures[jumps].computes;
    }
}

void OpenScreen(benchmark::State& state)
{
    const int jumps = static_cast<int>(state.range(0));
    CRunningProgram& program = Program(jumps);
    if (!program.IsReady()) {
        state.SkipWithError("the log book could not be saved");
        return;
    }
    CTablePainted probe;
    qApp->installEventFilter(&probe);
    for (auto _ : state) {
        probe.ms = -1.0;
        platform::QueueModalStep([&](QWidget& modal) {
            probe.screen = qobject_cast<platform::CModalWindow*>(&modal);
            // A screen that never paints its table is ended after a while.
            QTimer::singleShot(10000, &modal,
                               [&modal] { static_cast<platform::CModalWindow&>(modal).EndModal(platform::IDCANCEL); });
        });
        probe.start = std::chrono::steady_clock::now();
        program.Frame().ExecuteCommand(commands::Statistics);
        QCoreApplication::processEvents();
        if (probe.ms < 0.0) {
            state.SkipWithError("the Years page was not painted");
            break;
        }
        state.SetIterationTime(probe.ms / 1000.0);
        g_figures[jumps].openMs += probe.ms;
        ++g_figures[jumps].opens;
    }
    qApp->removeEventFilter(&probe);
    state.counters["jumps"] = jumps;
}

struct DrawFigures
{
    double ms = 0.0;
    int paints = 0;
    std::size_t waypoints = 0;
};
std::map<int, DrawFigures> g_draws; // by zoom: 1 whole, 10 a tenth

void DrawProfile(benchmark::State& state)
{
    const int zoom = static_cast<int>(state.range(0));
    platform::CFakePlatform fake;
    CProfile profile;
    JumpProfileOptions options;
    options.gps = true;
    options.rate = 170.0;
    options.noise = 1.5;
    MakeJumpProfile(profile, options);
    CPreferences preferences;
    CVxProfileChart chart;
    chart.resize(240, 180);
    chart.SetProfile(profile, preferences);
    chart.ShowCrossHairAt(chart.GetSeries().GetStartTime() + 40.0);
    if (zoom > 1) {
        chart.ZoomBy(zoom, chart.GetSeries().GetStartTime() + 60.0);
    }
    QPixmap target(chart.size());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chart.render(&target);
        const double ms = MsSince(start);
        state.SetIterationTime(ms / 1000.0);
        g_draws[zoom].ms += ms;
        ++g_draws[zoom].paints;
    }
    g_draws[zoom].waypoints = chart.GetSeries().GetCount();
    state.counters["waypoints"] = static_cast<double>(chart.GetSeries().GetCount());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    // Every figure is timed by the benchmark itself, in milliseconds.
    const auto timed = [](const char* name, void (*run)(benchmark::State&), int arg, int iterations) {
        benchmark::RegisterBenchmark(name, run)
            ->Arg(arg)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    };
    for (const int jumps : {10000, 100000}) {
        timed("Compute", Compute, jumps, jumps >= 100000 ? 5 : 20);
        timed("OpenScreen", OpenScreen, jumps, jumps >= 100000 ? 5 : 20);
    }
    for (const int zoom : {1, 10}) {
        timed("DrawProfile", DrawProfile, zoom, 50);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_program.reset();
    std::printf("\n");
    for (const auto& [jumps, figures] : g_figures) {
        if (figures.computes > 0) {
            std::printf("statistics %6d jumps: computed in %.1f ms\n", jumps, figures.computeMs / figures.computes);
        }
        if (figures.opens > 0) {
            const double open = figures.openMs / figures.opens;
            std::printf("statistics %6d jumps: screen open and painted in %.1f ms (goal %.0f ms) %s\n", jumps, open,
                        GoalMs(jumps), open <= GoalMs(jumps) ? "met" : "MISSED");
        }
    }
    for (const auto& [zoom, figures] : g_draws) {
        if (figures.paints > 0) {
            std::printf("profile chart, %zu waypoints, %s: %.2f ms a paint\n", figures.waypoints,
                        zoom == 1 ? "whole jump" : "a tenth of it", figures.ms / figures.paints);
        }
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return 0;
}
