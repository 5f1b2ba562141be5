#pragma once

// The jumps the import adds, one row each with its line in the file, its number (and the file's
// number when it comes after the last), its date and place; rows skipped for a number already in
// the book follow, greyed.

#include "widgets/vxpropertypage.h"

class ICsvImportReview;
class QTreeView;

class CDlgCsvImportPageJumps : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int ListId = 1410;

    CDlgCsvImportPageJumps();
    ~CDlgCsvImportPageJumps() override;

    void Refill();
    QTreeView* GetList() const { return m_list; }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CModel;

    ICsvImportReview* GetImportSheet() const;

    QTreeView* m_list = nullptr;
    CModel* m_model = nullptr;
};
