#pragma once

// The duration pad: hours set directly (0 to 11) or stepped, minutes and seconds stepped with
// carries, never above maxHours:59:59 nor below 0:00:00 through the steps.

#include "widgets/dlgkeypad.h"

class CDlgDurationPad : public CDlgKeypad
{
    Q_OBJECT

public:
    static constexpr int DisplayId = 1080;
    static constexpr int HourZeroId = 1093;
    static constexpr int FirstHourId = 1081;                    // "1"; "2" to "11" follow
    static constexpr int FirstHourUpId = 1094;                  // "+1", "+5", "+10", "+50", "+100", "+500"
    static constexpr int FirstHourDownId = 1100;                // "-1" to "-500"
    static constexpr int MinuteUpIds[3] = {1110, 1111, 1112};   // "+1", "+5", "+10"
    static constexpr int MinuteDownIds[3] = {1114, 1115, 1116}; // "-1", "-5", "-10"
    static constexpr int SecondUpIds[3] = {1113, 1106, 1107};
    static constexpr int SecondDownIds[3] = {1117, 1108, 1109};
    static constexpr int MinutesLabelId = 1180;
    static constexpr int SecondsLabelId = 1181;

    // An empty title keeps the template's caption.
    CDlgDurationPad(QWidget* parent, std::u16string_view title, int hours, int minutes, int seconds, int maxHours);

    // The results on OK.
    int GetHours() const { return m_hours; }
    int GetMinutes() const { return m_minutes; }
    int GetSeconds() const { return m_seconds; }

    bool OnCommand(int id) override;

protected:
    std::u16string FormatDisplay() const override;
    void UpdateKeyStates() override;

private:
    void StepMinutes(int step);
    void StepSeconds(int step);

    int m_hours;
    int m_minutes;
    int m_seconds;
    int m_maxHours;
};
