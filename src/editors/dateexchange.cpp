/*
 * Moves a date between the model and a date picker in either direction, and supplies today where
 * there is no valid date to show.
 */
#include "editors/dateexchange.h"

#include "platform/qt/datepicker.h"

#include <QDateTimeEdit>

COleDateTime GetToday()
{
    return COleDateTime::GetCurrentTime().GetDatePart();
}

void DDX_Date(platform::CDataExchange& dx, int id, COleDateTime& value)
{
    platform::ClockTime shown;
    const COleDateTime day = value.IsValid() ? value : GetToday();
    if (!dx.IsSaving()) {
        shown.year = day.GetYear();
        shown.month = day.GetMonth();
        shown.day = day.GetDay();
    }
    platform::DDX_DateTime(dx, id, shown);
    if (dx.IsSaving() && !dx.HasFailed()) {
        COleDateTime picked;
        // value changes only when the picked day forms a date, which SetDateTime reports with 0; a
        // failed exchange leaves it alone too.
        if (picked.SetDateTime(shown.year, shown.month, shown.day, 0, 0, 0) == 0) {
            value = picked;
        }
    }
}

void SetShortDatePattern(QWidget* picker)
{
    if (auto* edit = qobject_cast<QDateTimeEdit*>(picker)) {
        platform::SetDatePickerPattern(*edit, GetShortDatePattern());
    }
}
