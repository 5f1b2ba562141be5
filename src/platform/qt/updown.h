#pragma once

// The up-down control: two arrows that step a position within a range, optionally writing it into
// a buddy control as text. Before each step the owner may change or refuse it.

#include <QWidget>
#include <functional>

class QToolButton;

namespace platform
{

class CUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit CUpDown(QWidget* parent = nullptr);

    // min may exceed max; the up arrow always moves towards max.
    void SetRange(int min, int max);
    int GetMax() const { return m_max; }

    // Clamped to the range; shown in the buddy when it takes the position as text.
    void SetPos(int pos);
    // With a text buddy, the buddy's number when it holds one.
    int GetPos() const;

    void SetBuddy(QWidget* buddy, bool buddyTakesText);
    QWidget* GetBuddy() const { return m_buddy; }

    // The position-change notification: called with the position and the step (+1 up, -1 down,
    // in position units) before the step is made. The handler may change the step; returning
    // false refuses it.
    using DeltaHandler = std::function<bool(int pos, int& delta)>;
    void SetDeltaHandler(DeltaHandler handler) { m_deltaHandler = std::move(handler); }

    // What a tap on an arrow does: +1 for the up arrow, -1 for the down arrow.
    void Step(int direction);

    QToolButton* GetUpButton() const { return m_up; }
    QToolButton* GetDownButton() const { return m_down; }

signals:
    void PositionChanged(int pos);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Clamp(int pos) const;
    void ShowInBuddy();

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    QWidget* m_buddy = nullptr;
    bool m_buddyText = false;
    DeltaHandler m_deltaHandler;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace platform
