/*
 * Gathers HTML in m_source and parses it in one go at EndOfSource, so a piece may end in the
 * middle of a tag.
 */
#include "platform/qt/htmlview.h"

#include "platform/qt/qstrings.h"

#include <QImage>
#include <QTextDocument>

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
    // The source is kept, so text added later is shown together with the earlier text at the next
    // call.
    setHtml(platform::ToQString(m_source));
}

QVariant CHtmlView::loadResource(int type, const QUrl&)
{
    switch (type) {
    case QTextDocument::ImageResource: {
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    case QTextDocument::StyleSheetResource:
        return QString();
    default:
        return QByteArray();
    }
}

} // namespace platform
