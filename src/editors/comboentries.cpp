/*
 * Puts texts into a combo box, with AddComboEntry handing over to InsertComboEntry once its check
 * has passed.
 */
#include "editors/comboentries.h"

#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"

#include <QComboBox>
#include <string>

void InsertComboEntry(QComboBox& combo, std::u16string_view text)
{
    const QString entry = platform::ToQString(text);
    int index = combo.count();
    if ((platform::GetControlStyle(combo) & resources::ControlStyle::Sort) != 0) {
        // Relies on the entries being in order already. With "alpha", "Beta" and "gamma" present,
        // "beta" passes the first two and lands at index 2.
        index = 0;
        while (index < combo.count() && QString::compare(combo.itemText(index), entry, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    combo.insertItem(index, entry);
}

bool AddComboEntry(QComboBox& combo, std::u16string_view text)
{
    if (text.empty() || combo.findText(platform::ToQString(text), Qt::MatchFixedString) >= 0) {
        return false;
    }
    InsertComboEntry(combo, text);
    return true;
}
