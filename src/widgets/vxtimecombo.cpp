/*
 * Keeps a time of day or a duration as hours, minutes and seconds, together with a flag that tells
 * whether the field has a value. Typing, the setters and the pads all write these members. Typed
 * text is parsed on each edit, but it is rewritten in standard form and reported to the parent
 * only on focus loss. A pad's result is checked, shown and reported at once. The saved text,
 * shared by all fields, decides on focus loss whether anything changed.
 */
#include "widgets/vxtimecombo.h"

#include "platform/core/uiservices.h"
#include "platform/qt/beep.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "widgets/dlgdurationpad.h"
#include "widgets/dlgtimepad.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

// One copy is enough for all fields, since only one has the focus at a time.
QString CVxTimeCombo::s_savedText;

// Any kind other than Duration is taken as TimeOfDay, so the rest of the class needs to tell only
// two cases apart.
CVxTimeCombo::CVxTimeCombo(int labelId, int kind, int maxHours, QWidget* parent)
    : CVxComboBox(WithPad{}, parent), m_kind(kind == Duration ? Duration : TimeOfDay), m_maxHours(maxHours),
      m_label(LoadString(static_cast<unsigned>(labelId)))
{
    // textEdited fires for the user's typing but not for setEditText, so RefreshText does not
    // cause its own output to be parsed again.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CVxTimeCombo::OnEditChange);
}

void CVxTimeCombo::SetTime(int hour, int minute)
{
    m_hours = hour;
    m_minutes = minute;
    m_seconds = 0;
    m_hasValue = true;
    RefreshText();
}

void CVxTimeCombo::SetTime(const COleDateTime& time)
{
    if (!time.IsValid()) {
        // An invalid value has no hour to show.
        m_hasValue = false;
        setEditText(QString());
        return;
    }
    SetTime(time.GetHour(), time.GetMinute());
}

void CVxTimeCombo::SetSeconds(int totalSeconds)
{
    // 3725 seconds become 1 hour, 2 minutes and 5 seconds, shown as 1:02:05 in a duration field.
    m_hours = totalSeconds / 3600;
    m_minutes = (totalSeconds % 3600) / 60;
    m_seconds = totalSeconds % 60;
    m_hasValue = true;
    RefreshText();
}

COleDateTime CVxTimeCombo::GetTime() const
{
    if (!m_hasValue) {
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
    // The seconds are left out, for a duration too; GetSeconds includes them.
    return COleDateTime(1899, 12, 30, m_hours, m_minutes, 0);
}

int CVxTimeCombo::GetSeconds() const
{
    return m_hasValue ? 3600 * m_hours + 60 * m_minutes + m_seconds : -1;
}

bool CVxTimeCombo::IsZero() const
{
    return m_hours == 0 && m_minutes == 0 && (m_kind == TimeOfDay || m_seconds == 0);
}

QString CVxTimeCombo::FormatValue() const
{
    if (m_kind == TimeOfDay) {
        return QString::asprintf("%02d:%02d", m_hours, m_minutes);
    }
    return QString::asprintf("%d:%02d:%02d", m_hours, m_minutes, m_seconds);
}

void CVxTimeCombo::RefreshText()
{
    setEditText(FormatValue());
}

bool CVxTimeCombo::ReadText(const QString& text)
{
    const std::u16string typed = platform::FromQString(text);
    if (m_kind == TimeOfDay) {
        // Parsed into locals, so a text that cannot be read leaves the last good numbers in the
        // members.
        int hour = 0;
        int minute = 0;
        if (!ParseTimeOfDay(typed, hour, minute)) {
            return false;
        }
        m_hours = hour;
        m_minutes = minute;
        m_seconds = 0;
        return true;
    }
    int seconds = 0;
    if (!ParseDuration(typed, seconds)) {
        return false;
    }
    m_hours = seconds / 3600;
    m_minutes = (seconds % 3600) / 60;
    m_seconds = seconds % 60;
    return true;
}

void CVxTimeCombo::OnEditChange(const QString& text)
{
    // The value follows the typing, so a sheet confirmed while the field still has the focus
    // stores what the user typed. Showing the result and telling the parent wait for the focus loss.
    m_hasValue = ReadText(text.trimmed());
}

void CVxTimeCombo::focusInEvent(QFocusEvent* event)
{
    // Opening the list keeps the focus where it is.
    if (event->reason() != Qt::PopupFocusReason) {
        // Taken before the user can type, as the text to compare with when the focus leaves.
        s_savedText = currentText().trimmed();
    }
    CVxComboBox::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        lineEdit()->selectAll();
    }
}

