/*
 * Asks which jumps to export or print and keeps the answers for the caller to read after OK. The
 * constructor fills the fields from the book and the profile, DoDataExchange moves them to and
 * from the controls, and OnInitDialog hides what the target does not use. While the user edits,
 * UpdateSummary reads the controls directly and counts the jumps, leaving the members for numbers
 * and dates alone. OnOK transfers the controls into the members, refuses a range without jumps and
 * saves the choice that belongs to the target.
 */
#include "app/dlgexport.h"

#include "editors/dateexchange.h"
#include "exchange/logpages.h"
#include "model/logbook.h"
#include "platform/core/services.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <optional>

namespace
{

constexpr std::u16string_view kSection = u"Export";
constexpr std::u16string_view kExcelEntry = u"ForExcel";
constexpr std::u16string_view kNameEntry = u"Name";
// The number of pages in the summary is worked out from this.
constexpr int kJumpsPerPage = 8;

} // namespace

CDlgExport::CDlgExport(QWidget* parent, const CLogbook& book, Target target)
    : CVxDialog(resources::dialogs::ExportOptions, parent, true), m_book(book), m_target(target)
{
    // For an empty book the numbers stay 0 and the dates stay as constructed.
    const CLogbook::JumpRange jumps = book.GetJumps();
    if (!jumps.empty()) {
        m_fromNumber = jumps.front()->GetNumber();
        m_toNumber = jumps.back()->GetNumber();
        std::optional<COleDateTime> first;
        std::optional<COleDateTime> last;
        // Looks at each jump for the earliest and latest day, so the dates need not rise along
        // with the numbers. Jumps without a valid date do not count, and if none has one, both
        // ends become today.
        for (const auto& jump : jumps) {
            const COleDateTime day = jump->GetDate();
            if (!day.IsValid()) {
                continue;
            }
            if (!first || day < *first) {
                first = day;
            }
            if (!last || *last < day) {
                last = day;
            }
        }
        m_fromDate = first.value_or(GetToday());
        m_toDate = last.value_or(GetToday());
    }
    m_forExcel = platform::Profile().GetInt(kSection, kExcelEntry, 0) != 0;
    m_name = platform::Profile().GetString(kSection, kNameEntry, u"");
    // Index 1 is Letter and 0 is A4, the same meaning GetPaper gives them.
    m_paper = GetLocalePaper() == LogPaper::Letter ? 1 : 0;
}

// Works from the members, so it is right only after UpdateData(true) has stored the controls. For
// the choice of all jumps it returns a default range.
CJumpRange CDlgExport::GetRange() const
{
    switch (m_rangeKind) {
    case JumpNumbers:
        return CJumpRange::Numbers(m_fromNumber, m_toNumber);
    case Dates:
        return CJumpRange::Dates(m_fromDate, m_toDate);
    default:
        return {};
    }
}

void CDlgExport::DoDataExchange(platform::CDataExchange& dx)
{
    // Comes first, because the test below needs the kind of range now chosen.
    platform::DDX_CBIndex(dx, RangeId, m_rangeKind);
    // When saving, the number fields are read only if the range uses them; text left in the hidden
    // fields then cannot stop the dialog from closing. When filling the controls, they are set in
    // any case.
    if (m_rangeKind == JumpNumbers || !dx.IsSaving()) {
        platform::DDX_Text(dx, FromNumberId, m_fromNumber);
        platform::DDX_Text(dx, ToNumberId, m_toNumber);
    }
    DDX_Date(dx, FromDateId, m_fromDate);
    DDX_Date(dx, ToDateId, m_toDate);
    platform::DDX_Check(dx, ExcelId, m_forExcel);
    platform::DDX_Text(dx, NameId, m_name);
    platform::DDX_CBIndex(dx, PaperId, m_paper);
}

void CDlgExport::OnInitDialog()
{
    // Taken before the base class sets up the dialog. The signals below are connected only the
    // first time, as a second connection would run each handler twice.
    const bool first = !IsCreated();
    CVxDialog::OnInitDialog();
    SetCaption(LoadString(m_target == Target::Printer ? strings::PrintCaption : strings::ExportCaption));
    SetShortDatePattern(GetDlgItem(FromDateId));
    SetShortDatePattern(GetDlgItem(ToDateId));

    const bool table = m_target == Target::Table;
    for (int id : {ExcelId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(table);
        }
    }
    for (int id : {NameLabelId, NameId}) {
        if (QWidget* control = GetDlgItem(id)) {
            // The name is printed at the head of pages, so a table does without it.
            control->setVisible(!table);
        }
    }
    // The printer's own dialog chooses its paper.
    for (int id : {PaperLabelId, PaperId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(m_target == Target::Pdf);
        }
    }
    ShowRangeFields();
    UpdateSummary();

    if (first) {
        if (auto* range = qobject_cast<QComboBox*>(GetDlgItem(RangeId))) {
            connect(range, &QComboBox::activated, this, [this](int index) {
                // The new choice is stored at once, since both methods called next decide by
                // m_rangeKind.
                m_rangeKind = index;
                ShowRangeFields();
                UpdateSummary();
            });
        }
        for (int id : {FromNumberId, ToNumberId}) {
            if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
                // textEdited reports typing only, not text set by the data exchange.
                connect(edit, &QLineEdit::textEdited, this, [this] { UpdateSummary(); });
            }
        }
        for (int id : {FromDateId, ToDateId}) {
            if (auto* picker = qobject_cast<QDateTimeEdit*>(GetDlgItem(id))) {
                connect(picker, &QDateTimeEdit::dateChanged, this, [this] { UpdateSummary(); });
            }
        }
    }
}

