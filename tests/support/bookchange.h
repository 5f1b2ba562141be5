#pragma once

// A change of a log book for tests that need a book to differ from its file.

#include "model/logbook.h"

namespace testfiles
{

// One more jump made before the book: the jumps stay as they are, and the next Save writes.
inline void ChangeBook(CLogbook& book)
{
    const CLogSettings& settings = book.GetSettings();
    book.SetPreferences(settings.GetFallrateSpeed(CLogSettings::FallrateCount - 1), settings.GetPreviousJumps() + 1,
                        settings.GetPreviousDelay());
}

} // namespace testfiles
