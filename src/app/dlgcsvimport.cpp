/*
 * Holds one set of answers and the review computed from them, which the four pages read through
 * ICsvImportReview. A page's choice comes back through a setter that stores it, recomputes the
 * whole review and refills every page, the calling one included. OK ends in CommitChanges, which
 * applies the plan of the latest review or shows the page that holds it up.
 */
#include "app/dlgcsvimport.h"

#include "model/logbook.h"
#include "platform/core/services.h"
#include "resources/stringtable.h"

CDlgCsvImport::CDlgCsvImport(QWidget* parent, CLogbook& book, const CCsvImport& import, std::u16string fileName)
    : CVxPropertySheet(strings::ImportCaption, parent, false, 0), m_book(book), m_import(import),
      m_fileName(std::move(fileName))
{
    AddPage(m_filePage, strings::ImportPageFile);
    AddPage(m_jumpsPage, strings::ImportPageJumps);
    AddPage(m_refusedPage, strings::ImportPageRefused);
    AddPage(m_columnsPage, strings::ImportPageColumns);
    // Gives the pages a review made with the default answers before any of them is shown.
    Review();
}

void CDlgCsvImport::Review()
{
    platform::CWaitCursor wait;
    m_review = m_import.Review(m_book, m_answers);
    m_filePage.Refill();
    m_jumpsPage.Refill();
    m_refusedPage.Refill();
    m_columnsPage.Refill();
}

void CDlgCsvImport::SetDuplicates(ImportNumbers duplicates)
{
    if (m_answers.duplicates != duplicates) {
        m_answers.duplicates = duplicates;
        Review();
    }
}

void CDlgCsvImport::SetUnits(std::optional<CsvUnit> units)
{
    if (m_answers.units != units) {
        m_answers.units = units;
        Review();
    }
}

void CDlgCsvImport::SetDateOrder(std::optional<DateOrder> order)
{
    if (m_answers.dateOrder != order) {
        m_answers.dateOrder = order;
        Review();
    }
}

void CDlgCsvImport::AssignColumn(int header, std::optional<CsvColumn> column)
{
    const auto found = m_answers.assignments.find(header);
    // A missing entry differs from a stored nullopt: leaving out a header that has no entry yet is
    // still a new answer.
    if (found != m_answers.assignments.end() && found->second == column && m_answers.keptInNote.count(header) == 0) {
        return;
    }
    m_answers.keptInNote.erase(header);
    m_answers.assignments[header] = column;
    Review();
}

void CDlgCsvImport::KeepColumnInNote(int header)
{
    // The insert fails for a header already kept, which saves a review. Erasing its assignment
    // keeps a header from being in both containers.
    if (m_answers.keptInNote.insert(header).second) {
        m_answers.assignments.erase(header);
        Review();
    }
}

bool CDlgCsvImport::Refuse(int page, const std::u16string& message)
{
    SetActivePage(page);
    platform::MessageBox().Show(message, platform::MessageIcon::Error, platform::MessageButtons::Ok);
    return false;
}

void CDlgCsvImport::CommitChanges()
{
    // What the file leaves open is asked before anything is added.
    if (m_review.needsUnits) {
        Refuse(FilePage, LoadString(strings::ImportChooseUnits));
        return;
    }
    if (m_review.needsDateOrder) {
        Refuse(FilePage, LoadString(strings::ImportChooseDateOrder));
        return;
    }
    if (!m_review.hasDateColumn) {
        Refuse(ColumnsPage, LoadString(strings::CsvNoDateColumn));
        return;
    }
    if (m_review.plan.CountToAdd() == 0) {
        // With nothing to add and 3 rows refused, the refused page opens; with none refused, the
        // jumps page.
        Refuse(m_review.plan.Count(ImportRowState::Refused) == 0 ? JumpsPage : RefusedPage,
               LoadString(strings::ImportNothingToAdd));
        return;
    }
    ApplyImportPlan(m_book, m_review.plan);
    EndModal(platform::IDOK);
}
