// ventari-cli info: the statistics panel of the home screen.

#include "cli/clicommand.h"
#include "cli/json.h"
#include "model/logbook.h"
#include "model/statistics.h"
#include "platform/core/textconv.h"
#include "values/datetime.h"

#include <ostream>

// Works on a copy, since TakeFlag erases what it finds. The flags may therefore stand before or
// after the book's name, and exactly one argument must be left over.
int RunInfoCommand(const std::vector<std::string>& arguments, CCliIo& io)
{
    std::vector<std::string> args = arguments;
    const bool json = TakeFlag(args, "--json");
    const bool imperial = TakeFlag(args, "--imperial");
    if (args.size() != 1 || args.front().starts_with("--")) {
        return UsageError(io, args.size() == 1 ? "info: unknown option '" + args.front() + "'"
                                               : "info: name exactly one log book");
    }
    CLogbook book;
    CBookFile file(book);
    if (!OpenCliBook(args.front(), file, io, FileAccess::ReadOnly)) {
        return kCliRefused;
    }
    const bool empty = book.GetJumps().empty();
    if (json) {
        const COleDateTime last = book.GetLastDate();
        // An empty book has no last jump, so the bare JSON word null is written; JsonString would
        // turn it into quoted text.
        const std::string lastDate =
            empty ? "null" : JsonString(platform::Utf16ToUtf8(FormatDate(last, u"yyyy-MM-dd")));
        // The keys name their units, seconds and metres, so --imperial has no effect on the JSON
        // form.
        io.out << "{\"jumps\":" << book.GetJumps().size() << ",\"last_number\":" << book.GetLastNumber()
               << ",\"freefall_time_s\":" << book.GetTotalFreefallTime()
               << ",\"freefall_distance_m\":" << JsonNumber(book.GetTotalFreefallDistance(), 0)
               << ",\"canopy_distance_m\":" << JsonNumber(book.GetTotalCanopyDistance(), 0)
               << ",\"last_jump\":" << lastDate << "}\n";
        return kCliOk;
    }
    // The second argument asks for metric figures, hence the negation. Labels and values are read
    // in parallel, so each label needs a value at the same index.
    const CBookSummary summary = SummariseBook(book, !imperial);
    for (std::size_t row = 0; row < summary.labels.size(); ++row) {
        io.out << platform::Utf16ToUtf8(summary.labels[row]) << ": " << platform::Utf16ToUtf8(summary.values[row])
               << "\n";
    }
    return kCliOk;
}
