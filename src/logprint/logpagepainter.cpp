/*
 * Draws the pages of a LogPages: a header, a table of rows with signatures and a foot of totals.
 * MakeLogPdf sets up a PDF writer over a memory buffer and hands it to PaintLogPages, which opens
 * a painter on the device, turns the pages and reports progress. For a page, Paint builds a Frame
 * with the scale and the column edges and passes it to the methods that draw the parts; they
 * reckon in millimetres and convert through it. The free helpers that fit text and ink take
 * rectangles already in device units.
 */
#include "logprint/logpagepainter.h"

#include "resources/stringtable.h"
#include "values/numbers.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>

namespace
{

// Millimetres of the paper.
constexpr double kMarginSide = 12.0;
constexpr double kMarginTop = 12.0;
constexpr double kMarginBottom = 10.0;
// The name takes the first 8 mm, and the three lines of PaintHeader share the other 10.
constexpr double kHeaderHeight = 18.0;
constexpr double kTableHeadHeight = 6.0;
constexpr double kFootHeight = 24.0;
constexpr double kPad = 1.2;
constexpr double kInkPen = 0.3;

// Columns as shares of the width between the margins.
enum Column
{
    ColNumber,
    ColDate,
    ColPlace,
    ColExit,
    ColOpen,
    ColDelay,
    ColType,
    ColEquipment,
    ColSignature,
    ColumnCount
};
// One share for each Column, in the order of the enum. They add up to 1, so the last column ends
// at the right margin: on A4, 186 mm lie between the margins and the signature gets 0.20 of them,
// 37.2 mm.
constexpr std::array<double, ColumnCount> kShares = {0.055, 0.105, 0.17, 0.08, 0.08, 0.06, 0.11, 0.14, 0.20};
// Where the note begins below a row's top, under the type and equipment lines.
constexpr double kNoteTop = 11.6;

const QColor kRule(150, 150, 150);
const QColor kFaintRule(205, 205, 205);
const QColor kHeadFill(236, 236, 236);
const QColor kShade(247, 247, 247);
const QColor kGrey(90, 90, 90);
const QColor kInk(20, 40, 120);

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

QFont MakeFont(double points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// What the parts of one page share. Positions stay in millimetres until Rect or Point multiplies
// them by unit, so a length measured on the device has to be divided by unit before it goes in.
struct CLogPagePainter::Frame
{
    double unit = 1.0; // device units per millimetre
    QSizeF paper;
    std::array<double, ColumnCount + 1> columns{}; // left edges in millimetres, and the right end

    QRectF Rect(double x, double y, double w, double h) const { return QRectF(x * unit, y * unit, w * unit, h * unit); }
    QPointF Point(double x, double y) const { return QPointF(x * unit, y * unit); }
    double Left(int column) const { return columns[static_cast<std::size_t>(column)]; }
    // This works for the last column too, because columns has one entry more than there are
    // columns.
    double Width(int column) const { return Left(column + 1) - Left(column); }
};

namespace
{

// One line of text in the rectangle's top left, cut with an ellipsis where it does not fit.
void DrawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    // The metrics are taken for the painter's device, so the measured width is in the same units
    // as rect.
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, static_cast<int>(alignment | Qt::AlignTop) | Qt::TextSingleLine, shown);
}

constexpr double kShrinkStep = 0.5; // points

// One line set smaller, down to smallest points, where it does not fit, and only then cut at its
// end: a jump number is only of use whole, and a place or rig should show as much as it can.
void DrawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font, double smallest,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    // Each round takes off half a point and std::max stops exactly at smallest, so the loop ends:
    // 9 points with a smallest of 6 tries 8.5, 8 and so on down to 6. What is still too wide then
    // is cut by DrawLine.
    while (font.pointSizeF() > smallest &&
           QFontMetricsF(font, painter.device()).horizontalAdvance(text) > rect.width()) {
        font.setPointSizeF(std::max(smallest, font.pointSizeF() - kShrinkStep));
    }
    DrawLine(painter, rect, text, font, alignment);
}

QStringList Paragraphs(const QString& text)
{
    // The pairs are turned into single breaks first, or a "\r" would stay at the end of each line.
    // An empty text gives one empty paragraph, not none.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
}

