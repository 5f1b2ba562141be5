/*
 * Moves values between a window's controls and the owner's variables, in the direction that
 * IsSaving gives. Each DDX function gets its control from PrepareControl, which returns null once
 * something has failed, so the remaining fields are skipped and the user sees one message at most.
 * When saving, number text is parsed strictly and a refused text leaves the variable unchanged.
 * Fields before the failed one have already been stored, so a failed save can leave the variables
 * partly updated.
 */
#include "platform/qt/dataexchange.h"

#include "platform/qt/dialogbuilder.h"
#include "platform/qt/qstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <charconv>
#include <cmath>

namespace platform
{

namespace
{

// The platform's own texts, not the program's.
constexpr char16_t kEnterInteger[] = u"Please enter an integer.";
constexpr char16_t kEnterNumber[] = u"Please enter a number.";

// Strips spaces and tabs at both ends and narrows the rest to ASCII for from_chars. Blank text and
// text with a non-ASCII character both give an empty string, which the parsers refuse.
std::string Trimmed(std::u16string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    std::string narrow;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] > 0x7F) {
            return {}; // no digit outside ASCII; makes the parse fail
        }
        narrow += static_cast<char>(text[i]);
    }
    return narrow;
}

// from_chars takes no '+'; a sign after it ("+-1") stays and fails the parse.
std::string WithoutPlus(std::string text)
{
    // "+5" becomes "5", while a lone "+" is left alone and fails the parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.erase(0, 1);
    }
    return text;
}

} // namespace

QWidget* CDataExchange::PrepareControl(int id)
{
    if (m_failed) {
        return nullptr;
    }
    QWidget* control = FindDlgItem(m_window, id);
    if (control == nullptr) {
        m_failed = true; // a member without its control is a fault of the window
    }
    return control;
}

void CDataExchange::Fail(int id, std::u16string_view message)
{
    m_failed = true;
    // An empty message makes the failure silent; the DDX functions use this when the control is of
    // the wrong kind.
    if (!message.empty()) {
        MessageBox().Show(message, MessageIcon::Error, MessageButtons::Ok);
    }
    if (QWidget* control = FindDlgItem(m_window, id)) {
        // Focus moves after the message has been shown, so the user returns to the field that was
        // refused.
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // With the text selected, the next key typed replaces it.
            edit->selectAll();
        }
    }
}

