#pragma once

// Some labels run on under the control placed after them (a spin beside its edit). Their text is
// set narrower until it ends where that control begins, so the whole label stays readable.

class QWidget;

// Every label of window that starts left of control and reaches under it.
void FitLabelsBefore(QWidget& window, const QWidget& control);
