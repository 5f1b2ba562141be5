#include "platform/htmlview.h"

namespace platform
{

CHtmlView::CHtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // A note shows its links but never leaves the page.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void CHtmlView::Clear()
{
    m_source.clear();
    clear();
}

void CHtmlView::AddText(std::u16string_view source)
{
    m_source += source;
}

void CHtmlView::EndOfSource()
{
    setHtml(QString::fromStdU16String(m_source));
}

} // namespace platform
