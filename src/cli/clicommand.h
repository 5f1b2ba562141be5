#pragma once
// The commands of ventari-cli. Each lives in a file of its own and is listed once in the table of
// clicommands.cpp; main only hands the arguments to RunCli.

#include "exchange/cliio.h"
#include "model/bookfile.h"
#include "track/importfile.h"

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

using CliHandler = int (*)(const std::vector<std::string>& args, CCliIo& io);

struct CCliCommand
{
    const char* name;
    const char* usage;   // the arguments, as --help shows them
    const char* summary; // one line
    CliHandler run;
};

std::span<const CCliCommand> GetCliCommands();

// Runs the command line (without the program name); returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Options shared by the commands: "--json" and friends are taken out of args, the rest is left.
bool TakeFlag(std::vector<std::string>& args, const char* flag);

// The files named on the command line, folders searched for recordings (and tables of jumps with
// tablesToo); a name that gives nothing is reported on standard error and sets status to kCliRefused.
std::vector<CImportFile> CollectCliInputs(const std::vector<std::string>& names, CCliIo& io, int& status,
                                          bool tablesToo = false);

// Saves the book over its file with the program's backup; false, with the reason on standard error,
// when the file on disk is left as it was.
bool SaveCliBook(CBookFile& file, const std::string& path, CCliIo& io);

int RunTrackCommand(const std::vector<std::string>& args, CCliIo& io);
int RunImportCommand(const std::vector<std::string>& args, CCliIo& io);
int RunInfoCommand(const std::vector<std::string>& args, CCliIo& io);
int RunNewCommand(const std::vector<std::string>& args, CCliIo& io);
int RunExportCommand(const std::vector<std::string>& args, CCliIo& io);
