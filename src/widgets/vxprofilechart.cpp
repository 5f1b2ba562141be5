/*
 * Draws altitude and speed of a profile over time, and turns mouse, wheel, key and touch input
 * into moves of the cross-hair or of the stretch shown. Zooming, panning and resetting go through
 * SetView, which fits the request into the recording, asks for a repaint and emits ViewChanged.
 * Painting first works out the axes from the samples in view and then m_plot from the axes'
 * labels; the conversions between time, values and pixels rest on these, so they must be current
 * before anything is drawn or hit. The series stays in metres and metres per second and is
 * converted to display units on use, while the cross-hair keeps converted values.
 */
#include "widgets/vxprofilechart.h"

#include "model/preferences.h"
#include "platform/qt/qstrings.h"
#include "resources/stringtable.h"
#include "widgets/vxchartstyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr double kZoomStep = 1.25;
constexpr double kLabelSpacing = 46.0; // pixels from one time label to the next, at least
constexpr double kPanShare = 0.1;      // of the stretch shown, per wheel notch
constexpr int kAxisTicks = 4;          // grid lines at most
constexpr double kMarkRadius = 3.5;    // of an annotation's dot
constexpr int kAxisGap = 3;            // between the plot and the altitude axis's labels
// The speed axis's labels stand further off: a landing on the last waypoint has its mark on the
// plot's right edge, which must not touch the speed axis's "0".
constexpr int kSpeedAxisGap = kAxisGap + static_cast<int>(kMarkRadius + 1.0);

// The scale of the painter's device pixels to the widget's pixels (the device screen's zoom).
double DeviceScale(const QPainter& painter)
{
    // The length of the transformed horizontal unit vector, so a turned screen works too: turned
    // by 90 degrees at zoom 2, m11 is 0 and m12 is 2 in size, which gives 2.
    const QTransform transform = painter.deviceTransform();
    return std::max(1.0, std::hypot(transform.m11(), transform.m12()));
}

// Steps in seconds that a clock reads well at.
double TimeStep(double span, double width)
{
    static constexpr double kSteps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200};
    // The number of steps the width has room for. For 60 s on 230 pixels that is 5: a step of 10 s
    // would need 6, so 15 s with 4 is taken.
    const double fits = std::max(1.0, width / kLabelSpacing);
    for (const double step : kSteps) {
        if (span / step <= fits) {
            return step;
        }
    }
    return chart::NiceStep(span, static_cast<int>(fits));
}

} // namespace

// The series of an empty profile stands in until SetProfile, so m_series can be used without a
// null test.
CVxProfileChart::CVxProfileChart(QWidget* parent)
    : QWidget(parent), m_series(std::make_unique<CProfileSeries>(CProfile()))
{
    // Without this attribute Qt delivers no touch events to a widget, and without strong focus a
    // click would not bring the keys here.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    setFont(chart::AxisFont());
    m_valueFont = chart::ValueFont();
}

CVxProfileChart::~CVxProfileChart() = default;

// The preferences are kept by address and read again at each painting, so they must outlive their
// use by the chart.
void CVxProfileChart::SetProfile(const CProfile& profile, const CPreferences& preferences)
{
    m_series = std::make_unique<CProfileSeries>(profile);
    m_annotations = profile.GetAnnotations();
    m_preferences = &preferences;
    // The cross-hair's point is an index into the old series and a pinch holds a time of the old
    // view, so neither may survive the change.
    m_crossHair = {};
    m_pinch.reset();
    ResetView();
}

// ---- units

QString CVxProfileChart::GetAltitudeUnit() const
{
    return m_preferences == nullptr || m_preferences->IsMetric() ? QStringLiteral("m") : QStringLiteral("ft");
}

QString CVxProfileChart::GetSpeedUnit() const
{
    const bool metric = m_preferences == nullptr || m_preferences->IsMetric();
    // The unit's name is chosen here and the conversion in CPreferences, so both must follow the
    // same setting: 0 for m/s or ft/s, another value for km/h or mph.
    const bool second = m_preferences != nullptr && m_preferences->GetSpeedUnit() != 0;
    if (metric) {
        return second ? QStringLiteral("km/h") : QStringLiteral("m/s");
    }
    return second ? QStringLiteral("mph") : QStringLiteral("ft/s");
}

double CVxProfileChart::AltitudeToDisplay(double metres) const
{
    return m_preferences != nullptr ? m_preferences->AltitudeToDisplay(metres) : metres;
}

