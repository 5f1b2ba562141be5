#pragma once

// A text field with a list whose edit part completes what the user types from the list entries:
// the rest of the first entry that begins with the typed text is put in and selected, so the next
// key replaces it. Backspace and Delete never complete, so they can take the completion back.

#include "widgets/vxcombobox.h"

class CVxAutoCompleteCombo : public CVxComboBox
{
    Q_OBJECT

public:
    explicit CVxAutoCompleteCombo(QWidget* parent = nullptr);

protected:
    bool PreTranslateKey(const QKeyEvent& event) override;

private:
    void OnEditUpdate(const QString& text);

    bool m_complete = true;
};
