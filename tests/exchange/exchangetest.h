#pragma once

// Small log books for the exchange tests: jumps described by named fields, a rig or two, and
// preferences in either unit system.

#include "model/importplan.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "platform/core/fakeservices.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace exchangetest
{

inline const COleDateTime kDay{2026, 4, 12, 0, 0, 0};

// Adds the jump with its shares of the totals.
// A jump made of the values, as an import makes it, added to the book.
const CJump& AddJump(CLogbook& book, int number, const CJumpEdit& values = {}, std::int16_t utcOffset = 0);
// Rig 1 "[1] Javelin, Sabre2 150, PD 143" and rig 2 "[2] Vector, Stiletto 135".
void AddRigs(CLogbook& book);
COleDateTime TimeOfDay(int hour, int minute);

CPreferences MetricPreferences(int speedUnit = 1);
CPreferences ImperialPreferences(int speedUnit = 1);

class ExchangeTest : public ::testing::Test
{
protected:
    platform::CFakePlatform fake;
};

} // namespace exchangetest
