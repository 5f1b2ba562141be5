#pragma once

// The command-line side of taking jumps out of a log book and back in:
//   export BOOK (--csv FILE|- | --pdf FILE) [--from N] [--to N] [--excel] [--units m|ft] [--name TEXT]
//          [--paper a4|letter]
//   import BOOK FILE.csv [--dry-run] [--map "HEADER=Column"]... [--units m|ft] [--date-order dmy|mdy]
//          [--duplicates skip|after-last]
// Arguments come without the command word. Where the program would ask, the command refuses with
// the question unless an option answers it.

#include <iosfwd>
#include <string>
#include <vector>

namespace cli
{

// The exit status of every command: done, refused input, usage error.
inline constexpr int ExitDone = 0;
inline constexpr int ExitRefused = 1;
inline constexpr int ExitUsage = 2;

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCsvImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of the two commands, for --help.
const char* ExportUsage();
const char* CsvImportUsage();

} // namespace cli
