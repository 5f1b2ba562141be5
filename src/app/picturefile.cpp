#include "app/picturefile.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>
#include <array>

namespace
{

// Only plain raster formats: a vector picture (SVG) may carry script, and desktops often show it
// in a web browser.
bool IsRasterPicture(const QMimeType& type)
{
    static constexpr std::array<QLatin1StringView, 6> kRaster = {
        QLatin1StringView("image/png"), QLatin1StringView("image/jpeg"), QLatin1StringView("image/gif"),
        QLatin1StringView("image/bmp"), QLatin1StringView("image/webp"), QLatin1StringView("image/tiff")};
    return std::any_of(kRaster.begin(), kRaster.end(), [&type](QLatin1StringView name) { return type.inherits(name); });
}

} // namespace

bool IsViewablePicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        return false;
    }
    const QMimeDatabase database;
    const QMimeType content = database.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (!IsRasterPicture(content)) {
        return false;
    }
    // The desktop may also go by the name: a picture must not be called like a program or a
    // drawing either.
    const QMimeType byName = database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return byName.isDefault() || IsRasterPicture(byName);
}