void CVxTimeCombo::focusOutEvent(QFocusEvent* event)
{
    CVxComboBox::focusOutEvent(event);
    // The field's own popup takes the focus only for a while, so the edit is not finished yet.
    if (event->reason() == Qt::PopupFocusReason) {
        return;
    }
    const QString trimmed = currentText().trimmed();
    // Unchanged text is neither parsed nor reported, so merely passing through the field does not
    // notify the parent.
    if (trimmed == s_savedText) {
        return;
    }
    m_hasValue = ReadText(trimmed);
    if (m_hasValue) {
        RefreshText();
        NotifyParent();
        // Updated only after NotifyParent, so during the notification GetSavedText still returns
        // the text from before the edit.
        s_savedText = currentText().trimmed();
    } else {
        platform::Beep(platform::BeepSound::Error);
    }
}

bool CVxTimeCombo::AcceptsPadValue(int hours, int minutes, int seconds) const
{
    // The hour limit is inclusive for durations: with m_maxHours 12, 12:59:59 is accepted and
    // 13:00:00 refused. A time of day ends at 23:59.
    const bool hoursFit = m_kind == TimeOfDay ? hours >= 0 && hours < 24 : hours >= 0 && hours <= m_maxHours;
    const bool secondsFit = m_kind == TimeOfDay ? seconds == 0 : seconds >= 0 && seconds <= 59;
    return hoursFit && minutes >= 0 && minutes <= 59 && secondsFit;
}

void CVxTimeCombo::TakePadValue(int hours, int minutes, int seconds)
{
    // A value the field cannot hold leaves the field as it was, value included.
    if (!AcceptsPadValue(hours, minutes, seconds)) {
        platform::Beep(platform::BeepSound::Error);
        return;
    }
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
    m_hasValue = true;
    // The parent sees the text from before the pad during the notification. The second assignment
    // then stores the new text, so the following focus loss does not report the same change again.
    s_savedText = currentText().trimmed();
    RefreshText();
    NotifyParent();
    s_savedText = currentText().trimmed();
}

void CVxTimeCombo::OpenKeypad()
{
    // The pads need the room the input panel takes.
    platform::IInputPanel& panel = platform::InputPanel();
    const bool panelWasUp = panel.IsUp();
    if (panelWasUp) {
        panel.Lower();
    }
    bool confirmed = false;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (m_kind == TimeOfDay) {
        // A field without value opens the pad at zero, not at the numbers left from its last
        // readable text.
        CDlgTimePad pad(nullptr, m_label, m_hasValue ? m_hours : 0, m_hasValue ? m_minutes : 0);
        confirmed = pad.RunModal() == platform::IDOK;
        hours = pad.GetHours();
        minutes = pad.GetMinutes();
    } else {
        CDlgDurationPad pad(nullptr, m_label, m_hasValue ? m_hours : 0, m_hasValue ? m_minutes : 0,
                            m_hasValue ? m_seconds : 0, m_maxHours);
        confirmed = pad.RunModal() == platform::IDOK;
        hours = pad.GetHours();
        minutes = pad.GetMinutes();
        seconds = pad.GetSeconds();
    }
    // Raised again after Cancel as well as OK, and before the parent hears of a new value.
    if (panelWasUp) {
        panel.Raise();
    }
    if (confirmed) {
        TakePadValue(hours, minutes, seconds);
    }
}
