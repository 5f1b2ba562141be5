#pragma once

// Work on a thread of its own whose end comes back to the windows' thread: the worker says when it
// has finished, and what follows it (the outcome's handling) runs on the windows' thread, either
// from the event loop or from a wait. A wait keeps the screen painting but holds back the user's
// input, and returns as soon as the worker says it is done; nothing polls.
//
// The work must not touch windows; what it needs to show goes through its done.

#include <QObject>
#include <cstdint>
#include <functional>
#include <thread>

class QEventLoop;

class CWorkerRun
{
public:
    CWorkerRun() = default;
    // Waits for work still running; its done is not run then.
    ~CWorkerRun();
    CWorkerRun(const CWorkerRun&) = delete;
    CWorkerRun& operator=(const CWorkerRun&) = delete;

    // Runs work on a worker thread. Once it has returned, done runs on the windows' thread. Work
    // still running from an earlier Start is waited for first, without its done.
    void Start(std::function<void()> work, std::function<void()> done = {});
    // For a worker another unit runs (the book file's save): the function that worker calls, on
    // its own thread, when it has finished; done then runs as for Start.
    std::function<void()> Watch(std::function<void()> done = {});
    // Started or watched, and its done has not run yet.
    bool IsRunning() const { return m_running; }
    // Runs the event loop, without the user's input, until the worker has finished and its done
    // has run. Returns at once when nothing runs.
    void Wait();
    // Wait, but for at most milliseconds; true when nothing runs any more.
    bool WaitFor(int milliseconds);
    // Waits for a Start's work to return and drops its done: for work told to stop.
    void Abandon();

private:
    // On the windows' thread, once the worker of generation has finished.
    void Finished(std::uint64_t generation);
    std::function<void()> Notifier();

    QObject m_context;
    std::thread m_thread;
    std::function<void()> m_done;
    std::uint64_t m_generation = 0;
    bool m_running = false;
    QEventLoop* m_wait = nullptr;
};
