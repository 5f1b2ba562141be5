#pragma once

// What the pages of the table import's review read and change: the review of the file against the
// book and the answers it was made with. The sheet provides it, so that the pages need nothing of
// the sheet itself.

#include "exchange/csvimport.h"

#include <optional>
#include <string>

class ICsvImportReview
{
public:
    virtual const CsvImportReview& GetReview() const = 0;
    virtual const CsvImportAnswers& GetAnswers() const = 0;
    virtual const std::u16string& GetFileName() const = 0;
    virtual int GetRowCount() const = 0;

    // Each change of an answer reviews the file again.
    virtual void SetDuplicates(ImportNumbers duplicates) = 0;
    virtual void SetUnits(std::optional<CsvUnit> units) = 0;
    virtual void SetDateOrder(std::optional<DateOrder> order) = 0;
    virtual void AssignColumn(int header, std::optional<CsvColumn> column) = 0;
    // The header's values go to each jump's note as "Header: value".
    virtual void KeepColumnInNote(int header) = 0;

protected:
    ~ICsvImportReview() = default;
};
