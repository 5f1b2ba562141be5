#pragma once

// A field for a decimal number without sign, held as a scaled integer (with one decimal, 12.5 is
// 125) and shown with the user's separators. Keys that would make the text unreadable are refused
// with a beep; a tap on the field's right edge opens the number pad.

#include "widgets/vxcombobox.h"

#include <QString>
#include <string>

class CVxNumberCombo : public CVxComboBox
{
    Q_OBJECT

public:
    // labelId: the string shown as the number pad's title.
    CVxNumberCombo(int labelId, int decimals, QWidget* parent = nullptr);

    void SetValue(int value);
    int GetValue() const { return m_value; }
    // False after a text that could not be read.
    bool HasValue() const { return m_hasValue; }

    const std::u16string& GetLabel() const { return m_label; }

    // Whether text reads as a number with this field's separators and decimals: thousands
    // separators anywhere, digits, and at most one decimal separator followed by at most
    // decimals digits. The empty text is a number (0).
    bool IsValidText(const QString& text) const;
    // The scaled value of a valid text; false (value unchanged) for an invalid text or one
    // beyond the 32-bit range.
    bool ReadText(const QString& text, int& value) const;
    // The text the field shows for value.
    QString FormatValue(int value) const;

    // Opens the number pad on the field's value and takes the result on OK (a tap on the right edge).
    void OpenKeypad() override;

    // The trimmed text of the number field that most recently got the focus (shared by all).
    static const QString& GetSavedText() { return s_savedText; }

protected:
    bool PreTranslateKey(const QKeyEvent& event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString Unseparated(const QString& text) const;
    // Would the key leave a readable text? Characters: ch; Backspace and Delete: ch is null.
    bool AcceptsEdit(QChar ch, int key) const;
    void OnEditChange(const QString& text);
    void RefreshText();

    static QString s_savedText;

    std::u16string m_label;
    QChar m_decimalChar;
    QString m_thousandSeparator;
    int m_decimals;
    int m_value = 0;
    bool m_hasValue = true;
};
