/*
 * Draws the home screen and switches it between a start screen, a button screen with the
 * statistics panel, the list of jumps and the list of unsigned ones. SetMode makes each switch;
 * the orientation, read from the width in resizeEvent, picks the background and the rectangles.
 * Buttons send their command through the window, while the context menu calls OnCommand directly,
 * and the handlers open editors, lists and files. Changes to the log book come back through the
 * observer methods into AfterChange. Create must succeed before the list is used, as it makes the
 * model, the widgets and the observer link.
 */
#include "app/mainview.h"

#include "app/appcontext.h"
#include "app/editorhooks.h"
#include "app/exchangecommands.h"
#include "app/importflow.h"
#include "app/jumplistmodel.h"
#include "app/picturefile.h"
#include "model/bookfile.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "model/profileseries.h"
#include "platform/core/services.h"
#include "platform/core/textconv.h"
#include "platform/core/uiservices.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/fonts.h"
#include "platform/qt/popupmenu.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/tapandhold.h"
#include "resources/bitmaps.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "track/trackexport.h"
#include "values/datetime.h"
#include "values/numbers.h"
#include "widgets/vxbutton.h"
#include "widgets/vxscrollbar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <unordered_map>

namespace
{

using namespace resources::commands;

// Rectangles as left, top, right, bottom with right and bottom outside, as the layout tables give them.
struct Box
{
    int left, top, right, bottom;
    // Since right and bottom lie outside, plain differences give the size: {64, 30, 175, 105}
    // becomes 111 wide and 75 high.
    QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }
};

// Ties a command to its tip, images and rectangles for both orientations. Only Sign and List, the
// two buttons UpdateButtons can disable, have disabled images; the others hold 0 there.
struct ButtonPlace
{
    int command;
    unsigned tip;
    int portraitBitmap;
    int portraitDisabled;
    int landscapeBitmap;
    int landscapeDisabled;
    Box portrait;
    Box landscape;
};

constexpr ButtonPlace kNewFile{FileNew, strings::TipNewBook, resources::IDB_NEW_FILE, 0, resources::IDB_NEW_FILE,
                               0,       {64, 30, 175, 105},  {32, 56, 143, 131}};
constexpr ButtonPlace kOpenFile{FileOpen, strings::TipOpenBook, resources::IDB_OPEN_FILE, 0, resources::IDB_OPEN_FILE,
                                0,        {64, 135, 175, 210},  {177, 56, 288, 131}};
constexpr ButtonPlace kBack{Back, strings::TipBack,  resources::IDB_BACK, 0, resources::IDB_BACK_LANDSCAPE,
                            0,    {8, 208, 58, 258}, {275, 8, 315, 48}};
// New jump has the same rectangles as Back. They do not collide because SetMode shows Back with
// the lists and New jump with the button screen.
constexpr ButtonPlace kJump{NewJump, strings::TipNewJump, resources::IDB_JUMP, 0, resources::IDB_JUMP_LANDSCAPE,
                            0,       {8, 208, 58, 258},   {275, 8, 315, 48}};
constexpr ButtonPlace kSign{Sign,
                            strings::TipSign,
                            resources::IDB_SIGN,
                            resources::IDB_SIGN_DISABLED,
                            resources::IDB_SIGN_LANDSCAPE,
                            resources::IDB_SIGN_DISABLED_LANDSCAPE,
                            {66, 208, 116, 258},
                            {275, 53, 315, 93}};
constexpr ButtonPlace kList{List,
                            strings::TipList,
                            resources::IDB_LIST,
                            resources::IDB_LIST_DISABLED,
                            resources::IDB_LIST_LANDSCAPE,
                            resources::IDB_LIST_DISABLED_LANDSCAPE,
                            {124, 208, 174, 258},
                            {275, 98, 315, 138}};
constexpr ButtonPlace kExit{AppExit, strings::TipExit,     resources::IDB_EXIT, 0, resources::IDB_EXIT_LANDSCAPE,
                            0,       {182, 208, 232, 258}, {275, 143, 315, 183}};

// The portrait list ends at 200, 8 above the button row at 208; the landscape list ends at 270, 5
// left of the button column at 275.
constexpr Box kListPortrait{8, 8, 232, 200};
constexpr Box kListLandscape{5, 8, 270, 183};
// While finding, the field and its count take the top of the list's place.
constexpr int kFindHeight = 20;
constexpr int kFindGap = 3;

// Row icons in image-list order: none, photograph, seal, photograph and seal.
constexpr std::array<int, 4> kRowIconIds = {resources::IDI_ROW_EMPTY, resources::IDI_ROW_PICTURE,
                                            resources::IDI_ROW_SIGNED, resources::IDI_ROW_SIGNED_PICTURE};
constexpr QSize kRowIconSize(25, 16);

// An exact width, not a limit: resizeEvent treats a view of 321 as portrait.
constexpr int kLandscapeWidth = 320;

// The statistics panel's colours.
constexpr QRgb kFrameDark = qRgb(3, 25, 100);
constexpr QRgb kFrameLight = qRgb(115, 157, 239);
constexpr QRgb kPanelText = qRgb(200, 200, 200);
constexpr QRgb kSeparator = qRgb(150, 150, 150);

