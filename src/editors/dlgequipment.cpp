/*
 * Edits one rig through member copies of its fields. OnInitDialog loads the copies from the rig,
 * DoDataExchange ties them to the controls, and OnOK checks them and writes them back in a single
 * call, so a cancelled or refused dialog leaves the rig as it was. While the dialog is open, the
 * reserve and AAD names decide whether the fields that belong to them can be used.
 */
#include "editors/dlgequipment.h"

#include "editors/dateexchange.h"
#include "editors/labelfit.h"
#include "model/equipment.h"
#include "model/trim.h"
#include "platform/core/services.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

#include <QLineEdit>

namespace
{

// Limits the spin buttons only; OnOK checks the count itself against MaxPreviousJumps.
constexpr int kSpinMax = 32767;

// A name of blanks counts as none, in line with the trimming in OnOK. A missing control counts as
// unnamed.
bool HasName(const QWidget* edit)
{
    return edit != nullptr && !TrimWhiteSpace(platform::FromQString(platform::GetControlText(*edit))).empty();
}

} // namespace

// Keeps a reference to rig, so the caller's object must outlive the dialog.
CDlgEquipment::CDlgEquipment(QWidget* parent, CEquipment& rig)
    : CVxDialog(resources::dialogs::Equipment, parent, true), m_rig(rig), m_inspectionDate(GetToday())
{
    SetAskBeforeDiscarding(true);
}

void CDlgEquipment::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Text(dx, HarnessId, m_harness);
    platform::DDX_Text(dx, HarnessSerialId, m_harnessSerial);
    platform::DDX_Text(dx, MainId, m_main);
    platform::DDX_Text(dx, MainSizeId, m_mainSize);
    platform::DDX_Text(dx, MainSerialId, m_mainSerial);
    platform::DDX_Text(dx, ReserveId, m_reserve);
    platform::DDX_Text(dx, ReserveSizeId, m_reserveSize);
    platform::DDX_Text(dx, ReserveSerialId, m_reserveSerial);
    platform::DDX_Text(dx, AadId, m_aad);
    platform::DDX_Text(dx, AadSerialId, m_aadSerial);
    DDX_Date(dx, InspectionDateId, m_inspectionDate);
    platform::DDX_Text(dx, PreviousJumpsId, m_previousJumps);
    platform::DDX_Check(dx, ActiveId, m_active);
}

void CDlgEquipment::OnInitDialog()
{
    // The members are filled before the base class call, so that the controls can be set from
    // them.
    m_harness = m_rig.GetHarness();
    m_harnessSerial = m_rig.GetHarnessSerial();
    m_main = m_rig.GetMainCanopy();
    m_mainSerial = m_rig.GetMainSerial();
    m_mainSize = m_rig.GetMainSize();
    m_reserve = m_rig.GetReserveCanopy();
    m_reserveSerial = m_rig.GetReserveSerial();
    m_reserveSize = m_rig.GetReserveSize();
    m_aad = m_rig.GetAad();
    m_aadSerial = m_rig.GetAadSerial();
    // The picker always shows a day: a rig never inspected shows today.
    m_inspectionDate = m_rig.GetInspectionDate().IsValid() ? m_rig.GetInspectionDate() : GetToday();
    m_previousJumps = m_rig.GetPreviousJumps();
    m_active = m_rig.IsActive();

    // Read before the base class call, while it still tells whether this is the first run.
    // Connecting again on a later run would call the update slots twice for each change.
    const bool first = !IsCreated();
    CVxDialog::OnInitDialog();
    SetShortDatePattern(GetDlgItem(InspectionDateId));
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(PreviousJumpsSpinId))) {
        spin->SetRange(0, kSpinMax);
        FitLabelsBefore(*this, *spin);
    }
    // Sets the starting state from the names now in the controls; the connections below keep it up
    // to date as the user types.
    UpdateReserveFields();
    UpdateAadFields();
    if (first) {
        if (auto* reserve = qobject_cast<QLineEdit*>(GetDlgItem(ReserveId))) {
            connect(reserve, &QLineEdit::textChanged, this, &CDlgEquipment::UpdateReserveFields);
        }
        if (auto* aad = qobject_cast<QLineEdit*>(GetDlgItem(AadId))) {
            connect(aad, &QLineEdit::textChanged, this, &CDlgEquipment::UpdateAadFields);
        }
    }
}

void CDlgEquipment::UpdateReserveFields()
{
    const bool named = HasName(GetDlgItem(ReserveId));
    for (int id : {ReserveSizeId, ReserveSizeLabelId, ReserveSerialLabelId, ReserveSerialId}) {
        platform::EnableDlgItem(*this, id, named);
    }
}

void CDlgEquipment::UpdateAadFields()
{
    const bool named = HasName(GetDlgItem(AadId));
    platform::EnableDlgItem(*this, AadSerialLabelId, named);
    platform::EnableDlgItem(*this, AadSerialId, named);
}

// Always returns false and moves the focus to the control at fault, once the message has been
// shown.
bool CDlgEquipment::Refuse(unsigned messageId, int controlId)
{
    platform::MessageBox().Show(LoadString(messageId), platform::MessageIcon::Error, platform::MessageButtons::Ok);
    if (QWidget* control = GetDlgItem(controlId)) {
        control->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

void CDlgEquipment::OnOK()
{
    if (!UpdateData(true)) {
        return;
    }
    // Trimmed before the tests for empty names, so a harness of "  " is refused like an empty one.
    for (std::u16string* text :
         {&m_harness, &m_harnessSerial, &m_main, &m_mainSerial, &m_reserve, &m_reserveSerial, &m_aad, &m_aadSerial}) {
        Trim(*text);
    }
    // The checks stop at the first failure, so the user sees one message at a time and the dialog
    // stays open.
    if (!CheckRange(PreviousJumpsId, m_previousJumps, 0, MaxPreviousJumps)) {
        return;
    }
    if (m_harness.empty()) {
        Refuse(strings::NoHarness, HarnessId);
        return;
    }
    if (m_main.empty()) {
        Refuse(strings::NoMainCanopy, MainId);
        return;
    }
    if (!CheckRange(MainSizeId, m_mainSize, 0, MaxSize) || !CheckRange(ReserveSizeId, m_reserveSize, 0, MaxSize)) {
        return;
    }
    // Many of these arguments share a type, so the compiler would not notice two that were
    // swapped; keep them in the order that Set declares.
    m_rig.Set(m_active, m_previousJumps, m_harness, m_harnessSerial, m_main, m_mainSize, m_mainSerial, m_reserve,
              m_reserveSize, m_reserveSerial, m_aad, m_aadSerial, m_inspectionDate);
    EndModal(platform::IDOK);
}
