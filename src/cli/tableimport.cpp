// ventari-cli import of a table of jumps: the review of its rows, the questions it leaves open, and
// the rows added at once.

#include "cli/tableimport.h"

#include "model/logbook.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"
#include "values/datetime.h"
#include "values/numbers.h"

#include <cstdio>
#include <fstream>
#include <ostream>

namespace
{

// A limit on the bytes held in memory. The refusal shows it in mebibytes: 268435456 >> 20 is 256.
constexpr std::size_t kMaxTableBytes = std::size_t{256} * 1024 * 1024;

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Relies on the columns being numbered from 0 to CsvColumnCount - 1 without gaps, since each
// number is cast to a column.
std::string ColumnNames()
{
    std::string names;
    for (int c = 0; c < CsvColumnCount; ++c) {
        names += (c == 0 ? "" : ", ") + Utf16ToUtf8(GetCsvChoiceName(static_cast<CsvColumn>(c)));
    }
    return names;
}

// The --map options as answers; false with the reason when one names no column of the file or
// of the log book.
bool MapColumns(const CTableImportOptions& options, const CCsvImport& import, CsvImportAnswers& answers,
                std::string& problem)
{
    const std::vector<std::u16string>& headers = import.GetHeaders();
    for (const auto& [header, column] : options.maps) {
        const std::u16string wanted = Utf8ToUtf16(header);
        int index = -1;
        // The search ends at the first equal header, so of two columns with the same header only
        // the first can be mapped. The comparison is exact, letter case included.
        for (std::size_t i = 0; i < headers.size() && index < 0; ++i) {
            index = headers[i] == wanted ? static_cast<int>(i) : -1;
        }
        if (index < 0) {
            problem = "the table has no column \"" + header + "\"";
            return false;
        }
        if (column.empty() || column == "-") {
            // An entry that holds nothing is an answer too: leave this column out. A header
            // without a --map option gets no entry here.
            answers.assignments[index] = std::nullopt;
            continue;
        }
        // The log book's own column names go first; a text that is none of them is then tried like
        // a header found in a table.
        std::optional<CsvColumn> named = FindCsvColumnByName(Utf8ToUtf16(column));
        if (!named) {
            named = MatchCsvHeader(Utf8ToUtf16(column)).column;
        }
        if (!named) {
            problem = "\"" + column + "\" is no column of a log book; the columns are " + ColumnNames();
            return false;
        }
        // A later --map for the same header replaces the earlier one.
        answers.assignments[index] = named;
    }
    return true;
}

// Every question the file leaves open, with the option that answers it.
std::vector<std::string> Questions(const CsvImportReview& review)
{
    // ImportTable goes on only when this list is empty, so anything else the review comes to need
    // has to be asked here as well.
    std::vector<std::string> questions;
    if (!review.hasDateColumn) {
        questions.push_back(Utf16ToUtf8(LoadString(strings::CsvNoDateColumn)) + " Answer with --map \"HEADER=Date\".");
    }
    if (review.needsUnits) {
        questions.push_back(Utf16ToUtf8(LoadString(strings::CsvAskUnits)) + " Answer with --units m or --units ft.");
    }
    if (review.needsDateOrder) {
        questions.push_back(Utf16ToUtf8(LoadString(strings::CsvAskDateOrder)) +
                            " Answer with --date-order dmy or --date-order mdy.");
    }
    return questions;
}

// The columns kept in the notes because they match nothing, with the options that decide otherwise.
std::vector<std::string> KeptColumns(const CsvImportReview& review)
{
    std::vector<std::string> notices;
    for (int index : review.undecided) {
        // The undecided entries are positions in review.headers. For a header "Wind" the notice
        // offers --map "Wind=COLUMN" and --map "Wind=", the two forms TakeTableOption splits.
        const CsvHeaderInfo& header = review.headers[static_cast<std::size_t>(index)];
        const std::string text = Utf16ToUtf8(header.text);
        notices.push_back(Utf16ToUtf8(review.DescribeKeptInNote(index)) + " --map \"" + text +
                          "=COLUMN\" reads it as a column, --map \"" + text + "=\" leaves it out.");
    }
    return notices;
}

// In the user's short date format, as the program shows it.
std::string DateText(const CImportRow& row)
{
    const COleDateTime value = row.GetDateTime().GetValue();
    std::string text = Utf16ToUtf8(FormatDate(value));
    // The time is added only when the row has one; otherwise midnight would read like a recorded
    // time.
    if (row.values.timeOfDay) {
        char time[16];
        // The remainders keep both numbers to two digits, so a text such as " 09:05" fits the
        // buffer with room to spare.
        std::snprintf(time, sizeof time, " %02d:%02d", value.GetHour() % 100, value.GetMinute() % 100);
        text += time;
    }
    return text;
}

// Describes the plan without changing it. A dry run and a real import print the same lines apart
// from the opening verb, so the one is a true preview of the other.
void Report(const CsvImportReview& review, const std::string& bookPath, bool dryRun, std::ostream& out)
{
    for (const std::string& notice : KeptColumns(review)) {
        out << notice << "\n";
    }
    const CImportPlan& plan = review.plan;
    const std::size_t count = plan.CountToAdd();
    // With 1 row this reads "Adding 1 jump to BOOK:", with none "Adding 0 jumps to BOOK.", where
    // the full stop shows that no list follows.
    out << (dryRun ? "Would add " : "Adding ") << count << (count == 1 ? " jump" : " jumps") << " to " << bookPath
        << (count > 0 ? ":" : ".") << "\n";
    for (const CImportRow& row : plan.rows) {
        if (!row.IsToAdd()) {
            continue;
        }
        out << "  " << row.number;
        // A renumbered row shows both numbers, for example "512 (37 in the table)", so that it can
        // be found again in the source.
        if (row.renumbered) {
            out << " (" << row.values.number << " in the table)";
        }
        out << "  " << DateText(row) << "  " << Utf16ToUtf8(row.values.place) << "  (line " << row.line << ")\n";
    }
    const std::size_t taken = plan.Count(ImportSkip::NumberTaken);
    if (taken > 0) {
        out << "Skipped " << taken << (taken == 1 ? " row whose number is" : " rows whose numbers are")
            << " in the log book already (--duplicates after-last adds them after the last):\n";
        for (const CImportRow& row : plan.rows) {
            // These rows are listed by their jump number and not by a reason, because the number
            // is what clashes.
            if (row.skip == ImportSkip::NumberTaken) {
                out << "  line " << row.line << ": jump " << row.values.number << "\n";
            }
        }
    }
    // The rows that pass, each with its line and reason, after a heading that counts them.
    const auto list = [&](std::size_t count, const char* verb, const char* what, auto passes) {
        // The count comes from the plan and the rows from passes, so both must select by the same
        // test or the heading would not match its list.
        if (count == 0) {
            return;
        }
        out << verb << " " << count << (count == 1 ? " row" : " rows") << what << ":\n";
        for (const CImportRow& row : plan.rows) {
            if (passes(row)) {
                out << "  line " << row.line << ": " << Utf16ToUtf8(row.reason) << "\n";
            }
        }
    };
    list(plan.Count(ImportSkip::SameJump), "Skipped", " of jumps in the log book already",
         [](const CImportRow& row) { return row.skip == ImportSkip::SameJump; });
    list(plan.Count(ImportRowState::Refused), "Refused", "",
         [](const CImportRow& row) { return row.state == ImportRowState::Refused; });
    // Names the line that goes with the order found, so the user can check the dates against the
    // table.
    if (review.dateOrderFound) {
        out << Utf16ToUtf8(FormatString(*review.dateOrderFound == DateOrder::DayFirst ? strings::CsvDayFirstFound
                                                                                      : strings::CsvMonthFirstFound,
                                        IntToText(review.dateOrderLine, true)))
            << "\n";
    }
    if (review.signedCount > 0) {
        out << Utf16ToUtf8(review.signedCount == 1
                               ? LoadString(strings::CsvOneSignedUnsigned)
                               : FormatString(strings::CsvSignedUnsigned, IntToText(review.signedCount, true)))
            << "\n";
    }
}

} // namespace

