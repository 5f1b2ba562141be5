#pragma once

// Whether an editor holds changes the user made: what its controls show when it opens is kept,
// and compared with what they show when the user leaves it with Cancel or Escape, so that typed
// work is thrown away only when the user says so.

#include <QString>

class QWidget;

// Everything the controls under root show that the user can change (texts, choices, ticks,
// list entries, ink), as one text; equal texts mean nothing was changed.
QString EditStateOf(const QWidget& root);

// Asks "Discard the changes?" with Discard and Keep editing; true for Discard.
bool ConfirmDiscard();
