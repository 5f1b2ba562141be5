#pragma once

// The Statistics screen's Years page: how current the jumper is, then per year the jumps, the
// freefall time and the freefall and canopy distances, a row for the jumps and freefall time
// before the log book, and the total exactly as the home screen shows it. Below the table the
// row picked is split by fallrate kind.

#include "widgets/vxpropertypage.h"

#include <vector>

class CStatisticsView;
class CVxTableModel;
class CVxTableView;
class CVxValueList;

class CDlgStatisticsPageYears : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int CurrencyId = 1300;
    static constexpr int TableId = 1301;
    static constexpr int SplitId = 1302;

    enum Column
    {
        YearColumn,
        JumpsColumn,
        TimeColumn,
        FreefallColumn,
        CanopyColumn
    };

    CDlgStatisticsPageYears();

    // Null before the page exists.
    CVxValueList* GetCurrency() const { return m_currency; }
    CVxTableView* GetTable() const { return m_table; }
    CVxTableModel* GetModel() const { return m_model; }
    CVxValueList* GetSplit() const { return m_split; }
    // The table's last row: the total.
    int GetTotalRow() const;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a row of the table stands for.
    enum RowKind
    {
        YearRow,
        PreviousRow,
        TotalRow
    };
    struct RowSource
    {
        RowKind kind;
        std::size_t year; // into the statistics' years
    };

    const CStatisticsView* GetStatisticsSheet() const;
    void FillCurrency();
    void FillTable();
    void ShowSplit(int row);
    void LayoutPage();

    CVxValueList* m_currency = nullptr; // children of the page
    CVxTableView* m_table = nullptr;
    CVxTableModel* m_model = nullptr;
    CVxValueList* m_split = nullptr;
    std::vector<RowSource> m_rows;
};
