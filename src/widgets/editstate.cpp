/*
 * Flattens the contents of a widget tree into one string and asks the user before edits are
 * dropped. Nothing is stored between calls: the caller keeps the first string and compares it with
 * a later one. The question is independent of that comparison, so the caller decides when to ask
 * it.
 */
#include "widgets/editstate.h"

#include "platform/core/services.h"
#include "resources/stringtable.h"
#include "widgets/signaturectrl.h"
#include "widgets/vxtable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace
{

// Reads the display text of the top-level rows only; a row with cells "a" and "b" becomes
// "a\tb\t\n", so moved cells change the result.
void AddItems(QString& state, const QAbstractItemModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            state += model.index(row, column).data().toString() + u'\t';
        }
        state += u'\n';
    }
}

} // namespace

QString EditStateOf(const QWidget& root)
{
    QString state;
    // The search is recursive, excludes root itself and follows child order, so adding or removing
    // a control between two calls can change the text by itself.
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // Popups (a combo box's entries, a completion list) come and go with the typing.
        if (widget->window() != root.window()) {
            continue;
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            state += edit->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            state += combo->currentText();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // A plain push button holds no state and adds just the end mark.
            if (button->isCheckable()) {
                state += button->isChecked() ? u'1' : u'0';
            }
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            state += plain->toPlainText();
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
            if (!rich->isReadOnly()) {
                state += rich->toPlainText();
            }
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
            state += spin->text();
        } else if (const auto* ink = qobject_cast<const CSignatureCtrl*>(widget)) {
            // Strokes of 12 and 7 points give "12,7,"; the coordinates are left out.
            for (const auto& line : ink->GetLines()) {
                state += QString::number(line.size()) + u',';
            }
        } else if (qobject_cast<const CVxTableView*>(widget) != nullptr) {
            // Must be tested before the general item view below, which would read every cell.
            continue; // a table to read, such as a profile's thousands of waypoints
        } else if (const auto* list = qobject_cast<const QAbstractItemView*>(widget)) {
            if (list->model() != nullptr) {
                AddItems(state, *list->model());
            }
        } else {
            continue;
        }
        // Ends each control's part, so that text moving from one control to the next counts too.
        state += u'\x1f';
    }
    return state;
}

bool ConfirmDiscard()
{
    // Any answer other than Yes counts as keeping the edits.
    return platform::MessageBox().Ask(LoadString(strings::DiscardChanges), platform::MessageButtons::YesNo,
                                      {LoadString(strings::Discard), LoadString(strings::KeepEditing), true}) ==
           platform::MessageResult::Yes;
}
