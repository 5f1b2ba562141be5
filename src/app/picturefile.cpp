#include "app/picturefile.h"

#include <QFileInfo>
#include <QMimeDatabase>

bool IsViewablePicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        return false;
    }
    const QMimeDatabase database;
    const QMimeType content = database.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (!content.name().startsWith(QLatin1String("image/"))) {
        return false;
    }
    // The desktop may also go by the name: a picture must not be called like a program either.
    const QMimeType byName = database.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return byName.isDefault() || byName.name().startsWith(QLatin1String("image/"));
}
