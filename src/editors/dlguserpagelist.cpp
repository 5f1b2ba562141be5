/*
 * Edits a list as lines of text and turns it into separate entries when the page is validated.
 * SetList supplies the text, the exchange moves it to and from the edit, and ValidatePage splits
 * it.
 */
#include "editors/dlguserpagelist.h"

#include "model/logsettings.h"
#include "platform/qt/dataexchange.h"
#include "resources/stringtable.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

CDlgUserPageList::CDlgUserPageList(int templateId, int editId, int maxEntries, unsigned tooManyMessageId)
    : CVxPropertyPage(templateId), m_editId(editId), m_maxEntries(maxEntries), m_tooManyMessageId(tooManyMessageId)
{}

void CDlgUserPageList::SetList(const std::u16string& joined)
{
    listText = joined;
    // An empty list stays empty, so the caret starts on the first line.
    if (!listText.empty()) {
        listText += u"\r\n";
    }
}

void CDlgUserPageList::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Text(dx, m_editId, listText);
}

void CDlgUserPageList::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    if (QWidget* edit = GetDlgItem(m_editId)) {
        edit->installEventFilter(this);
    }
}

bool CDlgUserPageList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering the list puts the caret after the last entry, ready for the next one.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
            // textCursor returns a copy; the move shows only after setTextCursor.
            QTextCursor cursor = edit->textCursor();
            cursor.movePosition(QTextCursor::End);
            edit->setTextCursor(cursor);
            edit->ensureCursorVisible();
        }
    }
    return CVxPropertyPage::eventFilter(watched, event);
}

bool CDlgUserPageList::ValidatePage(std::u16string& message)
{
    std::vector<std::u16string> lines;
    CLogSettings::SplitLines(listText, lines);
    // Blank lines don't count toward the limit, so the break added by SetList costs no entry. On
    // failure entries keeps its former content.
    if (static_cast<int>(lines.size()) > m_maxEntries) {
        message = LoadString(m_tooManyMessageId);
        GotoDlgCtrl(m_editId);
        return false;
    }
    entries = std::move(lines);
    return true;
}
