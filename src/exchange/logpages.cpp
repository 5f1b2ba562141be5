/*
 * Lays out selected jumps as pages of ready-made text with running totals. BuildLogPages fills the
 * header from the book's settings, selects the jumps and hands one running total, carried, from
 * page to page, while MakeRow turns each jump into display text. Both take a jump's freefall time
 * from GetFreefallTime with the same settings, so the delays shown and the totals agree.
 */
#include "exchange/logpages.h"

#include "exchange/jumptext.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "values/numbers.h"

#include <algorithm>
#include <cmath>

namespace
{

std::u16string Join(const std::vector<std::u16string>& entries)
{
    std::u16string joined;
    for (const std::u16string& entry : entries) {
        if (!joined.empty()) {
            joined += u", ";
        }
        joined += entry;
    }
    return joined;
}

std::u16string TimeText(const CJump& jump)
{
    if (!jump.HasTime()) {
        return {};
    }
    // Zero-padded, so that the times of a page line up.
    const COleDateTime& value = jump.GetDateTime().GetValue();
    const auto twoDigits = [](int part) { return (part < 10 ? u"0" : u"") + FormatFixedInt(part, 0, false); };
    return twoDigits(value.GetHour()) + u":" + twoDigits(value.GetMinute());
}

LogPageRow MakeRow(const CJump& jump, const CLogSettings& settings, const CPreferences& preferences)
{
    auto altitude = [&](int metres) {
        return FormatFixedInt(std::llround(preferences.AltitudeToDisplay(metres)), 0, false);
    };
    LogPageRow row;
    row.number = jump.GetNumber();
    row.date = FormatDate(jump.GetDate());
    row.time = TimeText(jump);
    row.place = jump.GetPlace();
    row.aircraft = jump.GetAircraft();
    row.type = jump.GetType();
    row.exit = altitude(jump.GetFallrate().GetExit());
    row.open = altitude(jump.GetFallrate().GetOpen());
    row.delay = IntToText(jump.GetFreefallTime(settings), true) + u" s";
    row.equipment = jump.GetEquipmentText(settings);
    row.note = GetPlainNote(jump);
    row.isSigned = jump.IsSigned();
    row.signer = jump.GetSignature().GetSignerText();
    row.ink = jump.GetSignature().GetLines();
    return row;
}

} // namespace

LogPages BuildLogPages(const CLogbook& book, const CPreferences& preferences, const LogPagesOptions& options)
{
    LogPages pages;
    const CLogSettings& settings = book.GetSettings();
    pages.name = options.name;
    pages.licenses = Join(settings.GetLicenses());
    pages.ratings = Join(settings.GetRatings());
    pages.awards = Join(settings.GetAwards());
    pages.altitudeUnit = preferences.IsMetric() != 0 ? u"m" : u"ft";

    const std::vector<const CJump*> jumps = SelectJumps(book, options.range);
    // At least one jump per page: 0 would divide by zero in the reserve below and keep the loop
    // from advancing.
    const int perPage = std::max(1, options.jumpsPerPage);

    // Starts with what was made before the book and adds the jumps ahead of the first selected
    // one, found by its address. With 100 previous jumps and a range starting at the book's third,
    // 102 are brought forward.
    LogPageTotals carried{settings.GetPreviousJumps(), settings.GetPreviousDelay()};
    // An empty selection has no front to compare with; the result then has its header but no
    // pages.
    if (!jumps.empty()) {
        for (const auto& jump : book.GetJumps()) {
            if (jump == jumps.front()) {
                break;
            }
            ++carried.jumps;
            carried.freefallSeconds += jump->GetFreefallTime(settings);
        }
    }

    // Rounds up: 17 jumps at 8 per page give (17 + 7) / 8 = 3 pages.
    pages.pages.reserve((jumps.size() + static_cast<std::size_t>(perPage) - 1) / static_cast<std::size_t>(perPage));
    for (std::size_t first = 0; first < jumps.size(); first += static_cast<std::size_t>(perPage)) {
        LogPage page;
        page.broughtForward = carried;
        const std::size_t end = std::min(jumps.size(), first + static_cast<std::size_t>(perPage));
        page.rows.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            page.rows.push_back(MakeRow(*jumps[i], settings, preferences));
            ++page.thisPage.jumps;
            page.thisPage.freefallSeconds += jumps[i]->GetFreefallTime(settings);
        }
        // first is below the number of jumps and perPage is at least 1, so rows is not empty here.
        page.firstNumber = page.rows.front().number;
        page.lastNumber = page.rows.back().number;
        // carried takes in the page only after its rows are summed: broughtForward plus thisPage
        // equals carriedForward, which the next page copies as its broughtForward.
        carried.jumps += page.thisPage.jumps;
        carried.freefallSeconds += page.thisPage.freefallSeconds;
        page.carriedForward = carried;
        pages.pages.push_back(std::move(page));
    }
    return pages;
}
