#include "editors/dlgjumppagenote.h"

#include "editors/dlgjump.h"
#include "model/trim.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/htmlview.h"
#include "resources/dialogtemplates.h"

#include <QPlainTextEdit>

namespace
{

constexpr int kMarginDlu = 4;
constexpr std::u16string_view kLineBreak = u"\r\n";

} // namespace

CDlgJumpPageNote::CDlgJumpPageNote() : CVxPropertyPage(resources::dialogs::JumpNote) {}

CDlgJump* CDlgJumpPageNote::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

void CDlgJumpPageNote::DoDataExchange(platform::CDataExchange& dx)
{
    // A formatted note is never read back from the edit: its markup goes back as it came.
    if (!dx.IsSaving() || !noteFormatted) {
        platform::DDX_Text(dx, NoteId, noteText);
    }
}

void CDlgJumpPageNote::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(NoteId));
    const CDlgJump* sheet = GetJumpSheet();
    if (noteFormatted) {
        ShowFormatted();
    }
    if (edit != nullptr && m_htmlView == nullptr) {
        // Without the display a formatted note shows as its raw text, out of reach of changes.
        edit->setReadOnly(sheet != nullptr && sheet->WasSigned());
        edit->setEnabled(!noteFormatted);
    }
    LayoutNote();
}

void CDlgJumpPageNote::ShowFormatted()
{
    QWidget* edit = GetDlgItem(NoteId);
    if (edit == nullptr) {
        return;
    }
    // The display takes the edit's place under its own id; the edit stays, hidden.
    const resources::ControlTemplate place{HtmlViewId, resources::ControlKind::Custom, u"", 0, 0, 0,
                                           0,          resources::ControlStyle::None};
    platform::CreateControl(*this, place, nullptr);
    auto* view = new platform::CHtmlView(this);
    if (ReplaceDlgItem(HtmlViewId, view) != view) {
        delete view;
        return;
    }
    view->setGeometry(edit->geometry());
    view->setFocusPolicy(Qt::StrongFocus);
    view->Clear();
    view->AddText(noteText);
    view->EndOfSource();
    view->show();
    edit->setEnabled(false);
    edit->hide();
    m_htmlView = view;
}

void CDlgJumpPageNote::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    LayoutNote();
}

void CDlgJumpPageNote::LayoutNote()
{
    // The note takes the whole page, in either orientation.
    const int margin = platform::DluToPixels(kMarginDlu);
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    if (!area.isValid()) {
        return;
    }
    if (QWidget* edit = GetDlgItem(NoteId)) {
        edit->setGeometry(area);
    }
    if (m_htmlView != nullptr) {
        m_htmlView->setGeometry(area);
    }
}

bool CDlgJumpPageNote::ValidatePage(std::u16string&)
{
    const CDlgJump* sheet = GetJumpSheet();
    if ((sheet != nullptr && sheet->WasSigned()) || noteFormatted) {
        return true;
    }
    Trim(noteText);
    while (noteText.ends_with(kLineBreak)) {
        noteText.resize(noteText.size() - kLineBreak.size());
    }
    return true;
}