bool ParseIntText(std::u16string_view text, int& value)
{
    std::string narrow = WithoutPlus(Trimmed(text));
    int parsed = 0;
    const char* end = narrow.data() + narrow.size();
    const auto [last, error] = std::from_chars(narrow.data(), end, parsed);
    // from_chars stops at the first character it cannot use, so comparing last with end refuses
    // "12a", which would otherwise pass as 12. A number too large for int comes back as an error.
    // value is written only after all checks.
    if (narrow.empty() || error != std::errc() || last != end) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseDoubleText(std::u16string_view text, double& value)
{
    std::string narrow = WithoutPlus(Trimmed(text));
    double parsed = 0;
    const char* end = narrow.data() + narrow.size();
    const auto [last, error] = std::from_chars(narrow.data(), end, parsed);
    // from_chars also reads "inf" and "nan", which isfinite turns away. It ignores the locale: the
    // decimal sign is a point, and "1,5" is refused because parsing stops at the comma.
    if (narrow.empty() || error != std::errc() || last != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::u16string FormatDoubleText(double value)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. Very large or small
    // values take an exponent, as in 1e+20. The longest result is far shorter than the buffer.
    const auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return error == std::errc() ? std::u16string(buffer, last) : std::u16string();
}

void DDX_Text(CDataExchange& dx, int id, int& value)
{
    QWidget* control = dx.PrepareControl(id);
    if (control == nullptr) {
        return;
    }
    if (!dx.IsSaving()) {
        SetControlText(*control, QString::number(value));
        return;
    }
    if (!ParseIntText(platform::FromQString(GetControlText(*control)), value)) {
        dx.Fail(id, kEnterInteger);
    }
}

void DDX_Text(CDataExchange& dx, int id, double& value)
{
    QWidget* control = dx.PrepareControl(id);
    if (control == nullptr) {
        return;
    }
    if (!dx.IsSaving()) {
        SetControlText(*control, platform::ToQString(FormatDoubleText(value)));
        return;
    }
    if (!ParseDoubleText(platform::FromQString(GetControlText(*control)), value)) {
        dx.Fail(id, kEnterNumber);
    }
}

void DDX_Text(CDataExchange& dx, int id, std::u16string& value)
{
    QWidget* control = dx.PrepareControl(id);
    if (control == nullptr) {
        return;
    }
    // A multi-line edit shows "\n" where the stored text has its line breaks, "\r\n".
    const bool multiLine = qobject_cast<QPlainTextEdit*>(control) != nullptr;
    if (dx.IsSaving()) {
        QString text = GetControlText(*control);
        if (multiLine) {
            // Existing "\r\n" pairs are reduced first; otherwise the next step would turn them
            // into "\r\r\n".
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        }
        value = platform::FromQString(text);
    } else {
        QString text = platform::ToQString(value);
        if (multiLine) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        SetControlText(*control, text);
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    QWidget* control = dx.PrepareControl(id);
    // qobject_cast accepts null, so the cast may come before the check. A null control means that
    // the failure is already recorded, and Fail is not called again.
    auto* box = qobject_cast<QCheckBox*>(control);
    if (control == nullptr) {
        return;
    }
    if (box == nullptr) {
        dx.Fail(id, {});
        return;
    }
    if (dx.IsSaving()) {
        // Stored as 0 for unchecked, 1 for checked and 2 for partially checked. On loading, other
        // values show as unchecked.
        value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    } else {
        if (value == 2) {
            box->setTristate(true);
        }
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void DDX_Check(CDataExchange& dx, int id, bool& value)
{
    int state = value ? 1 : 0;
    DDX_Check(dx, id, state);
    // The int version leaves state alone on failure, and value is then not touched. A partially
    // checked box, state 2, counts as true.
    if (dx.IsSaving() && !dx.HasFailed()) {
        value = state != 0;
    }
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index)
{
    QWidget* control = dx.PrepareControl(id);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (control == nullptr) {
        return;
    }
    if (combo == nullptr) {
        dx.Fail(id, {});
        return;
    }
    if (dx.IsSaving()) {
        index = combo->currentIndex();
    } else {
        // An index outside the list clears the selection, and saving then gives -1. The combo box
        // must be filled before this, or a good index is lost too.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DDX_LBIndex(CDataExchange& dx, int id, int& index)
{
    QWidget* control = dx.PrepareControl(id);
    auto* list = qobject_cast<QListWidget*>(control);
    if (control == nullptr) {
        return;
    }
    if (list == nullptr) {
        dx.Fail(id, {});
        return;
    }
    if (dx.IsSaving()) {
        // A list can have a current row that is not selected; that counts as no choice and gives
        // -1.
        index = list->currentItem() != nullptr && list->currentItem()->isSelected() ? list->currentRow() : -1;
    } else {
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    }
}

void DDX_DateTime(CDataExchange& dx, int id, ClockTime& value)
{
    QWidget* control = dx.PrepareControl(id);
    auto* picker = qobject_cast<QDateTimeEdit*>(control);
    if (control == nullptr) {
        return;
    }
    if (picker == nullptr) {
        dx.Fail(id, {});
        return;
    }
    if (dx.IsSaving()) {
        const QDate date = picker->date();
        const QTime time = picker->time();
        // The picker is read down to the second, and the last field is set to 0.
        value = ClockTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0};
        return;
    }
    const QDate date(value.year, value.month, value.day);
    const QTime time(value.hour, value.minute, value.second);
    // An impossible date such as 30 February, or a value of all zeros, leaves the picker showing
    // what it had, without a failure.
    if (date.isValid() && time.isValid()) {
        picker->setDateTime(QDateTime(date, time));
    }
}

} // namespace platform
