#pragma once
// The commands of ventari-cli. Each lives in a file of its own and is listed once in the table of
// clicommands.cpp; main only hands the arguments to RunCli.

#include "model/bookfile.h"
#include "track/importfile.h"

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// Exit status of the program.
enum CliStatus : int
{
    kCliOk = 0,
    kCliRefused = 1, // an input was refused (not a recording, a book that does not open, ...)
    kCliUsage = 2    // the command line itself is wrong
};

// out and err show text to a person, with control characters escaped (CShownTextStream); data is
// standard output as it is, for the bytes of a table written there.
struct CCliIo
{
    std::ostream& out;
    std::ostream& err;
    std::ostream& data;
};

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
// A usage error: the message and how to get help, on standard error.
int UsageError(CCliIo& io, const std::string& message);

// The files named on the command line, folders searched for recordings (and tables of jumps with
// tablesToo); a name that gives nothing is reported on standard error and sets status to kCliRefused.
std::vector<CImportFile> CollectCliInputs(const std::vector<std::string>& names, CCliIo& io, int& status,
                                          bool tablesToo = false);

// Opens the log book at path into file's book; false, with the reason on standard error, when there is
// none or it does not open. A book that will be saved is opened Exclusive, so that a program
// holding it open refuses the change instead of losing it at its next save.
bool OpenCliBook(const std::string& path, CBookFile& file, CCliIo& io, FileAccess access);
// Saves the book over its file with the program's backup; false, with the reason on standard error,
// when the file on disk is left as it was.
bool SaveCliBook(CBookFile& file, const std::string& path, CCliIo& io);
// "ventari-cli: PATH: reason" on standard error.
void ReportFileProblem(CCliIo& io, const std::string& path, const FileResult& result);

int RunTrackCommand(const std::vector<std::string>& args, CCliIo& io);
int RunImportCommand(const std::vector<std::string>& args, CCliIo& io);
int RunInfoCommand(const std::vector<std::string>& args, CCliIo& io);
int RunNewCommand(const std::vector<std::string>& args, CCliIo& io);
int RunExportCommand(const std::vector<std::string>& args, CCliIo& io);
int RunMergeCommand(const std::vector<std::string>& args, CCliIo& io);