// Numbers and dates share the two labels, which therefore disappear only when all jumps are taken.
void CDlgExport::ShowRangeFields()
{
    const bool numbers = m_rangeKind == JumpNumbers;
    const bool dates = m_rangeKind == Dates;
    for (int id : {FromLabelId, ToLabelId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(numbers || dates);
        }
    }
    for (int id : {FromNumberId, ToNumberId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(numbers);
        }
    }
    for (int id : {FromDateId, ToDateId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(dates);
        }
    }
}

void CDlgExport::UpdateSummary()
{
    // Read what the fields hold now without refusing anything: the count follows the typing.
    CJumpRange range;
    if (m_rangeKind == JumpNumbers) {
        int from = 0;
        int to = 0;
        // Both fields must hold a number, or neither is used.
        const bool read =
            platform::ParseIntText(platform::GetControlText(*GetDlgItem(FromNumberId)).toStdU16String(), from) &&
            platform::ParseIntText(platform::GetControlText(*GetDlgItem(ToNumberId)).toStdU16String(), to);
        // While a field is empty or half typed, the range runs from 1 to 0, its end before its
        // start. The default range would not do here, as it stands for all jumps.
        range = read ? CJumpRange::Numbers(from, to) : CJumpRange::Numbers(1, 0);
    } else if (m_rangeKind == Dates) {
        const auto* from = qobject_cast<QDateTimeEdit*>(GetDlgItem(FromDateId));
        const auto* to = qobject_cast<QDateTimeEdit*>(GetDlgItem(ToDateId));
        if (from != nullptr && to != nullptr) {
            const QDate a = from->date();
            const QDate b = to->date();
            range = CJumpRange::Dates(COleDateTime(a.year(), a.month(), a.day(), 0, 0, 0),
                                      COleDateTime(b.year(), b.month(), b.day(), 0, 0, 0));
        }
    }
    const int count = static_cast<int>(SelectJumps(m_book, range).size());
    // Rounds up: 16 jumps give 23 / 8 = 2 pages, 17 give 24 / 8 = 3.
    const int pages = (count + kJumpsPerPage - 1) / kJumpsPerPage;
    std::u16string text;
    const std::u16string jumps = FormatFixedInt(count, 0, false);
    // The order of the cases matters: no jumps comes before all else, and a table is dealt with
    // before any text that mentions pages.
    if (count == 0) {
        text = LoadString(strings::ExportNoJumps);
    } else if (m_target == Target::Table) {
        text = count == 1 ? LoadString(strings::ExportOneJump) : FormatString(strings::ExportJumpCount, jumps);
    } else if (count == 1) {
        text = LoadString(strings::ExportOneJumpOnOnePage);
    } else if (pages == 1) {
        text = FormatString(strings::ExportJumpsOnOnePage, jumps);
    } else {
        text = FormatString(strings::ExportJumpsOnPages, jumps, FormatFixedInt(pages, 0, false));
    }
    if (QWidget* summary = GetDlgItem(SummaryId)) {
        platform::SetControlText(*summary, QString::fromStdU16String(text));
    }
}

void CDlgExport::OnOK()
{
    // GetRange below reads the members, so the transfer has to come first. If it fails, the dialog
    // stays open.
    if (!UpdateData(true)) {
        return;
    }
    if (SelectJumps(m_book, GetRange()).empty()) {
        platform::MessageBox().Show(LoadString(strings::ExportNoJumps), platform::MessageIcon::Error,
                                    platform::MessageButtons::Ok);
        return;
    }
    // Only the setting this target shows is saved, and only here, so neither a cancelled dialog
    // nor a refused range changes what is remembered.
    if (m_target == Target::Table) {
        platform::Profile().WriteInt(kSection, kExcelEntry, m_forExcel ? 1 : 0);
    } else {
        platform::Profile().WriteString(kSection, kNameEntry, m_name);
    }
    EndModal(platform::IDOK);
}