// A word longer than the box (a pasted link, a row of marks) breaks anywhere rather than running
// into the next column.
QTextOption WrapAnywhere()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// How many lines text takes wrapped into width (lines of the text counted on their own).
int WrappedLines(QPaintDevice* device, const QString& text, const QFont& font, double width)
{
    int lines = 0;
    for (const QString& paragraph : Paragraphs(text)) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(WrapAnywhere());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the next
            // createLine, which goes on where this line ended.
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

// Text wrapped at word boundaries into at most maxLines lines, set smaller down to smallest points
// where it needs more; the last line ends in an ellipsis when the text still goes on. Lines of
// the text ("\r\n") start new lines. Without smallest the font stays as it is.
void DrawWrapped(QPainter& painter, const QRectF& rect, const QString& text, QFont font, int maxLines,
                 double smallest = 0)
{
    // A smaller font helps twice: more text fits on a line, and more lines may fit the height, so
    // room is worked out anew for each size. At smallest the loop ends whether the text fits or
    // not, and the code below cuts it.
    while (smallest > 0 && font.pointSizeF() > smallest) {
        const double lineHeight = QFontMetricsF(font, painter.device()).lineSpacing();
        const int room = std::min(maxLines, static_cast<int>(rect.height() / lineHeight));
        if (WrappedLines(painter.device(), text, font, rect.width()) <= room) {
            break;
        }
        font.setPointSizeF(std::max(smallest, font.pointSizeF() - kShrinkStep));
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.lineSpacing();
    // The height limits the lines as well, and the cast drops a part line: 16 mm with lines of 3.3
    // mm hold 4, even if 5 are allowed.
    maxLines = std::min(maxLines, static_cast<int>(rect.height() / lineHeight));
    // A box too low for one line, or of negative height, shows nothing. The test against maxLines
    // - 1 below also relies on at least one line being allowed; with none it would never match.
    if (maxLines <= 0) {
        return;
    }
    QStringList shown;
    const QStringList paragraphs = Paragraphs(text);
    bool more = false;
    for (qsizetype p = 0; p < paragraphs.size() && !more; ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font, painter.device());
        layout.setTextOption(WrapAnywhere());
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(rect.width());
            // With room for 3 lines, the first two are taken as wrapped and the third comes here.
            // It starts at the wrapped line's first character and also takes in the paragraphs
            // that follow, joined by spaces, so the ellipsis appears whenever anything is left
            // out.
            if (shown.size() == maxLines - 1) {
                // The last line takes the rest of the note, cut short.
                QString rest = paragraph.mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q) {
                    rest += u' ' + paragraphs[q];
                }
                const bool cut = metrics.horizontalAdvance(rest) > rect.width();
                shown.append(cut ? metrics.elidedText(rest, Qt::ElideRight, rect.width()) : rest);
                // The break leaves only the inner loop; this flag stops the outer one, which would
                // otherwise add the next paragraph beyond the limit.
                more = true;
                break;
            }
            shown.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        painter.drawText(
            QRectF(rect.left(), rect.top() + static_cast<double>(i) * lineHeight, rect.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown[i]);
    }
}

// The signature lines scaled into the box, the ink control's area kept in proportion.
void DrawInk(QPainter& painter, const QRectF& box, const SignatureLines& ink, double unit)
{
    // The area starts at the size of the ink control and grows for points beyond it, so those
    // still land in the box. A point at x needs a width of x + 1: one at 400 in a narrower area
    // makes it 401.
    double width = SignatureAreaWidth;
    double height = SignatureAreaHeight;
    for (const SignatureLine& line : ink) {
        for (const CSignaturePoint& point : line) {
            width = std::max(width, static_cast<double>(point.x) + 1);
            height = std::max(height, static_cast<double>(point.y) + 1);
        }
    }
    // The smaller of the two scales fits both ways, and the origin centres the ink in the room
    // left over. An area of 300 by 100 in a box of 600 by 400 is scaled by 2 to 600 by 200 and
    // starts 100 below the box's top.
    const double scale = std::min(box.width() / width, box.height() / height);
    const QPointF origin(box.left() + (box.width() - width * scale) / 2,
                         box.top() + (box.height() - height * scale) / 2);
    QPainterPath path;
    for (const SignatureLine& line : ink) {
        // front() below needs at least one point.
        if (line.empty()) {
            continue;
        }
        path.moveTo(origin + QPointF(line.front().x * scale, line.front().y * scale));
        if (line.size() == 1) {
            // A dot: a stroke of no length still shows with a round cap.
            path.lineTo(origin + QPointF(line.front().x * scale + 0.01, line.front().y * scale));
        }
        for (std::size_t i = 1; i < line.size(); ++i) {
            path.lineTo(origin + QPointF(line[i].x * scale, line[i].y * scale));
        }
    }
    // The points are scaled, not the painter, so the pen keeps its 0.3 mm on paper however much
    // the ink was shrunk.
    QPen pen(kInk, kInkPen * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // drawPath fills with the current brush, and PaintRow has just set a white one for the box;
    // the strokes are to be outlines only.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The value is capped before it is narrowed to the int that FormatDuration is given: 3000000000
// seconds show as 2147483647 instead of wrapping round.
QString Duration(long long seconds)
{
    const int shown = static_cast<int>(std::min<long long>(seconds, 2147483647LL));
    return Q(FormatDuration(shown, true));
}

QString Count(long long value)
{
    return Q(FormatFixedInt(static_cast<int>(std::min<long long>(value, 2147483647LL)), 0, false));
}

} // namespace

// Only a reference is kept, so the pages must outlive the painter and stay unchanged while it
// draws.
CLogPagePainter::CLogPagePainter(const LogPages& pages) : m_pages(pages) {}

const QFont& CLogPagePainter::Font(double points, bool bold) const
{
    // A font is resolved once per size and weight, not for every text of every page.
    const int key = static_cast<int>(points * 10) * 2 + (bold ? 1 : 0);
    // The key holds tenths of a point and the weight: 7.5 gives 150, and 151 in bold. Sizes that
    // agree to a tenth share one font.
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        found = m_fonts.emplace(key, MakeFont(points, bold)).first;
    }
    // The reference stays valid when further fonts are added, since a std::map does not move its
    // elements; the paint methods hold several at once. Although const, this method fills m_fonts,
    // so two threads must not draw through one painter at the same time.
    return found->second;
}

void CLogPagePainter::Paint(QPainter& painter, int index, const QSizeF& paperMillimetres) const
{
    if (index < 0 || index >= GetPageCount()) {
        return;
    }
    const LogPage& page = m_pages.pages[static_cast<std::size_t>(index)];
    Frame frame;
    // An inch has 25.4 mm, so 600 dots per inch make about 23.6 units to the millimetre. The
    // horizontal resolution serves both directions.
    frame.unit = painter.device()->logicalDpiX() / 25.4;
    frame.paper = paperMillimetres;
    const double width = paperMillimetres.width() - 2 * kMarginSide;
    double x = kMarginSide;
    for (int c = 0; c < ColumnCount; ++c) {
        frame.columns[static_cast<std::size_t>(c)] = x;
        x += width * kShares[static_cast<std::size_t>(c)];
    }
    // Set from the width rather than from the running sum, so that rounding in the shares cannot
    // move the right edge off the frame and the rules.
    frame.columns[ColumnCount] = kMarginSide + width;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PaintHeader(painter, frame, page, kMarginTop);
    const double rowsTop = PaintTableHead(painter, frame, kMarginTop + kHeaderHeight);
    const double footTop = paperMillimetres.height() - kMarginBottom - kFootHeight;
    // A page with fewer than 8 rows keeps the row height of a full one, and an empty page does not
    // divide by zero. On A4 the rows run from 36 to 263 mm, which gives 8 rows 28.4 mm each; 10
    // rows would get 22.7 mm.
    const int perPage = std::max<int>(8, static_cast<int>(page.rows.size()));
    const double rowHeight = (footTop - rowsTop) / perPage;
    for (std::size_t r = 0; r < page.rows.size(); ++r) {
        PaintRow(painter, frame, page.rows[r], rowsTop + static_cast<double>(r) * rowHeight, rowHeight, r % 2 == 1);
    }
    // The table's frame runs down to the foot also on a page with fewer rows.
    painter.setPen(QPen(kRule, 0.25 * frame.unit));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the rows, whose shading would otherwise cover the inner half of the line.
    painter.drawRect(frame.Rect(kMarginSide, kMarginTop + kHeaderHeight, width, footTop - kMarginTop - kHeaderHeight));
    PaintFoot(painter, frame, page, index, footTop);
    painter.restore();
}

void CLogPagePainter::PaintHeader(QPainter& painter, const Frame& frame, const LogPage& page, double top) const
{
    const double width = frame.paper.width() - 2 * kMarginSide;
    painter.setPen(Qt::black);
    const QString name = m_pages.name.empty() ? Q(LoadString(strings::PageTitle)) : Q(m_pages.name);
    const QString range =
        Q(FormatString(strings::PageRange, IntToText(page.firstNumber, true), IntToText(page.lastNumber, true)));
    DrawLine(painter, frame.Rect(kMarginSide, top, width * 0.65, 7), name, Font(14, true));
    DrawLine(painter, frame.Rect(kMarginSide + width * 0.65, top + 1, width * 0.35, 6), range, Font(11, true),
             Qt::AlignRight);

    const QFont& label = Font(7.5, true);
    const QFont& text = Font(7.5);
    const QFontMetricsF metrics(label, painter.device());
    // Three lines below the name fill the header's height.
    const double line = (kHeaderHeight - 8) / 3;
    double y = top + 8;
    for (const auto& [id, value] :
         {std::pair{strings::Licenses, &m_pages.licenses}, std::pair{strings::Ratings, &m_pages.ratings},
          std::pair{strings::Awards, &m_pages.awards}}) {
        if (value->empty()) {
            // An empty value takes no line: without licenses, the ratings move up to the first
            // one.
            continue;
        }
        const QString caption = Q(LoadString(id)) + QStringLiteral(": ");
        // Measured in device units, then brought back to millimetres because Rect multiplies by
        // unit again.
        const double captionWidth = metrics.horizontalAdvance(caption) / frame.unit;
        painter.setPen(kGrey);
        // The extra millimetre keeps rounding from making DrawLine cut a caption that fits
        // exactly.
        DrawLine(painter, frame.Rect(kMarginSide, y, captionWidth + 1, line), caption, label);
        painter.setPen(Qt::black);
        DrawFitted(painter, frame.Rect(kMarginSide + captionWidth, y, width - captionWidth, line), Q(*value), text, 6);
        y += line;
    }
}

// Returns the lower edge of the head in millimetres, which Paint takes as the top of the first
// row.
double CLogPagePainter::PaintTableHead(QPainter& painter, const Frame& frame, double top) const
{
    const double width = frame.paper.width() - 2 * kMarginSide;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHeadFill);
    painter.drawRect(frame.Rect(kMarginSide, top, width, kTableHeadHeight));

    // The order must follow Column, as the loop below uses the column number as the index.
    const std::array<QString, ColumnCount> titles = {
        Q(LoadString(strings::Jump)),
        Q(LoadString(strings::PageDate)),
        Q(LoadString(strings::PagePlace)),
        Q(FormatString(strings::PageExit, m_pages.altitudeUnit)),
        Q(FormatString(strings::PageOpen, m_pages.altitudeUnit)),
        Q(LoadString(strings::PageDelay)),
        Q(LoadString(strings::PageType)),
        Q(LoadString(strings::Equipment)),
        Q(LoadString(strings::Signature)),
    };
    const QFont& font = Font(6.5, true);
    painter.setPen(Qt::black);
    for (int c = 0; c < ColumnCount; ++c) {
        // The titles of these columns stand at the right, as their values do in PaintRow.
        const bool number = c == ColExit || c == ColOpen || c == ColDelay;
        DrawLine(painter, frame.Rect(frame.Left(c) + kPad, top + 1.6, frame.Width(c) - 2 * kPad, 4), titles[c], font,
                 number ? Qt::AlignRight : Qt::AlignLeft);
    }
    painter.setPen(QPen(kRule, 0.25 * frame.unit));
    painter.drawLine(frame.Point(kMarginSide, top + kTableHeadHeight),
                     frame.Point(kMarginSide + width, top + kTableHeadHeight));
    return top + kTableHeadHeight;
}

