#include "widgets/vxautocompletecombo.h"

#include <QKeyEvent>
#include <QLineEdit>

CVxAutoCompleteCombo::CVxAutoCompleteCombo(QWidget* parent) : CVxComboBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &CVxAutoCompleteCombo::OnEditUpdate);
}

bool CVxAutoCompleteCombo::PreTranslateKey(const QKeyEvent& event)
{
    m_complete = event.key() != Qt::Key_Delete && event.key() != Qt::Key_Backspace;
    return false;
}

void CVxAutoCompleteCombo::OnEditUpdate(const QString& text)
{
    // An emptied field stays empty rather than showing the first entry.
    if (!m_complete || text.isEmpty()) {
        return;
    }
    QLineEdit* edit = lineEdit();
    const qsizetype typed = text.size();
    const bool hadSelection = edit->hasSelectedText();
    const int selStart = hadSelection ? edit->selectionStart() : edit->cursorPosition();
    const int selEnd = hadSelection ? edit->selectionEnd() : edit->cursorPosition();

    const int match = findText(text, Qt::MatchStartsWith);
    if (match >= 0) {
        setCurrentIndex(match);
        // The entry's own text, even when it differs from the typed one only in case.
        edit->setText(itemText(match));
    }
    if (selEnd >= typed) {
        // The completed tail is selected, so the next key replaces it.
        edit->setSelection(static_cast<int>(typed), static_cast<int>(edit->text().size() - typed));
    } else if (hadSelection) {
        edit->setSelection(selStart, selEnd - selStart);
    } else {
        edit->setCursorPosition(selStart);
    }
}
