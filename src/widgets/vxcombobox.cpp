#include "widgets/vxcombobox.h"

#include "platform/qt/dialogbuilder.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

CVxComboBox::CVxComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The fields complete and check the text by their own rules; the toolkit's completer would
    // change the text behind their backs.
    setCompleter(nullptr);
    // Keys reach the edit part through the combo box, or straight when sent to it.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // A text picked from the list shows its start, as a narrow field holds only part of it.
    connect(this, &QComboBox::activated, this, [this] { lineEdit()->setCursorPosition(0); });
    // The list's entries too, cut at their end: a rig is told by its harness and main canopy.
    view()->setTextElideMode(Qt::ElideRight);
}

CVxComboBox::CVxComboBox(WithPad, QWidget* parent) : CVxComboBox(parent)
{
    m_hasPad = true;
}

bool CVxComboBox::SubclassDlgItem(int id, QWidget& parent)
{
    auto* old = qobject_cast<QComboBox*>(platform::FindDlgItem(parent, id));
    if (old == nullptr || old == this) {
        return old == this;
    }
    clear();
    for (int i = 0; i < old->count(); ++i) {
        addItem(old->itemText(i), old->itemData(i));
    }
    const QString text = old->currentText();
    setFont(old->font());
    setFocusPolicy(old->focusPolicy());
    setCurrentIndex(-1);
    setEditText(text);
    lineEdit()->setCursorPosition(0);
    return platform::ReplaceDlgItem(parent, id, this) == this;
}

int CVxComboBox::GetDlgCtrlID() const
{
    return platform::GetDlgCtrlID(*this);
}

void CVxComboBox::NotifyParent()
{
    emit SelectionChanged(GetDlgCtrlID(), SelChange);
}

bool CVxComboBox::PreTranslateKey(const QKeyEvent&)
{
    return false;
}

void CVxComboBox::focusInEvent(QFocusEvent* event)
{
    if (!m_marginsSet) {
        m_marginsSet = true;
        lineEdit()->setTextMargins(1, 0, 1, 0);
    }
    QComboBox::focusInEvent(event);
    platform::ShowStartOfSelection(*lineEdit());
}

bool CVxComboBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress;
    if (watched == this) {
        return key && PreTranslateKey(*static_cast<QKeyEvent*>(event));
    }
    if (watched == lineEdit() && key && PreTranslateKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CVxComboBox::mousePressEvent(QMouseEvent* event)
{
    if (!m_hasPad) {
        QComboBox::mousePressEvent(event);
        return;
    }
    // The list never opens; the right edge is the pad's.
    if (event->button() == Qt::LeftButton && event->position().x() >= width() - KeypadEdge) {
        OpenKeypad();
    }
    event->accept();
}

void CVxComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_hasPad) {
        QComboBox::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
}

void CVxComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_hasPad) {
        QComboBox::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}