double CVxProfileChart::SpeedToDisplay(double metresPerSecond) const
{
    return m_preferences != nullptr ? m_preferences->SpeedToDisplay(metresPerSecond) : metresPerSecond;
}

// ---- the stretch of time shown

void CVxProfileChart::SetView(double start, double end)
{
    // ZoomBy can produce an infinity or a NaN when its division overflows; such a request leaves
    // the view as it was.
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return;
    }
    double first = m_series->GetStartTime();
    double last = m_series->GetEndTime();
    // A recording of a single moment gets a stretch around it, because XOf divides by the length
    // of the view.
    if (!(last - first > 1e-9)) {
        // Away from the time in both directions, also where half a second is below its precision.
        first = std::nextafter(first - MinimumSpan / 2.0, -std::numeric_limits<double>::infinity());
        last = std::nextafter(last + MinimumSpan / 2.0, std::numeric_limits<double>::infinity());
    }
    const double whole = last - first;
    // The inner minimum keeps the lower bound from exceeding the upper one, which std::clamp
    // requires. A recording shorter than MinimumSpan is thus shown whole.
    const double span = std::clamp(end - start, std::min(MinimumSpan, whole), whole);
    // The whole recording, or a view at its end, ends on the last time itself: the sum may round
    // short of it and lose the mark there (every imported recording ends at its landing).
    const bool all = span >= whole;
    // The span is kept and the start moved: in a recording from 0 to 100, a request for 95 to 115
    // becomes 80 to 100.
    start = all ? first : std::clamp(start, first, last - span);
    const double stop = all || start >= last - span ? last : start + span;
    // A stretch finer than the times can tell apart is not shown.
    if (!(stop > start) || (start == m_viewStart && stop == m_viewEnd)) {
        return;
    }
    m_viewStart = start;
    m_viewEnd = stop;
    update();
    // Reached for a real change alone, since an unchanged stretch has returned above.
    emit ViewChanged();
}

void CVxProfileChart::ResetView()
{
    // A quarter of the largest double on either side keeps end - start finite, so SetView accepts
    // the request and cuts it down to the whole recording.
    SetView(-std::numeric_limits<double>::max() / 4, std::numeric_limits<double>::max() / 4);
}

bool CVxProfileChart::IsZoomed() const
{
    // For a recording of a single moment whole is 0 while the view is wider, so it does not count
    // as zoomed.
    const double whole = m_series->GetEndTime() - m_series->GetStartTime();
    return m_viewEnd - m_viewStart < whole - 1e-9;
}

void CVxProfileChart::ZoomBy(double factor, double around)
{
    // Written this way round to catch NaN as well; a native gesture passes 1 plus its value, which
    // may come down to 0 or less.
    if (!(factor > 0.0)) {
        return;
    }
    const double span = m_viewEnd - m_viewStart;
    // The given time keeps its place in the view: with 0 to 100 shown, around 25 and a factor of
    // 1.25, share is 0.25 and wanted 80, so the new view is 5 to 85. A time outside the view gets
    // share 0 or 1 and lands on the edge of the new one.
    const double share = std::clamp((around - m_viewStart) / span, 0.0, 1.0);
    const double wanted = span / factor;
    const double start = around - share * wanted;
    SetView(start, start + wanted);
}

void CVxProfileChart::PanBy(double seconds)
{
    // SetView keeps the span and stops at the recording's ends, so panning too far does not
    // shorten the view.
    SetView(m_viewStart + seconds, m_viewEnd + seconds);
}

// ---- the cross-hair

void CVxProfileChart::ShowCrossHairAt(double time)
{
    if (m_series->IsEmpty()) {
        return;
    }
    // The cross-hair snaps to a sample instead of interpolating, and its values are stored in
    // display units, ready for GetReadout and DrawCrossHair.
    const std::size_t point = m_series->FindNearest(time);
    m_crossHair.shown = true;
    m_crossHair.point = point;
    m_crossHair.time = m_series->GetTime(point);
    m_crossHair.altitude = AltitudeToDisplay(m_series->GetAltitude(point));
    m_crossHair.speed = SpeedToDisplay(m_series->GetSpeed(point));
    update();
    emit CrossHairMoved();
}

void CVxProfileChart::HideCrossHair()
{
    if (m_crossHair.shown) {
        m_crossHair.shown = false;
        update();
        emit CrossHairMoved();
    }
}

void CVxProfileChart::ShowCrossHairAtX(double x)
{
    const QRect plot = GetPlotRect();
    // The limit is left + width, not right(), which for a QRect is one pixel less and would keep
    // the recording's last time out of reach.
    ShowCrossHairAt(TimeAt(std::clamp(x, double(plot.left()), double(plot.left() + plot.width()))));
}

