/*
 * Builds the child widgets of a dialog from its template and then treats them as numbered
 * controls. CreateControls walks the template in order and hands each entry to CreateControl,
 * which lets MakeWidget choose the Qt class and then applies id, style, geometry, focus, enabled
 * and visible state. Id and style are kept as dynamic properties on the widget itself, so there is
 * no separate table: lookup, replacement and button commands read them back from there. The text
 * functions at the end hide which Qt class stands behind a control by trying one cast after
 * another.
 */
#include "platform/qt/dialogbuilder.h"

#include "platform/qt/datepicker.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace platform
{

namespace
{

// These property names are the only link between a widget and its template entry. CreateControl
// and ReplaceDlgItem write them, GetDlgCtrlID and GetControlStyle read them.
constexpr char kIdProperty[] = "ventariId";
constexpr char kStyleProperty[] = "ventariStyle";
constexpr int kComboHeight = 12; // dialog units of a closed combo box, as tall as an edit

using namespace resources::ControlStyle;

// Static texts show '&' as the mnemonic mark, "&&" as an ampersand.
QString WithoutMnemonic(const QString& text)
{
    // A mark is skipped and the character after it is copied unseen, which is how "&&" yields one
    // ampersand: "&Name" gives "Name", "R&&D" gives "R&D". A lone '&' at the very end has nothing
    // to mark and stays.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

class CLineEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The base class must run first: it selects the whole text on Tab and leaves the cursor at
        // the end, the state ShowStartOfSelection looks for.
        QLineEdit::focusInEvent(event);
        ShowStartOfSelection(*this);
    }
};

// A multi-line edit without want-return leaves Return to its window (the dialog's OK).
class CReturnToWindow final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* edit = qobject_cast<QWidget*>(watched);
            // The keypad's Enter carries KeypadModifier, so that bit is masked out before the
            // test. Return with Shift, Ctrl or Alt is not taken and reaches the edit as usual.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && edit != nullptr &&
                edit->parentWidget() != nullptr) {
                // The parent gets a key event of its own, and returning true keeps the original
                // from the edit, which would otherwise insert a line break.
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
                QApplication::sendEvent(edit->parentWidget(), &copy);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Sets only what is particular to each kind; CreateControl adds what all controls share. The
// parent owns the result, which is never null, and previous matters only to an up-down.
QWidget* MakeWidget(QWidget& parent, const resources::ControlTemplate& control, QWidget* previous)
{
    using enum resources::ControlKind;
    const unsigned style = control.style;
    const QString text = ToQString(control.text);
    const Qt::ScrollBarPolicy scroll = (style & VScroll) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;

    switch (control.kind) {
    case StaticText: {
        auto* label = new QLabel(WithoutMnemonic(text), &parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFrameShape((style & Border) != 0 ? QFrame::Box : QFrame::NoFrame);
        return label;
    }
    case Edit: {
        if ((style & Multiline) != 0) {
            auto* edit = new QPlainTextEdit(text, &parent);
            edit->setReadOnly((style & ReadOnly) != 0);
            edit->setVerticalScrollBarPolicy(scroll);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setFrameShape((style & Border) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
            if ((style & WantReturn) == 0) {
                // The filter is a child of the edit it watches, so both go together.
                edit->installEventFilter(new CReturnToWindow(edit));
            }
            return edit;
        }
        auto* edit = new CLineEdit(text, &parent);
        edit->setReadOnly((style & ReadOnly) != 0);
        edit->setFrame((style & Border) != 0);
        if ((style & Number) != 0) {
            // The pattern also accepts an empty field. A validator restricts typing, not setText,
            // so SetControlText can still put other text here.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        return edit;
    }
    case CheckBox:
        return new QCheckBox(text, &parent);
    case PushButton:
    case OwnerDrawButton: {
        auto* button = new QPushButton(text, &parent);
        button->setAutoDefault(false);
        button->setFlat(control.kind == OwnerDrawButton);
        return button;
    }
    case ListBox: {
        auto* list = new QListWidget(&parent);
        list->setVerticalScrollBarPolicy(scroll);
        list->setFrameShape((style & Border) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
        for (std::u16string_view item : control.items) {
            list->addItem(ToQString(item));
        }
        list->setSortingEnabled((style & Sort) != 0);
        return list;
    }
    case ComboDropDown:
    case ComboDropDownList: {
        auto* combo = new QComboBox(&parent);
        combo->setEditable(control.kind == ComboDropDown);
        // Text typed into an editable combo box is not added to its list when Return is pressed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (std::u16string_view item : control.items) {
            combo->addItem(ToQString(item));
        }
        // Qt selects the first entry as soon as one is added; this returns the box to no
        // selection.
        combo->setCurrentIndex(-1);
        return combo;
    }
    case UpDown: {
        auto* upDown = new CUpDown(&parent);
        if ((style & AutoBuddy) != 0 && previous != nullptr) {
            upDown->SetBuddy(previous, (style & SetBuddyInt) != 0);
        }
        return upDown;
    }
    case DatePicker: {
        auto* picker = new QDateTimeEdit(&parent);
        picker->setCalendarPopup(true);
        SetDatePickerPattern(*picker, {});
        KeepCalendarOnScreen(*picker);
        SelectFieldOnTap(*picker);
        return picker;
    }
    case ListView: {
        auto* list = new QTreeWidget(&parent);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A tree widget starts with one column. With none, whoever fills the list adds exactly the
        // columns it needs.
        list->setColumnCount(0);
        list->header()->setStretchLastSection(false);
        return list;
    }
    case GroupBox:
        return new QGroupBox(text, &parent);
    case Custom: {
        // An empty frame holds the place, id and style of a custom control until ReplaceDlgItem
        // puts the real widget there.
        auto* placeholder = new QFrame(&parent);
        placeholder->setFrameShape((style & Border) != 0 ? QFrame::Box : QFrame::NoFrame);
        return placeholder;
    }
    }
    // Reached only by a kind without a case above; CreateControl uses the result without a null
    // check.
    return new QWidget(&parent);
}

bool TakesFocus(resources::ControlKind kind)
{
    using enum resources::ControlKind;
    return kind != StaticText && kind != GroupBox && kind != UpDown && kind != Custom;
}

} // namespace

int DluToPixels(int dlu)
{
    // Adding 1 before the halving rounds a half up: 5 units are 7.5 pixels, 16 / 2 = 8, while 4
    // give 13 / 2 = 6. Integer division cuts toward zero, so a negative value is converted as its
    // positive counterpart and negated: -5 gives -8.
    return dlu >= 0 ? (dlu * 3 + 1) / 2 : -((-dlu * 3 + 1) / 2);
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    // With x = 1 and cx = 1 the edges fall on 2 and 3, so the width is 1, although one unit alone
    // converts to 2. A neighbour at x = 2 starts at 3, without gap or overlap.
    const int left = DluToPixels(x);
    const int top = DluToPixels(y);
    return QRect(left, top, DluToPixels(x + cx) - left, DluToPixels(y + cy) - top);
}

QWidget* CreateControl(QWidget& parent, const resources::ControlTemplate& control, QWidget* previous)
{
    QWidget* widget = MakeWidget(parent, control, previous);
    widget->setProperty(kIdProperty, control.id);
    widget->setProperty(kStyleProperty, control.style);
    // A combo box with cy = 60 is cut to 12 units, 18 pixels high; one lower than that keeps its
    // own height.
    const bool combo = control.kind == resources::ControlKind::ComboDropDown ||
                       control.kind == resources::ControlKind::ComboDropDownList;
    // A combo box's template height includes its drop-down list.
    widget->setGeometry(
        DialogUnitsToPixels(control.x, control.y, control.cx, combo ? std::min(control.cy, kComboHeight) : control.cy));
    if (TakesFocus(control.kind)) {
        // Without TabStop the control is skipped by Tab but still takes focus when clicked.
        widget->setFocusPolicy((control.style & TabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    } else {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    widget->setEnabled((control.style & Disabled) == 0);
    // Under a parent that is not shown yet, this only records the wish; the control appears
    // together with the parent.
    widget->setVisible((control.style & Hidden) == 0);
    return widget;
}

void CreateControls(QWidget& parent, const resources::DialogTemplate& dialog)
{
    // The template's order counts: an auto-buddy up-down attaches to the entry right before it,
    // and Qt's initial tab order follows creation.
    QWidget* previous = nullptr;
    for (const resources::ControlTemplate& control : dialog.controls) {
        previous = CreateControl(parent, control, previous);
    }
}

QWidget* FindDlgItem(const QWidget& parent, int id)
{
    // With duplicate ids the first child wins. Id 0 matches the first child widget that has no id
    // of its own.
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && GetDlgCtrlID(*widget) == id) {
            return widget;
        }
    }
    return nullptr;
}

void EnableDlgItem(const QWidget& parent, int id, bool on)
{
    if (QWidget* control = FindDlgItem(parent, id)) {
        control->setEnabled(on);
    }
}

void SetDlgItemReadOnly(const QWidget& parent, int id, bool readOnly)
{
    // The cast passes a null from FindDlgItem through, so a missing control needs no test of its
    // own.
    if (auto* edit = qobject_cast<QLineEdit*>(FindDlgItem(parent, id))) {
        edit->setReadOnly(readOnly);
    }
}

int GetDlgCtrlID(const QWidget& control)
{
    const QVariant id = control.property(kIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

unsigned GetControlStyle(const QWidget& control)
{
    // A widget without the property gives 0, which reads as no style bits set.
    return control.property(kStyleProperty).toUInt();
}

QWidget* ReplaceDlgItem(QWidget& parent, int id, QWidget* replacement)
{
    QWidget* old = FindDlgItem(parent, id);
    if (old == nullptr || replacement == nullptr || old == replacement) {
        return old == replacement ? replacement : nullptr;
    }
    // Reparenting comes first, because stacking and tab order need both widgets under the same
    // parent. It also hides the replacement, which is why visibility is set again below.
    replacement->setParent(&parent);
    replacement->setProperty(kIdProperty, id);
    replacement->setProperty(kStyleProperty, old->property(kStyleProperty));
    replacement->setGeometry(old->geometry());
    replacement->setEnabled(old->isEnabled());
    replacement->stackUnder(old);
    QWidget::setTabOrder(old, replacement);
    // isHidden tells whether the control itself was hidden. isVisible would also be false for
    // every control of a dialog that is not on screen yet.
    replacement->setVisible(!old->isHidden());
    // An up-down that stepped the old control steps its replacement.
    for (CUpDown* upDown : parent.findChildren<CUpDown*>(Qt::FindDirectChildrenOnly)) {
        // Buddies are matched by pointer, so this has to happen before the old control is deleted.
        if (upDown->GetBuddy() == old) {
            upDown->SetBuddy(replacement, (GetControlStyle(*upDown) & SetBuddyInt) != 0);
        }
    }
    // Pointers to the old control are invalid from here on, and its signal connections end with
    // it. A button put in its place sends commands only once ConnectButtonCommand or
    // ConnectButtonCommands has run for it.
    delete old;
    return replacement;
}

void ConnectButtonCommand(QWidget& control, const std::function<void(int id)>& handler)
{
    auto* button = qobject_cast<QAbstractButton*>(&control);
    const int id = GetDlgCtrlID(control);
    if (button != nullptr && id > 0) {
        // The id is captured now, and the handler is copied into the connection, which lasts as
        // long as the button. Connecting the same button twice would run the handler twice per
        // click.
        QObject::connect(button, &QAbstractButton::clicked, button, [handler, id] { handler(id); });
    }
}

void ConnectButtonCommands(QWidget& parent, const std::function<void(int id)>& handler)
{
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        ConnectButtonCommand(*button, handler);
    }
}

QString GetControlText(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return edit->text();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&control)) {
        return edit->toPlainText();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        return combo->currentText();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A label returns its text as shown, with the mnemonic marks already removed, while a
        // button's text below keeps its '&'.
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return group->title();
    }
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(&control)) {
        return picker->text();
    }
    return control.windowTitle();
}

void ShowStartOfSelection(QLineEdit& edit)
{
    const auto length = static_cast<int>(edit.text().size());
    // Acts only when everything is selected and the cursor stands at the end, so a partial
    // selection or a cursor placed by a click is left alone.
    if (length > 0 && edit.selectionLength() == length && edit.cursorPosition() == length) {
        // A negative length selects backwards: for "Smith", setSelection(5, -5) still covers all
        // five characters but leaves the cursor at 0.
        edit.setSelection(length, -length);
    }
}

void SetControlText(QWidget& control, const QString& text)
{
    // A narrow field shows the start of a text that was set, not its end.
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&control)) {
        edit->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->setCursorPosition(0);
        } else {
            // findText gives -1 for a text that is not in the list, which clears the selection.
            combo->setCurrentIndex(combo->findText(text));
        }
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(WithoutMnemonic(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        group->setTitle(text);
    } else {
        // Any other widget keeps the text as its window title, where GetControlText looks last.
        control.setWindowTitle(text);
    }
}

} // namespace platform
