#pragma once
// Runs another program from an argument vector (no shell between), with what it writes on its
// standard output and error passed on.

#include <iosfwd>
#include <string>
#include <vector>

struct CProgramRun
{
    bool started = false;
    std::string problem; // why it did not start, or how it ended when not by itself
    int exitCode = -1;   // its exit status when it ended by itself
};

// args[0] is the program's name as it sees it. environment holds "NAME=VALUE" entries that replace
// or join this process's own.
CProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, std::ostream& out, std::ostream& err);
