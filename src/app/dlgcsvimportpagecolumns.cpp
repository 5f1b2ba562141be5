/*
 * Lists the file's headers with what each is read as, and lets the user change that for the
 * selected one. Refill rebuilds the list from the sheet's review, and ShowSelection sets the box
 * to match the row in m_selected. A choice in the box goes through OnReadAs to the sheet, whose
 * new review calls Refill again, so the page stores no answers itself.
 */
#include "app/dlgcsvimportpagecolumns.h"

#include "app/csvimportreview.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxpropertysheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QResizeEvent>
#include <algorithm>

using platform::LoadQString;
using platform::ToQString;

namespace
{

// "Exit altitude → Exit [ft]", "Jumpmaster → (Keep in the note)". An altitude without a unit of its
// own shows the one answered for the file.
QString Describe(const CsvHeaderInfo& header, std::optional<CsvUnit> answeredUnits)
{
    QString read;
    if (header.inNote) {
        read = u'(' + LoadQString(strings::ImportKeepInNote) + u')';
    } else if (!header.column) {
        // Without a column, only an assigned header counts as left out; the others show a question
        // mark.
        read = header.assigned ? u'(' + LoadQString(strings::ImportLeaveOut) + u')' : QStringLiteral("?");
    } else if (header.taken && !header.assigned) {
        read = QStringLiteral("? (") + ToQString(GetCsvColumnName(*header.column)) + u')';
    } else {
        read = ToQString(GetCsvColumnName(*header.column));
        // A duration is shown in seconds whatever unit the header carries. The answered unit fills
        // in only for an altitude whose own unit is None.
        CsvUnit unit = GetCsvQuantity(*header.column) == CsvQuantity::Duration ? CsvUnit::Seconds : header.unit;
        if (unit == CsvUnit::None && GetCsvQuantity(*header.column) == CsvQuantity::Altitude && answeredUnits) {
            unit = *answeredUnits;
        }
        if (unit != CsvUnit::None) {
            read += QStringLiteral(" [") + ToQString(GetCsvUnitText(unit)) + u']';
        }
    }
    return ToQString(header.text) + QStringLiteral(" \u2192 ") + read;
}

} // namespace

CDlgCsvImportPageColumns::CDlgCsvImportPageColumns() : CVxPropertyPage(resources::dialogs::ImportColumns) {}

ICsvImportReview* CDlgCsvImportPageColumns::GetImportSheet() const
{
    // The cast goes sideways from the sheet to the interface it also implements, and gives null
    // for a sheet without it, so callers check the result.
    return dynamic_cast<ICsvImportReview*>(GetSheet());
}

QListWidget* CDlgCsvImportPageColumns::GetList() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(ListId));
}

QComboBox* CDlgCsvImportPageColumns::GetReadAs() const
{
    return qobject_cast<QComboBox*>(GetDlgItem(ReadAsId));
}

void CDlgCsvImportPageColumns::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    QListWidget* list = GetList();
    QComboBox* readAs = GetReadAs();
    if (list == nullptr || readAs == nullptr) {
        return;
    }
    // A list drops down from the box, as many entries as fit on the screen (the style would otherwise
    // lay all of them over the box, past the screen's foot).
    readAs->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The order of entries is a contract with ShowSelection and OnReadAs: 0 leaves the column out,
    // column c stands at c + 1, and keeping in the note comes last, where KeepInNoteIndex must
    // point.
    readAs->addItem(LoadQString(strings::ImportLeaveOut));
    for (int c = 0; c < CsvColumnCount; ++c) {
        readAs->addItem(ToQString(GetCsvChoiceName(static_cast<CsvColumn>(c))));
    }
    readAs->addItem(LoadQString(strings::ImportKeepInNote));
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0) {
            m_selected = row;
            ShowSelection();
        }
    });
    // Qt emits activated only for the user's own choice, so setCurrentIndex in ShowSelection does
    // not come back as an answer.
    connect(readAs, &QComboBox::activated, this, &CDlgCsvImportPageColumns::OnReadAs);
    Refill();
}

