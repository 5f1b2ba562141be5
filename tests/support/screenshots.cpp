/*
 * The folder is looked up and created anew on every call.
 */
#include "screenshots.h"

#include <QDir>

QString ScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("VENTARI_SCREENSHOTS", QDir::current().absoluteFilePath("screenshots"));
    QDir().mkpath(folder);
    return folder;
}