// A 3-D frame: top and left edges in topLeft, right and bottom edges in bottomRight, which own
// the corners they meet.
void Draw3dRect(QPainter& painter, const QRect& r, QColor topLeft, QColor bottomRight)
{
    const int x = r.left();
    const int y = r.top();
    const int cx = r.width();
    const int cy = r.height();
    // The top and left edges stop one short. In a square of 10 at the origin the top covers x 0 to
    // 8, and the right edge covers x 9 from y 0 to 9.
    painter.fillRect(QRect(x, y, cx - 1, 1), topLeft);
    painter.fillRect(QRect(x, y, 1, cy - 1), topLeft);
    painter.fillRect(QRect(x + cx - 1, y, 1, cy), bottomRight);
    painter.fillRect(QRect(x, y + cy - 1, cx, 1), bottomRight);
}

} // namespace

// The view starts without a parent and explicitly hidden; Create attaches it to the window later.
CMainView::CMainView(CAppContext& frame)
    : m_frame(frame), m_labelFont(platform::MakeFont(u"Tahoma", 11, false)),
      m_valueFont(platform::MakeFont(u"Tahoma", 16, true))
{
    setObjectName(QStringLiteral("mainView"));
    hide();
}

CMainView::~CMainView()
{
    // Create sets m_rows just before it registers the observer, so a null pointer means that there
    // is nothing to remove, as after a Create that failed on the background.
    if (m_rows != nullptr) {
        m_frame.GetLogbook().RemoveObserver(*this);
    }
}

bool CMainView::Create(QWidget* parent)
{
    // Qt's parent does not end up deleting the view: as a member of the frame it is destroyed
    // first, and its destructor takes it out of the parent's children.
    setParent(parent);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background covers the whole view
    LoadBackground();
    // A missing background fails here, before the model, the list or the observer link exist.
    if (m_background.isNull()) {
        return false;
    }

    std::array<QIcon, 4> rowIcons;
    for (std::size_t i = 0; i < kRowIconIds.size(); ++i) {
        rowIcons[i] = resources::LoadScalableIcon(kRowIconIds[i]);
    }
    // The model belongs to the view as its Qt child, and so do the list, the find field and the
    // buttons made below.
    m_rows = new CJumpListModel(m_frame.GetLogbook(), rowIcons, this);
    // After the model, so that the rows have followed a change before the view looks at them.
    m_frame.GetLogbook().AddObserver(*this);

    // Recordings, memory cards and tables of jumps dropped anywhere on the window go to their review.
    new CImportDropTarget(m_frame.GetWindow(),
                          [this](std::vector<std::filesystem::path> paths) { ImportFiles(paths); });

    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("jumpList"));
    m_list->setProperty("controlId", ListId);
    m_list->hide();
    PlaceList();
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(kRowIconSize);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollBar(new CVxScrollBar(Qt::Vertical, m_list));
    m_list->setModel(m_rows);
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Measuring is left to ContentWidth; the list's own measure would lay out every row.
    header->setResizeContentsPrecision(0);
    header->setMinimumSectionSize(10);
    header->resizeSection(CJumpListModel::NumberColumn, 55);
    header->resizeSection(CJumpListModel::DateColumn, 60);
    header->resizeSection(CJumpListModel::PlaceColumn, 94);
    connect(m_list, &QTreeView::clicked, this, [this](const QModelIndex& index) { OnListClick(index); });
    auto* gesture = new platform::CTapAndHold(*m_list->viewport());
    connect(gesture, &platform::CTapAndHold::Gesture, this, [this](const QPoint& pos) { OnListGesture(pos); });
    // Both the list and its viewport are watched: mouse presses reach the viewport, while keys go
    // to the list that holds the focus.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    // The find field and its count are made once and stay hidden until StartFind. Being hidden is
    // itself the state that IsFinding reads, so nothing else should show or hide the field.
    m_findField = new QLineEdit(this);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(platform::ToQString(LoadString(strings::FindPlaceholder)));
    m_findField->setClearButtonEnabled(true);
    m_findField->installEventFilter(this);
    m_findField->hide();
    connect(m_findField, &QLineEdit::textChanged, this, [this](const QString& text) { OnFindText(text); });
    m_findCount = new QLabel(this);
    m_findCount->setObjectName(QStringLiteral("findCount"));
    m_findCount->setFont(m_labelFont);
    m_findCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette countPalette = m_findCount->palette();
    countPalette.setColor(QPalette::WindowText, QColor(kPanelText));
    m_findCount->setPalette(countPalette);
    m_findCount->hide();

    m_backButton = MakeButton(Back);
    m_backButton->hide();
    m_jumpButton = MakeButton(NewJump);
    m_signButton = MakeButton(Sign);
    m_listButton = MakeButton(List);
    m_exitButton = MakeButton(AppExit);
    // All five buttons must exist by now. PlaceButtons tests just the Back button and then uses
    // the other four without a check.
    PlaceButtons();
    UpdateButtons();
    return true;
}

// Makes a button that knows its command and has its tip, but no images or place yet; PlaceButtons
// has to follow. A command without an entry in the tables would get no tip.
CVxButton* CMainView::MakeButton(int command)
{
    auto* button = new CVxButton(this);
    for (const ButtonPlace* entry : {&kNewFile, &kOpenFile, &kBack, &kJump, &kSign, &kList, &kExit}) {
        if (entry->command == command) {
            // The buttons show a picture only: the tip names what they do.
            button->setToolTip(platform::CommandToolTip(LoadString(entry->tip), command));
        }
    }
    button->setObjectName(QStringLiteral("button%1").arg(command));
    // GetButton finds a button again by this property.
    button->setProperty("command", command);
    // A tap on a button leaves the keyboard focus where it was, for instance in the list.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [this, command] { m_frame.GetWindow().ExecuteCommand(command); });
    return button;
}

