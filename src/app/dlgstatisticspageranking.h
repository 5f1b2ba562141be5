#pragma once

// A ranking page of the Statistics screen: the ten places, aircraft or jump types with the most
// jumps, each with its count and the date of its last jump, then the rest together, the jumps
// that name none, and the total.

#include "widgets/vxpropertypage.h"

class CStatisticsView;
class CVxTableModel;
class CVxTableView;
struct CRanking;

class CDlgStatisticsPageRanking : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int TableId = 1320;

    enum Kind
    {
        Places,
        Aircraft,
        Types
    };
    enum Column
    {
        NameColumn,
        JumpsColumn,
        LastColumn
    };

    explicit CDlgStatisticsPageRanking(Kind kind);

    Kind GetKind() const { return m_kind; }
    // Null before the page exists.
    CVxTableView* GetTable() const { return m_table; }
    CVxTableModel* GetModel() const { return m_model; }

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CStatisticsView* GetStatisticsSheet() const;
    const CRanking* GetRanking() const;
    void FillTable();

    Kind m_kind;
    CVxTableView* m_table = nullptr; // a child of the page
    CVxTableModel* m_model = nullptr;
};