void CVxProfileChart::StepCrossHair(int by)
{
    if (m_series->IsEmpty()) {
        return;
    }
    if (!m_crossHair.shown) {
        ShowCrossHairAt((m_viewStart + m_viewEnd) / 2.0);
        return;
    }
    const auto last = static_cast<long long>(m_series->GetCount()) - 1;
    // Signed arithmetic, because a step back from point 0 would wrap around in std::size_t; the
    // clamp then stops at the first and last sample.
    const auto point = static_cast<std::size_t>(std::clamp(static_cast<long long>(m_crossHair.point) + by, 0LL, last));
    ShowCrossHairAt(m_series->GetTime(point));
    m_crossHair.point = point; // among equal times, the one stepped to
    const double t = m_crossHair.time;
    // Pans just far enough to bring the sample to the edge: with 10 to 20 shown and the sample at
    // 21, the view moves by 1 to 11 to 21.
    if (t < m_viewStart || t > m_viewEnd) {
        PanBy(t < m_viewStart ? t - m_viewStart : t - m_viewEnd);
    }
}

QString CVxProfileChart::GetReadout() const
{
    if (!m_crossHair.shown) {
        return {};
    }
    return FormatTime(m_crossHair.time, 0.1) + QStringLiteral("  ") + chart::FormatNumber(m_crossHair.altitude, 0) +
           u' ' + GetAltitudeUnit() + QStringLiteral("  ") + chart::FormatNumber(m_crossHair.speed, 0) + u' ' +
           GetSpeedUnit();
}

// m:ss, or h:mm:ss from an hour on, with tenths when the step needs them.
QString CVxProfileChart::FormatTime(double seconds, double step) const
{
    const bool tenths = step < 1.0 - 1e-9;
    // Rounded before it is split, so that 59.96 with tenths becomes 60.0 and reads 1:00.0 instead
    // of 0:60.0. The sign is taken afterwards, so -0.04 shows no minus.
    const double rounded = tenths ? std::round(seconds * 10.0) / 10.0 : std::round(seconds);
    const bool negative = rounded < 0.0;
    const double magnitude = std::fabs(rounded);
    // Beyond any clock (a file may hold any number): the seconds as they stand.
    if (!(magnitude < 1e12)) {
        return chart::FormatNumber(seconds, 0);
    }
    const auto whole = static_cast<long long>(magnitude);
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    // Takes off the full minutes and keeps the tenths: 3725.4 gives 1 hour, 2 minutes and 3725.4 -
    // 3720 = 5.4 seconds, shown as 1:02:05.4.
    const double secs = magnitude - static_cast<double>(whole - whole % 60);
    QString text = negative ? QStringLiteral("-") : QString();
    if (hours > 0) {
        text += QString::number(hours) + u':' + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    } else {
        text += QString::number(minutes);
    }
    QString secondsText = chart::FormatNumber(secs, tenths ? 1 : 0);
    // Compares with 10 less half of the last digit shown: 9.9 is under 9.95 and gets its zero,
    // while a 10.0 that came out a hair short prints as 10.0 and gets none.
    if (secs < 10.0 - (tenths ? 0.05 : 0.5)) {
        secondsText.prepend(u'0');
    }
    return text + u':' + secondsText;
}

// ---- geometry