// Runs when Start mode is first entered, so a run that opens a book straight away does without
// these two buttons. SetMode calls it once, because m_newFileButton is set from then on.
void CMainView::CreateStartButtons()
{
    m_newFileButton = MakeButton(FileNew);
    m_openFileButton = MakeButton(FileOpen);
    PlaceButtons();
    m_newFileButton->show();
    m_openFileButton->show();
}

CVxButton* CMainView::GetButton(int command) const
{
    for (CVxButton* button :
         {m_newFileButton, m_openFileButton, m_backButton, m_jumpButton, m_signButton, m_listButton, m_exitButton}) {
        if (button != nullptr && button->property("command").toInt() == command) {
            return button;
        }
    }
    // Also the answer for the two start buttons while they have not been made.
    return nullptr;
}

void CMainView::LoadBackground()
{
    m_backgroundId = m_landscape ? resources::IDB_SKY_LANDSCAPE : resources::IDB_SKY_PORTRAIT;
    // This copy tells Create whether the bitmap exists and serves paintEvent as a fallback when
    // the one for the painter's pixel ratio cannot be loaded.
    m_background = resources::LoadBitmap(m_backgroundId);
}

// Every button to its rectangle and images for the orientation. Back and New file cut their shape
// from their own bitmap; the buttons of the same outline share it.
void CMainView::PlaceButtons()
{
    const auto place = [this](CVxButton* button, const ButtonPlace& entry) {
        button->setGeometry((m_landscape ? entry.landscape : entry.portrait).ToRect());
    };
    const auto bitmap = [this](const ButtonPlace& entry) {
        return m_landscape ? entry.landscapeBitmap : entry.portraitBitmap;
    };
    const auto disabled = [this](const ButtonPlace& entry) {
        return m_landscape ? entry.landscapeDisabled : entry.portraitDisabled;
    };

    if (m_backButton != nullptr) {
        place(m_backButton, kBack);
        m_backButton->SetBitmaps(bitmap(kBack), disabled(kBack), true);
        // The region can be read only after SetBitmaps has cut it, so Back comes before the four
        // that borrow its outline. A change of orientation cuts it afresh from the other bitmap.
        const QRegion circle = m_backButton->GetRegion();
        const std::array<std::pair<CVxButton*, const ButtonPlace*>, 4> circular = {
            {{m_jumpButton, &kJump}, {m_signButton, &kSign}, {m_listButton, &kList}, {m_exitButton, &kExit}}};
        for (const auto& [button, entry] : circular) {
            place(button, *entry);
            button->SetBitmaps(bitmap(*entry), disabled(*entry), circle);
        }
    }
    if (m_newFileButton != nullptr && m_openFileButton != nullptr) {
        place(m_newFileButton, kNewFile);
        m_newFileButton->SetBitmaps(bitmap(kNewFile), 0, true);
        place(m_openFileButton, kOpenFile);
        // Open file takes the region of New file, so New file must have its bitmap first here too.
        m_openFileButton->SetBitmaps(bitmap(kOpenFile), 0, m_newFileButton->GetRegion());
    }
}

void CMainView::Refresh()
{
    update();
    // An open list is left as well: with a book the view goes to the button screen, without one to
    // the start screen.
    SetMode(m_frame.GetBookFile().HasPath() ? Buttons : Start);
}

// Shows the widgets of one mode and hides those of the others. The work is done only on a real
// change, but the buttons are updated each time, since Refresh may bring another book in the same
// mode.
void CMainView::SetMode(ViewMode mode)
{
    if (mode == Start && m_newFileButton == nullptr) {
        CreateStartButtons();
    }
    if (mode != m_mode) {
        const bool listed = mode == JumpList || mode == SignList;
        if (m_mode == JumpList || m_mode == SignList) {
            platform::CWaitCursor wait;
            m_rows->Clear(); // the filter with the rows
            // Clear comes first because it drops the filter. EndFind then finds nothing filtered
            // and just puts the field away, instead of restoring and measuring rows of a list that
            // is being left.
            EndFind();
            m_suppressClick = false;
        }
        m_list->setVisible(listed);
        // Both are null as long as Start mode has never been shown.
        if (m_newFileButton != nullptr && m_openFileButton != nullptr) {
            m_newFileButton->setVisible(mode == Start);
            m_openFileButton->setVisible(mode == Start);
        }
        m_backButton->setVisible(listed);
        m_jumpButton->setVisible(mode == Buttons);
        m_signButton->setVisible(mode == Buttons);
        m_listButton->setVisible(mode == Buttons);
        m_exitButton->setVisible(mode != Start);
        m_mode = mode;
        update(); // the statistics come and go with the button screen
    }
    UpdateButtons();
}

void CMainView::UpdateButtons()
{
    const CLogbook& logbook = m_frame.GetLogbook();
    const bool open = m_frame.GetBookFile().HasPath();
    if (m_signButton != nullptr) {
        // Signing needs a jump without a signature; the list below needs just any jump.
        m_signButton->setEnabled(open && logbook.HasUnsigned());
    }
    if (m_listButton != nullptr) {
        m_listButton->setEnabled(open && !logbook.GetJumps().empty());
    }
}

