#pragma once

#include <QString>

// The folder the picture tests save into, created if missing: VENTARI_SCREENSHOTS, else
// "screenshots" below the working folder.
QString ScreenshotFolder();
