/*
 * Writes jumps of a log book to a CSV table or a PDF. RunExport parses the options, sets the
 * units, opens the book and counts the jumps in the range, then takes one of two branches. The CSV
 * branch makes the table as text and creates no Qt application, while the PDF branch makes sure
 * there is one, lays out the pages and draws them into memory. Either result reaches its file
 * through WriteExportFile, and a closing line on out reports the count; a table sent to standard
 * output gets no such line.
 */
#include "cli/exchangecli.h"
#include "exchange/csvexport.h"
#include "exchange/exportfile.h"
#include "exchange/logpages.h"
#include "logprint/logpagepainter.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/textconv.h"
#include "resources/stringtable.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

namespace cli
{

namespace
{

struct ExportOptions
{
    std::string book;
    std::optional<std::string> csv;
    std::optional<std::string> pdf;
    std::optional<int> from;
    std::optional<int> to;
    bool excel = false;
    // Without --units the export uses imperial units.
    bool metric = false;
    std::string name;
    std::optional<LogPaper> paper;
};

// Accepts the text only if it is a number from end to end: "12a" stops at the a and is refused, as
// are an empty text, a leading plus or space and a number too large for int. A leading minus is
// accepted.
bool ParseNumber(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// False with the reason when the arguments are not a command line of export.
bool Parse(const std::vector<std::string>& args, ExportOptions& options, std::string& problem)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
            // A missing value has already set problem, and that message is kept; otherwise the
            // refused text is quoted.
            if (!value(text) || !ParseNumber(text, number)) {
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
            options.paper = text == "letter" ? LogPaper::Letter : LogPaper::A4;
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
    // Equal means that both or neither were given; exactly one output must be chosen.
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

// PDF pages are drawn with Qt's fonts, which need an application object; the command line has
// no screen, so it takes the offscreen one unless told otherwise.
std::unique_ptr<QGuiApplication> MakeGuiApplication()
{
    // Qt allows one application object at a time. The null returned here only means that the
    // caller owns none.
    if (QGuiApplication::instance() != nullptr) {
        return nullptr;
    }
    // Must be set before the object is constructed, as that is when Qt picks its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt's notes about the missing desktop (no runtime folder, no screen) are no news on a command line.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "ventari-cli: %s\n", message.toLocal8Bit().constData());
        }
    });
    // QGuiApplication keeps references to argc and argv, so they must outlive it; ordinary locals
    // would be gone after the return.
    static int argc = 1;
    static char name[] = "ventari-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

const char* ExportUsage()
{
    return "ventari-cli export BOOK (--csv FILE|- | --pdf FILE) [--from N] [--to N] [--excel] [--units m|ft]\n"
           "                  [--name TEXT] [--paper a4|letter]\n";
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ExportOptions options;
    std::string problem;
    if (!Parse(args, options, problem)) {
        err << "ventari-cli export: " << problem << "\nusage: " << ExportUsage();
        return ExitUsage;
    }

    // Declared ahead of book, which is given its address: locals are destroyed in reverse order,
    // so preferences outlives the book.
    CPreferences preferences;
    preferences.Set(options.metric ? CPreferences::Metric : CPreferences::Imperial, 0, 0);
    CLogbook book(&preferences);
    if (!book.Open(platform::Utf8ToUtf16(options.book))) {
        err << "ventari-cli export: " << options.book << " could not be opened\n";
        return ExitRefused;
    }
    // Tests whether a bound was given, not its value, so --from 0 counts as one. A side without a
    // bound is passed on empty.
    const CJumpRange range = options.from || options.to ? CJumpRange::Numbers(options.from, options.to) : CJumpRange{};
    const std::size_t count = SelectJumps(book, range).size();
    if (count == 0) {
        err << "ventari-cli export: no jump of " << options.book << " is in the range\n";
        return ExitRefused;
    }

    if (options.csv) {
        const std::string table = ExportCsv(book, preferences, {.range = range, .forExcel = options.excel});
        if (*options.csv == "-") {
            out << table;
            out.flush();
            // After the flush the stream's state shows whether writing failed, for example on a
            // full disk.
            return out ? ExitDone : ExitRefused;
        }
        if (!WriteExportFile(platform::Utf8ToUtf16(*options.csv), table)) {
            err << "ventari-cli export: " << *options.csv << " could not be written\n";
            return ExitRefused;
        }
        out << "Wrote " << count << (count == 1 ? " jump" : " jumps") << " to " << *options.csv << "\n";
        return ExitDone;
    }

    // The local keeps a newly made application alive until the function returns, past the drawing
    // in MakeLogPdf.
    const auto application = MakeGuiApplication();
    const LogPages pages =
        BuildLogPages(book, preferences, {.range = range, .name = platform::Utf8ToUtf16(options.name)});
    LogPrintResult result = LogPrintResult::Failed;
    // Without --paper the locale decides the size, and without --name the title comes from the
    // string table.
    const QByteArray pdf = MakeLogPdf(pages, options.paper.value_or(GetLocalePaper()),
                                      options.name.empty() ? QString::fromStdU16String(LoadString(strings::PageTitle))
                                                           : QString::fromStdString(options.name),
                                      {}, result);
    // The order matters: a failed drawing ends the test, so WriteExportFile is not called and no
    // incomplete PDF is written.
    if (result != LogPrintResult::Done ||
        !WriteExportFile(platform::Utf8ToUtf16(*options.pdf),
                         std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())))) {
        err << "ventari-cli export: " << *options.pdf << " could not be written\n";
        return ExitRefused;
    }
    out << "Wrote " << count << (count == 1 ? " jump" : " jumps") << " on " << pages.pages.size()
        << (pages.pages.size() == 1 ? " page" : " pages") << " to " << *options.pdf << "\n";
    return ExitDone;
}

} // namespace cli
