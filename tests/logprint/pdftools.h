#pragma once

// The PDF tools of poppler-utils, for tests that read back what was written.

#include <QString>
#include <QStringList>

namespace pdftools
{

// False when poppler-utils is not installed; the tests skip then.
bool Available();
// The text of the pages (pdftotext -layout), first to last; all pages when last is 0.
QString Text(const QString& pdf, int first = 1, int last = 0);
// What pdfinfo says, for example "Pages" or "Page size".
QString Info(const QString& pdf, const QString& key);
// Renders page into png (pdftoppm at the resolution given); false when it failed.
bool RenderPage(const QString& pdf, int page, int dpi, const QString& png);

} // namespace pdftools
