/*
 * Paints the logo and the text lines below it from top to bottom, moving one rectangle down from
 * line to line. Positions derive from the logo's size and the height of the small font. The
 * painter's state is saved first and restored at the end.
 */
#include "app/logopicture.h"

#include "buildinfo.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qstrings.h"
#include "resources/bitmaps.h"
#include "values/versioninfo.h"
#include "widgets/vxbutton.h"

#include <QPainter>

namespace
{
constexpr int kLandscapeWidth = 320;

} // namespace

QFont LogoTextFont()
{
    return platform::MakeFont(u"Tahoma", 11, false);
}

void PaintLogoPicture(QPainter& painter, const QRect& client, int logoId, const std::u16string& version,
                      CVersionInfo& info)
{
    painter.save();
    painter.fillRect(client, Qt::white);

    // An invalid size, -1 by -1 in Qt, becomes 0 by 0 here, so it cannot shift the layout.
    const QSize logoSize = resources::BitmapSize(logoId).expandedTo(QSize(0, 0));
    const QPixmap logo = resources::LoadBitmap(logoId, BitmapRatioFor(painter));
    // Centres the logo: with a client 320 wide and a logo 200 wide it starts 60 from the left
    // edge, and the version text 75.
    const int logoX = client.left() + (client.width() - logoSize.width()) / 2;
    painter.drawPixmap(logoX, client.top(), logo);

    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;

    const QFont versionFont = platform::MakeFont(u"Tahoma", 12, true);
    painter.setFont(versionFont);
    const QString versionText = platform::ToQString(version);
    // The version overlaps the logo's lower edge, starting 20 above its bottom.
    QRect line(QPoint(logoX + 15, client.top() + logoSize.height() - 20),
               QFontMetrics(versionFont).size(Qt::TextSingleLine, versionText));
    painter.drawText(line, flags, versionText);

    const QFont textFont = LogoTextFont();
    painter.setFont(textFont);
    const int height = QFontMetrics(textFont).size(Qt::TextSingleLine, QStringLiteral("Ay")).height();
    line.translate(0, client.width() == kLandscapeWidth ? 2 * height : 3 * height);
    // The rectangle was as wide as the version text, so it is stretched to the client's edge for
    // the longer lines.
    line.setRight(client.right());
    painter.drawText(line, flags, platform::ToQString(info.GetLegalCopyright()));
    line.translate(0, height);
    painter.drawText(line, flags, platform::ToQString(info.GetCompanyName()));
    line.translate(0, 2 * height);
    painter.drawText(line, flags, QStringLiteral("E-Mail: ") + platform::ToQString(buildinfo::kSupportEmail));
    line.translate(0, height);
    painter.drawText(line, flags, QStringLiteral("Internet: ") + platform::ToQString(buildinfo::kWebAddress));
    painter.restore();
}