QRect CVxProfileChart::ComputePlotRect() const
{
    const QFontMetricsF metrics(font());
    const auto widestLabel = [&](const Axis& axis) {
        // The width of four digits is the least, so the plot's edges stay put while the labels are
        // shorter than that.
        double widest = metrics.horizontalAdvance(QStringLiteral("0000"));
        const long steps = std::clamp(std::lround((axis.high - axis.low) / axis.step), 0L, 50L);
        for (long k = 0; k <= steps; ++k) {
            widest = std::max(widest, metrics.horizontalAdvance(chart::FormatNumber(axis.low + k * axis.step, 0)));
        }
        return static_cast<int>(std::ceil(widest));
    };
    const int left = widestLabel(m_altitudeAxis) + kAxisGap + 3;
    const int right = widestLabel(m_speedAxis) + kSpeedAxisGap + 3;
    const int top = static_cast<int>(std::ceil(metrics.height())) + 3;
    const int bottom = static_cast<int>(std::ceil(metrics.height())) + 3;
    // At least one pixel each way, since TimeAt divides by the width even when the widget is too
    // small for its labels.
    return QRect(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
}

double CVxProfileChart::TimeAt(double x) const
{
    // An x outside the plot gives a time outside the view. Panning relies on that when the pointer
    // leaves the plot; ShowCrossHairAtX clamps x first.
    const QRect& plot = m_plot;
    return m_viewStart + (x - plot.left()) / plot.width() * (m_viewEnd - m_viewStart);
}

double CVxProfileChart::XOf(double time) const
{
    const QRect& plot = m_plot;
    return plot.left() + (time - m_viewStart) / (m_viewEnd - m_viewStart) * plot.width();
}

double CVxProfileChart::YOfAltitude(double altitude) const
{
    // top + height, not bottom(), which for a QRect is one pixel less. DrawCurve works with a
    // QRectF, whose bottom is top + height, so marks and cross-hair sit exactly on the curve.
    const QRect& plot = m_plot;
    return plot.top() + plot.height() -
           (altitude - m_altitudeAxis.low) / (m_altitudeAxis.high - m_altitudeAxis.low) * plot.height();
}

double CVxProfileChart::YOfSpeed(double speed) const
{
    const QRect& plot = m_plot;
    return plot.top() + plot.height() -
           (speed - m_speedAxis.low) / (m_speedAxis.high - m_speedAxis.low) * plot.height();
}

QSize CVxProfileChart::sizeHint() const
{
    return QSize(240, 180);
}

QSize CVxProfileChart::minimumSizeHint() const
{
    return QSize(120, 80);
}

void CVxProfileChart::UpdateLayout(double scale)
{
    // The axes come first because ComputePlotRect measures their labels. For the same reason the
    // plot's width is not known yet, and the samples are chosen for the whole widget's width.
    UpdateAxes(std::max(1, static_cast<int>(std::lround(width() * scale))));
    m_plot = ComputePlotRect();
}

void CVxProfileChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Gives TimeAt and the geometry a valid plot before the next painting, which repeats the
    // layout with the device's real scale.
    UpdateLayout(1.0);
}

