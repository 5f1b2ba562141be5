#pragma once

// What the program's combo fields share: they take the place of a template's drop-down combo box,
// see every key before the edit part does, set the edit margins the first time they get the focus
// and tell their parent when the user changed the value. A field with a pad never opens its list:
// a tap on its right edge opens the pad instead.

#include <QComboBox>

class QKeyEvent;
class QMouseEvent;

class CVxComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The notification code the parent receives with SelectionChanged.
    static constexpr int SelChange = 1;

    // The width at the right edge that opens a field's pad.
    static constexpr int KeypadEdge = 16;

    explicit CVxComboBox(QWidget* parent = nullptr);

    // Takes the place of parent's combo box with that id: its entries, text, rectangle, id, tab
    // order and state. False (nothing changed) when there is no combo box of that id.
    bool SubclassDlgItem(int id, QWidget& parent);
    // The id the parent knows the control by; 0 before it took a template control's place.
    int GetDlgCtrlID() const;

    bool HasMarginsSet() const { return m_marginsSet; }

    // Opens the field's pad on its value and takes the result on OK; a field without a pad has
    // nothing to open.
    virtual void OpenKeypad() {}

signals:
    // The user changed the value: the selection-change notification (SelChange) of the control
    // with that id, the sender being this control.
    void SelectionChanged(int controlId, int notifyCode);

protected:
    struct WithPad
    {
    };
    CVxComboBox(WithPad, QWidget* parent);

    void NotifyParent();

    // Every key press for the field, before the edit part sees it. True swallows the key.
    virtual bool PreTranslateKey(const QKeyEvent& event);

    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_hasPad = false;
    bool m_marginsSet = false;
};