bool TakeTableOption(const std::vector<std::string>& args, std::size_t& i, CTableImportOptions& options,
                     std::string& problem)
{
    const std::string& arg = args[i];
    if (arg != "--map" && arg != "--units" && arg != "--date-order" && arg != "--duplicates") {
        return false;
    }
    // Without a value i stays where it is and the result is still true: the option was recognised,
    // and problem tells the caller that it failed.
    if (i + 1 >= args.size()) {
        problem = arg + " needs a value";
        return true;
    }
    // i ends on the value, not past it. A value that looks like an option is taken as a value too:
    // "--units --map" fails the test for m or ft.
    const std::string& text = args[++i];
    if (arg == "--map") {
        // Splits at the last '=', so a header may contain one itself: "A=B=Date" gives the header
        // "A=B" and the column "Date". A '=' at the very start leaves no header and is refused.
        const std::size_t equals = text.rfind('=');
        if (equals == std::string::npos || equals == 0) {
            problem = "--map takes \"HEADER=Column\", or \"HEADER=\" to leave a column out";
        } else {
            // Each --map adds a pair, while the other options keep just the last value given.
            options.maps.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
    } else if (arg == "--units") {
        if (text != "m" && text != "ft") {
            problem = "--units takes m or ft";
        } else {
            options.units = text == "m" ? CsvUnit::Metres : CsvUnit::Feet;
        }
    } else if (arg == "--date-order") {
        if (text != "dmy" && text != "mdy") {
            problem = "--date-order takes dmy or mdy";
        } else {
            options.dateOrder = text == "dmy" ? DateOrder::DayFirst : DateOrder::MonthFirst;
        }
    } else if (text != "skip" && text != "after-last") {
        problem = "--duplicates takes skip or after-last";
    } else {
        options.duplicates = text == "skip" ? ImportNumbers::SkipTaken : ImportNumbers::AfterLast;
    }
    return true;
}

int ImportTable(const std::string& bookPath, CBookFile& bookFile, const std::filesystem::path& table,
                const CTableImportOptions& options, bool dryRun, CCliIo& io)
{
    CLogbook& book = bookFile.GetBook();
    const std::string name = table.string();
    const auto refuse = [&](const std::u16string& reason) {
        io.err << "ventari-cli: " << name << ": " << Utf16ToUtf8(reason) << "\n";
        return kCliRefused;
    };
    std::ifstream file(table, std::ios::binary);
    if (!file) {
        return refuse(LoadString(strings::CsvUnreadable));
    }
    std::string bytes;
    char buffer[65536];
    // The last block is usually short: read then fails but gcount is above 0, so its bytes are
    // still taken. The next read delivers nothing and ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
        // Checked after each block, so the text passes the limit by one block at most before the
        // import is refused.
        if (bytes.size() > kMaxTableBytes) {
            return refuse(FormatString(strings::ImportTooLarge, IntToText(int(kMaxTableBytes >> 20), true)));
        }
    }
    // The loop ends in the same way at the end of the file and on a read error. Without this test
    // a table cut short would be imported as if it were whole.
    if (file.bad()) {
        return refuse(LoadString(strings::CsvUnreadable));
    }
    CCsvImport import;
    std::u16string message;
    if (!import.Read(bytes, message)) {
        return refuse(message);
    }

    CsvImportAnswers answers;
    answers.units = options.units;
    answers.dateOrder = options.dateOrder;
    // Without --duplicates, rows whose number is taken are skipped, so running the same import
    // again does not add them a second time.
    answers.duplicates = options.duplicates.value_or(ImportNumbers::SkipTaken);
    std::string problem;
    if (!MapColumns(options, import, answers, problem)) {
        return UsageError(io, "import: " + problem);
    }
    CsvImportReview review = import.Review(book, answers);
    const std::vector<std::string> questions = Questions(review);
    // All open questions are printed together, so one more run can answer them all; the book is
    // still untouched.
    if (!questions.empty()) {
        for (const std::string& question : questions) {
            io.err << "ventari-cli: " << name << ": " << question << "\n";
        }
        return kCliRefused;
    }

    Report(review, bookPath, dryRun, io.out);
    const bool none = review.plan.CountToAdd() == 0;
    if (dryRun || none) {
        // Finding nothing to add is a success when the rows were merely skipped, but a refusal
        // when at least one row was refused. A dry run with 5 rows to add and 2 refused returns
        // kCliOk.
        return none && review.plan.Count(ImportRowState::Refused) > 0 ? kCliRefused : kCliOk;
    }
    // The plan was worked out against the book as it stood at Review, so the book must not change
    // between the two calls.
    ApplyImportPlan(book, review.plan);
    // When saving fails, the rows are already in the book in memory, and only the return value
    // tells the caller.
    return SaveCliBook(bookFile, bookPath, io) ? kCliOk : kCliRefused;
}