void CMainView::SetOrientation(bool landscape)
{
    if (landscape == m_landscape) {
        return;
    }
    m_landscape = landscape;
    LoadBackground();
    if (m_list != nullptr) {
        // The landscape list is lower: a list scrolled to its end stays there, and the row the
        // jumper was on must not end up below its edge.
        const QScrollBar* bar = m_list->verticalScrollBar();
        // A list too short to scroll has value and maximum both at 0 and must not count as being
        // at its end. The position is read before PlaceList, which changes the scroll range.
        const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
        PlaceList();
        if (m_rows->rowCount() > 0) {
            // The list goes from 224 wide in portrait to 265 in landscape, so the place column has
            // to be fitted again.
            SizeColumns();
        }
        if (atEnd) {
            m_list->scrollToBottom();
        }
        if (m_list->currentIndex().isValid()) {
            m_list->scrollTo(m_list->currentIndex());
        }
    }
    PlaceButtons();
    update();
}

void CMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of zero says nothing about the orientation and is passed over.
    if (width() > 0) {
        SetOrientation(width() == kLandscapeWidth);
    }
}

// ---- painting

CMainView::Statistics CMainView::GetStatistics() const
{
    // The figures are worked out anew at each call, for painting as for testing a tap, so a
    // changed book or unit shows without any cache to renew.
    return SummariseBook(m_frame.GetLogbook(), m_frame.GetPreferences().IsMetric());
}

// Sizes the panel from its widest label and widest value and centres it in the free area. Painting
// and tap testing both go through here, so the area that reacts is the one that is drawn.
CMainView::PanelLayout CMainView::LayoutPanel(const Statistics& statistics) const
{
    const QFontMetrics labelMetrics(m_labelFont);
    const QFontMetrics valueMetrics(m_valueFont);
    PanelLayout layout;
    for (int k = 0; k < StatisticsRows; ++k) {
        layout.labelWidth =
            std::max(layout.labelWidth, labelMetrics.horizontalAdvance(platform::ToQString(statistics.labels[k])));
        layout.valueWidth =
            std::max(layout.valueWidth, valueMetrics.horizontalAdvance(platform::ToQString(statistics.values[k])));
    }
    layout.lineHeight = valueMetrics.size(Qt::TextSingleLine, QStringLiteral("X")).height() + 6;

    // The area the circular buttons leave free.
    const int areaWidth = m_landscape ? 270 : 240;
    // In portrait the height of 208 ends where the button row begins.
    const int areaHeight = m_landscape ? 175 : 208;
    const int content = layout.labelWidth + layout.valueWidth;
    // With labels 100 and values 60 wide in portrait, content is 160, innerLeft is 120 - 86 = 34
    // and right is 34 + 160 + 14 = 208. The outer frame then starts at 32 and is 176 wide, and 6
    // pixels stay free between the widest label and the widest value.
    const int innerLeft = areaWidth / 2 - (content + 12) / 2;
    const int innerTop = areaHeight / 2 - StatisticsRows * layout.lineHeight / 2;
    const int right = innerLeft + content + 14;
    const int bottom = innerTop + StatisticsRows * layout.lineHeight + 2;
    layout.outer = QRect(innerLeft - 2, innerTop - 2, right - (innerLeft - 2), bottom - (innerTop - 2));
    return layout;
}

QRect CMainView::GetStatisticsRect() const
{
    return LayoutPanel(GetStatistics()).outer;
}

void CMainView::PaintStatistics(QPainter& painter)
{
    const Statistics statistics = GetStatistics();
    const PanelLayout layout = LayoutPanel(statistics);

    painter.save();
    QRect r = layout.outer;
    Draw3dRect(painter, r, QColor(kFrameDark), QColor(kFrameLight));
    r.adjust(1, 1, -1, -1);
    // A second frame one pixel inside the first makes the border two pixels thick, the margin
    // LayoutPanel adds around the inner area.
    Draw3dRect(painter, r, QColor(kFrameDark), QColor(kFrameLight));
    r.adjust(1, 1, -1, -1);
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width(); // the first column outside

    const int lineHeight = layout.lineHeight;
    // Starts at 1 because a line is drawn above each row but the first.
    for (int k = 1; k < StatisticsRows; ++k) {
        painter.fillRect(QRect(left + 3, top + k * lineHeight, (right - 3) - (left + 3), 1), QColor(kSeparator));
    }

    painter.setPen(QColor(kPanelText));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::TextSingleLine | Qt::AlignTop;
    for (int k = 0; k < StatisticsRows; ++k) {
        const int y = top + k * lineHeight;
        painter.setFont(m_labelFont);
        painter.drawText(QRect(left + 3, y + 1, right - left, lineHeight), flags | Qt::AlignLeft,
                         platform::ToQString(statistics.labels[k]));
        painter.setFont(m_valueFont);
        painter.drawText(QRect(left, y + 3, (right - 3) - left, lineHeight), flags | Qt::AlignRight,
                         platform::ToQString(statistics.values[k]));
    }
    painter.restore();
}

