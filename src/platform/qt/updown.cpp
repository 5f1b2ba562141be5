/*
 * Steps a position within a range by two auto-repeating arrow buttons. A step starts from GetPos,
 * which prefers a number typed into the buddy, passes through the delta handler and is clamped,
 * then goes back to the buddy and out as a signal.
 */
#include "platform/qt/updown.h"

#include "platform/qt/dialogbuilder.h"

#include <QToolButton>
#include <algorithm>
#include <climits>

namespace platform
{

CUpDown::CUpDown(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDown::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
    m_pos = Clamp(m_pos);
}

int CUpDown::Clamp(int pos) const
{
    // std::clamp needs its lower bound first, and m_min may be the larger one.
    return std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max));
}

void CUpDown::SetPos(int pos)
{
    m_pos = Clamp(pos);
    ShowInBuddy();
}

int CUpDown::GetPos() const
{
    if (m_buddy != nullptr && m_buddyText) {
        bool ok = false;
        const int typed = GetControlText(*m_buddy).trimmed().toInt(&ok);
        if (ok) {
            // Not clamped: with a range of 0 to 100 a typed 500 comes back as 500, and Step clamps
            // it before use.
            return typed;
        }
    }
    return m_pos;
}

void CUpDown::SetBuddy(QWidget* buddy, bool buddyTakesText)
{
    m_buddy = buddy;
    m_buddyText = buddyTakesText;
}

void CUpDown::Step(int direction)
{
    const int pos = Clamp(GetPos());
    // With a range of 10 to 0 the up arrow gives -1, which moves towards m_max.
    int delta = m_min <= m_max ? direction : -direction;
    if (m_deltaHandler && !m_deltaHandler(pos, delta)) {
        return;
    }
    // The handler may set a large delta, so the sum is made in long long, where it cannot
    // overflow.
    const long long target = static_cast<long long>(pos) + delta;
    m_pos = Clamp(static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX)));
    ShowInBuddy();
    emit PositionChanged(m_pos);
}

void CUpDown::ShowInBuddy()
{
    if (m_buddy != nullptr && m_buddyText) {
        SetControlText(*m_buddy, QString::number(m_pos));
    }
}

void CUpDown::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace platform
