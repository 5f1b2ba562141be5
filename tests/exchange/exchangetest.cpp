/*
 * Builds the sample data the tests share: jumps made through an import row, rigs numbered 1 and 2,
 * and preferences that, for the same speed unit, differ only in the unit system.
 */
#include "exchangetest.h"

namespace exchangetest
{

const CJump& AddJump(CLogbook& book, int number, const CJumpEdit& values, std::int16_t utcOffset)
{
    CImportRow row;
    row.values = values;
    row.utcOffset = utcOffset;
    return *book.AddJump(MakeJump(row, number));
}

void AddRigs(CLogbook& book)
{
    CEquipment first(1, true);
    first.Set(true, 0, u"Javelin", u"", u"Sabre2", 150, u"", u"PD", 143, u"", u"", u"", COleDateTime());
    CEquipment second(2, true);
    second.Set(true, 0, u"Vector", u"", u"Stiletto", 135, u"", u"", 0, u"", u"", u"", COleDateTime());
    book.SetEquipments(false, 0, 365, {first, second});
}

COleDateTime TimeOfDay(int hour, int minute)
{
    // 30 December 1899 is day zero of COleDateTime, so the value is the bare fraction of a day:
    // 9:05 gives 545/1440.
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

CPreferences MetricPreferences(int speedUnit)
{
    CPreferences preferences;
    preferences.Set(CPreferences::Metric, speedUnit, 0);
    return preferences;
}

CPreferences ImperialPreferences(int speedUnit)
{
    CPreferences preferences;
    preferences.Set(CPreferences::Imperial, speedUnit, 0);
    return preferences;
}

} // namespace exchangetest
