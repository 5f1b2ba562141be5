#pragma once
// The options of an export of jumps, as ventari-cli export takes them and the program's headless
// mode takes them again to draw the PDF pages: one parser for both, so that they never disagree.

#include "exchange/cliio.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CBookFile;
class CPreferences;
struct CJumpRange;
struct ExportResult;

struct CExportOptions
{
    std::string book;
    std::optional<std::string> csv; // "-" for standard output
    std::optional<std::string> pdf;
    std::optional<int> from;
    std::optional<int> to;
    bool excel = false;
    bool metric = false;
    std::string name;
    std::string paper; // "a4", "letter", or empty for the locale's paper
};

inline constexpr const char* kExportUsage = "BOOK (--csv FILE|- | --pdf FILE) [--from N] [--to N] [--excel] "
                                            "[--units m|ft] [--name TEXT] [--paper a4|letter]";

// False with the reason when args (without the command word) are no command line of export.
bool ParseExportOptions(const std::vector<std::string>& args, CExportOptions& options, std::string& problem);

// Opens the options' log book read-only with the options' units; false, with the reason on standard
// error, when it does not open or no jump is in the range. count is the number of jumps to export.
bool OpenExportBook(const CExportOptions& options, CBookFile& file, CPreferences& preferences, CCliIo& io,
                    std::size_t& count);

// False, with the reason on standard error, when the options' target is no place for an export (a
// log book, a folder, a device, a pipe).
bool CheckExportOptionsTarget(const CExportOptions& options, CCliIo& io);

// "ventari-cli: " and why the export to target was not written, on standard error.
void ReportExportProblem(CCliIo& io, const ExportResult& result, const std::string& target);

// The jumps the options choose.
CJumpRange ExportRange(const CExportOptions& options);

// "Wrote 3 jumps on 1 page to FILE".
std::string DescribeExport(std::size_t jumps, std::size_t pages, const std::string& path);

// The option that starts the program headless for the pages; export's own arguments follow it.
inline constexpr const char* kPagesOption = "--export-pdf";
