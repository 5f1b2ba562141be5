/*
 * Puts the members of the first page into its controls, keeps the dependent controls in step while
 * the user edits, and checks the values before the sheet stores them. The sheet fills the members
 * first; OnInitDialog then attaches the combo fields, fills their lists and applies the lock. The
 * lock depends on the fallrate page, so it is worked out again whenever this page becomes active.
 * ValidatePage also turns the equipment text into the rig number that the sheet reads. The page
 * copes with having no jump sheet: the combo lists stay empty and the checks that need the log
 * book are skipped or fail.
 */
#include "editors/dlgjumppagedetails.h"

#include "editors/comboentries.h"
#include "editors/dateexchange.h"
#include "editors/dlgjump.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "model/trim.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/datepicker.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>

namespace
{

constexpr int kMaxTimeHours = 23;
constexpr int kNumberSpinMax = 32767;

// The leading digits of text as a number, 0 when there are none; long texts stop growing.
int LeadingNumber(std::u16string_view text)
{
    // Leading blanks and one sign are accepted, and reading stops at the first other character: "
    // 1250 ft" gives 1250, and "abc" gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < 1000000000LL) {
            value = value * 10 + (text[i] - u'0');
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// Up-down steps of an altitude land on the next ten in the step's direction.
bool StepToTen(int pos, int& delta)
{
    const int rest = pos % 10;
    delta = delta > 0 ? 10 - rest : rest - 10;
    return true;
}

} // namespace

CDlgJumpPageDetails::CDlgJumpPageDetails()
    : CVxPropertyPage(resources::dialogs::JumpDetails), date(COleDateTime::GetCurrentTime()),
      timeField(strings::Time, CVxTimeCombo::TimeOfDay, kMaxTimeHours)
{
    // The field starts out as 00:00, which counts as no time entered.
    timeField.SetTime(0, 0);
}

CDlgJump* CDlgJumpPageDetails::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

void CDlgJumpPageDetails::DoDataExchange(platform::CDataExchange& dx)
{
    // The time of day is not exchanged here, because timeField holds its own value. Code that
    // shows the members again has to refresh it separately.
    platform::DDX_Text(dx, NumberId, number);
    DDX_Date(dx, DateId, date);
    platform::DDX_Check(dx, NoTimeId, noTime);
    platform::DDX_Text(dx, ExitId, exitAltitude);
    platform::DDX_Text(dx, OpenId, openAltitude);
    platform::DDX_Text(dx, EquipmentId, equipmentText);
    platform::DDX_Text(dx, MalfunctionId, malfunctionText);
}

void CDlgJumpPageDetails::OnInitDialog()
{
    // The fields take the place of the template's combo boxes and keep their own values.
    timeField.SubclassDlgItem(TimeId, *this);
    equipmentCombo.SubclassDlgItem(EquipmentId, *this);
    malfunctionCombo.SubclassDlgItem(MalfunctionId, *this);

    if (auto* picker = qobject_cast<QDateTimeEdit*>(GetDlgItem(DateId))) {
        platform::SetDatePickerPattern(*picker, GetShortDatePattern());
    }
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(NumberSpinId))) {
        spin->SetRange(1, kNumberSpinMax);
    }
    for (int id : {ExitSpinId, OpenSpinId}) {
        if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(id))) {
            spin->SetRange(0, MaxAltitude);
            spin->SetDeltaHandler(StepToTen);
        }
    }
    const CDlgJump* sheet = GetJumpSheet();
    const bool metric = sheet != nullptr && sheet->GetPreferences().IsMetric();
    for (int id : {ExitUnitId, OpenUnitId}) {
        if (QWidget* unit = GetDlgItem(id)) {
            platform::SetControlText(*unit, metric ? QStringLiteral("m") : QStringLiteral("ft"));
        }
    }
    // The lists are filled while equipmentText still holds what the sheet loaded; FillEquipment
    // compares the inactive rigs with it.
    FillEquipment();
    FillMalfunction();

    CVxPropertyPage::OnInitDialog();

    for (CVxAutoCompleteCombo* combo : {&equipmentCombo, &malfunctionCombo}) {
        // Rig names are long: the field shows their beginning.
        combo->lineEdit()->setCursorPosition(0);
    }
    // Leaving an altitude field is noticed through eventFilter, which passes it to
    // OnAltitudeEdited.
    for (int id : {ExitId, OpenId}) {
        if (QWidget* edit = GetDlgItem(id)) {
            edit->installEventFilter(this);
        }
    }
    // A signed jump also loses number, equipment and malfunction. For an imported fallrate these
    // stay editable, since SetLocked covers just the date, time and altitudes.
    if (sheet != nullptr && sheet->WasSigned()) {
        platform::SetDlgItemReadOnly(*this, NumberId, true);
        platform::EnableDlgItem(*this, NumberSpinId, false);
        equipmentCombo.setEnabled(false);
        malfunctionCombo.setEnabled(false);
    }
    // The time was set before the control was attached, so it is set once more now that the
    // control exists.
    timeField.SetTime(timeField.GetTime());
    SetLocked(sheet != nullptr &&
              (sheet->WasSigned() || sheet->GetFallratePage().fallrateKind == FallrateKind::Import));
}