// A tap on the statistics panel opens the Statistics screen.
void CMainView::mousePressEvent(QMouseEvent* event)
{
    // Remembers whether the press began on the panel; the release must fall on it too. Sliding off
    // before lifting therefore cancels the tap.
    m_panelPressed = event->button() == Qt::LeftButton && m_mode == Buttons && m_frame.GetBookFile().HasPath() &&
                     GetStatisticsRect().contains(event->position().toPoint());
    if (m_panelPressed) {
        event->accept(); // so that the release comes here too
        return;
    }
    QWidget::mousePressEvent(event);
}

void CMainView::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the flag is reset. The command runs last, so whatever it opens finds this press
    // already finished.
    const bool tapped = m_panelPressed && event->button() == Qt::LeftButton && m_mode == Buttons &&
                        GetStatisticsRect().contains(event->position().toPoint());
    m_panelPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (tapped) {
        m_frame.GetWindow().ExecuteCommand(resources::commands::Statistics);
    }
}

void CMainView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap background = resources::LoadBitmap(m_backgroundId, BitmapRatioFor(painter));
    // The fallback matters because the view is marked as painting every pixel itself; without a
    // pixmap old content would stay on the screen.
    painter.drawPixmap(0, 0, background.isNull() ? m_background : background);
    if (m_mode == Buttons && m_frame.GetBookFile().HasPath()) {
        PaintStatistics(painter);
    }
}

// ---- the jump list

void CMainView::ScrollToRow(int row)
{
    // Rows out of range are ignored, so callers may pass rowCount() - 1 for an empty list, which
    // is -1.
    if (row >= 0 && row < m_rows->rowCount()) {
        m_list->scrollTo(m_rows->index(row, 0));
    }
}

// The width the column's widest cell asks for. The rows are compared by the advances of their
// characters, which needs no layout of their text; the widest of them and the rows on show are
// then measured as the list draws them.
int CMainView::ContentWidth(int column) const
{
    const int rows = m_rows->rowCount();
    if (rows == 0) {
        // Tells SizeColumns to leave the column at its present width.
        return -1;
    }
    const QFontMetricsF metrics(m_list->font());
    // Cells hold digits and separators: a small table of advances, filled as they are met.
    std::unordered_map<char16_t, qreal> advances;
    qreal widest = -1.0;
    int widestRow = 0;
    std::u16string text;
    const CJump* previous = nullptr;
    for (int row = 0; row < rows; ++row) {
        const CJump* jump = m_rows->GetJump(row);
        if (jump == nullptr) {
            continue;
        }
        // Jumps of one day share their date text.
        if (previous == nullptr || column != CJumpListModel::DateColumn || previous->GetDate() != jump->GetDate()) {
            // In the date column the text of the row before is kept when the date is the same,
            // which spares formatting it again.
            text = CJumpListModel::CellText(*jump, column);
        }
        previous = jump;
        qreal width = 0.0;
        for (const char16_t ch : text) {
            // Each different character is measured once: for 1211 the font is asked for 1 and for
            // 2, and the other two are looked up.
            auto [entry, added] = advances.try_emplace(ch, 0.0);
            if (added) {
                entry->second = metrics.horizontalAdvance(QChar(ch));
            }
            width += entry->second;
        }
        // Among equal widths the first row wins.
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    }
    // QTreeView declares sizeHintForColumn protected; through the base class it can be called and
    // still runs the tree view's own version.
    const auto* view = static_cast<const QAbstractItemView*>(m_list);
    const int measured = view->sizeHintForIndex(m_rows->index(widestRow, column)).width();
    // The sum of advances only picks the candidate. The larger of its real measure and that of the
    // rows on show decides, since the two ways of measuring may differ a little.
    return std::max(measured, view->sizeHintForColumn(column));
}

void CMainView::SizeColumns()
{
    QHeaderView* header = m_list->header();
    int others = 0;
    for (int column = 0; column < CJumpListModel::PlaceColumn; ++column) {
        const int width = ContentWidth(column);
        if (width > 0) {
            header->resizeSection(column, width);
        }
        // The present size is added even when no width was found, so the remainder for the place
        // column stays right for an empty list.
        others += header->sectionSize(column);
    }
    // The last column takes what is left inside the frame and beside the vertical scroll bar
    // when there is one, so that the rows never need scrolling sideways.
    const auto* view = static_cast<const QAbstractItemView*>(m_list);
    const int frame = 2 * m_list->frameWidth();
    const int rows = m_rows->rowCount();
    // Whether a scroll bar is needed is worked out from the row count, not read from the bar. One
    // row's height times the count is enough because the list has uniform row heights.
    const bool scrolls =
        rows > 0 && view->sizeHintForRow(0) * rows > m_list->height() - frame - header->sizeHint().height();
    const int room = m_list->width() - frame -
                     (scrolls ? m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) : 0);
    // With a list 224 wide, a frame of 1, a scroll bar of 12 and other columns of 55 and 60, the
    // place column gets 224 - 2 - 12 - 115 = 95. It does not go below the header's minimum of 10.
    header->resizeSection(CJumpListModel::PlaceColumn, std::max(header->minimumSectionSize(), room - others));
}

void CMainView::FillList(bool unsignedOnly)
{
    platform::CWaitCursor wait;
    // A search is closed before the rows are replaced, as EndFind still works with the old rows
    // and gives the list its full height back.
    EndFind();
    m_rows->Fill(unsignedOnly);
    SizeColumns();
    m_list->show();
    // Clears the current row too, so nothing is selected when the list opens at its last row.
    m_list->selectionModel()->clear();
    ScrollToRow(m_rows->rowCount() - 1);
}