void CLogPagePainter::PaintRow(QPainter& painter, const Frame& frame, const LogPageRow& row, double top, double height,
                               bool shaded) const
{
    const double width = frame.paper.width() - 2 * kMarginSide;
    // The shade goes first, since everything drawn later lies on top of it.
    if (shaded) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kShade);
        painter.drawRect(frame.Rect(kMarginSide, top, width, height));
    }
    painter.setPen(QPen(kFaintRule, 0.2 * frame.unit));
    // The loop starts at 1 because the left edge of the first column belongs to the table's frame,
    // which Paint draws.
    for (int c = 1; c < ColumnCount; ++c) {
        // The note runs under the place, the altitudes, the type and the equipment.
        const bool underNote = c > ColPlace && c <= ColEquipment;
        // The lines left of the exit, opening, delay, type and equipment columns stop 11 mm below
        // the row's top, just above the note. Those left of the place and the signature run the
        // full height and so bound the note on both sides.
        painter.drawLine(frame.Point(frame.Left(c), top),
                         frame.Point(frame.Left(c), top + (underNote ? kNoteTop - 0.6 : height)));
    }
    painter.setPen(QPen(kRule, 0.2 * frame.unit));
    painter.drawLine(frame.Point(kMarginSide, top + height), frame.Point(kMarginSide + width, top + height));

    // Here y counts from the row's top, and the padding is taken off at both sides of the column.
    auto cell = [&](int column, double y, double h) {
        return frame.Rect(frame.Left(column) + kPad, top + y, frame.Width(column) - 2 * kPad, h);
    };
    const QFont& bold = Font(9, true);
    const QFont& text = Font(8);
    const QFont& textBold = Font(8, true);
    const QFont& small = Font(7);

    painter.setPen(Qt::black);
    DrawFitted(painter, cell(ColNumber, kPad, 5), QString::number(row.number), bold, 6);
    DrawLine(painter, cell(ColDate, kPad + 0.4, 4), Q(row.date), text);
    DrawFitted(painter, cell(ColPlace, kPad + 0.4, 4), Q(row.place), textBold, 6.5);
    DrawLine(painter, cell(ColExit, kPad + 0.4, 4), Q(row.exit), text, Qt::AlignRight);
    DrawLine(painter, cell(ColOpen, kPad + 0.4, 4), Q(row.open), text, Qt::AlignRight);
    DrawLine(painter, cell(ColDelay, kPad + 0.4, 4), Q(row.delay), text, Qt::AlignRight);
    DrawWrapped(painter, cell(ColType, kPad + 0.4, 7.6), Q(row.type), text, 2, 6.5);
    // The box starts 1.6 mm below the row's top and is 9.4 mm high, so it ends at 11 mm, where the
    // column lines stop and before the note begins.
    DrawWrapped(painter, cell(ColEquipment, kPad + 0.4, kNoteTop - kPad - 1), Q(row.equipment), small, 3, 5.5);
    painter.setPen(kGrey);
    DrawLine(painter, cell(ColDate, kPad + 4.4, 4), Q(row.time), small);
    DrawFitted(painter, cell(ColPlace, kPad + 4.4, 4), Q(row.aircraft), small, 6);

    // The note, a few lines of it, under the place to the equipment.
    if (!row.note.empty()) {
        painter.setPen(Qt::black);
        const double left = frame.Left(ColPlace) + kPad;
        const QRectF note =
            frame.Rect(left, top + kNoteTop, frame.Left(ColSignature) - kPad - left, height - kNoteTop - kPad);
        // No smallest size is given, so the note stays at 7 points and is cut instead. The row's
        // height decides how many of the 5 lines there are: a row of 28.4 mm leaves 15.6 mm, and
        // one below 12.8 mm leaves nothing, so no note is drawn.
        DrawWrapped(painter, note, Q(row.note), small, 5);
    }

    // The signature box: the ink above, the signer's name beneath it. An unsigned jump leaves the
    // box free to be signed on the paper.
    const double signerHeight = 3.6;
    const QRectF box = cell(ColSignature, kPad, height - 2 * kPad);
    painter.setPen(QPen(kFaintRule, 0.2 * frame.unit));
    // White, so that the shade of every second row does not show through the box.
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    if (!row.ink.empty()) {
        // The strip for the name is left free even without a signer. The box is already in device
        // units, so the millimetres here are multiplied by unit by hand.
        const QRectF inkBox =
            box.adjusted(0.8 * frame.unit, 0.8 * frame.unit, -0.8 * frame.unit, -(signerHeight + 0.4) * frame.unit);
        DrawInk(painter, inkBox, row.ink, frame.unit);
    }
    if (!row.signer.empty()) {
        painter.setPen(kGrey);
        DrawLine(painter,
                 QRectF(box.left() + 0.8 * frame.unit, box.bottom() - signerHeight * frame.unit,
                        box.width() - 1.6 * frame.unit, signerHeight * frame.unit),
                 Q(row.signer), Font(6.5));
    }
}