// The ranges of what is shown, with both axes on the same grid lines.
void CVxProfileChart::UpdateAxes(int columns)
{
    const std::span<const double> times = m_series->GetTimes();
    const auto range = [&](std::span<const double> values, double (CVxProfileChart::*convert)(double) const) {
        double low = std::numeric_limits<double>::max();
        double high = std::numeric_limits<double>::lowest();
        const std::vector<std::size_t> shown = SelectForColumns(times, values, m_viewStart, m_viewEnd, columns);
        // Samples beyond the view count only when none lies inside, as after zooming in between
        // two samples; otherwise they would stretch the axis for something not shown. With no
        // samples at all low stays above high, which the callers take as the sign of an empty
        // range.
        bool inside = false;
        for (const std::size_t i : shown) {
            inside = inside || (times[i] >= m_viewStart && times[i] <= m_viewEnd);
        }
        for (const std::size_t i : shown) {
            if (!inside || (times[i] >= m_viewStart && times[i] <= m_viewEnd)) {
                const double v = (this->*convert)(values[i]);
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        return std::pair(low, high);
    };

    auto [altLow, altHigh] = range(m_series->GetAltitudes(), &CVxProfileChart::AltitudeToDisplay);
    if (altLow > altHigh) {
        altLow = 0.0;
        altHigh = 1000.0;
    }
    // A nearly level curve gets at least 10 units about its middle, so that noise does not fill
    // the height: 500 to 502 becomes 496 to 506.
    if (!(altHigh - altLow >= 10.0)) {
        const double middle = (altLow + altHigh) / 2.0;
        altLow = middle - 5.0;
        altHigh = middle + 5.0;
    }
    // A curve that passes a grid line by a hair (the noise of a recording on the ground) gets no
    // step of its own beyond it.
    const auto floorStep = [](double value, double step) { return std::floor(value / step + 0.02) * step; };
    // With a step of 500, a top of 1005 is 2.01 steps; less 0.02 it rounds up to 2, so the axis
    // ends at 1000 and not at 1500.
    const auto ceilStep = [](double value, double step) { return std::ceil(value / step - 0.02) * step; };
    // About one grid line per 28 pixels of height: fewer on the turned screen.
    const int ticks = std::clamp((height() - 30) / 28, 2, kAxisTicks);
    Axis altitude;
    altitude.step = chart::NiceStep(altHigh - altLow, ticks);
    altitude.low = floorStep(altLow, altitude.step);
    altitude.high = std::max(ceilStep(altHigh, altitude.step), altitude.low + altitude.step);
    // The speed axis must take this same number of steps, because DrawGrid labels each horizontal
    // line for both axes.
    const int steps = std::max(1, static_cast<int>(std::lround((altitude.high - altitude.low) / altitude.step)));

    auto [speedLow, speedHigh] = range(m_series->GetSpeeds(), &CVxProfileChart::SpeedToDisplay);
    if (speedLow > speedHigh) {
        speedLow = 0.0;
        speedHigh = 1.0;
    }
    // The axis is of descent: it starts at 0, and climbing (or the noise of a recording standing
    // still) runs along its foot; the cross-hair still reads the value as it is.
    speedLow = 0.0;
    speedHigh = std::max(speedHigh, 1.0);
    Axis speed;
    speed.step = chart::NiceStep(speedHigh - speedLow, steps);
    // The number of steps is fixed, so only a larger step can make the axis reach the top speed.
    // With 4 steps and a top of 55, a step of 10 ends at 40 and the next one, 20, at 80. The count
    // bounds the loop should the top not be reached.
    for (int guard = 0; guard < 8; ++guard) {
        speed.low = floorStep(speedLow, speed.step);
        speed.high = speed.low + steps * speed.step;
        if (speed.high >= speedHigh - 0.02 * speed.step) {
            break;
        }
        speed.step = chart::NiceStep(speed.step * 1.01, 1); // the next of 1, 2, 5
    }
    m_altitudeAxis = altitude;
    m_speedAxis = speed;
}

// ---- painting

void CVxProfileChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    painter.setFont(font());

    // Repeated at each painting, since the view, the profile or the units may have changed without
    // a resize.
    UpdateLayout(DeviceScale(painter));
    const QRectF plot = m_plot;
    const double scale = DeviceScale(painter);
    // Counted in device pixels, so a magnified screen gets as much detail as it can show.
    const int columns = std::max(1, static_cast<int>(std::lround(plot.width() * scale)));
    painter.fillRect(plot, Qt::white);

    if (m_series->IsEmpty()) {
        painter.setPen(chart::kText);
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, platform::LoadQString(strings::NoWaypoints));
        return;
    }

    DrawGrid(painter, plot);
    painter.save();
    // The curves can leave the plot: the samples chosen may lie outside the view, and the axes let
    // a curve pass the outer grid lines by up to 0.02 of a step.
    painter.setClipRect(plot);
    DrawCurve(painter, m_series->GetSpeeds(), m_speedAxis, plot, columns, chart::kSpeed);
    DrawCurve(painter, m_series->GetAltitudes(), m_altitudeAxis, plot, columns, chart::kAltitude);
    painter.restore();

    painter.setPen(QPen(chart::kFrame, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half pixel puts the one-pixel pen on the middle of a pixel row; on whole coordinates
    // antialiasing would smear it over two. The grid lines are shifted for the same reason.
    painter.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
    // Over the frame, and whole where a mark sits on the plot's edge (an exit a little above the top
    // grid line); a mark further out stays off the axes' labels. The cross-hair reads over them.
    painter.save();
    painter.setClipRect(plot.adjusted(-kMarkRadius - 1.0, -kMarkRadius - 1.0, kMarkRadius + 1.0, kMarkRadius + 1.0));
    DrawAnnotations(painter, plot);
    painter.restore();
    DrawCrossHair(painter, plot);
    if (IsZoomed()) {
        // Where the stretch shown lies in the whole jump.
        const double whole = m_series->GetEndTime() - m_series->GetStartTime();
        // IsZoomed implies that whole is above 0, so the division holds. With 50 to 100 of 200 s
        // shown, the bar runs from 0.25 to 0.5 of the width.
        const double from = (m_viewStart - m_series->GetStartTime()) / whole;
        const double to = (m_viewEnd - m_series->GetStartTime()) / whole;
        const QRectF bar(plot.left() + from * plot.width(), plot.bottom() - 3.0,
                         std::max(2.0, (to - from) * plot.width()), 3.0);
        painter.fillRect(bar, chart::kFrame);
    }
}

void CVxProfileChart::DrawGrid(QPainter& painter, const QRectF& plot)
{
    const QFontMetricsF metrics(painter.font());
    const double textHeight = metrics.height();

    painter.setPen(QPen(chart::kGrid, 1.0));
    const int steps = std::clamp(
        static_cast<int>(std::lround((m_altitudeAxis.high - m_altitudeAxis.low) / m_altitudeAxis.step)), 1, 50);
    for (int k = 0; k <= steps; ++k) {
        const double y = std::round(plot.bottom() - k * plot.height() / steps) + 0.5;
        painter.setPen(QPen(chart::kGrid, 1.0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // Line k stands for both axes at once, which works because UpdateAxes gave them the same
        // number of steps.
        const double altitude = m_altitudeAxis.low + k * m_altitudeAxis.step;
        const double speed = m_speedAxis.low + k * m_speedAxis.step;
        const double top = std::clamp(y - textHeight / 2.0, 0.0, height() - textHeight);
        painter.setPen(chart::kAltitude);
        painter.drawText(QRectF(0, top, plot.left() - kAxisGap, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                         chart::FormatNumber(altitude, 0));
        painter.setPen(chart::kSpeed.darker(130));
        painter.drawText(QRectF(plot.right() + kSpeedAxisGap, top, width() - plot.right() - kSpeedAxisGap, textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, chart::FormatNumber(speed, 0));
    }

    const double span = m_viewEnd - m_viewStart;
    const double step = TimeStep(span, plot.width());
    // Counted, not summed: at times too large for the step to show, the lines end all the same.
    const double first = std::ceil(m_viewStart / step - 1e-9) * step;
    constexpr int kMostLines = 64;
    for (int line = 0; line < kMostLines; ++line) {
        const double t = first + line * step;
        if (!(t <= m_viewEnd + 1e-9)) {
            break;
        }
        const double x = std::round(XOf(t)) + 0.5;
        painter.setPen(QPen(chart::kGrid, 1.0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString label = FormatTime(t, step);
        const double labelWidth = metrics.horizontalAdvance(label);
        // Under its line, but not under the axes' lowest labels beside the plot's corners.
        const double left = std::clamp(x - labelWidth / 2.0, plot.left() - 2.0,
                                       std::max(plot.left() - 2.0, plot.right() + 2.0 - labelWidth));
        painter.setPen(chart::kText);
        painter.drawText(QRectF(left, plot.bottom() + 1.0, labelWidth + 1.0, textHeight), Qt::AlignCenter, label);
    }

    // Which curve is which, in their colours above the plot.
    const QRectF legend(0, 0, width(), plot.top() - 1.0);
    painter.setPen(chart::kAltitude);
    painter.drawText(legend.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     platform::LoadQString(strings::ProfileAltitude) + QStringLiteral(" [") + GetAltitudeUnit() + u']');
    painter.setPen(chart::kSpeed.darker(130));
    painter.drawText(legend.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                     platform::LoadQString(strings::ProfileSpeed) + QStringLiteral(" [") + GetSpeedUnit() + u']');
}

void CVxProfileChart::DrawCurve(QPainter& painter, std::span<const double> values, const Axis& axis, const QRectF& plot,
                                int columns, const QColor& colour)
{
    const std::vector<std::size_t> shown =
        SelectForColumns(m_series->GetTimes(), values, m_viewStart, m_viewEnd, columns);
    // The axis is recognised by its address, so the caller must pass the member m_altitudeAxis
    // itself; a copy would be treated as the speed axis.
    const bool altitude = &axis == &m_altitudeAxis;
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(shown.size()));
    for (const std::size_t i : shown) {
        // A speed below the axis's foot is drawn on the foot; DrawCrossHair applies the same limit
        // so that its dot stays on the curve.
        const double v = altitude ? AltitudeToDisplay(values[i]) : std::max(axis.low, SpeedToDisplay(values[i]));
        line.append(QPointF(XOf(m_series->GetTime(i)),
                            plot.bottom() - (v - axis.low) / (axis.high - axis.low) * plot.height()));
    }
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // A polyline of one point draws nothing, so a single sample becomes a dot.
    if (line.size() == 1) {
        painter.setBrush(colour);
        painter.drawEllipse(line.front(), 2.0, 2.0);
    } else {
        painter.drawPolyline(line);
    }
}

std::vector<CVxProfileChart::AnnotationLabel> CVxProfileChart::GetAnnotationLabels() const
{
    const QRectF plot = m_plot;
    const QFontMetricsF metrics(font());
    std::vector<AnnotationLabel> labels;
    std::vector<QRectF> taken;
    // Places are given out in the order of the annotations: an earlier name keeps its place and
    // later ones look around it.
    for (const CProfileAnnotation& annotation : m_annotations) {
        // The tests for finite numbers are needed because a NaN would pass both comparisons with
        // the view's ends.
        if (!std::isfinite(annotation.t) || !std::isfinite(annotation.a) || annotation.t < m_viewStart ||
            annotation.t > m_viewEnd) {
            continue;
        }
        AnnotationLabel label{QPointF(XOf(annotation.t), YOfAltitude(AltitudeToDisplay(annotation.a))), QRectF(),
                              platform::ToQString(annotation.txt)};
        if (!label.text.isEmpty()) {
            const QPointF at = label.mark;
            const QSizeF size(metrics.horizontalAdvance(label.text) + 2.0, metrics.height());
            // Beside the mark, on the side with room first, above it or below it, or a row further
            // off where other labels sit: marks close together at the ground all keep their names.
            const double right = at.x() + 5.0;
            const double left = at.x() - 5.0 - size.width();
            const bool rightFits = right + size.width() <= plot.right();
            const double sides[] = {rightFits ? right : left, rightFits ? left : right};
            const double row = size.height() + 1.0;
            // For a mark at y 100 and a row of 13 pixels the tops tried are 87, 102, 74, 115 and
            // 61: just above, just below, then further off.
            const double tops[] = {at.y() - row, at.y() + 2.0, at.y() - 2.0 * row, at.y() + 2.0 + row,
                                   at.y() - 3.0 * row};
            for (const double top : tops) {
                for (const double side : sides) {
                    const QRectF box(QPointF(side, std::clamp(top, plot.top(), plot.bottom() - size.height())), size);
                    // The sides alone need a test, as the clamp has already fitted the box into
                    // the plot's height.
                    const bool inside = box.left() >= plot.left() && box.right() <= plot.right();
                    // The first place that fits wins, because the loops run on but skip a label
                    // whose box is set. A name without a free place keeps an empty box, and
                    // DrawAnnotations then draws its dot alone.
                    if (label.box.isEmpty() && inside &&
                        std::none_of(taken.begin(), taken.end(),
                                     [&](const QRectF& other) { return other.intersects(box); })) {
                        label.box = box;
                    }
                }
            }
            if (!label.box.isEmpty()) {
                taken.push_back(label.box);
            }
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

void CVxProfileChart::DrawAnnotations(QPainter& painter, const QRectF&)
{
    for (const AnnotationLabel& label : GetAnnotationLabels()) {
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(chart::kMark);
        painter.drawEllipse(label.mark, kMarkRadius, kMarkRadius);
        if (!label.box.isEmpty()) {
            // On a veil of the plot's white: a name over a noisy curve stays readable.
            painter.fillRect(label.box.toAlignedRect(), QColor(255, 255, 255, 220));
            painter.setPen(chart::kMark);
            painter.drawText(label.box, Qt::AlignCenter, label.text);
        }
    }
}

void CVxProfileChart::DrawCrossHair(QPainter& painter, const QRectF& plot)
{
    // A cross-hair outside the view is left out of the picture but stays set, so it shows again
    // when its time comes back into view.
    if (!m_crossHair.shown || m_crossHair.time < m_viewStart || m_crossHair.time > m_viewEnd) {
        return;
    }
    const double x = XOf(m_crossHair.time);
    const QPointF altitude(x, YOfAltitude(m_crossHair.altitude));
    const QPointF speed(x, YOfSpeed(std::max(m_speedAxis.low, m_crossHair.speed)));
    painter.save();
    painter.setClipRect(plot);
    painter.setPen(QPen(chart::kText, 1.0, Qt::DashLine));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.drawLine(QPointF(plot.left(), altitude.y()), QPointF(plot.right(), altitude.y()));
    painter.setPen(QPen(Qt::white, 1.0));
    painter.setBrush(chart::kSpeed);
    painter.drawEllipse(speed, 3.5, 3.5);
    painter.setBrush(chart::kAltitude);
    painter.drawEllipse(altitude, 3.5, 3.5);
    painter.restore();

    // The values in a box on the side away from the cross-hair.
    painter.setFont(m_valueFont);
    const QString text = GetReadout();
    const double boxWidth = QFontMetricsF(painter.font()).horizontalAdvance(text) + 8.0;
    const double left = x > plot.center().x() ? plot.left() + 3.0 : plot.right() - 3.0 - boxWidth;
    chart::DrawLabelBox(painter, text, QPointF(left, plot.top() + 3.0), plot.adjusted(2, 2, -2, -2));
    painter.setFont(font());
}

// ---- input

void CVxProfileChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QRect plot = GetPlotRect();
    const QPointF at = event->position();
    // A press below the plot, on the time labels, drags the view when there is something to drag;
    // elsewhere, or with the whole recording shown, it moves the cross-hair.
    if (at.y() > plot.bottom() && IsZoomed()) {
        m_panning = true;
        m_panFrom = TimeAt(at.x());
    } else {
        m_dragging = true;
        ShowCrossHairAtX(at.x());
    }
    event->accept();
}

void CVxProfileChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        ShowCrossHairAtX(event->position().x());
    } else if (m_panning) {
        // Brings the time grabbed at the press back under the pointer: grabbed at 30 with 28 now
        // under it, the view moves on by 2. TimeAt reads the view as last moved, so no error
        // builds up.
        PanBy(m_panFrom - TimeAt(event->position().x()));
    }
    event->accept();
}

void CVxProfileChart::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    m_panning = false;
    event->accept();
}

void CVxProfileChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    ResetView();
    event->accept();
}

void CVxProfileChart::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        // Qt reports 120 units for a usual wheel notch. Finer devices send parts of it, and the
        // power makes two halves zoom as much as one whole notch.
        const double notches = delta.y() / 120.0;
        if (notches != 0.0) {
            ZoomBy(std::pow(kZoomStep, notches), TimeAt(event->position().x()));
        }
    } else {
        const int moved = delta.x() != 0 ? delta.x() : delta.y();
        // Turning up goes back in time: with 60 s shown, one notch moves the view 6 s earlier. A
        // sideways movement takes precedence over the vertical one.
        PanBy(-moved / 120.0 * kPanShare * (m_viewEnd - m_viewStart));
    }
    event->accept();
}

void CVxProfileChart::keyPressEvent(QKeyEvent* event)
{
    // The keys zoom about the cross-hair when it is shown; if it lies outside the view, ZoomBy
    // brings it to the edge.
    const double around = m_crossHair.shown ? m_crossHair.time : (m_viewStart + m_viewEnd) / 2.0;
    switch (event->key()) {
    case Qt::Key_Left:
        StepCrossHair(-1);
        break;
    case Qt::Key_Right:
        StepCrossHair(1);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomBy(kZoomStep, around);
        break;
    case Qt::Key_Minus:
        ZoomBy(1.0 / kZoomStep, around);
        break;
    case Qt::Key_Home:
    case Qt::Key_0:
        ResetView();
        break;
    default:
        // Returns without the accept below, so that the base class decides about keys the chart
        // does not use.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CVxProfileChart::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        HandleTouch(static_cast<QTouchEvent&>(*event));
        // Taken here without the base class; a touch left unaccepted would come back from Qt as
        // mouse events and be handled twice.
        return true;
    case QEvent::NativeGesture: {
        auto& gesture = static_cast<QNativeGestureEvent&>(*event);
        if (gesture.gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change in scale, so 0.05 zooms in by a factor of 1.05.
            ZoomBy(1.0 + gesture.value(), TimeAt(gesture.position().x()));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// One finger moves the cross-hair; two zoom in time, the time under their midpoint staying there.
void CVxProfileChart::HandleTouch(QTouchEvent& event)
{
    event.accept();
    if (event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel) {
        // The pinch ends with the whole touch and not when one finger lifts, so the finger still
        // down does not pull the cross-hair along.
        m_pinch.reset();
        return;
    }
    const QList<QEventPoint>& points = event.points();
    if (points.size() >= 2) {
        const QPointF a = points[0].position();
        const QPointF b = points[1].position();
        // Only the horizontal distance counts, since the zoom is in time. The lower limit of 8
        // pixels prevents a division by zero when the fingers stand one above the other.
        const double distance = std::max(8.0, std::fabs(a.x() - b.x()));
        const double middle = (a.x() + b.x()) / 2.0;
        if (!m_pinch) {
            // Later updates are worked out from this starting state and not from the previous
            // update, so rounding does not add up during the gesture.
            m_pinch = Pinch{distance, m_viewEnd - m_viewStart, TimeAt(middle)};
            return;
        }
        const QRect plot = GetPlotRect();
        // Fingers 100 pixels apart that move to 200 halve a span of 60 s to 30 s. The start is
        // then set so that the time first under their midpoint lies under it again: for a time of
        // 20 at a quarter of the plot, 20 - 7.5 = 12.5.
        const double span = m_pinch->span * m_pinch->distance / distance;
        const double start = m_pinch->time - (middle - plot.left()) / plot.width() * span;
        SetView(start, start + span);
    } else if (points.size() == 1 && !m_pinch) {
        ShowCrossHairAtX(points[0].position().x());
    }
}
