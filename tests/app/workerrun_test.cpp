#include "app/workerrun.h"

#include <QCoreApplication>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{

TEST(WorkerRun, TheWorkRunsOnAWorkerAndItsEndOnTheWindowsThread)
{
    CWorkerRun run;
    std::thread::id workedOn;
    std::thread::id doneOn;
    int done = 0;
    run.Start([&] { workedOn = std::this_thread::get_id(); },
              [&] {
                  doneOn = std::this_thread::get_id();
                  ++done;
              });
    EXPECT_TRUE(run.IsRunning());
    run.Wait();
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(done, 1);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    // Nothing runs: the wait returns at once, and the end is not told twice.
    run.Wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
}

TEST(WorkerRun, WithoutAWaitTheEndComesThroughTheEventLoop)
{
    CWorkerRun run;
    std::atomic<bool> worked{false};
    bool done = false;
    run.Start([&] { worked = true; }, [&] { done = true; });
    while (!worked) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(done); // never on the worker
    while (run.IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_TRUE(done);
}

// A worker that another unit runs, held until the test lets it finish.
TEST(WorkerRun, AWatchedWorkerEndsTheWaitWhenItSaysItIsDone)
{
    CWorkerRun run;
    std::mutex mutex;
    std::condition_variable wake;
    bool go = false;
    bool done = false;
    std::function<void()> notify = run.Watch([&] { done = true; });
    std::thread other([&] {
        std::unique_lock<std::mutex> guard(mutex);
        wake.wait(guard, [&] { return go; });
        notify();
    });
    // Let the worker go from inside the wait, once the loop turns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            const std::lock_guard<std::mutex> guard(mutex);
            go = true;
            wake.notify_all();
        },
        Qt::QueuedConnection);
    run.Wait();
    EXPECT_TRUE(done);
    EXPECT_FALSE(run.IsRunning());
    other.join();
}

TEST(WorkerRun, AnAbandonedRunNeverTellsItsEnd)
{
    CWorkerRun run;
    int done = 0;
    std::function<void()> stale = run.Watch([&] { ++done; });
    run.Abandon();
    EXPECT_FALSE(run.IsRunning());
    stale(); // the word of the abandoned worker comes late
    run.Start([] {}, [&] { done += 10; });
    run.Wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 10);

    // A Start waits for the work it replaces, which then tells nothing.
    std::atomic<bool> first{false};
    run.Start([&] { first = true; }, [&] { ++done; });
    run.Start([] {}, [&] { done += 100; });
    EXPECT_TRUE(first);
    run.Wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 110);
}

} // namespace
