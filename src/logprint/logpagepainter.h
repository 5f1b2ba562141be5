#pragma once

// Draws log pages as a good paper log book has them, on any paged device: a PDF file or a printer.
// Sizes are in millimetres of the paper, so A4 and Letter differ only in the room the rows get.

#include "exchange/logpages.h"

#include <QFont>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>

class QPagedPaintDevice;
class QPainter;

class CLogPagePainter
{
public:
    explicit CLogPagePainter(const LogPages& pages);

    int GetPageCount() const { return static_cast<int>(m_pages.pages.size()); }

    // Draws page index onto painter, whose device is a page of paper with the given size in
    // millimetres, starting at the page's top left corner.
    void Paint(QPainter& painter, int index, const QSizeF& paperMillimetres) const;

private:
    struct Frame; // millimetres to device units

    void PaintHeader(QPainter& painter, const Frame& frame, const LogPage& page, double top) const;
    double PaintTableHead(QPainter& painter, const Frame& frame, double top) const;
    void PaintRow(QPainter& painter, const Frame& frame, const LogPageRow& row, double top, double height,
                  bool shaded) const;
    void PaintFoot(QPainter& painter, const Frame& frame, const LogPage& page, int index, double top) const;

    const QFont& Font(double points, bool bold = false) const;

    const LogPages& m_pages;
    mutable std::map<int, QFont> m_fonts;
};

enum class LogPrintResult
{
    Done,
    Cancelled,
    Failed, // the device could not be opened or written
};

// Draws every page onto device, one after the other. onPage is told each page done (1-based) and
// stops the drawing when it returns false.
LogPrintResult PaintLogPages(QPagedPaintDevice& device, const LogPages& pages,
                             const std::function<bool(int done, int total)>& onPage);

// A4 or Letter.
enum class LogPaper
{
    A4,
    Letter,
};

// Letter in the United States and Canada, A4 everywhere else.
LogPaper GetPaperForTerritory(QLocale::Territory territory);
// The paper of the user's locale.
LogPaper GetLocalePaper();

// The whole PDF document of the pages in memory; empty when drawing failed or was cancelled.
QByteArray MakeLogPdf(const LogPages& pages, LogPaper paper, const QString& title,
                      const std::function<bool(int done, int total)>& onPage, LogPrintResult& result);
