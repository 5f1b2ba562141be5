#pragma once

// A field for a time of day (H:MM) or a duration (H:MM:SS). The text is read when the field loses
// the focus; a tap on the field's right edge opens the time or the duration pad, with the input
// panel lowered while the pad is up.

#include "values/datetime.h"
#include "widgets/vxcombobox.h"

#include <QString>
#include <string>

class CVxTimeCombo : public CVxComboBox
{
    Q_OBJECT

public:
    enum Kind
    {
        TimeOfDay = 0,
        Duration = 1
    };

    // labelId: the string shown as the pads' title. maxHours: the largest hour count the
    // duration pad may confirm (typed durations are not limited).
    CVxTimeCombo(int labelId, int kind, int maxHours, QWidget* parent = nullptr);

    void SetTime(int hour, int minute);
    // The value's hour and minute; an invalid value leaves the field without value.
    void SetTime(const COleDateTime& time);
    void SetSeconds(int totalSeconds);

    // 1899-12-30 at hours:minutes:00; status invalid when the field has no value.
    COleDateTime GetTime() const;
    // -1 when the field has no value.
    int GetSeconds() const;
    // False after a text that could not be read.
    bool HasValue() const { return m_hasValue; }
    // Hours and minutes (and for a duration seconds) are all 0.
    bool IsZero() const;

    int GetKind() const { return m_kind; }
    const std::u16string& GetLabel() const { return m_label; }

    // The text the field shows for its value.
    QString FormatValue() const;

    // Opens the matching pad on the field's value and takes the result on OK (a tap on the right edge).
    void OpenKeypad() override;

    // The trimmed text of the time field that most recently got the focus (shared by all).
    static const QString& GetSavedText() { return s_savedText; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Reads text into the value; false (fields unchanged) when it is no time of the field's kind.
    bool ReadText(const QString& text);
    void OnEditChange(const QString& text);
    bool AcceptsPadValue(int hours, int minutes, int seconds) const;
    void TakePadValue(int hours, int minutes, int seconds);
    void RefreshText();

    static QString s_savedText;

    int m_kind;
    int m_maxHours;
    std::u16string m_label;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
    bool m_hasValue = true;
};
