#pragma once

// The date picker's display pattern: a pattern in the letters d, M and y, as the locale and the
// date texts use them, shown by a Qt date edit.

#include <QString>
#include <string_view>

class QDateTimeEdit;

namespace platform
{

// Pattern letters keep their meaning (a lone y shows two digits, as Qt has no shorter year);
// every other letter is shown as it stands, and 'quoted' text is literal.
QString ToQtDateFormat(std::u16string_view pattern);

// An empty pattern shows the user's short date pattern.
void SetDatePickerPattern(QDateTimeEdit& picker, std::u16string_view pattern);

// The picker's calendar opens where the whole month shows on the device screen.
void KeepCalendarOnScreen(QDateTimeEdit& picker);

// A tap in a field of the date selects that field, so that digits typed replace it.
void SelectFieldOnTap(QDateTimeEdit& picker);

} // namespace platform
