/*
 * Forks the children one by one, with one pipe carrying a byte back as each finishes preparing and
 * a second holding them at a blocking read. The parent then closes the second pipe's write end, so
 * the waiting children see end of file together, and it reaps them in index order.
 */
#include "together.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace testfiles
{

std::vector<int> RunTogether(int count, const std::function<bool(int)>& prepare, const std::function<int(int)>& act)
{
    std::vector<int> statuses(static_cast<std::size_t>(count), -1);
    int ready[2];
    int gate[2];
    if (::pipe(ready) != 0 || ::pipe(gate) != 0) {
        return statuses;
    }
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(gate[1]);
            const bool prepared = !prepare || prepare(i);
            (void)!::write(ready[1], prepared ? "r" : "f", 1);
            char go;
            (void)!::read(gate[0], &go, 1); // the gate's end: every child goes at once
            ::_exit(prepared ? act(i) : 3);
        }
        children.push_back(child);
        char word;
        while (child > 0 && ::read(ready[0], &word, 1) < 0 && errno == EINTR) {
        }
    }
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(gate[0]);
    ::close(gate[1]);
    for (std::size_t i = 0; i < children.size(); ++i) {
        int raw = 0;
        // A failed fork left -1 in children, and waitpid(-1) would wait for any child, so such an
        // entry is not waited for and its status stays -1.
        while (children[i] > 0 && ::waitpid(children[i], &raw, 0) < 0 && errno == EINTR) {
        }
        statuses[i] = children[i] > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return statuses;
}

} // namespace testfiles