void CDlgJumpPageDetails::FillEquipment()
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    const CLogbook& logbook = sheet->GetLogbook();
    for (const CEquipment& rig : logbook.GetSettings().GetEquipments().GetRigs()) {
        const std::u16string text = rig.GetRigDisplayName();
        // A rig put away is offered only on the jump that already used it.
        if (rig.IsActive() || text == equipmentText) {
            InsertComboEntry(equipmentCombo, text);
        }
    }
    for (const auto& jump : logbook.GetJumps()) {
        const CEquipmentRef& equipment = jump->GetEquipment();
        // Jumps that refer to a rig are passed over, because the loop above deals with the rigs.
        // Only free descriptions are taken from the jumps.
        if (equipment.GetKind() == CEquipmentRef::Kind::Description) {
            AddComboEntry(equipmentCombo, equipment.GetDescription());
        }
    }
}

void CDlgJumpPageDetails::FillMalfunction()
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    const CLogbook& logbook = sheet->GetLogbook();
    // This entry is offered even when no jump in the log book has a malfunction yet.
    InsertComboEntry(malfunctionCombo, u"(" + logbook.GetSettings().GetKeyword(CLogSettings::Keyword::Reserve) + u")");
    for (const auto& jump : logbook.GetJumps()) {
        AddComboEntry(malfunctionCombo, jump->GetMalfunction());
    }
}

void CDlgJumpPageDetails::OnSetActive()
{
    const CDlgJump* sheet = GetJumpSheet();
    // The user may have chosen another kind on the fallrate page since this page was last shown.
    SetLocked(sheet != nullptr &&
              (sheet->WasSigned() || sheet->GetFallratePage().fallrateKind == FallrateKind::Import));
    CVxPropertyPage::OnSetActive();
}

void CDlgJumpPageDetails::SetLocked(bool locked)
{
    // The flag has to be set before UpdateTimeControls, which reads it for the time field.
    m_locked = locked;
    for (int id : {DateId, NoTimeId, ExitSpinId, OpenSpinId}) {
        platform::EnableDlgItem(*this, id, !locked);
    }
    for (int id : {ExitId, OpenId}) {
        platform::SetDlgItemReadOnly(*this, id, locked);
    }
    UpdateTimeControls();
}

void CDlgJumpPageDetails::UpdateTimeControls()
{
    platform::EnableDlgItem(*this, TimeLabelId, !noTime);
    // The field needs both a wanted time and an unlocked page. Unticking "no time" therefore
    // cannot open it on a locked page.
    timeField.setEnabled(!noTime && !m_locked);
}

void CDlgJumpPageDetails::ShowDateAndAltitudes()
{
    if (!IsCreated()) {
        return;
    }
    // The exchange runs from the members to the controls. It is limited to these fields, so that a
    // number, equipment or malfunction typed but not yet read back is not overwritten.
    platform::CDataExchange dx(*this, false);
    DDX_Date(dx, DateId, date);
    platform::DDX_Check(dx, NoTimeId, noTime);
    platform::DDX_Text(dx, ExitId, exitAltitude);
    platform::DDX_Text(dx, OpenId, openAltitude);
    timeField.SetTime(timeField.GetTime());
    UpdateTimeControls();
}

bool CDlgJumpPageDetails::OnCommand(int id)
{
    if (id == NoTimeId) {
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(NoTimeId))) {
            // The member is updated at once and not at the next exchange, because
            // UpdateTimeControls goes by it.
            noTime = box->isChecked();
            UpdateTimeControls();
        }
        return true;
    }
    return CVxPropertyPage::OnCommand(id);
}

