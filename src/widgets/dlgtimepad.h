#pragma once

// The time pad: the hour in one tap, the quarter hours in one tap, and minute steps that wrap
// around midnight.

#include "widgets/dlgkeypad.h"

class CDlgTimePad : public CDlgKeypad
{
    Q_OBJECT

public:
    static constexpr int DisplayId = 1130;
    static constexpr int FirstHourId = 1131;    // "1"; "2" to "24" follow ("24" is hour 0)
    static constexpr int FirstQuarterId = 1155; // ":00", ":15", ":30", ":45"
    static constexpr int FirstUpId = 1159;      // "+1", "+5", "+10", "+15"
    static constexpr int FirstDownId = 1163;    // "-1", "-5", "-10", "-15"

    // An empty title keeps the template's caption.
    CDlgTimePad(QWidget* parent, std::u16string_view title, int hours, int minutes);

    // The results on OK.
    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }

    bool OnCommand(int id) override;

protected:
    std::u16string FormatDisplay() const override;

private:
    void StepMinutes(int step);

    int m_hours;
    int m_minutes;
};
