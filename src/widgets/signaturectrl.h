#pragma once

// The ink control a jump is signed in: every stroke of the stylus becomes a line of points, kept
// exactly as the pointer delivered them and drawn in black. A linked button takes back the last
// line; read-only, the control only shows the lines it was given.

#include "model/signature.h"
#include "platform/qt/stylus.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

class CSignatureCtrl : public QWidget, private platform::IStylusHandler
{
    Q_OBJECT

public:
    explicit CSignatureCtrl(QWidget* parent = nullptr);
    ~CSignatureCtrl() override;

    // Takes the place of parent's control with that id (its rectangle, id, state and border).
    // False when there is no such control.
    bool SubclassDlgItem(int id, QWidget& parent);

    // The button that removes the last line (not owned): enabled exactly while the control takes
    // ink and holds a line.
    void SetLinkedButton(QAbstractButton* button);

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    void SetLines(const SignatureLines& lines);
    const SignatureLines& GetLines() const { return m_lines; }
    bool IsEmpty() const { return m_lines.empty(); }
    void RemoveLastLine();

    // A stroke is being drawn.
    bool IsCapturing() const { return m_capturing; }

    // A one-pixel frame around the lines; points count from inside it.
    void SetBorder(bool border);
    bool HasBorder() const { return m_border; }
    // The area the points are in, in the control's own pixels.
    QRect GetClientRect() const;

    // The background: white while the control takes ink, the button face while read-only.
    QColor GetBackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnStylusDown(const QPoint& pos) override;
    void OnStylusMove(const QPoint& pos) override;
    void OnStylusUp(const QPoint& pos) override;

    QPoint ToClient(const QPoint& pos) const;
    // Repaints the client rectangle r (in client pixels).
    void InvalidateClient(const QRect& r);
    void UpdateLinkedButton();
    void EndStroke();

    SignatureLines m_lines;
    bool m_readOnly = false;
    bool m_capturing = false;
    QPointer<QAbstractButton> m_linkedButton;
    bool m_border = false;
    platform::CStylus* m_stylus = nullptr;
};
