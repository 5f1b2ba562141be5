/*
 * Sets a time of day from keys for the hour, the quarter and small minute steps. OnCommand finds
 * the key's group by its id range, changes m_hours or m_minutes and refreshes the display. The ids
 * within a group must stay consecutive, as the offset from the first one is the hour or the index
 * into a table.
 */
#include "widgets/dlgtimepad.h"

#include "resources/dialogtemplates.h"

#include <cstdio>

namespace
{

constexpr int kQuarters[4] = {0, 15, 30, 45};
constexpr int kSteps[4] = {1, 5, 10, 15};

std::vector<CDlgKeypad::Key> TimeKeys()
{
    std::vector<CDlgKeypad::Key> keys;
    for (int i = 0; i < 24; ++i) {
        keys.push_back({CDlgTimePad::FirstHourId + i, CDlgKeypad::LightBlue()});
    }
    for (int i = 0; i < 4; ++i) {
        keys.push_back({CDlgTimePad::FirstQuarterId + i, CDlgKeypad::PaleYellow()});
    }
    for (int i = 0; i < 4; ++i) {
        keys.push_back({CDlgTimePad::FirstUpId + i, CDlgKeypad::Yellow()});
        keys.push_back({CDlgTimePad::FirstDownId + i, CDlgKeypad::Yellow()});
    }
    return keys;
}

} // namespace

// The time is taken as given, so the caller must pass hours from 0 to 23 and minutes from 0 to 59.
CDlgTimePad::CDlgTimePad(QWidget* parent, std::u16string_view title, int hours, int minutes)
    : CDlgKeypad(resources::dialogs::TimePad, DisplayId, title, 6, TimeKeys(), {}, parent), m_hours(hours),
      m_minutes(minutes)
{}

std::u16string CDlgTimePad::FormatDisplay() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%02i:%02i", m_hours, m_minutes);
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide += static_cast<char16_t>(*c);
    }
    return wide;
}

// One correction is enough because a step is at most 15 minutes: 23:50 plus 15 gives 65 minutes
// and becomes 00:05, and 00:05 minus 10 gives -5 and becomes 23:55.
void CDlgTimePad::StepMinutes(int step)
{
    m_minutes += step;
    // The time wraps around midnight.
    if (m_minutes < 0) {
        m_minutes += 60;
        if (--m_hours < 0) {
            m_hours += 24;
        }
    } else if (m_minutes >= 60) {
        m_minutes -= 60;
        if (++m_hours == 24) {
            m_hours = 0;
        }
    }
}

bool CDlgTimePad::OnCommand(int id)
{
    if (id >= FirstHourId && id < FirstHourId + 24) {
        m_hours = (id - FirstHourId + 1) % 24; // "24" is midnight
    } else if (id >= FirstQuarterId && id < FirstQuarterId + 4) {
        m_minutes = kQuarters[id - FirstQuarterId];
    } else if (id >= FirstUpId && id < FirstUpId + 4) {
        StepMinutes(kSteps[id - FirstUpId]);
    } else if (id >= FirstDownId && id < FirstDownId + 4) {
        StepMinutes(-kSteps[id - FirstDownId]);
    } else {
        return CDlgKeypad::OnCommand(id);
    }
    UpdateDisplay();
    return true;
}
