/*
 * Draws a track seen from above, with north up, together with a scale bar, a north arrow and named
 * marks. ComputeFit() derives one scale and centre from the track's extent and the widget's size,
 * and the line, the marks and the scale bar all build on it, so nothing is cached between paints.
 * The rectangles reported for the arrow and the scale bar are also what the mark names keep clear
 * of, so they have to agree with the drawing methods.
 */
#include "widgets/vxgroundtrack.h"

#include "model/preferences.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "widgets/vxchartstyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

constexpr double kMargin = 16.0; // pixels around the track, room for the marks
constexpr double kDotRadius = 4.0;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerMile = 1609.344;

struct ScaleBar
{
    double metres;
    QString text;
};

// The longest round distance that fits into `metres`.
ScaleBar ChooseScaleBar(double metres, bool metric)
{
    // The candidates rise, so the last one that fits wins: 160 m gives 100 m. Below 1 m the result
    // is still 1 m, longer than the space asked for.
    if (metric) {
        double length = 1.0;
        for (const double candidate : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0,
                                       10000.0, 20000.0, 50000.0}) {
            if (candidate <= metres) {
                length = candidate;
            }
        }
        return {length, length >= 1000.0 ? chart::FormatNumber(length / 1000.0, 0) + QStringLiteral(" km")
                                         : chart::FormatNumber(length, 0) + QStringLiteral(" m")};
    }
    double feet = 1.0;
    for (const double candidate : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0}) {
        if (candidate * kMetresPerFoot <= metres) {
            feet = candidate;
        }
    }
    double miles = 0.0;
    for (const double candidate : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        if (candidate * kMetresPerMile <= metres) {
            miles = candidate;
        }
    }
    // Miles take over as soon as half a mile (about 805 m) fits. For 700 m the bar is 2000 ft, for
    // 900 m it is 0.5 mi.
    if (miles > 0.0) {
        return {miles * kMetresPerMile, chart::FormatNumber(miles, miles < 1.0 ? 1 : 0) + QStringLiteral(" mi")};
    }
    return {feet * kMetresPerFoot, chart::FormatNumber(feet, 0) + QStringLiteral(" ft")};
}

} // namespace

CVxGroundTrack::CVxGroundTrack(QWidget* parent) : QWidget(parent)
{
    setFont(chart::AxisFont());
}

void CVxGroundTrack::SetTrack(CGroundTrack track, const CPreferences& preferences)
{
    m_track = std::move(track);
    // Only the address is kept, so the preferences must outlive their use here. They are read anew
    // whenever the scale bar is worked out; before the first call the units are metric.
    m_preferences = &preferences;
    update();
}

QSize CVxGroundTrack::sizeHint() const
{
    return QSize(240, 200);
}

CVxGroundTrack::Fit CVxGroundTrack::ComputeFit() const
{
    Fit fit;
    fit.widgetCentre = QPointF(width() / 2.0, height() / 2.0);
    if (m_track.points.empty()) {
        return fit;
    }
    double west = m_track.points.front().east;
    double east = west;
    double south = m_track.points.front().north;
    double north = south;
    for (const CTrackPoint& point : m_track.points) {
        west = std::min(west, point.east);
        east = std::max(east, point.east);
        south = std::min(south, point.north);
        north = std::max(north, point.north);
    }
    // A track that hardly moves is shown over at least 20 m.
    const double spanX = std::max(east - west, 20.0);
    const double spanY = std::max(north - south, 20.0);
    // At least 1 pixel, so that a widget smaller than its margins does not lead to a division by
    // zero or a negative scale.
    const double room = std::max(1.0, width() - 2 * kMargin);
    const double roomY = std::max(1.0, height() - 2 * kMargin);
    // The tighter direction sets the scale for both, which keeps the track's proportions. In a 240
    // by 200 widget the room is 208 by 168; a track 416 m wide and 168 m high needs 2 and 1 metres
    // per pixel, so 2 is used.
    fit.metresPerPixel = std::max(spanX / room, spanY / roomY);
    fit.centre = QPointF((west + east) / 2.0, (south + north) / 2.0);
    return fit;
}

// An index past the end gives the point (0, 0). Each call runs ComputeFit() over the whole track,
// so it suits single points rather than a loop over all of them.
QPointF CVxGroundTrack::PositionOf(std::size_t point) const
{
    if (point >= m_track.points.size()) {
        return {};
    }
    const Fit fit = ComputeFit();
    const CTrackPoint& p = m_track.points[point];
    // North is subtracted because y grows downwards. At 2 metres per pixel in a 240 by 200 widget,
    // a point 100 m east and 50 m north of the track's centre lands at (120 + 50, 100 - 25) =
    // (170, 75).
    return QPointF(fit.widgetCentre.x() + (p.east - fit.centre.x()) / fit.metresPerPixel,
                   fit.widgetCentre.y() - (p.north - fit.centre.y()) / fit.metresPerPixel);
}

