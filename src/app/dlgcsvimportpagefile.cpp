/*
 * Fills the import's page on the file from the sheet's review and answers, and passes the user's
 * picks back to the sheet. The page keeps no answers of its own: OnInitDialog connects the combo
 * boxes to the sheet's setters, and Refill sets texts, choices and visibility from what the sheet
 * holds. Refill ends in Layout, because the summary's height and the rows in use depend on what
 * was just filled in; a resize runs Layout alone.
 */
#include "app/dlgcsvimportpagefile.h"

#include "app/csvimportreview.h"
#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "values/numbers.h"
#include "widgets/vxpropertysheet.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextDocument>

namespace
{

// Zero may have no text: with none == 0 the result is empty, which the callers leave out. So a
// count of 0 gives nothing or its own sentence, 1 gives a fixed sentence without a number, and 3
// puts "3" into the text for many.
std::u16string Count(int count, unsigned none, unsigned one, unsigned many)
{
    if (count == 0) {
        return none != 0 ? LoadString(none) : std::u16string();
    }
    return count == 1 ? LoadString(one) : FormatString(many, FormatFixedInt(count, 0, false));
}

// Lowers only A to Z, by their fixed distance to a to z; an accented capital or a digit comes back
// as it is.
char16_t LowerFirst(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
}

// The break goes in front of a line and only when text stands before it, so the text neither
// starts nor ends with an empty line. An empty line adds nothing, which lets Count's empty result
// be passed straight in.
void AddLine(std::u16string& text, const std::u16string& line)
{
    if (line.empty()) {
        return;
    }
    if (!text.empty()) {
        text += u"\n";
    }
    text += line;
}

} // namespace

CDlgCsvImportPageFile::CDlgCsvImportPageFile() : CVxPropertyPage(resources::dialogs::ImportFile) {}

ICsvImportReview* CDlgCsvImportPageFile::GetImportSheet() const
{
    // Null when the page has no sheet or its sheet is not an import review, so every caller checks
    // it.
    return dynamic_cast<ICsvImportReview*>(GetSheet());
}

void CDlgCsvImportPageFile::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    auto* duplicates = qobject_cast<QComboBox*>(GetDlgItem(DuplicatesId));
    auto* units = qobject_cast<QComboBox*>(GetDlgItem(UnitsId));
    auto* dates = qobject_cast<QComboBox*>(GetDlgItem(DatesId));
    // The activated signal comes only from a pick by the user, not from setCurrentIndex, so Refill
    // does not set answers by itself; m_filling guards the same thing a second time. Index 1 and
    // the fallback here must match the indexes Refill selects.
    if (duplicates != nullptr) {
        connect(duplicates, &QComboBox::activated, this, [this](int index) {
            if (ICsvImportReview* sheet = GetImportSheet(); sheet != nullptr && !m_filling) {
                sheet->SetDuplicates(index == 1 ? ImportNumbers::AfterLast : ImportNumbers::SkipTaken);
            }
        });
    }
    if (units != nullptr) {
        connect(units, &QComboBox::activated, this, [this](int index) {
            if (ICsvImportReview* sheet = GetImportSheet(); sheet != nullptr && !m_filling) {
                // Choice 0 sends an empty optional, which takes an earlier answer back instead of
                // choosing a unit.
                sheet->SetUnits(index == 1   ? std::optional(CsvUnit::Metres)
                                : index == 2 ? std::optional(CsvUnit::Feet)
                                             : std::nullopt);
            }
        });
    }
    if (auto* notice = qobject_cast<QPlainTextEdit*>(GetDlgItem(NoticeId))) {
        // The notices line up with the labels above them.
        notice->document()->setDocumentMargin(0);
    }
    if (dates != nullptr) {
        connect(dates, &QComboBox::activated, this, [this](int index) {
            if (ICsvImportReview* sheet = GetImportSheet(); sheet != nullptr && !m_filling) {
                sheet->SetDateOrder(index == 1   ? std::optional(DateOrder::DayFirst)
                                    : index == 2 ? std::optional(DateOrder::MonthFirst)
                                                 : std::nullopt);
            }
        });
    }
    // Refill does nothing until the controls exist, so the first fill has to come from here.
    Refill();
}

