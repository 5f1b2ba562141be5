#pragma once

#include <QString>

class QWidget;

// Replaces the text of a line edit or the edit part of a combo box as typed keys, with the focus
// on the control first, as the user's tap puts it there.
void Retype(QWidget* control, const QString& text);
