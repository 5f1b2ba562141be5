/*
 * Checks keys before they change the field, reads the text as a scaled int and writes values back
 * as text. A key goes through PreTranslateKey, which tries its effect on a copy of the text; the
 * edit that results reaches OnEditChange, which takes a readable value and notifies the parent
 * while the user still types. Leaving the field reads the text once more and rewrites it as
 * FormatValue gives it. OpenKeypad sets the value directly. The static s_savedText, shared by the
 * fields, holds the text last taken, so an unchanged text is not reported again.
 */
#include "widgets/vxnumbercombo.h"

#include "platform/qt/beep.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "widgets/dlgnumberpad.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

QString CVxNumberCombo::s_savedText;

namespace
{

long long PowerOfTen(int exponent)
{
    long long power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

} // namespace

// With at most 9 decimals the scale is at most 1,000,000,000, which an int still holds.
CVxNumberCombo::CVxNumberCombo(int labelId, int decimals, QWidget* parent)
    : CVxComboBox(WithPad{}, parent), m_label(LoadString(static_cast<unsigned>(labelId))),
      m_decimalChar(GetDecimalSeparator()), m_thousandSeparator(platform::ToQString(GetThousandSeparator())),
      m_decimals(std::clamp(decimals, 0, 9))
{
    // textEdited comes from the user's edits and not from setEditText, so RefreshText does not run
    // OnEditChange.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CVxNumberCombo::OnEditChange);
}

void CVxNumberCombo::SetValue(int value)
{
    m_value = value;
    m_hasValue = true;
    RefreshText();
}

QString CVxNumberCombo::Unseparated(const QString& text) const
{
    QString plain = text;
    if (!m_thousandSeparator.isEmpty()) {
        plain.remove(m_thousandSeparator);
    }
    return plain;
}

bool CVxNumberCombo::IsValidText(const QString& text) const
{
    const QString plain = Unseparated(text);
    qsizetype point = -1;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c == m_decimalChar) {
            if (point >= 0) {
                return false;
            }
            point = i;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    // With one decimal, "12.5" has size 4 and its point at 2, so one digit follows and it passes;
    // "12.55" has two and fails.
    return point < 0 || plain.size() - point - 1 <= m_decimals;
}

bool CVxNumberCombo::ReadText(const QString& text, int& value) const
{
    if (!IsValidText(text)) {
        return false;
    }
    const QString plain = Unseparated(text);
    const qsizetype point = plain.indexOf(m_decimalChar);
    long long scaled = 0;
    if (point < 0) {
        // The limit applies before scaling: with one decimal it is 214748364, and ten times that
        // still fits an int. "12" becomes 120.
        const long long limit = INT_MAX / PowerOfTen(m_decimals);
        for (const QChar c : plain) {
            scaled = scaled * 10 + (c.unicode() - u'0');
            // More digits than an int holds would give a wrong value, not a large one.
            if (scaled > limit) {
                return false;
            }
        }
        scaled *= PowerOfTen(m_decimals);
    } else {
        // Digits alone stand before the separator, so its index in plain is also its byte index in
        // the UTF-8 string.
        std::string number = plain.toStdString();
        number[static_cast<size_t>(point)] = '.';
        // Read in the C conventions whatever the process locale; "." alone counts as 0.
        double d = 0.0;
        std::from_chars(number.data(), number.data() + number.size(), d);
        // The small addition keeps 4.35 from reading as 434 hundredths.
        const double exact = d * static_cast<double>(PowerOfTen(m_decimals));
        if (!(exact + 1e-8 <= static_cast<double>(INT_MAX))) {
            return false;
        }
        scaled = d > 0.0 ? static_cast<long long>(exact + 1e-8) : 0;
    }
    value = static_cast<int>(scaled);
    return true;
}

QString CVxNumberCombo::FormatValue(int value) const
{
    return platform::ToQString(FormatFixedInt(value, static_cast<unsigned>(m_decimals), false));
}

void CVxNumberCombo::RefreshText()
{
    if (m_hasValue) {
        setEditText(FormatValue(m_value));
    }
}

bool CVxNumberCombo::AcceptsEdit(QChar ch, int key) const
{
    const QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const bool selected = edit->hasSelectedText();
    const int start = selected ? edit->selectionStart() : edit->cursorPosition();
    const int end = selected ? edit->selectionEnd() : start;
    // A text that is already unreadable, or one replaced as a whole, is left to the user.
    if (!IsValidText(text) || (start <= 0 && end >= text.size())) {
        return true;
    }
    // With one decimal and "12.5", a 3 typed at the end gives "12.53" and is refused; typed in
    // front it gives "312.5" and passes.
    QString before = text.left(start);
    QString after = text.mid(end);
    // Where there is a selection, leaving it out of before and after is already the whole
    // deletion.
    if (start == end && ch.isNull()) {
        if (key == Qt::Key_Backspace) {
            before.chop(1);
        } else {
            after.remove(0, 1);
        }
    }
    return IsValidText(ch.isNull() ? before + after : before + ch + after);
}

bool CVxNumberCombo::PreTranslateKey(const QKeyEvent& event)
{
    // Shortcuts (paste and the like) type no characters; other keys without text pass as well.
    const bool shortcut = (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    bool accepted = true;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) {
        accepted = AcceptsEdit(QChar(), event.key());
    } else if (!shortcut) {
        for (const QChar c : event.text()) {
            // Enter, Tab and Escape carry control characters as their text and must get through.
            if (c.unicode() < 0x20) {
                continue;
            }
            const bool allowed = (c >= u'0' && c <= u'9') || (m_decimals > 0 && c == m_decimalChar);
            if (!allowed || !AcceptsEdit(c, 0)) {
                accepted = false;
                break;
            }
        }
    }
    if (!accepted) {
        platform::Beep(platform::BeepSound::Simple);
    }
    return !accepted;
}

void CVxNumberCombo::OnEditChange(const QString& text)
{
    if (text.trimmed() == s_savedText) {
        return;
    }
    int value = 0;
    // After a failed reading m_value keeps the last readable number, and m_hasValue tells that the
    // text does not stand for it.
    m_hasValue = ReadText(text, value);
    if (m_hasValue) {
        m_value = value;
        NotifyParent();
        s_savedText = text;
    }
}

void CVxNumberCombo::focusInEvent(QFocusEvent* event)
{
    // Opening the list keeps the focus where it is.
    if (event->reason() != Qt::PopupFocusReason) {
        s_savedText = currentText().trimmed();
    }
    CVxComboBox::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        lineEdit()->selectAll();
    }
}