void CDlgCsvImportPageFile::Refill()
{
    ICsvImportReview* sheet = GetImportSheet();
    if (!IsCreated() || sheet == nullptr) {
        return;
    }
    // There must be no return between here and the reset at the end, or the combo boxes would
    // ignore the user from then on.
    m_filling = true;
    const CsvImportReview& review = sheet->GetReview();
    const CsvImportAnswers& answers = sheet->GetAnswers();

    // The counts as one sentence, which wraps on the narrow screen and keeps to fewer lines turned.
    std::u16string counts;
    if (!review.needsUnits && !review.needsDateOrder) {
        counts = Count(static_cast<int>(review.plan.CountToAdd()), strings::ImportNoJumpToAdd,
                       strings::ImportOneJumpToAdd, strings::ImportJumpsToAdd);
    } else {
        // Until the answers are in, the rows are only counted.
        counts = FormatString(strings::ImportRowsInFile, FormatFixedInt(sheet->GetRowCount(), 0, false));
    }
    // Generic, because the plan is asked both by row state and by reason for skipping.
    const auto count = [&](auto what) { return static_cast<int>(review.plan.Count(what)); };
    // These parts follow even while the rows are only counted. Each one above zero is joined on
    // with a comma and a small first letter: with 0 refused, 3 numbers taken and 1 same jump, two
    // parts are added. The check for empty also keeps front() valid.
    for (const std::u16string& more :
         {Count(count(ImportRowState::Refused), 0, strings::ImportOneRowRefused, strings::ImportRowsRefused),
          Count(count(ImportSkip::NumberTaken), 0, strings::ImportOneNumberInBook, strings::ImportNumbersInBook),
          Count(count(ImportSkip::SameJump), 0, strings::ImportOneSameInBook, strings::ImportSameInBook)}) {
        if (!more.empty()) {
            counts += u", " + std::u16string(1, LowerFirst(more.front())) + more.substr(1);
        }
    }
    std::u16string summary = FormatString(strings::ImportFileName, sheet->GetFileName());
    AddLine(summary, counts + u".");
    if (QWidget* label = GetDlgItem(SummaryId)) {
        platform::SetControlText(*label, QString::fromStdU16String(summary));
    }

    if (auto* duplicates = qobject_cast<QComboBox*>(GetDlgItem(DuplicatesId))) {
        duplicates->setCurrentIndex(answers.duplicates == ImportNumbers::AfterLast ? 1 : 0);
    }
    // The questions show once the file asks them, and stay while they are answered.
    const bool askUnits = review.needsUnits || answers.units.has_value();
    const bool askDates = review.needsDateOrder || answers.dateOrder.has_value();
    // Label and box are hidden together, and before Layout, which closes the gap a hidden box
    // would leave.
    for (int id : {UnitsLabelId, UnitsId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(askUnits);
        }
    }
    for (int id : {DatesLabelId, DatesId}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(askDates);
        }
    }
    if (auto* units = qobject_cast<QComboBox*>(GetDlgItem(UnitsId))) {
        // An empty optional equals neither unit, so an unanswered question shows choice 0.
        units->setCurrentIndex(answers.units == CsvUnit::Metres ? 1 : answers.units == CsvUnit::Feet ? 2 : 0);
    }
    if (auto* dates = qobject_cast<QComboBox*>(GetDlgItem(DatesId))) {
        dates->setCurrentIndex(answers.dateOrder == DateOrder::DayFirst     ? 1
                               : answers.dateOrder == DateOrder::MonthFirst ? 2
                                                                            : 0);
    }

    // The questions speak for themselves beside their boxes; the notices say what else to know.
    std::u16string notice;
    if (review.dateOrderFound) {
        AddLine(notice, FormatString(*review.dateOrderFound == DateOrder::DayFirst ? strings::CsvDayFirstFound
                                                                                   : strings::CsvMonthFirstFound,
                                     IntToText(review.dateOrderLine, true)));
    }
    // Each column kept in the notes, until the Columns page reads it as a column or leaves it out.
    for (const int index : review.undecided) {
        AddLine(notice, review.DescribeKeptInNote(index));
    }
    // Adds no line when the count is zero.
    AddLine(notice, Count(review.signedCount, 0, strings::CsvOneSignedUnsigned, strings::CsvSignedUnsigned));
    if (QWidget* label = GetDlgItem(NoticeId)) {
        platform::SetControlText(*label, QString::fromStdU16String(notice));
    }
    m_filling = false;
    // Must come last: it measures the new summary text and skips the boxes hidden above.
    Layout();
}

void CDlgCsvImportPageFile::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    Layout();
}

// Stacks the controls from the top, with y as the top edge of the next one. It gives up while the
// summary or the notices are missing, so an early resize does no harm.
void CDlgCsvImportPageFile::Layout()
{
    QWidget* summary = GetDlgItem(SummaryId);
    QWidget* notice = GetDlgItem(NoticeId);
    if (summary == nullptr || notice == nullptr) {
        return;
    }
    constexpr int margin = 6;
    const int width = this->width() - 2 * margin;
    int y = margin;
    // The text wraps, so its height follows from the width; the next row starts from the height
    // the label really got.
    summary->setGeometry(margin, y, width, summary->heightForWidth(width));
    y += summary->height() + margin;
    for (const auto& [labelId, comboId] : {std::pair{DuplicatesLabelId, DuplicatesId}, std::pair{UnitsLabelId, UnitsId},
                                           std::pair{DatesLabelId, DatesId}}) {
        QWidget* label = GetDlgItem(labelId);
        QWidget* combo = GetDlgItem(comboId);
        // isHidden tells only whether the box itself was hidden. isVisible would also be false
        // while the whole page is not showing, and every row would be skipped.
        if (label == nullptr || combo == nullptr || combo->isHidden()) {
            continue;
        }
        combo->move(combo->x(), y);
        // Centres the label on its box: a label 16 high beside a box 24 high starts 4 below the
        // box's top.
        label->move(label->x(), y + (combo->height() - label->height()) / 2);
        y += combo->height() + 3;
    }
    // Whole lines only, so that a short page (the turned screen) scrolls the notices instead of
    // cutting a line in half.
    const int lineHeight = std::max(1, notice->fontMetrics().lineSpacing());
    // With a height of 200, y at 120 and lines of 14, 72 are left, which holds 5 lines, and the
    // box becomes 5 * 14 + 2 = 72 high. One line is kept even when no room is left.
    const int lines = std::max(1, (height() - y - 2 - margin) / lineHeight);
    notice->setGeometry(margin, y + 2, width, lines * lineHeight + 2);
}
