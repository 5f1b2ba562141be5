#pragma once
// ventari-cli import of a table of jumps another log book or a spreadsheet wrote. Where the program
// asks (the unit of the altitudes, the order of day and month), the command line refuses with the
// question unless an option answers it; a column that matches nothing is kept in the notes, and
// the command line says so.

#include "cli/clicommand.h"
#include "exchange/csvimport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CTableImportOptions
{
    std::vector<std::pair<std::string, std::string>> maps; // header, column ("" to leave it out)
    std::optional<CsvUnit> units;
    std::optional<DateOrder> dateOrder;
    std::optional<ImportNumbers> duplicates;

    // Whether any option that only a table takes was given.
    bool AnyGiven() const { return !maps.empty() || units || dateOrder || duplicates; }
};

// Takes the table option at args[i] (and its value) into options; false when args[i] is none of
// them. problem is set when it is one but its value is wrong.
bool TakeTableOption(const std::vector<std::string>& args, std::size_t& i, CTableImportOptions& options,
                     std::string& problem);

// Reviews the table against the open book and, unless dryRun, adds its readable rows at once and
// saves the book.
int ImportTable(const std::string& bookPath, CBookFile& bookFile, const std::filesystem::path& table,
                const CTableImportOptions& options, bool dryRun, CCliIo& io);
