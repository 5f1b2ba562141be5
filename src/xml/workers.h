#pragma once

// The worker threads of the gzip sink and the gzip source: as many as asked for, or fewer when the
// system has no more to give, and all of them stopped and joined together.

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace workers
{

// Starts up to count threads running body. Fewer (or none) rather than a failure: the callers
// then do the work on their own thread.
template <typename Body> void Start(std::vector<std::thread>& threads, int count, Body body)
{
    for (int i = 0; i < count; ++i) {
        try {
            threads.emplace_back(body);
        } catch (const std::system_error&) {
            break;
        }
    }
}

// Sets stopping under the mutex, wakes every thread waiting on changed and joins them all.
inline void Stop(std::vector<std::thread>& threads, std::mutex& mutex, std::condition_variable& changed, bool& stopping)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
}

} // namespace workers
