#pragma once

// A log book as a table: one header row and one row per jump, in the columns of csvcolumns.h, the
// altitudes and speeds in the display units of the preferences, dates ISO, times HH:MM, numbers
// with '.', each written with as few decimals as give back the stored value exactly.

#include "exchange/jumprange.h"

#include <string>

class CLogbook;
class CPreferences;

struct CsvExportOptions
{
    CJumpRange range{};
    // A byte-order mark, so that Excel reads the file as UTF-8, and texts that Excel would take
    // for a formula (starting with =, +, -, @) kept as text with a leading apostrophe.
    bool forExcel = false;
};

// The whole file's bytes.
std::string ExportCsv(const CLogbook& book, const CPreferences& preferences, const CsvExportOptions& options);

// The header text of a column as the export writes it in these preferences ("Exit [ft]").
std::u16string GetCsvExportHeader(int column, const CPreferences& preferences);
