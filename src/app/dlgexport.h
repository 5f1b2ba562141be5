#pragma once

// Which jumps an export or a print takes and how: all of them, a range of numbers or of dates; a
// table for Excel or for anything else; the name at the head of printed pages and their paper.
// The last choices of the name and of Excel are remembered.

#include "exchange/jumprange.h"
#include "logprint/logpagepainter.h"
#include "widgets/vxdialog.h"

#include <string>

class CLogbook;

class CDlgExport : public CVxDialog
{
    Q_OBJECT

public:
    enum class Target
    {
        Table,
        Pdf,
        Printer,
    };

    static constexpr int RangeId = 1301;
    static constexpr int FromLabelId = 1302;
    static constexpr int FromNumberId = 1303;
    static constexpr int FromDateId = 1304;
    static constexpr int ToLabelId = 1305;
    static constexpr int ToNumberId = 1306;
    static constexpr int ToDateId = 1307;
    static constexpr int ExcelId = 1308;
    static constexpr int NameLabelId = 1309;
    static constexpr int NameId = 1310;
    static constexpr int PaperLabelId = 1311;
    static constexpr int PaperId = 1312;
    static constexpr int SummaryId = 1313;

    static constexpr int AllJumps = 0;
    static constexpr int JumpNumbers = 1;
    static constexpr int Dates = 2;

    CDlgExport(QWidget* parent, const CLogbook& book, Target target);

    // The choices, once the dialog ended with OK.
    CJumpRange GetRange() const;
    bool IsForExcel() const { return m_forExcel; }
    const std::u16string& GetName() const { return m_name; }
    LogPaper GetPaper() const { return m_paper == 1 ? LogPaper::Letter : LogPaper::A4; }

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowRangeFields();
    void UpdateSummary();

    const CLogbook& m_book;
    Target m_target;
    int m_rangeKind = AllJumps;
    int m_fromNumber = 0;
    int m_toNumber = 0;
    COleDateTime m_fromDate;
    COleDateTime m_toDate;
    bool m_forExcel = false;
    std::u16string m_name;
    int m_paper = 0;
};
