#pragma once

// Jumps from a table another log book or a spreadsheet wrote. Read takes the file apart and
// matches its header to our columns; Review turns the rows into the jumps to add and the rows
// that cannot be read, each with its line and reason, given the answers to what the file leaves
// open: columns that match nothing, the unit of its altitudes, the order of day and month in its
// dates, and what to do with numbers already in the book. Nothing touches a log book until
// AddImportedJumps, which adds every readable row at once.

#include "exchange/csvcolumns.h"
#include "exchange/csvreader.h"
#include "exchange/csvvalues.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CJump;
class CLogbook;

enum class CsvDuplicates
{
    Skip,         // a row whose number is in the book already is not added
    AddAfterLast, // it is added with a number after the last jump
};

struct CsvImportAnswers
{
    // Header index -> the column the user reads it as; nullopt leaves it out.
    std::map<int, std::optional<CsvColumn>> assignments{};
    // Metres or Feet, for altitudes (and with them speeds) that name no unit.
    std::optional<CsvUnit> units{};
    std::optional<DateOrder> dateOrder{};
    CsvDuplicates duplicates = CsvDuplicates::Skip;
};

struct CsvHeaderInfo
{
    std::u16string text;
    std::optional<CsvColumn> matched; // what the header names by itself
    CsvUnit unit = CsvUnit::None;     // the unit it names
    std::optional<CsvColumn> column;  // what it is read as; nullopt: not read
    bool assigned = false;            // the user decided about it
    bool taken = false;               // it names a column an earlier header reads already
};

struct CsvRefusedRow
{
    int line = 0;
    std::u16string reason;
};

struct CsvPlannedJump
{
    int line = 0;
    int fileNumber = 0; // 0 when the row gives none
    std::unique_ptr<CJump> jump;
    bool renumbered = false; // numbered after the last jump
    bool wasSigned = false;  // signed in the file: comes back unsigned, the signer in the note
};

struct CsvSkippedRow
{
    int line = 0;
    int number = 0;
};

struct CsvImportReview
{
    CsvImportReview();
    ~CsvImportReview();
    CsvImportReview(CsvImportReview&&) noexcept;
    CsvImportReview& operator=(CsvImportReview&&) noexcept;

    std::vector<CsvHeaderInfo> headers;
    // Headers that match nothing (or a column taken already) and wait for the user.
    std::vector<int> undecided;
    bool needsUnits = false;
    bool needsDateOrder = false;
    // The order of day and month one date of the file proves, and the line it is on.
    std::optional<DateOrder> dateOrderFound;
    int dateOrderLine = 0;
    bool hasDateColumn = false;

    // In file order; only filled once the questions are answered.
    std::vector<CsvPlannedJump> jumps;
    std::vector<CsvRefusedRow> refused;
    std::vector<CsvSkippedRow> skipped;
    int signedCount = 0;

    // Nothing left to ask: OK may add the jumps.
    bool IsComplete() const { return undecided.empty() && !needsUnits && !needsDateOrder && hasDateColumn; }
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

    // The jumps the rows give with these answers, numbered against the book, with its rigs,
    // settings and the device's UTC offset for rows that give none.
    CsvImportReview Review(const CLogbook& book, const CsvImportAnswers& answers) const;

private:
    std::vector<std::u16string> m_headers;
    std::vector<CsvRecord> m_rows;
    char m_separator = ',';
};

// A log-book table rather than anything else: text whose first row names a date column and at
// least one more of ours.
bool LooksLikeLogbookCsv(std::string_view bytes);

// Adds the review's jumps to the book, all of them as one change, and empties the list. Returns
// how many were added.
int AddImportedJumps(CLogbook& book, CsvImportReview& review);
