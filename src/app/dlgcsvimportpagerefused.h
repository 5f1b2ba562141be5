#pragma once

// Every row of the file the import cannot read: its line and the reason, the first thousand of
// them and how many more there are.

#include "widgets/vxpropertypage.h"

class ICsvImportReview;
class QListWidget;

class CDlgCsvImportPageRefused : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int ListId = 1420;
    static constexpr int MaxShown = 1000;

    CDlgCsvImportPageRefused();

    void Refill();
    QListWidget* GetList() const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ICsvImportReview* GetImportSheet() const;
};
