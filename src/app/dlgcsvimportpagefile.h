#pragma once

// The import's first page: the file, how many jumps it adds and how many rows it refuses, what to
// do with numbers already in the book, and the answers the file leaves open: the unit of its
// altitudes and the order of day and month in its dates, offered only when the file needs them.

#include "widgets/vxpropertypage.h"

class ICsvImportReview;

class CDlgCsvImportPageFile : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int SummaryId = 1401;
    static constexpr int DuplicatesId = 1402;
    static constexpr int UnitsLabelId = 1403;
    static constexpr int UnitsId = 1404;
    static constexpr int DatesLabelId = 1405;
    static constexpr int DatesId = 1406;
    static constexpr int NoticeId = 1407;
    static constexpr int DuplicatesLabelId = 1408;

    CDlgCsvImportPageFile();

    // Shows the sheet's review, once the controls exist.
    void Refill();

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ICsvImportReview* GetImportSheet() const;
    // Summary, the questions asked and the notices one under the other, over the page's width.
    void Layout();

    bool m_filling = false;
};
