#pragma once

// Which files named in a log book may be handed to the desktop to show.

#include <QString>

// True for an existing file whose content is a raster picture (PNG, JPEG, GIF, BMP, WebP, TIFF).
// What the name or extension claims does not count: a log book may name any file, and the desktop
// would run a program or script.
bool IsViewablePicture(const QString& path);
