#pragma once

// The file's columns and what each is read as. A column that matches nothing, or names a column
// an earlier one is read as already, is marked and kept in each jump's note until the user picks
// what it is read as, or leaves it out. Any other column can be read as something else too.

#include "exchange/csvcolumns.h"
#include "widgets/vxpropertypage.h"

class ICsvImportReview;
class QComboBox;
class QListWidget;

class CDlgCsvImportPageColumns : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int ListId = 1430;
    static constexpr int ReadAsId = 1431;
    static constexpr int ReadAsLabelId = 1432;
    // The choices of ReadAs: leave out, each column in its order, keep in the note.
    static constexpr int KeepInNoteIndex = CsvColumnCount + 1;

    CDlgCsvImportPageColumns();

    void Refill();
    // Selects the column of the file with that index.
    void SelectHeader(int header);
    QListWidget* GetList() const;
    QComboBox* GetReadAs() const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ICsvImportReview* GetImportSheet() const;
    void ShowSelection();
    void OnReadAs(int index);

    int m_selected = 0;
    bool m_filling = false;
};
