/*
 * Lists the refused rows of the sheet's review with their line and reason, up to MaxShown, and
 * closes with the number left over. Refill rebuilds the list from scratch each time, and the items
 * hold finished texts, so nothing points into the review afterwards.
 */
#include "app/dlgcsvimportpagerefused.h"

#include "app/csvimportreview.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "widgets/vxpropertysheet.h"

#include <QListWidget>
#include <QResizeEvent>

CDlgCsvImportPageRefused::CDlgCsvImportPageRefused() : CVxPropertyPage(resources::dialogs::ImportRefused) {}

ICsvImportReview* CDlgCsvImportPageRefused::GetImportSheet() const
{
    return dynamic_cast<ICsvImportReview*>(GetSheet());
}

QListWidget* CDlgCsvImportPageRefused::GetList() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(ListId));
}

void CDlgCsvImportPageRefused::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    if (QListWidget* list = GetList()) {
        // A reason is a sentence: it wraps instead of running out of the narrow screen.
        list->setWordWrap(true);
        // Without eliding and sideways scrolling, a long reason has to wrap within the list's
        // width.
        list->setTextElideMode(Qt::ElideNone);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Wrapped items can be several lines high, so scrolling by whole items would jump.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    Refill();
}

void CDlgCsvImportPageRefused::Refill()
{
    ICsvImportReview* sheet = GetImportSheet();
    QListWidget* list = IsCreated() ? GetList() : nullptr;
    if (list == nullptr || sheet == nullptr) {
        return;
    }
    list->clear();
    // Gathered first because the closing line needs the total; the pointers are used only within
    // this call.
    std::vector<const CImportRow*> refused;
    for (const CImportRow& row : sheet->GetReview().plan.rows) {
        if (row.state == ImportRowState::Refused) {
            refused.push_back(&row);
        }
    }
    // Of 1,250 refused rows 1,000 are listed and the last line counts 250; with exactly 1,000
    // there is no such line.
    const std::size_t shown = std::min(refused.size(), static_cast<std::size_t>(MaxShown));
    for (std::size_t i = 0; i < shown; ++i) {
        list->addItem(QString::fromStdU16String(
            FormatString(strings::ImportRefusedLine, IntToText(refused[i]->line, true), refused[i]->reason)));
    }
    if (refused.size() > shown) {
        list->addItem(QString::fromStdU16String(FormatString(
            strings::ImportMoreRefused, FormatFixedInt(static_cast<int>(refused.size() - shown), 0, false))));
    }
}

void CDlgCsvImportPageRefused::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    if (QListWidget* list = GetList()) {
        list->setGeometry(rect().adjusted(6, 6, -6, -6));
    }
}
