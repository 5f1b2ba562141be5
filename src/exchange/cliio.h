#pragma once
// What ventari-cli and the program's headless export share when they report to a person: the exit
// status, the streams, and the reports of a log book that does not open.

#include "model/bookfile.h"

#include <iosfwd>
#include <string>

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

// A usage error: the message and how to get help, on standard error.
int UsageError(CCliIo& io, const std::string& message);

// Opens the log book at path into file's book; false, with the reason on standard error, when there is
// none or it does not open. A book that will be saved is opened Exclusive, so that a program
// holding it open refuses the change instead of losing it at its next save.
bool OpenCliBook(const std::string& path, CBookFile& file, CCliIo& io, FileAccess access);
// "ventari-cli: PATH: reason" on standard error.
void ReportFileProblem(CCliIo& io, const std::string& path, const FileResult& result);
