#pragma once

// The review of a table of jumps before anything is added: what the file gives and the answers to
// what it leaves open, the jumps it adds, the rows it cannot read with their lines and reasons,
// and what each column is read as (a column that matches nothing is kept in the notes until it is
// assigned or left out). Every answer reviews the file again; OK adds all readable rows to the log
// book at once, and Cancel adds nothing.

#include "app/csvimportreview.h"
#include "app/dlgcsvimportpagecolumns.h"
#include "app/dlgcsvimportpagefile.h"
#include "app/dlgcsvimportpagejumps.h"
#include "app/dlgcsvimportpagerefused.h"
#include "exchange/csvimport.h"
#include "widgets/vxpropertysheet.h"

class CLogbook;

class CDlgCsvImport : public CVxPropertySheet, public ICsvImportReview
{
    Q_OBJECT

public:
    enum Page
    {
        FilePage = 0,
        JumpsPage = 1,
        RefusedPage = 2,
        ColumnsPage = 3
    };

    // import must hold a file that was read; the sheet reviews it against the book.
    CDlgCsvImport(QWidget* parent, CLogbook& book, const CCsvImport& import, std::u16string fileName);

    const CsvImportReview& GetReview() const override { return m_review; }
    const CsvImportAnswers& GetAnswers() const override { return m_answers; }
    const std::u16string& GetFileName() const override { return m_fileName; }
    int GetRowCount() const override { return m_import.GetRowCount(); }

    // The pages change the answers through these; each reviews the file again.
    void SetDuplicates(ImportNumbers duplicates) override;
    void SetUnits(std::optional<CsvUnit> units) override;
    void SetDateOrder(std::optional<DateOrder> order) override;
    void AssignColumn(int header, std::optional<CsvColumn> column) override;
    void KeepColumnInNote(int header) override;

    CDlgCsvImportPageFile& GetFilePage() { return m_filePage; }
    CDlgCsvImportPageJumps& GetJumpsPage() { return m_jumpsPage; }
    CDlgCsvImportPageRefused& GetRefusedPage() { return m_refusedPage; }
    CDlgCsvImportPageColumns& GetColumnsPage() { return m_columnsPage; }

protected:
    void CommitChanges() override;

private:
    void Review();
    // Shows the page and the message; false, so that OK stays on the sheet.
    bool Refuse(int page, const std::u16string& message);

    CLogbook& m_book;
    const CCsvImport& m_import;
    std::u16string m_fileName;
    CsvImportAnswers m_answers;
    CsvImportReview m_review;
    CDlgCsvImportPageFile m_filePage;
    CDlgCsvImportPageJumps m_jumpsPage;
    CDlgCsvImportPageRefused m_refusedPage;
    CDlgCsvImportPageColumns m_columnsPage;
};