void CDlgCsvImportPageColumns::Refill()
{
    ICsvImportReview* sheet = GetImportSheet();
    QListWidget* list = IsCreated() ? GetList() : nullptr;
    if (list == nullptr || sheet == nullptr) {
        return;
    }
    // Clearing the list and setting its row emit currentRowChanged; the flag keeps those signals
    // from overwriting m_selected, so the selection survives a refill.
    m_filling = true;
    const CsvImportReview& review = sheet->GetReview();
    list->clear();
    for (std::size_t i = 0; i < review.headers.size(); ++i) {
        auto* item = new QListWidgetItem(Describe(review.headers[i], sheet->GetAnswers().units), list);
        const bool waiting =
            std::find(review.undecided.begin(), review.undecided.end(), static_cast<int>(i)) != review.undecided.end();
        QFont font = list->font();
        font.setBold(waiting);
        item->setFont(font);
    }
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
    // order.
    m_selected = std::clamp(m_selected, 0, std::max(0, list->count() - 1));
    list->setCurrentRow(m_selected);
    m_filling = false;
    ShowSelection();
}

void CDlgCsvImportPageColumns::SelectHeader(int header)
{
    // Kept even before the page is created: OnInitDialog ends in Refill, which then selects this
    // row.
    m_selected = header;
    if (QListWidget* list = IsCreated() ? GetList() : nullptr) {
        list->setCurrentRow(header);
    }
    ShowSelection();
}

void CDlgCsvImportPageColumns::ShowSelection()
{
    ICsvImportReview* sheet = GetImportSheet();
    QComboBox* readAs = IsCreated() ? GetReadAs() : nullptr;
    if (readAs == nullptr || sheet == nullptr) {
        return;
    }
    const std::vector<CsvHeaderInfo>& headers = sheet->GetReview().headers;
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= headers.size()) {
        readAs->setCurrentIndex(-1);
        return;
    }
    const CsvHeaderInfo& header = headers[static_cast<std::size_t>(m_selected)];
    // A header without a column shows the leave-out entry even when undecided. Picking that same
    // entry still counts, because activated fires without a change of index.
    readAs->setCurrentIndex(header.inNote ? KeepInNoteIndex : header.column ? static_cast<int>(*header.column) + 1 : 0);
}

void CDlgCsvImportPageColumns::OnReadAs(int index)
{
    ICsvImportReview* sheet = GetImportSheet();
    if (sheet == nullptr || index < 0 || m_filling) {
        return;
    }
    if (index == KeepInNoteIndex) {
        sheet->KeepColumnInNote(m_selected);
        return;
    }
    // Undoes the shift by one: index 5 is column 4, and index 0 becomes nullopt, the answer for
    // leaving the column out.
    sheet->AssignColumn(m_selected, index == 0 ? std::nullopt : std::optional(static_cast<CsvColumn>(index - 1)));
}

void CDlgCsvImportPageColumns::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    QListWidget* list = GetList();
    QWidget* label = GetDlgItem(ReadAsLabelId);
    QComboBox* readAs = GetReadAs();
    if (list == nullptr || label == nullptr || readAs == nullptr) {
        return;
    }
    // The choice stands above the list, so that its long list of columns opens downwards over the
    // list and stays on the screen: only as many entries show as fit beneath it.
    constexpr int margin = 6;
    readAs->move(readAs->x(), margin);
    label->move(label->x(), margin + (readAs->height() - label->height()) / 2);
    // QRect's bottom is the last row inside the rectangle, hence the + 1: a box 24 high at 6 has
    // its bottom at 29, and the list starts at 36.
    const int listTop = readAs->geometry().bottom() + 1 + margin;
    list->setGeometry(QRect(margin, listTop, width() - 2 * margin, std::max(0, height() - listTop - margin)));
    // sizeHintForRow gives -1 while the box has no entries; the minimum of 1 keeps the division
    // below valid.
    const int entryHeight = std::max(1, readAs->view()->sizeHintForRow(0));
    // With a page height of 300, the list at 36 and entries 20 high, 258 / 20 shows 12 entries. A
    // very low page still shows 3.
    readAs->setMaxVisibleItems(std::max(3, (height() - listTop - margin) / entryHeight));
}