bool CDlgJumpPageDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int id : {ExitId, OpenId}) {
            if (watched == GetDlgItem(id)) {
                OnAltitudeEdited(id);
            }
        }
    }
    // The event is passed on in either case; the filter just watches it.
    return CVxPropertyPage::eventFilter(watched, event);
}

void CDlgJumpPageDetails::OnAltitudeEdited(int id)
{
    QWidget* edit = GetDlgItem(id);
    if (edit == nullptr) {
        return;
    }
    // A typed 4567 has a remainder of 7, so 4560 goes into the member and back into the field. For
    // -15 the remainder is -5 and the result -10, which the range check in ValidatePage refuses.
    const int value = LeadingNumber(platform::FromQString(platform::GetControlText(*edit)));
    // Altitudes are kept to tens, as they are shown.
    const int tens = value - value % 10;
    (id == ExitId ? exitAltitude : openAltitude) = tens;
    if (tens != value) {
        platform::SetControlText(*edit, QString::number(tens));
    }
}

bool CDlgJumpPageDetails::ValidatePage(std::u16string& message)
{
    const CDlgJump* sheet = GetJumpSheet();
    // Leaving early means equipmentRig is not worked out. That does no harm, as the sheet does not
    // store a jump that was signed.
    if (sheet != nullptr && sheet->WasSigned()) {
        return true;
    }
    // Trimming comes before CheckEquipment, which looks for a bracket as the very first character
    // and compares the whole text with the rig's name.
    Trim(equipmentText);
    Trim(malfunctionText);

    if (!CheckRange(NumberId, number, 1, MaxNumber, message)) {
        return false;
    }
    // The jump being edited is passed along so that keeping its own number does not count as a
    // clash. For a new jump this is null.
    if (sheet != nullptr && sheet->GetLogbook().IsNumberInUse(number, sheet->GetJump())) {
        message = LoadString(strings::NumberInUse);
        GotoDlgCtrl(NumberId);
        return false;
    }
    if (!noTime) {
        if (!timeField.HasValue()) {
            message = LoadString(strings::InvalidValue);
            GotoDlgCtrl(TimeId);
            return false;
        }
        // 00:00 is the value of an untouched field, so it is refused until the user enters a time
        // or ticks "no time".
        if (timeField.IsZero()) {
            message = LoadString(strings::NoTime);
            GotoDlgCtrl(TimeId);
            return false;
        }
    }
    if (!CheckRange(ExitId, exitAltitude, 0, MaxAltitude, message) ||
        !CheckRange(OpenId, openAltitude, 0, MaxAltitude, message)) {
        return false;
    }
    // Equal altitudes are accepted: 1000 and 1000 pass, while opening at 1010 after an exit at
    // 1000 does not.
    if (openAltitude > exitAltitude) {
        message = LoadString(strings::OpenAboveExit);
        GotoDlgCtrl(OpenId);
        return false;
    }
    return CheckEquipment(message);
}

bool CDlgJumpPageDetails::CheckEquipment(std::u16string& message)
{
    // The page can be checked more than once, so a rig found earlier must not survive a change to
    // free text. StoreJump takes a value below 1 as no rig.
    equipmentRig = 0;
    if (equipmentText.empty() || equipmentText.front() != u'[') {
        return true;
    }
    const std::size_t close = equipmentText.find(u']', 1);
    if (close == std::u16string::npos) {
        // Free text that happens to begin with a bracket.
        return true;
    }
    // In "[12] Main" the closing bracket is at index 3, so the two characters from index 1 are
    // read and give 12. Brackets without a number give 0.
    equipmentRig = LeadingNumber(std::u16string_view(equipmentText).substr(1, close - 1));
    const CDlgJump* sheet = GetJumpSheet();
    const CEquipment* rig =
        sheet != nullptr ? sheet->GetLogbook().GetSettings().GetEquipments().FindRig(equipmentRig) : nullptr;
    // The whole text has to match, not just the number. A rig's entry that was partly retyped is
    // refused instead of being stored as that rig.
    if (rig == nullptr || rig->GetRigDisplayName() != equipmentText) {
        message = LoadString(strings::InvalidEquipment);
        GotoDlgCtrl(EquipmentId);
        return false;
    }
    return true;
}
