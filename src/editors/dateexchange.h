#pragma once

// Dates of the model shown in a date picker. The picker always holds a day, so a date that is not
// valid is shown as today; reading back gives the picked day at midnight.

#include "platform/qt/dataexchange.h"
#include "values/datetime.h"

// Today's date on the device, at midnight.
COleDateTime GetToday();

void DDX_Date(platform::CDataExchange& dx, int id, COleDateTime& value);

// The picker shows the user's short date pattern (apostrophes removed).
void SetShortDatePattern(QWidget* picker);
