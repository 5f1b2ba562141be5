#pragma once

// Filling the jump pages' combo lists from earlier jumps: each text once, as the platform's
// exact-string search of a combo box sees it (the whole text, letter case ignored), and in order
// when the template asks for a sorted list.

#include <string_view>

class QComboBox;

// Adds text unless it is empty or the combo already holds it. A combo with the sort style gets
// it at its place in case-insensitive order, after equal entries; others at the end. True when
// it was added.
bool AddComboEntry(QComboBox& combo, std::u16string_view text);

// Adds text as it is (fixed entries, which may repeat), sorted as above.
void InsertComboEntry(QComboBox& combo, std::u16string_view text);
