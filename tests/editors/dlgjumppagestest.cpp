/*
 * Builds log book elements as text and imitates tab taps, button clicks and pen strokes on an open
 * jump sheet. Helpers that move between pages check the active index after the click, so a page
 * that refuses to change is reported where it happens.
 */
#include "dlgjumppagestest.h"

#include "platform/core/textconv.h"
#include "platform/qt/commandbar.h"
#include "resources/menus.h"
#include "widgets/signaturectrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

std::string JumpPagesTest::JumpElement(int number, const std::string& children)
{
    // The day stays within 1 to 28 and so is valid: number 5 gives the 6th, 27 the 28th, and 28
    // wraps to the 1st. Dates thus rise with the numbers just up to 27.
    const int day = 1 + number % 28;
    const std::string date = std::string("2008-06-") + (day < 10 ? "0" : "") + std::to_string(day);
    return "<jump n=\"" + std::to_string(number) + "\" ts=\"" + date + "T10:00:00+02\" mod=\"" + date +
           "T12:00:00Z\">" + children + "<fallrate name=\"Standard\"/><exit>4000</exit><open>1000</open></jump>";
}

std::string JumpPagesTest::NoteElement(std::u16string_view markup)
{
    std::string text;
    // One pass over the source bytes, so the ampersand of an entity just written is not escaped
    // again.
    for (const char ch : platform::Utf16ToUtf8(markup)) {
        switch (ch) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        default:
            text += ch;
        }
    }
    return "<note>" + text + "</note>";
}

// Both texts are inserted as they are, so they must hold no characters that XML reserves; an empty
// id leaves its element out.
std::string JumpPagesTest::SignatureElement(const std::string& name, const std::string& id)
{
    return "<signature name=\"" + name + "\">" + (id.empty() ? "" : "<id>" + id + "</id>") +
           "<lines size=\"1\"><line size=\"2\"><p x=\"10\" y=\"10\"/><p x=\"40\" y=\"30\"/></line></lines>"
           "</signature>";
}

const CJump* JumpPagesTest::Find(const CLogbook& book, int number)
{
    for (const CJump* jump : book.GetJumps()) {
        if (jump->GetNumber() == number) {
            return jump;
        }
    }
    // Does not stop the test: the caller goes on with a null pointer.
    ADD_FAILURE() << "no jump " << number;
    return nullptr;
}

void JumpPagesTest::ShowTab(CDlgJump& sheet, int index)
{
    QTabBar* tabs = sheet.GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    ASSERT_EQ(sheet.GetActiveIndex(), index);
}

void JumpPagesTest::Forward(CDlgJump& sheet, int index)
{
    // The checks of the first pages ask for a time and a wind; "None" answers both.
    const auto tickNone = [](CVxPropertyPage& page, int id) {
        auto* box = qobject_cast<QCheckBox*>(page.GetDlgItem(id));
        ASSERT_NE(box, nullptr);
        // A click toggles, so a box already ticked must be left alone.
        if (!box->isChecked()) {
            QTest::mouseClick(box, Qt::LeftButton);
        }
    };
    while (sheet.GetActiveIndex() < index) {
        const int from = sheet.GetActiveIndex();
        if (from == CDlgJump::DetailsPage) {
            tickNone(sheet.GetDetailsPage(), CDlgJumpPageDetails::NoTimeId);
        } else if (from == CDlgJump::FallratePage) {
            tickNone(sheet.GetFallratePage(), CDlgJumpPageFallrate::NoWindId);
        }
        Click(resources::commands::SheetForward);
        // Returns when a page refuses; otherwise the index would stay put and the loop would not
        // end.
        ASSERT_EQ(sheet.GetActiveIndex(), from + 1) << "refused on page " << from;
    }
}

QStringList JumpPagesTest::Entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
        entries << combo->itemText(i);
    }
    return entries;
}

bool JumpPagesTest::HasFocus(const QWidget* control)
{
    const auto* combo = qobject_cast<const QComboBox*>(control);
    return control != nullptr &&
           (control->hasFocus() || (combo != nullptr && combo->lineEdit() != nullptr && combo->lineEdit()->hasFocus()));
}

void JumpPagesTest::Stroke(CSignatureCtrl& ink, const std::vector<QPoint>& points)
{
    // Events go straight to the control, so a read-only one gets them too. As Qt reports it, a
    // move has no button of its own and a release has none left down.
    const auto send = [&ink](QEvent::Type type, QPoint pos) {
        QMouseEvent event(type, QPointF(pos), QPointF(ink.mapToGlobal(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&ink, &event);
    };
    // Needs at least one point. A single point makes a press and a release at the same place, a
    // tap without moves.
    send(QEvent::MouseButtonPress, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        send(QEvent::MouseMove, points[i]);
    }
    send(QEvent::MouseButtonRelease, points.back());
}
