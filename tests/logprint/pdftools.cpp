/*
 * Starts the poppler-utils programs as child processes and returns what they print, or whether
 * they succeeded. Text and Info go through Run and read standard output, while RenderPage starts
 * its own process because its result is a file.
 */
#include "pdftools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace pdftools
{

namespace
{

// Returns an empty string when the program does not start, takes over 60 seconds or exits with an
// error, so callers cannot tell these from a program that printed nothing.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool Available()
{
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

QString Text(const QString& pdf, int first, int last)
{
    QStringList arguments = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                             QStringLiteral("-f"), QString::number(first)};
    // Without -l pdftotext goes on to the last page.
    if (last > 0) {
        arguments << QStringLiteral("-l") << QString::number(last);
    }
    // The dash as output name sends the text to standard output, where Run collects it.
    arguments << pdf << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), arguments);
}

QString Info(const QString& pdf, const QString& key)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n')) {
        // The colon makes the key match whole: "Page" does not find the line "Pages: 3", and
        // "Pages" gives "3".
        if (line.startsWith(key + u':')) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

bool RenderPage(const QString& pdf, int page, int dpi, const QString& png)
{
    QString stem = png;
    stem.chop(4); // pdftoppm adds the ".png" itself
    // First and last page are the same, and -singlefile keeps pdftoppm from adding a page number:
    // the stem "a4-1" becomes "a4-1.png", the name checked below.
    const QStringList arguments = {QStringLiteral("-png"),
                                   QStringLiteral("-r"),
                                   QString::number(dpi),
                                   QStringLiteral("-f"),
                                   QString::number(page),
                                   QStringLiteral("-l"),
                                   QString::number(page),
                                   QStringLiteral("-singlefile"),
                                   pdf,
                                   stem};
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0 && QFile::exists(png);
}

} // namespace pdftools