void CMainView::PlaceList()
{
    QRect area = (m_landscape ? kListLandscape : kListPortrait).ToRect();
    if (IsFinding()) {
        // In portrait the find row covers y 8 to 27. With a count 40 wide the field runs from x 8
        // to 188 and the count from 192 to 231. The list then starts at 27 + 1 + 3 = 31 and keeps
        // its bottom edge.
        QRect row(area.topLeft(), QSize(area.width(), kFindHeight));
        const int countWidth = m_findCount->sizeHint().width();
        m_findCount->setGeometry(row.adjusted(row.width() - countWidth, 0, 0, 0));
        m_findField->setGeometry(row.adjusted(0, 0, -(countWidth + kFindGap), 0));
        area.setTop(row.bottom() + 1 + kFindGap);
    }
    m_list->setGeometry(area);
}

bool CMainView::IsFinding() const
{
    // Its own flag, not whether it is seen: an editor over the view hides the field with it.
    return m_findField != nullptr && !m_findField->isHidden();
}

// Opens the find field over the full list of jumps. Called again during a search it keeps the text
// and merely selects it, ready to be typed over.
void CMainView::StartFind()
{
    if (m_list == nullptr || !m_frame.GetBookFile().HasPath() || m_frame.GetLogbook().GetJumps().empty()) {
        return;
    }
    if (m_mode != JumpList) {
        OnList();
    }
    if (!IsFinding()) {
        // Cleared while still hidden: OnFindText then sees no search going on and returns.
        m_findField->clear();
        m_findField->show();
        m_findCount->show();
        ShowFindCount();
    }
    m_findField->setFocus();
    m_findField->selectAll();
}

void CMainView::EndFind()
{
    if (!IsFinding()) {
        return;
    }
    // Read before the filter is dropped below, as it decides whether rows must be restored.
    const bool filtered = m_rows->IsFiltered();
    // Hiding the field makes IsFinding false, which PlaceList relies on to give the list back the
    // 23 pixels of the find row and its gap.
    m_findField->hide();
    m_findCount->hide();
    {
        const QSignalBlocker quiet(m_findField);
        m_findField->clear();
    }
    PlaceList();
    if (filtered && m_mode == JumpList) {
        // Back to every jump, with the one the jumper was on still selected and in view.
        const CJump* current = m_rows->GetJump(SelectedRow());
        m_rows->SetFilter({});
        SizeColumns();
        // Without a selected jump the list returns to its last row, as when it was opened.
        int row = m_rows->rowCount() - 1;
        for (int r = 0; current != nullptr && r < m_rows->rowCount(); ++r) {
            if (m_rows->GetJump(r) == current) {
                row = r;
                m_list->selectionModel()->setCurrentIndex(m_rows->index(r, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
                break;
            }
        }
        ScrollToRow(row);
    } else {
        m_rows->SetFilter({});
    }
}

void CMainView::OnFindText(const QString& text)
{
    if (!IsFinding()) {
        return;
    }
    {
        platform::CWaitCursor wait;
        m_rows->SetFilter(text);
    }
    SizeColumns();
    // Row numbers now stand for other jumps, so an old selection would point at the wrong one.
    // Results are shown from the top.
    m_list->selectionModel()->clear();
    ScrollToRow(0);
    ShowFindCount();
}

void CMainView::ShowFindCount()
{
    const auto total = static_cast<int>(m_frame.GetLogbook().GetJumps().size());
    m_findCount->setText(platform::ToQString(
        FormatString(strings::FindCount, IntToText(m_rows->rowCount(), true), IntToText(total, true))));
    // The width of the label follows its text, so the field and the list are placed again after
    // each change of the numbers.
    PlaceList();
}

int CMainView::SelectedRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // Callers hand the -1 straight to GetJump and test the result for null.
    return selected.isEmpty() ? -1 : selected.front().row();
}

const CJump* CMainView::SelectedJump() const
{
    // In the list of unsigned jumps there is no selected jump for the commands, so deleting,
    // viewing and exporting do nothing there.
    if (m_mode != JumpList) {
        return nullptr;
    }
    return m_rows->GetJump(SelectedRow());
}

bool CMainView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsFinding() && (watched == m_findField || watched == m_list)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            EndFind();
            // The focus would make the first row current, and the next turn of the screen would
            // scroll up to it: the row at the bottom of what is shown is current instead.
            if (!m_list->currentIndex().isValid() && m_rows->rowCount() > 0) {
                // Two pixels above the lower edge of the viewport, which is the last row on show.
                // If the rows do not reach that far the index is invalid and the last row is
                // taken.
                QModelIndex shown = m_list->indexAt(QPoint(1, m_list->viewport()->height() - 2));
                if (!shown.isValid()) {
                    shown = m_rows->index(m_rows->rowCount() - 1, 0);
                }
                // NoUpdate makes the row current without selecting it, so no jump looks chosen.
                m_list->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
            }
            m_list->setFocus();
            return true;
        }
        // From the field down into the rows found.
        if (watched == m_findField && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) &&
            m_rows->rowCount() > 0) {
            m_list->setFocus();
            m_list->selectionModel()->setCurrentIndex(m_rows->index(0, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The key is used up here, so the field does not act on it as well.
            return true;
        }
    }
    if (m_list != nullptr && watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A new tap begins: whatever ended a context menu is over.
        m_suppressClick = false;
        // The clicked signal does not tell which button was used; OnListClick reads it from here
        // and answers the left one.
        m_tapButton = static_cast<QMouseEvent*>(event)->button();
    }
    return QWidget::eventFilter(watched, event);
}

