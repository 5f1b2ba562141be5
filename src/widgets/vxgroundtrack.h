#pragma once

// The ground track of a GPS profile seen from above: north up, one scale east and north, the exit,
// the deployment and the landing marked, a scale bar in the display units and the north arrow. No
// map: the program never goes to the network.

#include "model/profileseries.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <vector>

class CPreferences;

class CVxGroundTrack : public QWidget
{
    Q_OBJECT

public:
    explicit CVxGroundTrack(QWidget* parent = nullptr);

    // The preferences (not owned) choose metres or feet for the scale bar.
    void SetTrack(CGroundTrack track, const CPreferences& preferences);
    const CGroundTrack& GetTrack() const { return m_track; }

    // Where a point of the track is drawn, and metres per pixel, as the widget's size gives them.
    QPointF PositionOf(std::size_t point) const;
    double GetMetresPerPixel() const;
    // The scale bar: its length in pixels and its text ("200 m", "1,000 ft", "0.5 mi").
    double GetScaleBarPixels() const;
    QString GetScaleBarText() const;
    // The corners that the north arrow and the scale bar take; the marks' labels keep out of them.
    QRectF GetNorthArrowRect() const;
    QRectF GetScaleBarRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fit
    {
        double metresPerPixel = 1.0;
        QPointF centre;       // in metres
        QPointF widgetCentre; // in pixels
    };
    Fit ComputeFit() const;
    void DrawScaleBar(QPainter& painter) const;
    void DrawNorthArrow(QPainter& painter) const;
    // The name beside a mark's dot, where it covers nothing taken; what it takes is added.
    void DrawMarkName(QPainter& painter, std::size_t point, const QColor& colour, const QString& text,
                      std::vector<QRectF>& taken) const;

    CGroundTrack m_track;
    const CPreferences* m_preferences = nullptr;
};