void CLogPagePainter::PaintFoot(QPainter& painter, const Frame& frame, const LogPage& page, int index, double top) const
{
    const double width = frame.paper.width() - 2 * kMarginSide;
    const QFont& head = Font(6.5, true);
    const QFont& text = Font(7.5);
    const QFont& bold = Font(7.5, true);
    const double labelWidth = 30;
    const double valueWidth = 22;
    const double line = 4.2;
    double y = top + 3;

    painter.setPen(kGrey);
    DrawLine(painter, frame.Rect(kMarginSide + labelWidth, y, valueWidth, line), Q(LoadString(strings::PageJumps)),
             head, Qt::AlignRight);
    // The time column is 6 mm wider than the count. With the label this makes 30 + 22 + 28 = 80
    // mm, the length of the line above the last total.
    DrawLine(painter, frame.Rect(kMarginSide + labelWidth + valueWidth, y, valueWidth + 6, line),
             Q(LoadString(strings::FreefallTime)), head, Qt::AlignRight);
    y += line;
    const struct
    {
        unsigned label;
        const LogPageTotals& totals;
        bool strong;
    } rows[] = {
        {strings::PageBroughtForward, page.broughtForward, false},
        {strings::PageThisPage, page.thisPage, false},
        {strings::PageCarriedForward, page.carriedForward, true},
    };
    for (const auto& row : rows) {
        // The line sets off the carried total as the sum of the two rows above it.
        if (row.strong) {
            painter.setPen(QPen(kRule, 0.2 * frame.unit));
            painter.drawLine(frame.Point(kMarginSide, y),
                             frame.Point(kMarginSide + labelWidth + 2 * valueWidth + 6, y));
        }
        painter.setPen(Qt::black);
        const QFont& font = row.strong ? bold : text;
        DrawLine(painter, frame.Rect(kMarginSide, y + 0.5, labelWidth, line), Q(LoadString(row.label)), font);
        DrawLine(painter, frame.Rect(kMarginSide + labelWidth, y + 0.5, valueWidth, line), Count(row.totals.jumps),
                 font, Qt::AlignRight);
        DrawLine(painter, frame.Rect(kMarginSide + labelWidth + valueWidth, y + 0.5, valueWidth + 6, line),
                 Duration(row.totals.freefallSeconds), font, Qt::AlignRight);
        y += line;
    }

    const QString number =
        Q(FormatString(strings::PageNumber, IntToText(index + 1, true), IntToText(GetPageCount(), true)));
    painter.setPen(Qt::black);
    // The number takes the last 5 mm of the foot and so ends exactly at the bottom margin.
    DrawLine(painter, frame.Rect(kMarginSide + width - 50, top + kFootHeight - 5, 50, 5), number, Font(8.5),
             Qt::AlignRight);
}

