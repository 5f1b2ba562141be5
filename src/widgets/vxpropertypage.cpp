/*
 * Supplies a page's default behaviour for its sheet: it accepts its values, reads its controls
 * when left and ends the sheet on OK or Cancel, while a failed range check records the control
 * that should get the focus.
 */
#include "widgets/vxpropertypage.h"

#include "resources/stringtable.h"
#include "values/numbers.h"
#include "widgets/vxpropertysheet.h"

CVxPropertyPage::CVxPropertyPage(int templateId) : platform::CTemplateWindow(templateId)
{
    // Hidden until the sheet shows it; a page never stands alone on the screen.
    hide();
}

bool CVxPropertyPage::ValidatePage(std::u16string&)
{
    return true;
}

bool CVxPropertyPage::CheckRange(int controlId, int value, int min, int max, std::u16string& message)
{
    // Both limits belong to the range: with 1 to 10, 10 passes and 11 is refused.
    if (value >= min && value <= max) {
        return true;
    }
    message = FormatString(strings::ValueBetween, IntToText(min, true), IntToText(max, true));
    GotoDlgCtrl(controlId);
    return false;
}

void CVxPropertyPage::GotoDlgCtrl(int controlId)
{
    // Kept as well as focused, because the sheet looks it up again in FocusPage.
    m_focusControl = controlId;
    if (QWidget* control = GetDlgItem(controlId)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void CVxPropertyPage::OnSetActive() {}

bool CVxPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

void CVxPropertyPage::OnOK()
{
    if (m_sheet != nullptr) {
        m_sheet->EndModal(platform::IDOK);
    }
}

void CVxPropertyPage::OnCancel()
{
    if (m_sheet != nullptr) {
        m_sheet->EndModal(platform::IDCANCEL);
    }
}
