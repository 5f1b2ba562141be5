/*
 * Turns command-line arguments into CExportOptions and carries out the first steps of an export
 * with them. ParseExportOptions has to succeed first, as it makes sure that exactly one of csv and
 * pdf is set. OpenExportBook sets the units, opens the book and counts the jumps in ExportRange,
 * and CheckExportOptionsTarget tests the destination. Parsing reports its failure in a string,
 * while the later steps write to io.err.
 */
#include "exchange/exportoptions.h"

#include "exchange/exportfile.h"
#include "exchange/jumprange.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"

#include <charconv>
#include <ostream>
#include <system_error>

namespace
{

// The whole text has to be the number: from_chars stops at the x of "12x", so end falls short and
// it is refused, as are "", "+5" and values beyond int. "-5" passes.
bool ParseNumber(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool ParseExportOptions(const std::vector<std::string>& args, CExportOptions& options, std::string& problem)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument whatever it looks like, so "-" can follow --csv, and moves i on
        // so that the loop does not read it again. arg still refers to the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                problem = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--csv" || arg == "--pdf") {
            if (!value(text)) {
                return false;
            }
            (arg == "--csv" ? options.csv : options.pdf) = text;
        } else if (arg == "--from" || arg == "--to") {
            int number = 0;
            if (!value(text) || !ParseNumber(text, number)) {
                // A problem already set by value, such as "--from needs a value", is kept; this
                // needs problem to be empty when the function is called.
                problem = problem.empty() ? arg + " takes a jump number, not \"" + text + "\"" : problem;
                return false;
            }
            (arg == "--from" ? options.from : options.to) = number;
        } else if (arg == "--excel") {
            options.excel = true;
        } else if (arg == "--units") {
            if (!value(text) || (text != "m" && text != "ft")) {
                problem = problem.empty() ? "--units takes m or ft" : problem;
                return false;
            }
            options.metric = text == "m";
        } else if (arg == "--name") {
            if (!value(options.name)) {
                return false;
            }
        } else if (arg == "--paper") {
            if (!value(text) || (text != "a4" && text != "letter")) {
                problem = problem.empty() ? "--paper takes a4 or letter" : problem;
                return false;
            }
            options.paper = text;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            problem = "unknown option " + arg;
            return false;
        } else if (options.book.empty()) {
            options.book = arg;
        } else {
            problem = "one log book only, not also " + arg;
            return false;
        }
    }
    if (options.book.empty()) {
        problem = "which log book?";
        return false;
    }
    // Equal means that both or neither were given, and either case is refused.
    if (options.csv.has_value() == options.pdf.has_value()) {
        problem = "give either --csv FILE or --pdf FILE";
        return false;
    }
    if (options.pdf && *options.pdf == "-") {
        problem = "--pdf needs a file; only the table goes to standard output";
        return false;
    }
    return true;
}

bool OpenExportBook(const CExportOptions& options, CBookFile& file, CPreferences& preferences, CCliIo& io,
                    std::size_t& count)
{
    preferences.Set(options.metric ? CPreferences::Metric : CPreferences::Imperial, 0, 0);
    if (!OpenCliBook(options.book, file, io, FileAccess::ReadOnly)) {
        return false;
    }
    // The jumps are selected just for their number; file stays open on return, also when the count
    // is 0.
    count = SelectJumps(file.GetBook(), ExportRange(options)).size();
    if (count == 0) {
        io.err << "ventari-cli: no jump of " << options.book << " is in the range.\n";
        return false;
    }
    return true;
}

bool CheckExportOptionsTarget(const CExportOptions& options, CCliIo& io)
{
    // Without pdf, csv must hold a value, which ParseExportOptions has made sure of.
    const std::string& target = options.pdf ? *options.pdf : *options.csv;
    if (target == "-") {
        return true;
    }
    const ExportResult checked = CheckExportTarget(platform::Utf8ToUtf16(target), platform::Utf8ToUtf16(options.book));
    if (!checked) {
        ReportExportProblem(io, checked, target);
    }
    return static_cast<bool>(checked);
}

void ReportExportProblem(CCliIo& io, const ExportResult& result, const std::string& target)
{
    io.err << "ventari-cli: " << platform::Utf16ToUtf8(DescribeExportProblem(result, platform::Utf8ToUtf16(target)))
           << "\n";
}

CJumpRange ExportRange(const CExportOptions& options)
{
    // Tests whether a number was given, not its value, so --from 0 is a limit too; --from 5 alone
    // takes jump 5 and those numbered above it.
    return options.from || options.to ? CJumpRange::Numbers(options.from, options.to) : CJumpRange{};
}

std::string DescribeExport(std::size_t jumps, std::size_t pages, const std::string& path)
{
    std::string text = "Wrote " + std::to_string(jumps) + (jumps == 1 ? " jump" : " jumps");
    // With 0 pages the page count is left out, as in "Wrote 3 jumps to FILE".
    if (pages > 0) {
        text += " on " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
    }
    return text + " to " + path;
}
