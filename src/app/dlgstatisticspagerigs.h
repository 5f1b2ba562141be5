#pragma once

// The Statistics screen's Rigs page: every rig of the equipment list with the jumps made on it
// since its last inspection and in all (the log book's and those before it); the rig picked is
// shown in full below the table.

#include "widgets/vxpropertypage.h"

class CStatisticsView;
class CVxTableModel;
class CVxTableView;
class CVxValueList;

class CDlgStatisticsPageRigs : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int TableId = 1330;
    static constexpr int DetailId = 1331;

    enum Column
    {
        RigColumn,
        SinceInspectionColumn,
        TotalColumn
    };

    CDlgStatisticsPageRigs();

    // Null before the page exists.
    CVxTableView* GetTable() const { return m_table; }
    CVxTableModel* GetModel() const { return m_model; }
    CVxValueList* GetDetail() const { return m_detail; }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CStatisticsView* GetStatisticsSheet() const;
    void FillTable();
    void ShowDetail(int row);
    void LayoutPage();

    CVxTableView* m_table = nullptr; // children of the page
    CVxTableModel* m_model = nullptr;
    CVxValueList* m_detail = nullptr;
};