double CVxGroundTrack::GetMetresPerPixel() const
{
    return ComputeFit().metresPerPixel;
}

double CVxGroundTrack::GetScaleBarPixels() const
{
    const double metresPerPixel = GetMetresPerPixel();
    const bool metric = m_preferences == nullptr || m_preferences->IsMetric();
    // The bar may take up to a third of the width. With 240 pixels at 2 metres per pixel that is
    // 160 m, so a 100 m bar is chosen, 50 pixels long.
    return ChooseScaleBar(metresPerPixel * width() / 3.0, metric).metres / metresPerPixel;
}

QString CVxGroundTrack::GetScaleBarText() const
{
    const bool metric = m_preferences == nullptr || m_preferences->IsMetric();
    // Has to pass the same limit as GetScaleBarPixels(), or the label would not belong to the
    // length drawn.
    return ChooseScaleBar(GetMetresPerPixel() * width() / 3.0, metric).text;
}

QRectF CVxGroundTrack::GetNorthArrowRect() const
{
    // The "N" from 4 px down, the arrow below it, 11 px tall.
    const QFontMetricsF metrics(font());
    const double x = width() - 12.0;
    // DrawNorthArrow() starts the arrow 2 pixels below the letter and makes it 11 tall, which adds
    // up to the 13 here.
    return QRectF(x - 8.0, 4.0, 16.0, metrics.height() + 13.0);
}

QRectF CVxGroundTrack::GetScaleBarRect() const
{
    const QFontMetricsF metrics(font());
    const double y = height() - 6.0;
    // A short bar can be narrower than its label, so the wider of the two counts.
    const double width = std::max(GetScaleBarPixels(), metrics.horizontalAdvance(GetScaleBarText()));
    return QRectF(5.0, y - 3.0 - metrics.height(), width + 2.0, metrics.height() + 5.0);
}

void CVxGroundTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(chart::kFrame, 1.0));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(font());

    if (m_track.points.empty()) {
        painter.setPen(chart::kText);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         platform::LoadQString(strings::NoPositions));
        return;
    }

    // Fixes closer together than a device pixel add nothing to the line.
    const QTransform transform = painter.deviceTransform();
    // Device pixels per logical unit, also right when the painter is rotated. At 2 the minimum
    // step becomes 0.25 units, half a device pixel, measured as the sum of the x and y distances.
    const double scale = std::max(1.0, std::hypot(transform.m11(), transform.m12()));
    const double minimumStep = 0.5 / scale;
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(m_track.points.size()));
    // Worked out once for the whole loop; PositionOf() would walk the track again for every point.
    const Fit fit = ComputeFit();
    for (const CTrackPoint& p : m_track.points) {
        const QPointF at(fit.widgetCentre.x() + (p.east - fit.centre.x()) / fit.metresPerPixel,
                         fit.widgetCentre.y() - (p.north - fit.centre.y()) / fit.metresPerPixel);
        if (line.isEmpty() ||
            std::fabs(at.x() - line.back().x()) + std::fabs(at.y() - line.back().y()) >= minimumStep) {
            line.append(at);
        }
    }
    // The thinning above may have dropped the last fix; it is put back so that the line ends where
    // the track does.
    if (line.size() > 1 && line.back() != PositionOf(m_track.points.size() - 1)) {
        line.append(PositionOf(m_track.points.size() - 1));
    }
    // Bevelled joins keep sharp turns from growing long spikes.
    painter.setPen(QPen(chart::kAltitude, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawPolyline(line);

    DrawScaleBar(painter);
    DrawNorthArrow(painter);
    struct Mark
    {
        std::optional<std::size_t> point;
        // A reference is enough, as the chart colours outlive this array.
        const QColor& colour;
        unsigned text;
    };
    // The order matters twice: a later dot covers an earlier one where they overlap, and the names
    // pick their places in this order, landing first.
    const Mark marks[] = {{m_track.landing, chart::kMark, strings::TrackLanding},
                          {m_track.exit, chart::kExit, strings::TrackExit},
                          {m_track.deployment, chart::kDeployment, strings::TrackDeployment}};
    // Every dot first: no name may hide another mark's dot.
    std::vector<QRectF> taken{GetNorthArrowRect(), GetScaleBarRect()};
    for (const Mark& mark : marks) {
        if (mark.point) {
            const QPointF at = PositionOf(*mark.point);
            painter.setPen(QPen(Qt::white, 1.0));
            painter.setBrush(mark.colour);
            painter.drawEllipse(at, kDotRadius, kDotRadius);
            // The dot's square with 1 pixel more on each side, which also covers the white
            // outline.
            taken.emplace_back(at - QPointF(kDotRadius + 1.0, kDotRadius + 1.0),
                               QSizeF(2 * kDotRadius + 2.0, 2 * kDotRadius + 2.0));
        }
    }
    for (const Mark& mark : marks) {
        if (mark.point) {
            DrawMarkName(painter, *mark.point, mark.colour, platform::LoadQString(mark.text), taken);
        }
    }
}

// Reads the occupied boxes in `taken` and adds the name's own, so the result depends on the names
// placed before it.
void CVxGroundTrack::DrawMarkName(QPainter& painter, std::size_t point, const QColor& colour, const QString& text,
                                  std::vector<QRectF>& taken) const
{
    const QPointF at = PositionOf(point);
    const QFontMetricsF metrics(painter.font());
    const QSizeF size(metrics.horizontalAdvance(text) + 1.0, metrics.height());
    const double middle = at.y() - size.height() / 2.0;
    // Right of the mark, else left, else below or above it: the first place inside the widget that
    // covers neither the north arrow, the scale bar, a dot nor another mark's name.
    const QPointF places[] = {{at.x() + 6.0, middle},
                              {at.x() - 6.0 - size.width(), middle},
                              {at.x() - size.width() / 2.0, at.y() + 6.0},
                              {at.x() - size.width() / 2.0, at.y() - 6.0 - size.height()}};
    const QRectF inside = QRectF(rect()).adjusted(2.0, 1.0, -2.0, -1.0);
    const auto fits = [&](const QPointF& place, bool keepClear) {
        const QRectF box(place, size);
        return inside.contains(box) &&
               (!keepClear ||
                std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(box); }));
    };
    std::optional<QRectF> chosen;
    // The first pass wants a place that is inside and clear, the second accepts an overlap as long
    // as the name stays inside. Once a place is chosen, the remaining rounds change nothing.
    for (const bool keepClear : {true, false}) {
        for (const QPointF& place : places) {
            if (!chosen && fits(place, keepClear)) {
                chosen = QRectF(place, size);
            }
        }
    }
    if (!chosen) {
        // No place lies wholly inside, as in a very small widget: the name goes to the right of
        // the mark, even if it is cut off.
        chosen = QRectF(places[0], size);
    }
    taken.push_back(*chosen);
    painter.setPen(colour);
    painter.drawText(*chosen, Qt::AlignCenter, text);
}

void CVxGroundTrack::DrawScaleBar(QPainter& painter) const
{
    const double length = GetScaleBarPixels();
    const QFontMetricsF metrics(painter.font());
    const double y = height() - 6.0;
    const double x = 6.0;
    painter.setPen(QPen(chart::kText, 1.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    painter.drawLine(QPointF(x, y - 3.0), QPointF(x, y + 1.0));
    painter.drawLine(QPointF(x + length, y - 3.0), QPointF(x + length, y + 1.0));
    // The box is 40 pixels longer than the bar, since the label of a short bar can be wider than
    // the bar itself.
    painter.drawText(QRectF(x, y - 3.0 - metrics.height(), length + 40.0, metrics.height()),
                     Qt::AlignLeft | Qt::AlignBottom, GetScaleBarText());
}

void CVxGroundTrack::DrawNorthArrow(QPainter& painter) const
{
    const QFontMetricsF metrics(painter.font());
    const double x = width() - 12.0;
    const double top = 6.0 + metrics.height();
    QPolygonF arrow;
    // From the tip clockwise: right corner, the notch 3 pixels above the base, left corner. A
    // change of size here also needs GetNorthArrowRect() to change.
    arrow << QPointF(x, top) << QPointF(x + 4.0, top + 11.0) << QPointF(x, top + 8.0) << QPointF(x - 4.0, top + 11.0);
    painter.setPen(QPen(chart::kText, 1.0));
    painter.setBrush(chart::kText);
    painter.drawPolygon(arrow);
    painter.drawText(QRectF(x - 8.0, 4.0, 16.0, metrics.height()), Qt::AlignCenter, QStringLiteral("N"));
}
