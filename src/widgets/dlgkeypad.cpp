/*
 * Turns a dialog template into a pad of equally sized coloured keys under a display line.
 * OnInitDialog swaps the template's items for buttons once, lets the derived pad fill in the
 * display and key states, takes a picture of the window beneath and lays out the grid. Relayout
 * reads rows and columns from the template positions, fits the key size to the room and sets
 * m_padRect, which paintEvent draws. On a device screen, resizeEvent repeats the layout once the
 * keys exist.
 */
#include "widgets/dlgkeypad.h"

#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/screenwindow.h"
#include "resources/dialogtemplates.h"
#include "resources/toolbars.h"
#include "widgets/vxbutton.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <map>

namespace
{

// Below this height a key is too small to hit even with the stylus.
constexpr int kSmallestKeyHeight = 16;
// This floor wins over the room available, so on a very narrow screen the grid can be wider than
// the screen.
constexpr int kSmallestKeyWidth = 20;

const resources::ControlTemplate* FindControl(const resources::DialogTemplate* dialog, int id)
{
    if (dialog == nullptr) {
        return nullptr;
    }
    for (const resources::ControlTemplate& control : dialog->controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

QRect TemplateRect(const resources::ControlTemplate& control)
{
    return platform::DialogUnitsToPixels(control.x, control.y, control.cx, control.cy);
}

// The rank of every distinct value: the row of each key top, the column of each key left.
std::map<int, int> Ranks(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::map<int, int> ranks;
    for (size_t i = 0; i < values.size(); ++i) {
        ranks[values[i]] = static_cast<int>(i);
    }
    return ranks;
}

} // namespace

// Only records what the pad consists of. The display cannot be filled here, because FormatDisplay
// is pure virtual and the derived part does not exist yet; that waits for OnInitDialog.
CDlgKeypad::CDlgKeypad(int templateId, int displayId, std::u16string_view title, int columns, std::vector<Key> keys,
                       std::vector<GroupLabel> labels, QWidget* parent)
    : platform::CDialogBase(templateId, parent), m_displayId(displayId), m_title(title), m_columns(columns),
      m_keys(std::move(keys)), m_labels(std::move(labels)), m_displayFont(platform::MakeFont(u"Tahoma", 14, true))
{}

// Reads the label itself rather than calling FormatDisplay, so it gives the text of the last
// UpdateDisplay; empty when there is no label.
std::u16string CDlgKeypad::GetDisplayText() const
{
    const auto* display = qobject_cast<const QLabel*>(GetDlgItem(m_displayId));
    return display != nullptr ? platform::FromQString(display->text()) : std::u16string();
}

// The cast gives null for an item that is not a CVxButton, so EnableKey has no effect before
// OnInitDialog has put the buttons in place.
CVxButton* CDlgKeypad::GetKey(int id) const
{
    return qobject_cast<CVxButton*>(GetDlgItem(id));
}

void CDlgKeypad::EnableKey(int id, bool enable)
{
    if (CVxButton* key = GetKey(id)) {
        key->setEnabled(enable);
    }
}

void CDlgKeypad::UpdateDisplay()
{
    if (auto* display = qobject_cast<QLabel*>(GetDlgItem(m_displayId))) {
        display->setText(platform::ToQString(FormatDisplay()));
    }
}

void CDlgKeypad::OnInitDialog()
{
    platform::CDialogBase::OnInitDialog();
    // The replacement is done once per object; the steps after this block run at every
    // initialisation.
    if (!m_keysBuilt) {
        const resources::DialogTemplate* dialog = GetTemplate();
        const QColor text = palette().color(QPalette::ButtonText);
        for (const Key& key : m_keys) {
            const resources::ControlTemplate* control = FindControl(dialog, key.id);
            auto* button = new CVxButton;
            if (control != nullptr) {
                button->setText(platform::ToQString(control->text));
            }
            button->SetColors(key.face, text, false);
            // On null no dialog item was replaced, so the button is still owned here and has to be
            // deleted.
            if (ReplaceDlgItem(key.id, button) == nullptr) {
                delete button;
            }
        }
        for (const GroupLabel& label : m_labels) {
            if (auto* group = qobject_cast<QLabel*>(GetDlgItem(label.id))) {
                group->setAlignment(Qt::AlignCenter);
                group->setWordWrap(false);
            }
        }
        m_keysBuilt = true;
    }

    ShowDoneButton(true);
    // The command bar offers Cancel to the stylus; OK there is the same as the Done button.
    SetCommandBar(0, resources::toolbars::Dialog);
    if (!m_title.empty()) {
        SetCaption(m_title);
    }
    if (auto* display = qobject_cast<QLabel*>(GetDlgItem(m_displayId))) {
        display->setFont(m_displayFont);
        display->setWordWrap(false);
        display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        display->setIndent(4);
        display->setAutoFillBackground(true);
        QPalette colours = display->palette();
        colours.setColor(QPalette::Window, Qt::white);
        display->setPalette(colours);
    }
    // The order matters: the hook may prepare what FormatDisplay and UpdateKeyStates rely on, and
    // the latter needs the buttons created above.
    OnCreateKeys();
    UpdateDisplay();
    UpdateKeyStates();

    platform::CDeviceScreen* screen = platform::CDeviceScreen::Current();
    // Dropped first, so that a picture from an earlier opening is not kept when there is nothing
    // to grab now.
    m_beneath = QPixmap();
    if (screen != nullptr) {
        QWidget* beneath = screen->GetActiveWindow();
        if (beneath == nullptr) {
            beneath = screen->GetMainWindow();
        }
        if (beneath != nullptr && beneath->isVisible()) {
            m_beneath = beneath->grab();
        }
        Relayout(screen->GetClientRect().size());
    } else {
        // Without a device screen the invalid size means no limit: the keys keep the template's
        // size and the dialog shrinks to the pad.
        Relayout(QSize());
        resize(m_padRect.size());
    }
}

void CDlgKeypad::Relayout(QSize available)
{
    const resources::DialogTemplate* dialog = GetTemplate();
    if (dialog == nullptr || m_keys.empty()) {
        return;
    }
    std::vector<int> tops;
    std::vector<int> lefts;
    QRect first;
    for (const Key& key : m_keys) {
        if (const resources::ControlTemplate* control = FindControl(dialog, key.id)) {
            const QRect r = TemplateRect(*control);
            tops.push_back(r.top());
            lefts.push_back(r.left());
            // Picks the topmost key and, within that row, the leftmost, whatever the order of
            // m_keys.
            if (first.isNull() || r.top() < first.top() || (r.top() == first.top() && r.left() < first.left())) {
                first = r;
            }
        }
    }
    // Rows and columns are told apart by exact pixel positions, so keys meant for one row need the
    // same top in the template. Tops 40, 12, 40 and 68 give 12 row 0, 40 row 1 and 68 row 2.
    const std::map<int, int> rows = Ranks(tops);
    const std::map<int, int> columns = Ranks(lefts);
    const int rowCount = static_cast<int>(rows.size());

    // The texts' row lies between the rows of keys above and below it.
    int labelRow = -1;
    for (const GroupLabel& label : m_labels) {
        if (const resources::ControlTemplate* control = FindControl(dialog, label.id)) {
            const int top = TemplateRect(*control).top();
            // Counts the key rows that start above the text. The last label found decides for all
            // of them, so the labels must share one row.
            labelRow = static_cast<int>(
                std::count_if(rows.begin(), rows.end(), [top](const auto& row) { return row.first < top; }));
        }
    }
    const int labelRows = labelRow >= 0 ? 1 : 0;

    // The first key's place sets the margin on every side; its size is every key's size, made
    // smaller only where the screen (landscape) has no room for it.
    const int left = first.left();
    const int top = first.top();
    const int margin = left;
    int width = first.width();
    int height = first.height();
    if (available.isValid()) {
        // What is left after both margins and the gaps, shared among the columns: 240 wide with a
        // margin of 4 and 6 columns gives (240 - 8 - 10) / 6 = 37.
        const int roomWidth = (available.width() - 2 * left - (m_columns - 1) * KeyGap) / m_columns;
        // The text row counts as one more key row, but it is LabelRowShrink lower and brings its
        // own gap, hence the correction term. For 240 high, top 40, margin 4, 6 rows and a text
        // row: (240 - 40 - 4 - 10 + 2) / 7 = 26.
        const int roomHeight =
            (available.height() - top - margin - (rowCount - 1) * KeyGap - labelRows * (KeyGap - LabelRowShrink)) /
            (rowCount + labelRows);
        width = std::max(std::min(width, roomWidth), kSmallestKeyWidth);
        height = std::max(std::min(height, roomHeight), kSmallestKeyHeight);
    }
    const int labelHeight = height - LabelRowShrink;

    // Rows from labelRow on move down by the text row and its gap. With height 26 and labelRow 2,
    // row 1 starts at top + 28 and row 2 at top + 56 + 24.
    auto rowTop = [&](int row) {
        return top + row * (height + KeyGap) + (labelRow >= 0 && row >= labelRow ? labelHeight + KeyGap : 0);
    };
    for (const Key& key : m_keys) {
        const resources::ControlTemplate* control = FindControl(dialog, key.id);
        QWidget* widget = GetDlgItem(key.id);
        if (control == nullptr || widget == nullptr) {
            continue;
        }
        const QRect r = TemplateRect(*control);
        // The lookup finds its entry because the maps were built from these same template
        // rectangles.
        const int row = rows.at(r.top());
        const int column = columns.at(r.left());
        widget->setGeometry(left + column * (width + KeyGap), rowTop(row), width, height);
    }
    for (const GroupLabel& label : m_labels) {
        if (QWidget* widget = GetDlgItem(label.id)) {
            // The width includes the gaps between the columns covered: three columns of 37 span 3
            // * 37 + 2 * 2 = 115.
            widget->setGeometry(left + label.firstColumn * (width + KeyGap), top + labelRow * (height + KeyGap),
                                label.columnCount * width + (label.columnCount - 1) * KeyGap, labelHeight);
        }
    }
    const int gridWidth = m_columns * width + (m_columns - 1) * KeyGap;
    if (QWidget* display = GetDlgItem(m_displayId)) {
        const resources::ControlTemplate* control = FindControl(dialog, m_displayId);
        const QRect r = control != nullptr ? TemplateRect(*control) : display->geometry();
        display->setGeometry(r.left(), r.top(), gridWidth, r.height());
    }
    // Must be set before update(), since paintEvent takes the pad's area from it.
    m_padRect = QRect(0, 0, left + gridWidth + margin, rowTop(rowCount - 1) + height + margin);
    update();
}

void CDlgKeypad::resizeEvent(QResizeEvent* event)
{
    platform::CDialogBase::resizeEvent(event);
    // Turning the screen changes the room the keys have.
    if (m_keysBuilt && platform::CDeviceScreen::Current() != nullptr) {
        // A resize before the keys are built is ignored, as OnInitDialog does the first layout
        // itself.
        Relayout(event->size());
    }
}

void CDlgKeypad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    // Beneath the pad the window it was opened from stays in sight, dimmed: it takes no input
    // while the pad is open.
    if (!m_beneath.isNull() && m_beneath.deviceIndependentSize().toSize() == all.size()) {
        painter.drawPixmap(0, 0, m_beneath);
    } else {
        painter.fillRect(all, palette().color(QPalette::Window));
    }
    // A quarter-strength black over everything; the pad's rectangle is filled afterwards and so
    // stays undimmed.
    painter.fillRect(all, QColor(0, 0, 0, 64));
    painter.fillRect(m_padRect, palette().color(QPalette::Window));
    painter.setPen(QColor(Qt::black));
    painter.drawLine(m_padRect.topRight(), m_padRect.bottomRight());
    painter.drawLine(m_padRect.bottomLeft(), m_padRect.bottomRight());
}
