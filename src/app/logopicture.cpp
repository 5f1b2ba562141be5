/*
 * Paints one shared picture from a logo bitmap and the strings of a CVersionInfo. PaintLogoPicture
 * centres the logo, then moves a single text rectangle down from the version to the lines that
 * LogoMakerLines gathers. Both the spacing and the drawing use LogoTextFont, so line steps match
 * the text.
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

QStringList LogoMakerLines(CVersionInfo& info)
{
    const QString copyright = platform::ToQString(info.GetLegalCopyright());
    const QString company = platform::ToQString(info.GetCompanyName());
    QStringList lines{copyright};
    // An empty company name must be caught here, or it would add a blank line.
    if (!company.isEmpty() && !copyright.contains(company)) {
        lines.append(company);
    }
    lines.append(QString());
    lines.append(QStringLiteral("E-Mail: ") + platform::ToQString(buildinfo::kSupportEmail));
    lines.append(QStringLiteral("Internet: ") + platform::ToQString(buildinfo::kWebAddress));
    return lines;
}

void PaintLogoPicture(QPainter& painter, const QRect& client, int logoId, CVersionInfo& info)
{
    painter.save();
    painter.fillRect(client, Qt::white);

    // Qt's invalid size is -1 by -1; raising it to zero keeps the sums below sound without a logo.
    const QSize logoSize = resources::BitmapSize(logoId).expandedTo(QSize(0, 0));
    const QPixmap logo = resources::LoadBitmap(logoId, BitmapRatioFor(painter));
    const int logoX = client.left() + (client.width() - logoSize.width()) / 2;
    painter.drawPixmap(logoX, client.top(), logo);

    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;

    // The version the build gives, as the command line and every file written name it.
    const QFont versionFont = platform::MakeFont(u"Tahoma", 12, true);
    painter.setFont(versionFont);
    const QString versionText = platform::ToQString(info.GetProductVersion());
    // The version overlaps the logo's foot: with a logo 100 high it starts 80 below the top of
    // client.
    QRect line(QPoint(logoX + 15, client.top() + logoSize.height() - 20),
               QFontMetrics(versionFont).size(Qt::TextSingleLine, versionText));
    painter.drawText(line, flags, versionText);

    const QFont textFont = LogoTextFont();
    painter.setFont(textFont);
    const int height = QFontMetrics(textFont).size(Qt::TextSingleLine, QStringLiteral("Ay")).height();
    // The move keeps the left edge, so the maker's lines start under the version.
    line.translate(0, client.width() == kLandscapeWidth ? 2 * height : 3 * height);
    line.setRight(client.right());
    for (const QString& text : LogoMakerLines(info)) {
        painter.drawText(line, flags, text);
        line.translate(0, height);
    }
    painter.restore();
}
