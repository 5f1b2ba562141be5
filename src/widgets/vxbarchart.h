#pragma once

// Jumps per month as bars, 12 or 24 months at a time, ending with the latest month at first and
// moved back month by month to the first jump by a drag, the wheel or the arrow keys. A tap
// picks a month; its count is drawn above its bar, as are all counts while the bars are wide
// enough for them.

#include "model/statistics.h"

#include <QWidget>
#include <vector>

class CVxBarChart : public QWidget
{
    Q_OBJECT

public:
    explicit CVxBarChart(QWidget* parent = nullptr);

    // Shows the last months; nothing is picked.
    void SetMonths(std::vector<CMonthCount> months);
    const std::vector<CMonthCount>& GetMonths() const { return m_months; }

    // How many months the chart shows at once (12 or 24; at least 1).
    void SetVisibleCount(int count);
    int GetVisibleCount() const { return m_visible; }
    // The months shown, as indices into GetMonths(); the first may lie before the first month
    // when there are fewer months than the chart shows (then it is 0).
    int GetFirstVisible() const;
    int GetLastVisible() const { return m_last; }
    // Moves so that `index` is the last month shown, as far as the months go.
    void SetLastVisible(int index);
    void ScrollBy(int months);

    // The month picked, -1 for none.
    int GetSelected() const { return m_selected; }
    void SetSelected(int index);

    // The month whose bar column holds the point; -1 outside the bars.
    int MonthAt(const QPoint& point) const;
    // The column of a month shown (from the base line up to the top of the plot).
    QRect ColumnRect(int index) const;
    QRect GetPlotRect() const;
    int GetAxisMaximum() const { return m_axisMaximum; }
    // Jumps from one grid line to the next.
    int GetAxisStep() const;

    QSize sizeHint() const override;

signals:
    void ViewChanged();
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateAxis();

    std::vector<CMonthCount> m_months;
    int m_visible = 12;
    int m_last = -1;
    int m_selected = -1;
    int m_axisMaximum = 1;
    bool m_pressed = false;
    bool m_dragged = false;
    double m_pressX = 0.0;
    int m_pressLast = 0;
};