void CMainView::OnListClick(const QModelIndex& index)
{
    if (m_suppressClick || m_tapButton != Qt::LeftButton || !index.isValid()) {
        return;
    }
    if (m_mode != JumpList && m_mode != SignList) {
        return;
    }
    const int row = index.row();
    // A click can also leave its row unselected, and that is not a request to open the jump.
    if (!m_list->selectionModel()->isRowSelected(row, QModelIndex())) {
        return;
    }
    // Kept from before the editor opens, because a change made there can switch the mode through
    // AfterChange. That is why the mode is tested again afterwards.
    const bool signing = m_mode == SignList;
    const CJump* jump = m_rows->GetJump(row);
    if (jump == nullptr || !Editors().jumpEditor(m_frame, jump, signing)) {
        return;
    }
    // The rows have followed the change; a signed jump has left the list of unsigned ones.
    if (signing && m_mode == SignList && jump->IsSigned()) {
        const int rows = m_rows->rowCount();
        // The next jump has moved up into the signed one's place. After signing row 4 of five,
        // four rows are left and the view scrolls to row 3.
        ScrollToRow(row < rows ? row : rows - 1);
    }
}

bool CMainView::CanShowPicture(const CJump& jump) const
{
    const std::u16string& thumbnail = jump.GetImage().GetThumbnail();
    // An empty name is ruled out before the path is resolved. The picture test is the one
    // OnShowPicture makes, so the menu offers what the command will accept.
    return !thumbnail.empty() &&
           IsViewablePicture(platform::ToQString(m_frame.GetBookFile().ResolveMediaPath(thumbnail)));
}

void CMainView::OnListGesture(const QPoint& pos)
{
    // The gesture is answered here in every mode, so the lifting of the stylus that follows is no
    // tap on the row either.
    m_suppressClick = true;
    if (m_mode != JumpList) {
        return;
    }
    QMenu* menu = platform::LoadPopupMenu(resources::menus::JumpContext, 0, this);
    if (menu == nullptr) {
        return;
    }
    // The position is in viewport coordinates, because the gesture is attached to the viewport;
    // only the menu below needs it in screen coordinates.
    const QModelIndex held = m_list->indexAt(pos);
    const int row = held.isValid() ? held.row() : -1;
    const CJump* jump = m_rows->GetJump(row);
    if (jump == nullptr) {
        // Held beside the rows, the menu still opens, but with one of the pair View and Change
        // removed and these commands greyed.
        platform::RemoveMenuCommand(*menu, ViewJump);
        platform::EnableMenuCommand(*menu, ChangeJump, false);
        platform::EnableMenuCommand(*menu, ShowPicture, false);
        platform::EnableMenuCommand(*menu, ShowProfile, false);
        platform::EnableMenuCommand(*menu, ExportTrack, false);
        platform::EnableMenuCommand(*menu, DeleteJump, false);
    } else {
        // The commands act on the selected row: the one held.
        m_list->selectionModel()->setCurrentIndex(held,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A signed jump can be viewed and an unsigned one changed, so one entry of the pair
        // remains. OnCommand sends both to the same handler.
        platform::RemoveMenuCommand(*menu, jump->IsSigned() ? ChangeJump : ViewJump);
        platform::EnableMenuCommand(*menu, ShowPicture, CanShowPicture(*jump));
        platform::EnableMenuCommand(*menu, ShowProfile, IsShowable(jump->GetProfile()));
        platform::EnableMenuCommand(*menu, ExportTrack, MakeTrackExport(*jump).HasTrack());
    }

    const int command = platform::TrackPopupMenu(*menu, m_list->viewport()->mapToGlobal(pos));
    // The menu is deleted here, before the command runs, and a result of 0 means that nothing was
    // chosen.
    delete menu;
    if (command != 0) {
        OnCommand(command);
    }
}

// ---- commands

bool CMainView::OnCommand(int id)
{
    // True says that the id belongs to this view, even when its handler finds no jump or no book
    // and does nothing.
    switch (id) {
    case AppExit:
        // Closing is a request: the frame's closeEvent may still refuse it, for example when
        // saving the book is refused.
        m_frame.GetWindow().close();
        return true;
    case Back:
        SetMode(Buttons);
        return true;
    case NewJump:
        OnNewJump();
        return true;
    case Sign:
        OnSign();
        return true;
    case List:
        OnList();
        return true;
    case ViewJump:
    case ChangeJump:
        OnViewJump();
        return true;
    case ShowPicture:
        OnShowPicture();
        return true;
    case ExportTrack:
        if (const CJump* jump = SelectedJump()) {
            ExportJumpTrack(m_frame, *jump);
        }
        return true;
    case ShowProfile:
        OnShowProfile();
        return true;
    case DeleteJump:
        OnDeleteJump();
        return true;
    case EditFind:
        StartFind();
        return true;
    default:
        return false;
    }
}

void CMainView::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    const CLogbook& logbook = m_frame.GetLogbook();
    const bool open = m_frame.GetBookFile().HasPath();
    switch (cmdUI.GetId()) {
    case EditFind:
        // The same conditions StartFind checks, so the menu entry is not offered where the command
        // would return at once.
        cmdUI.Enable(open && !logbook.GetJumps().empty());
        break;
    case AppExit:
    case Back:
    case NewJump:
        cmdUI.Enable(true);
        break;
    // Other ids are left unanswered here; the Sign and List buttons get their state from
    // UpdateButtons.
    default:
        break;
    }
}

