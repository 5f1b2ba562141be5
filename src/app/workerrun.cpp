#include "app/workerrun.h"

#include <QEventLoop>
#include <QTimer>
#include <system_error>
#include <utility>

CWorkerRun::~CWorkerRun()
{
    Abandon();
}

std::function<void()> CWorkerRun::Notifier()
{
    const std::uint64_t generation = ++m_generation;
    m_running = true;
    // Queued to the context's thread; a word that arrives after the context is gone is dropped.
    QObject* context = &m_context;
    return [this, context, generation] {
        QMetaObject::invokeMethod(
            context, [this, generation] { Finished(generation); }, Qt::QueuedConnection);
    };
}

void CWorkerRun::Start(std::function<void()> work, std::function<void()> done)
{
    Abandon();
    m_done = std::move(done);
    std::function<void()> notify = Notifier();
    try {
        m_thread = std::thread([work = std::move(work), notify = std::move(notify)] {
            work();
            notify();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, and its end still comes through the loop.
        work();
        notify();
    }
}

std::function<void()> CWorkerRun::Watch(std::function<void()> done)
{
    Abandon();
    m_done = std::move(done);
    return Notifier();
}

void CWorkerRun::Finished(std::uint64_t generation)
{
    if (generation != m_generation || !m_running) {
        return; // the word of a run that was abandoned
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_running = false;
    if (m_wait != nullptr) {
        m_wait->quit();
    }
    if (std::function<void()> done = std::exchange(m_done, nullptr)) {
        done();
    }
}

void CWorkerRun::Wait()
{
    if (!m_running) {
        return;
    }
    QEventLoop loop;
    QEventLoop* const outer = std::exchange(m_wait, &loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_wait = outer;
}

bool CWorkerRun::WaitFor(int milliseconds)
{
    if (!m_running) {
        return true;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QEventLoop* const outer = std::exchange(m_wait, &loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_wait = outer;
    return !m_running;
}

void CWorkerRun::Abandon()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_running = false;
    m_done = nullptr;
    ++m_generation;
}
