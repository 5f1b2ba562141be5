/*
 * Sends key events rather than setting the text, so validators and edit signals run; a null,
 * unsuitable or non-editable control fails the test and returns early.
 */
#include "typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

void Retype(QWidget* control, const QString& text)
{
    ASSERT_NE(control, nullptr);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        edit = combo->lineEdit();
    }
    ASSERT_NE(edit, nullptr);
    control->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
