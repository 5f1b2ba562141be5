#pragma once

// Jumps from a table another log book or a spreadsheet wrote. Read takes the file apart and
// matches its header to our columns; Review turns the rows into the jumps to add and the rows
// that cannot be read, each with its line and reason, given the answers to what the file leaves
// open: columns that match nothing, the unit of its altitudes, the order of day and month in its
// dates, and what to do with numbers already in the book. A column that matches nothing is kept in
// each jump's note. Nothing touches a log book until ApplyImportPlan adds every readable row at once.

#include "exchange/csvcolumns.h"
#include "exchange/csvreader.h"
#include "exchange/csvvalues.h"
#include "model/importplan.h"
#include "platform/core/services.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CLogbook;

struct CsvImportAnswers
{
    // Header index -> the column the user reads it as; nullopt leaves it out.
    std::map<int, std::optional<CsvColumn>> assignments{};
    // Headers whose values the user keeps in each jump's note, whatever they name.
    std::set<int> keptInNote{};
    // Metres or Feet, for altitudes (and with them speeds) that name no unit.
    std::optional<CsvUnit> units{};
    std::optional<DateOrder> dateOrder{};
    ImportNumbers duplicates = ImportNumbers::SkipTaken;
};

struct CsvHeaderInfo
{
    std::u16string text;
    std::optional<CsvColumn> matched; // what the header names by itself
    CsvUnit unit = CsvUnit::None;     // the unit it names
    std::optional<CsvColumn> column;  // what it is read as; nullopt: not read as a column
    bool assigned = false;            // the user decided about it
    bool taken = false;               // it names a column an earlier header reads already
    bool inNote = false;              // its values are kept in the note as "Header: value"
};

struct CsvImportReview
{
    std::vector<CsvHeaderInfo> headers;
    // Headers that match nothing (or a column taken already) and that the user has not decided
    // about: their values are kept in the note until the user assigns or leaves them out.
    std::vector<int> undecided;
    bool needsUnits = false;
    bool needsDateOrder = false;
    // The order of day and month one date of the file proves, and the line it is on.
    std::optional<DateOrder> dateOrderFound;
    int dateOrderLine = 0;
    bool hasDateColumn = false;

    // A row for each row of the file, in file order; only filled once the questions are answered.
    CImportPlan plan;
    int signedCount = 0;

    // What becomes of an undecided header's values, as the review and the command line say it.
    std::u16string DescribeKeptInNote(int header) const;

    // Nothing left to ask: OK may add the jumps.
    bool IsComplete() const { return !needsUnits && !needsDateOrder && hasDateColumn; }
};

class CCsvImport
{
public:
    // More rows than any one jumper's log book holds.
    static constexpr int MaxRows = 100000;

    // False, with the message to show, when the bytes cannot be a table of jumps.
    bool Read(std::string_view bytes, std::u16string& message);

    const std::vector<std::u16string>& GetHeaders() const { return m_headers; }
    char GetSeparator() const { return m_separator; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    // The jumps the rows give with these answers, numbered against the book, with its rigs and
    // settings; a row that gives no UTC offset takes the one zone has at its own date and time.
    CsvImportReview Review(const CLogbook& book, const CsvImportAnswers& answers,
                           const platform::ITimeZone& zone = platform::TimeZone()) const;

private:
    std::vector<std::u16string> m_headers;
    std::vector<CsvRecord> m_rows;
    char m_separator = ',';
};

// A log-book table rather than anything else: text whose first row names a date column and at
// least one more of ours.
bool LooksLikeLogbookCsv(std::string_view bytes);
