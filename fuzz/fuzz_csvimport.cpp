// Tables of jumps from anywhere: whatever the bytes, reading and reviewing them neither crashes nor
// hangs, every jump the review offers is one the log book can hold, and what was added comes back
// whole through an export and a second import.

#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "model/importplan.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/fakeservices.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>

namespace
{

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::CFakePlatform fake;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LooksLikeLogbookCsv(bytes);

    CCsvImport import;
    std::u16string message;
    if (!import.Read(bytes, message)) {
        Check(!message.empty());
        return 0;
    }
    CsvImportAnswers answers;
    answers.units = CsvUnit::Feet;
    answers.dateOrder = DateOrder::DayFirst;
    answers.duplicates = ImportNumbers::AfterLast;
    CLogbook book;
    CsvImportReview review = import.Review(book, answers);

    std::set<int> numbers;
    std::size_t added = 0;
    for (const CImportRow& row : review.plan.rows) {
        if (!row.IsToAdd()) {
            continue;
        }
        const std::unique_ptr<CJump> jump = MakeJump(row, row.number);
        Check(jump->GetNumber() >= 1 && jump->GetNumber() <= 99999);
        Check(numbers.insert(jump->GetNumber()).second);
        Check(jump->GetDateTime().GetValue().IsValid());
        Check(jump->GetFallrate().GetOpen() <= jump->GetFallrate().GetExit());
        Check(!jump->IsSigned());
        ++added;
    }
    Check(ApplyImportPlan(book, review.plan) == added);
    Check(book.GetJumps().size() == added);
    if (added == 0) {
        return 0;
    }

    // Exported and read again into an empty book, every jump comes back.
    CPreferences metric;
    metric.Set(CPreferences::Metric, 0, 0);
    const std::string table = ExportCsv(book, metric, {});
    CCsvImport again;
    Check(again.Read(table, message));
    CLogbook empty;
    const CsvImportReview back = again.Review(empty, {});
    Check(back.IsComplete());
    Check(back.plan.Count(ImportRowState::Refused) == 0);
    Check(back.plan.CountToAdd() == added);
    return 0;
}
