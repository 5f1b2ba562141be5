/*
 * Edits a duration held as separate hours, minutes and seconds through the keys of a keypad
 * dialog. A key's command changes the three numbers, then the display and the enabled state of the
 * step keys are worked out from them again. The step limits rest on those states: a key whose step
 * would leave the range is disabled, and the hour steps themselves test no bound.
 */
#include "widgets/dlgdurationpad.h"

#include "resources/dialogtemplates.h"

#include <cstdio>

namespace
{

// Indexed by the key's offset from FirstHourUpId or FirstHourDownId, so the order must match the
// ids.
constexpr int kHourSteps[6] = {1, 5, 10, 50, 100, 500};
constexpr int kSmallSteps[3] = {1, 5, 10};

std::vector<CDlgKeypad::Key> DurationKeys()
{
    std::vector<CDlgKeypad::Key> keys;
    keys.push_back({CDlgDurationPad::HourZeroId, CDlgKeypad::LightBlue()}); // the grid's first key
    for (int i = 0; i < 11; ++i) {
        keys.push_back({CDlgDurationPad::FirstHourId + i, CDlgKeypad::LightBlue()});
    }
    for (int i = 0; i < 6; ++i) {
        keys.push_back({CDlgDurationPad::FirstHourUpId + i, CDlgKeypad::GreyBlue()});
        keys.push_back({CDlgDurationPad::FirstHourDownId + i, CDlgKeypad::GreyBlue()});
    }
    for (int i = 0; i < 3; ++i) {
        keys.push_back({CDlgDurationPad::MinuteUpIds[i], CDlgKeypad::PaleYellow()});
        keys.push_back({CDlgDurationPad::MinuteDownIds[i], CDlgKeypad::PaleYellow()});
        keys.push_back({CDlgDurationPad::SecondUpIds[i], CDlgKeypad::Yellow()});
        keys.push_back({CDlgDurationPad::SecondDownIds[i], CDlgKeypad::Yellow()});
    }
    return keys;
}

int DigitCount(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

} // namespace

CDlgDurationPad::CDlgDurationPad(QWidget* parent, std::u16string_view title, int hours, int minutes, int seconds,
                                 int maxHours)
    : CDlgKeypad(resources::dialogs::DurationPad, DisplayId, title, 6, DurationKeys(),
                 {{MinutesLabelId, 0, 3}, {SecondsLabelId, 3, 3}}, parent),
      m_hours(hours), m_minutes(minutes), m_seconds(seconds), m_maxHours(maxHours)
{}

std::u16string CDlgDurationPad::FormatDisplay() const
{
    char text[64];
    if (m_maxHours > 99) {
        // As many hour digits as the largest hour count has: 999 gives 005:30:00.
        std::snprintf(text, sizeof text, "%0*d:%02d:%02d", DigitCount(m_maxHours), m_hours, m_minutes, m_seconds);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", m_hours, m_minutes, m_seconds);
    }
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide += static_cast<char16_t>(*c);
    }
    return wide;
}

// Expects a step smaller than 60 either way, since one wrap is all it does. 0:58 with +5 gives 63,
// which becomes 1:03. The hour is carried only while it is below the maximum and borrowed only
// from 1 up.
void CDlgDurationPad::StepMinutes(int step)
{
    m_minutes += step;
    if (m_minutes >= 60) {
        m_minutes -= 60;
        if (m_hours < m_maxHours) {
            ++m_hours;
        }
    } else if (m_minutes < 0) {
        m_minutes += 60;
        if (m_hours >= 1) {
            --m_hours;
        }
    }
}

// Carries through StepMinutes, so one step can change all three parts: 1:00:05 with -10 gives -5
// seconds, which becomes 55 and takes a minute, leaving 0:59:55.
void CDlgDurationPad::StepSeconds(int step)
{
    m_seconds += step;
    if (m_seconds >= 60) {
        m_seconds -= 60;
        StepMinutes(1);
    } else if (m_seconds < 0) {
        m_seconds += 60;
        StepMinutes(-1);
    }
}

bool CDlgDurationPad::OnCommand(int id)
{
    bool handled = true;
    if (id == HourZeroId) {
        m_hours = 0;
    } else if (id >= FirstHourId && id < FirstHourId + 11) {
        m_hours = id - FirstHourId + 1;
    } else if (id >= FirstHourUpId && id < FirstHourUpId + 6) {
        m_hours += kHourSteps[id - FirstHourUpId];
    } else if (id >= FirstHourDownId && id < FirstHourDownId + 6) {
        m_hours -= kHourSteps[id - FirstHourDownId];
    } else {
        handled = false;
        // The ids of the second keys are not consecutive, so the tables are searched; the index
        // found also picks the step. The flag is set ahead of the tests and taken back when none
        // matches, which lets the loop go on.
        for (int i = 0; i < 3 && !handled; ++i) {
            handled = true;
            if (id == MinuteUpIds[i]) {
                StepMinutes(kSmallSteps[i]);
            } else if (id == MinuteDownIds[i]) {
                StepMinutes(-kSmallSteps[i]);
            } else if (id == SecondUpIds[i]) {
                StepSeconds(kSmallSteps[i]);
            } else if (id == SecondDownIds[i]) {
                StepSeconds(-kSmallSteps[i]);
            } else {
                handled = false;
            }
        }
    }
    if (!handled) {
        // The value is unchanged here, so nothing needs to be refreshed.
        return CDlgKeypad::OnCommand(id);
    }
    UpdateDisplay();
    // Every state follows from the value alone, so all of them are worked out again.
    UpdateKeyStates();
    return true;
}

void CDlgDurationPad::UpdateKeyStates()
{
    for (int i = 0; i < 6; ++i) {
        EnableKey(FirstHourUpId + i, m_hours + kHourSteps[i] <= m_maxHours);
        EnableKey(FirstHourDownId + i, m_hours - kHourSteps[i] >= 0);
    }
    for (int i = 0; i < 3; ++i) {
        const int k = kSmallSteps[i];
        // Below the last hour a carry has room. In the last hour the minutes must stay under 60,
        // so +10 needs fewer than 50.
        EnableKey(MinuteUpIds[i], m_hours < m_maxHours || m_minutes < 60 - k);
        EnableKey(MinuteDownIds[i], m_hours >= 1 || m_minutes >= k);
        // With a maximum of 23, at 23:59:50 the +10 key is off (50 < 50 fails) while +5 is still
        // on (50 < 55).
        EnableKey(SecondUpIds[i], m_hours < m_maxHours || m_minutes < 59 || m_seconds < 60 - k);
        EnableKey(SecondDownIds[i], m_hours >= 1 || m_minutes >= 1 || m_seconds >= k);
    }
}
