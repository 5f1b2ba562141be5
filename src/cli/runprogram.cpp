/*
 * Starts a program with posix_spawn, copies what it prints to two streams while it runs, then
 * collects how it ended. RunProgram sets up one pipe for each output and builds the argument and
 * environment arrays, Forward drains both pipes until they end, and only then does waitpid fetch
 * the status. That order matters: a program waiting on a full pipe would never exit. Failures come
 * back as text in the result, not as exceptions.
 */
#include "cli/runprogram.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> merged;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so a change "PATH=/opt" replaces "PATH=/usr/bin" but leaves
        // "PATHS=x" alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& change : changes) {
            replaced = replaced || change.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            merged.push_back(text);
        }
    }
    merged.insert(merged.end(), changes.begin(), changes.end());
    return merged;
}

// The pointers lead into texts, which must outlive them and stay unchanged; the closing null is
// how posix_spawn finds the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Passes on both outputs as they come, until the program has closed them; reading only one at a
// time could leave the program blocked on the other.
void Forward(int outFd, int errFd, std::ostream& out, std::ostream& err)
{
    // Takes over both descriptors: each is closed here, whichever way the loop ends.
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<std::ostream*, 2> targets{&out, &err};
    char buffer[4096];
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            // Zero bytes means that all writers have closed the pipe. A read error other than an
            // interruption ends that output too; poll skips an entry whose fd is negative.
            if (got > 0) {
                targets[i]->write(buffer, got);
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
}

} // namespace

CProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, std::ostream& out, std::ostream& err)
{
    CProgramRun run;
    // -1 marks an end not opened yet, so the clean-up closes just what exists when the second pipe
    // fails.
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        // Taken before the close calls, which may change errno.
        run.problem = std::strerror(errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

    std::vector<std::string> argTexts = args;
    std::vector<std::string> envTexts = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argTexts);
    std::vector<char*> envp = Pointers(envTexts);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child holds its own copies by now. With the write ends still open here, read would never
    // report the end and Forward would not return.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // posix_spawn returns its error number instead of setting errno.
        run.problem = std::strerror(spawned);
        return run;
    }
    run.started = true;
    Forward(outPipe[0], errPipe[0], out, err);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            run.problem = std::strerror(errno);
            return run;
        }
    }
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.problem = std::string("it stopped on signal ") + std::to_string(WTERMSIG(status)) + " (" +
                      strsignal(WTERMSIG(status)) + ")";
    }
    return run;
}