LogPrintResult PaintLogPages(QPagedPaintDevice& device, const LogPages& pages,
                             const std::function<bool(int done, int total)>& onPage)
{
    const CLogPagePainter painter(pages);
    // This is the whole sheet, margins included, while Paint expects the painter's origin at the
    // sheet's corner. The device must be set up so that the two agree, as MakeLogPdf does with
    // margins of zero.
    const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QPainter p;
    if (!p.begin(&device)) {
        return LogPrintResult::Failed;
    }
    const int total = painter.GetPageCount();
    for (int i = 0; i < total; ++i) {
        // begin has already opened the first page; asking for a new one there would put a blank
        // sheet in front.
        if (i > 0 && !device.newPage()) {
            p.end();
            return LogPrintResult::Failed;
        }
        painter.Paint(p, i, paper);
        // The answer counts after the last page too: false there gives Cancelled, although all
        // pages are drawn.
        if (onPage && !onPage(i + 1, total)) {
            p.end();
            return LogPrintResult::Cancelled;
        }
    }
    // Ending the painter completes the output, so a failure here means the document is not whole
    // even if each page went well.
    return p.end() ? LogPrintResult::Done : LogPrintResult::Failed;
}

LogPaper GetPaperForTerritory(QLocale::Territory territory)
{
    return territory == QLocale::UnitedStates || territory == QLocale::Canada ? LogPaper::Letter : LogPaper::A4;
}

LogPaper GetLocalePaper()
{
    // The system's locale is asked, not the default locale a program can set for itself.
    return GetPaperForTerritory(QLocale::system().territory());
}

QByteArray MakeLogPdf(const LogPages& pages, LogPaper paper, const QString& title,
                      const std::function<bool(int done, int total)>& onPage, LogPrintResult& result)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block destroys the writer before the buffer it writes to is closed and the bytes are
        // used.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(paper == LogPaper::Letter ? QPageSize::Letter : QPageSize::A4));
        // With no margins the painter's origin is the corner of the sheet; the painter's own
        // margin constants keep the edge free.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Ventari"));
        result = PaintLogPages(writer, pages, onPage);
    }
    buffer.close();
    if (result != LogPrintResult::Done) {
        // After a stop or a failure the buffer may hold part of a document, which must not be
        // taken for a whole one; result tells the two apart.
        bytes.clear();
    }
    return bytes;
}