void CMainView::ImportFiles(const std::vector<std::filesystem::path>& paths)
{
    // A true result leads back to the button screen, even from an open list. Otherwise the view
    // stays as it is.
    if (RunImport(m_frame, paths)) {
        Refresh();
        UpdateButtons();
        update();
    }
}

void CMainView::OnNewJump()
{
    if (!m_frame.GetBookFile().HasPath()) {
        return;
    }
    // A null jump asks the editor for a new one, and false says that this is not signing.
    Editors().jumpEditor(m_frame, nullptr, false);
}

void CMainView::OnSign()
{
    CLogbook& logbook = m_frame.GetLogbook();
    if (!m_frame.GetBookFile().HasPath()) {
        return;
    }
    // With a single unsigned jump the editor opens on it directly, with several the list comes
    // first, and with none nothing happens.
    const int count = logbook.CountUnsigned();
    if (count == 1) {
        Editors().jumpEditor(m_frame, logbook.GetUnsignedAt(0), true);
    } else if (count > 1) {
        FillList(true);
        SetMode(SignList);
    }
}

void CMainView::OnList()
{
    const CLogbook& logbook = m_frame.GetLogbook();
    if (!m_frame.GetBookFile().HasPath()) {
        return;
    }
    if (!logbook.GetJumps().empty()) {
        FillList(false);
    }
    SetMode(JumpList);
}

void CMainView::OnViewJump()
{
    if (const CJump* jump = SelectedJump()) {
        // Opens signed and unsigned jumps alike; the false just says that the editor is not opened
        // for signing.
        Editors().jumpEditor(m_frame, jump, false);
    }
}

void CMainView::OnShowPicture()
{
    const CJump* jump = SelectedJump();
    if (jump == nullptr || jump->GetImage().GetThumbnail().empty()) {
        return;
    }
    const QString path = platform::ToQString(m_frame.GetBookFile().ResolveMediaPath(jump->GetImage().GetThumbnail()));
    // Only a picture goes to the desktop: a log book may name any file, and opening a program or
    // script would run it.
    if (!IsViewablePicture(path)) {
        return;
    }
    // Set before the document is opened, because the viewer may take the foreground during the
    // call. The next activation of the frame lifts the suppression again.
    m_frame.SuppressAutoSave();
    if (!platform::Shell().OpenDocument(platform::FromQString(path))) {
        // No viewer takes the foreground, so nothing would end the suppression.
        m_frame.ResumeAutoSave();
    }
}

void CMainView::OnShowProfile()
{
    const CJump* jump = SelectedJump();
    // The menu greys this command on the same test, but the command can arrive by another way and
    // checks for itself.
    if (jump != nullptr && IsShowable(jump->GetProfile())) {
        Editors().jumpProfile(m_frame, jump);
    }
}

void CMainView::OnDeleteJump()
{
    const CJump* jump = SelectedJump();
    if (jump == nullptr) {
        return;
    }
    const std::u16string question = FormatString(strings::DeleteJump, IntToText(jump->GetNumber(), true));
    // Any answer other than Yes keeps the jump.
    if (platform::MessageBox().Show(question, platform::MessageIcon::Question, platform::MessageButtons::YesNo) !=
        platform::MessageResult::Yes) {
        return;
    }
    // The row goes with the jump; the last one takes the list with it.
    m_frame.GetLogbook().RemoveJump(jump);
}

// ---- changes of the log book

void CMainView::AfterChange(bool rowsMayHaveGone)
{
    // Common end of the observer calls. The model was registered before the view, so its rows
    // already show the change when they are counted here.
    UpdateButtons();
    update();
    if (IsFinding()) {
        ShowFindCount();
    }
    // While finding, no jump found is an answer; the list goes only with the last jump of the book.
    const bool empty = IsFinding() ? m_frame.GetLogbook().GetJumps().empty() : m_rows->rowCount() == 0;
    // The argument keeps additions, moves and settings from closing a list. Leaving with SetMode
    // also clears the rows and ends a search.
    if (rowsMayHaveGone && (m_mode == JumpList || m_mode == SignList) && empty) {
        SetMode(Buttons);
    }
}

void CMainView::OnJumpsAdded(std::span<const int>) noexcept
{
    AfterChange(false);
}

void CMainView::OnJumpsRemoved(std::span<const int>) noexcept
{
    AfterChange(true);
}

void CMainView::OnJumpMoved(int, int) noexcept
{
    AfterChange(false);
}

void CMainView::OnJumpChanged(int) noexcept
{
    // A change can take a row away too: a jump that has been signed leaves the list of unsigned
    // ones, and the last to go closes that list.
    AfterChange(true);
}

void CMainView::OnSettingsChanged() noexcept
{
    // The panel's labels and values can depend on the settings, and the repaint works them out
    // again.
    AfterChange(false);
}
