#pragma once

// The altitude of a recorded jump over time, with its descent speed as a second curve on an axis
// of its own, in the display units of the preferences, and the profile's annotations as marked
// points. A tap or drag shows a cross-hair on the nearest waypoint with its time, altitude and
// speed; Ctrl+wheel, a pinch or +/- zoom in time, the wheel and a drag along the time axis move
// along it, a double tap shows the whole jump again. Everything is drawn in the widget's own
// pixels on each paint, with the points each pixel column needs, so the curves are sharp at
// every zoom of the device screen and tens of thousands of waypoints draw at once.

#include "model/profileseries.h"

#include <QFont>
#include <QPointF>
#include <QWidget>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CPreferences;
class QTouchEvent;

class CVxProfileChart : public QWidget
{
    Q_OBJECT

public:
    // The waypoint under the cross-hair, its values in display units.
    struct CrossHair
    {
        bool shown = false;
        std::size_t point = 0; // in the series
        double time = 0.0;     // seconds as stored
        double altitude = 0.0;
        double speed = 0.0;
    };

    // The shortest stretch of time the chart zooms in to.
    static constexpr double MinimumSpan = 1.0;

    explicit CVxProfileChart(QWidget* parent = nullptr);
    ~CVxProfileChart() override;

    // The profile is copied into the chart's series; the preferences (not owned) give the units.
    void SetProfile(const CProfile& profile, const CPreferences& preferences);
    const CProfileSeries& GetSeries() const { return *m_series; }
    const std::vector<CProfileAnnotation>& GetAnnotations() const { return m_annotations; }

    // The stretch of time shown; zooming and moving keep it inside the recording.
    double GetViewStart() const { return m_viewStart; }
    double GetViewEnd() const { return m_viewEnd; }
    void SetView(double start, double end);
    void ResetView();
    bool IsZoomed() const;
    // factor > 1 zooms in, keeping the time `around` where it is on the screen.
    void ZoomBy(double factor, double around);
    void PanBy(double seconds);

    const CrossHair& GetCrossHair() const { return m_crossHair; }
    void ShowCrossHairAt(double time);
    void HideCrossHair();
    // What the cross-hair's box reads, e.g. "1:23.4  3,450 ft  112 mph".
    QString GetReadout() const;

    QString GetAltitudeUnit() const;
    QString GetSpeedUnit() const;
    double AltitudeToDisplay(double metres) const;
    double SpeedToDisplay(double metresPerSecond) const;

    // Where the curves are drawn, and how times and screen columns map onto each other there, as
    // of the last paint or resize.
    QRect GetPlotRect() const { return m_plot; }
    double TimeAt(double x) const;
    double XOf(double time) const;
    // Where an altitude or speed (display units) is drawn, as of the last paint.
    double YOfAltitude(double altitude) const;
    double YOfSpeed(double speed) const;

    // The annotations' marks and where their texts are drawn, as of the last paint; an empty box
    // when a text finds no room beside its mark.
    struct AnnotationLabel
    {
        QPointF mark;
        QRectF box;
        QString text;
    };
    std::vector<AnnotationLabel> GetAnnotationLabels() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void CrossHairMoved();
    void ViewChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Axis
    {
        double low = 0.0;
        double high = 1.0;
        double step = 1.0;
    };
    struct Pinch
    {
        double distance = 0.0;
        double span = 0.0;
        double time = 0.0; // under the fingers' midpoint when they came down
    };

    // The axes for what is shown and the plot's place between their labels; scale: device pixels
    // per widget pixel.
    void UpdateLayout(double scale);
    void UpdateAxes(int columns);
    QRect ComputePlotRect() const;
    QString FormatTime(double seconds, double step) const;
    void DrawGrid(QPainter& painter, const QRectF& plot);
    void DrawCurve(QPainter& painter, std::span<const double> values, const Axis& axis, const QRectF& plot, int columns,
                   const QColor& colour);
    void DrawAnnotations(QPainter& painter, const QRectF& plot);
    void DrawCrossHair(QPainter& painter, const QRectF& plot);
    void HandleTouch(QTouchEvent& event);
    void ShowCrossHairAtX(double x);
    void StepCrossHair(int by);

    std::unique_ptr<CProfileSeries> m_series;
    std::vector<CProfileAnnotation> m_annotations;
    const CPreferences* m_preferences = nullptr;
    double m_viewStart = 0.0;
    double m_viewEnd = 1.0;
    Axis m_altitudeAxis;
    Axis m_speedAxis;
    QRect m_plot{0, 0, 1, 1};
    QFont m_valueFont; // the cross-hair's values
    CrossHair m_crossHair;
    bool m_dragging = false; // the cross-hair follows the stylus
    bool m_panning = false;  // the stylus moves the time axis
    double m_panFrom = 0.0;  // the time under the stylus where the move began
    std::optional<Pinch> m_pinch;
};
