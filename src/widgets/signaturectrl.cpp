/*
 * Records stylus strokes as lines of points and paints them. OnStylusDown starts a line,
 * OnStylusMove extends the last one while m_capturing is set, and lifting the stylus or leaving
 * the area ends it. Points are stored relative to the client rectangle, so input goes through
 * ToClient and painting shifts them back. Changes that can empty or fill the list, or switch
 * read-only, also update the linked button.
 */
#include "widgets/signaturectrl.h"

#include "platform/qt/dialogbuilder.h"
#include "resources/dialogtemplates.h"

#include <QAbstractButton>
#include <QPaintEvent>
#include <QPainter>

CSignatureCtrl::CSignatureCtrl(QWidget* parent) : QWidget(parent), m_stylus(new platform::CStylus(*this, *this))
{
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

CSignatureCtrl::~CSignatureCtrl() = default;

bool CSignatureCtrl::SubclassDlgItem(int id, QWidget& parent)
{
    QWidget* old = platform::FindDlgItem(parent, id);
    // Being in place already counts as success; a missing control gives false.
    if (old == nullptr || old == this) {
        return old == this;
    }
    SetBorder((platform::GetControlStyle(*old) & resources::ControlStyle::Border) != 0);
    return platform::ReplaceDlgItem(parent, id, this) == this;
}

void CSignatureCtrl::SetLinkedButton(QAbstractButton* button)
{
    m_linkedButton = button;
    UpdateLinkedButton();
}

void CSignatureCtrl::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly) {
        return;
    }
    m_readOnly = readOnly;
    update();
    UpdateLinkedButton();
}

void CSignatureCtrl::SetLines(const SignatureLines& lines)
{
    m_lines = lines;
    update();
    UpdateLinkedButton();
}

void CSignatureCtrl::RemoveLastLine()
{
    if (m_lines.empty()) {
        return;
    }
    m_lines.pop_back();
    update();
    UpdateLinkedButton();
}

void CSignatureCtrl::SetBorder(bool border)
{
    if (border == m_border) {
        return;
    }
    m_border = border;
    update();
}

QRect CSignatureCtrl::GetClientRect() const
{
    const int frame = m_border ? 1 : 0;
    return rect().adjusted(frame, frame, -frame, -frame);
}

QColor CSignatureCtrl::GetBackgroundColor() const
{
    return m_readOnly ? palette().color(QPalette::Button) : QColor(Qt::white);
}

QPoint CSignatureCtrl::ToClient(const QPoint& pos) const
{
    return pos - GetClientRect().topLeft();
}

void CSignatureCtrl::InvalidateClient(const QRect& r)
{
    update(r.translated(GetClientRect().topLeft()));
}

void CSignatureCtrl::UpdateLinkedButton()
{
    // The QPointer turns null when the button is destroyed, so the control may outlive it.
    if (m_linkedButton != nullptr) {
        m_linkedButton->setEnabled(!m_readOnly && !m_lines.empty());
    }
}

void CSignatureCtrl::EndStroke()
{
    m_stylus->ReleaseCapture();
    m_capturing = false;
}

void CSignatureCtrl::OnStylusDown(const QPoint& pos)
{
    // The frame is not part of the writing area.
    if (m_readOnly || !GetClientRect().contains(pos)) {
        return;
    }
    const QPoint point = ToClient(pos);
    m_stylus->SetCapture();
    m_capturing = true;
    m_lines.push_back(SignatureLine{CSignaturePoint{point.x(), point.y()}});
    InvalidateClient(QRect(point, point).adjusted(-1, -1, 1, 1));
    UpdateLinkedButton();
}

void CSignatureCtrl::OnStylusMove(const QPoint& pos)
{
    if (m_readOnly || !m_capturing) {
        return;
    }
    // The list can be emptied in mid-stroke through SetLines or RemoveLastLine, and then there is
    // no line to extend.
    if (!GetClientRect().contains(pos) || m_lines.empty()) {
        // Leaving the control ends the stroke; coming back in does not continue it.
        EndStroke();
        return;
    }
    const QPoint point = ToClient(pos);
    SignatureLine& line = m_lines.back();
    // A line handed in by SetLines may hold no points; the origin then only widens the area to
    // repaint.
    const QPoint previous = line.empty() ? QPoint(0, 0) : QPoint(line.back().x, line.back().y);
    line.push_back(CSignaturePoint{point.x(), point.y()});
    // A stroke to the left or upwards gives a rectangle with its corners reversed, which
    // normalized() turns round. The extra pixel on each side keeps both ends inside.
    InvalidateClient(QRect(previous, point).normalized().adjusted(-1, -1, 1, 1));
}

void CSignatureCtrl::OnStylusUp(const QPoint&)
{
    if (!m_readOnly && m_capturing) {
        EndStroke();
    }
}

void CSignatureCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), GetBackgroundColor());
    const QRect client = GetClientRect();
    if (m_border) {
        painter.setPen(QPen(Qt::black, 1));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence
        // the -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The clip is set before the shift, as client is in widget pixels, and after the frame, which
    // it would cut off.
    painter.setClipRect(client);
    painter.translate(client.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    for (const SignatureLine& line : m_lines) {
        // A mere tap has no segment to draw and would otherwise stay invisible.
        if (line.size() == 1) {
            painter.drawPoint(line.front().x, line.front().y);
            continue;
        }
        for (size_t i = 1; i < line.size(); ++i) {
            painter.drawLine(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
        }
    }
}