void CVxNumberCombo::focusOutEvent(QFocusEvent* event)
{
    CVxComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) {
        return;
    }
    const QString trimmed = currentText().trimmed();
    // A number taken while typing equals s_savedText but may not have the standard form, for
    // example with a leading zero; it then goes on to be rewritten.
    if (trimmed == s_savedText && s_savedText == FormatValue(m_value)) {
        return;
    }
    int value = 0;
    m_hasValue = ReadText(currentText(), value);
    if (m_hasValue) {
        m_value = value;
        RefreshText();
        NotifyParent();
        // Taken after RefreshText, so the rewritten text is the one saved and the next loss of
        // focus without an edit returns early.
        s_savedText = currentText();
    } else {
        // The text stays as typed, so the user can mend it.
        platform::Beep(platform::BeepSound::Error);
    }
}

void CVxNumberCombo::OpenKeypad()
{
    // The field takes no sign, so neither does its pad.
    CDlgNumberPad pad(nullptr, m_label, m_hasValue ? m_value : 0, m_decimals, false);
    if (pad.RunModal() != platform::IDOK) {
        return;
    }
    // The pad was given m_decimals, so its result is on this field's scale.
    m_value = pad.GetScaledValue();
    m_hasValue = true;
    s_savedText = currentText();
    RefreshText();
    NotifyParent();
    s_savedText = currentText();
}
