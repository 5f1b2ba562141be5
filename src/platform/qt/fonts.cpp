/*
 * Chooses a font family for a requested face, using the installed one where there is one, and
 * applies pixel size and weight.
 */
#include "platform/qt/fonts.h"

#include "platform/qt/qstrings.h"

#include <QFontDatabase>

namespace platform
{

namespace
{
// DejaVu Sans is set about an eighth wider than Tahoma.
constexpr int kTahomaStretch = 88;
} // namespace

QFont MakeFont(std::u16string_view face, int pixelHeight, bool bold)
{
    const QString family = platform::ToQString(face);
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else if (family.compare(u"Tahoma", Qt::CaseInsensitive) == 0) {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setStretch(kTahomaStretch);
    } else {
        font.setFamily(family);
        // The hint steers Qt's own substitution for the missing family toward a sans-serif font.
        font.setStyleHint(QFont::SansSerif);
    }
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 11);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace platform
