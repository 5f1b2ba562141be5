/*
 * The widgets live on a logical surface of fixed size that a graphics scene embeds through a
 * proxy, and the view's scale transform alone enlarges them, so layout code never meets the zoom.
 * SetZoom sizes the window from the zoom, while resizeEvent derives the zoom from a size the
 * window was given; m_sizingWindow tells the two apart. Full-screen windows form a stack in the
 * client area and overlays a second stack above the whole surface, both recording the focus they
 * displace. A change of the window stack refreshes the title line and command bar, and commands
 * walk a chain of targets built afresh from that stack.
 */
#include "platform/qt/devicescreen.h"

#include "platform/core/services.h"
#include "platform/qt/commandbar.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qstrings.h"
#include "platform/qt/readonlylook.h"
#include "platform/qt/screenwindow.h"
#include "resources/menus.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

namespace platform
{

namespace
{

// Each constructor overwrites this, and the destructor clears it only while it still names the
// dying screen, so destroying an older screen leaves a newer one current.
CDeviceScreen* g_current = nullptr;

// Part of the screen to leave free for the window frame and the rest of the desktop.
constexpr double kDesktopShare = 0.8;

// Half steps where a laptop needs them, whole ones beyond; every step is a multiple of the
// quarter steps the artwork is rendered at.
constexpr std::array<qreal, 11> kZoomSteps = {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 7.0, 8.0};

// Where the zoom the user chose is kept, in percent.
constexpr std::u16string_view kZoomSection = u"Screen";
// Holds 150 for a zoom of 1.5. Zero, also the default when the entry is missing, means that no
// choice is kept and the desktop decides.
constexpr std::u16string_view kZoomEntry = u"Zoom";

// The largest step not above zoom; the smallest for anything below it.
qreal StepAtMost(qreal zoom)
{
    // Starting at the first step gives a zoom of 0.6 the result 1.0; 2.7 gives 2.5, 4.9 gives 4.0
    // and 12 gives 8.0. The small tolerance keeps a quotient that rounding left just under a step
    // from falling to the step below. The loop relies on the steps being in ascending order.
    qreal step = kZoomSteps.front();
    for (const qreal candidate : kZoomSteps) {
        if (candidate <= zoom + 1e-9) {
            step = candidate;
        }
    }
    return step;
}

QSize Scaled(const QSize& size, qreal zoom)
{
    return QSize(qRound(size.width() * zoom), qRound(size.height() * zoom));
}

bool CanTakeFocus(const QWidget& widget)
{
    // Visibility is judged up to the window only, so a widget counts even before its window is
    // shown, as long as nothing between them is hidden. A widget with a focus proxy is skipped
    // because the focus would land on the proxy instead.
    return widget.isVisibleTo(widget.window()) && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus) != 0 &&
           widget.focusProxy() == nullptr;
}

// The first widget inside container that takes the focus by tabbing, or container itself.
QWidget* FirstFocusable(QWidget& container)
{
    // The focus chain is a ring through all widgets of the window, so the walk ends when it comes
    // back to the container, and widgets outside the container have to be filtered out.
    for (QWidget* w = container.nextInFocusChain(); w != nullptr && w != &container; w = w->nextInFocusChain()) {
        if (container.isAncestorOf(w) && CanTakeFocus(*w)) {
            return w;
        }
    }
    return &container;
}

} // namespace

// The logical screen. While a message box is open, tabbing stays inside it.
class CDeviceScreen::CSurface final : public QWidget
{
public:
    explicit CSurface(CDeviceScreen& screen) : m_screen(screen) {}

protected:
    bool focusNextPrevChild(bool next) override
    {
        QWidget* overlay = m_screen.GetTopOverlay();
        if (overlay == nullptr) {
            return QWidget::focusNextPrevChild(next);
        }
        std::vector<QWidget*> chain;
        // The overlay's candidates are collected anew at each key press, in tab order, so controls
        // disabled or hidden since the last one drop out.
        for (QWidget* w = overlay->nextInFocusChain(); w != overlay; w = w->nextInFocusChain()) {
            if (overlay->isAncestorOf(w) && CanTakeFocus(*w)) {
                chain.push_back(w);
            }
        }
        // Returning true reports the key as handled; the focus stays where it is instead of moving
        // to a window beneath the overlay.
        if (chain.empty()) {
            return true;
        }
        // Inside the graphics view the application's focus widget is the view; the surface knows its own.
        const auto at = std::find(chain.begin(), chain.end(), focusWidget());
        size_t index = 0;
        if (at != chain.end()) {
            const size_t current = static_cast<size_t>(at - chain.begin());
            // Both directions wrap around. With three controls, forward from 2 gives (2 + 1) % 3 =
            // 0 and backward from 0 gives (0 + 3 - 1) % 3 = 2; adding the size before subtracting
            // keeps the unsigned index from going below zero. When the focus is not on one of the
            // controls, index stays 0 and the first one takes it in either direction.
            index = next ? (current + 1) % chain.size() : (current + chain.size() - 1) % chain.size();
        }
        chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    CDeviceScreen& m_screen;
};

CDeviceScreen::CDeviceScreen(QWidget* parent) : QWidget(parent)
{
    g_current = this;
    setWindowTitle(QStringLiteral("Ventari"));
    InstallReadOnlyLook();

    // Created without a parent because a scene embeds only top-level widgets; the proxy made by
    // addWidget below then owns the surface and deletes it with the scene.
    m_surface = new CSurface(*this);
    m_surface->setFont(MakeFont(u"Tahoma", 11, false));
    m_surface->setAutoFillBackground(true);

    m_title = new QWidget(m_surface);
    m_title->setAutoFillBackground(true);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Window, QColor(0, 56, 168));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    auto* titleLayout = new QHBoxLayout(m_title);
    titleLayout->setContentsMargins(6, 2, 3, 2);
    titleLayout->setSpacing(4);
    m_titleLabel = new QLabel(m_title);
    m_titleLabel->setFont(MakeFont(u"Tahoma", 13, true));
    titleLayout->addWidget(m_titleLabel, 1);
    m_doneButton = new QToolButton(m_title);
    m_doneButton->setText(QStringLiteral("ok"));
    m_doneButton->setFont(MakeFont(u"Tahoma", 11, true));
    m_doneButton->setFixedSize(28, 20);
    // Without focus of its own, the button leaves the focus in the field being edited when it is
    // tapped, and CanTakeFocus passes over it when tabbing.
    m_doneButton->setFocusPolicy(Qt::NoFocus);
    m_doneButton->hide();
    titleLayout->addWidget(m_doneButton);
    connect(m_doneButton, &QToolButton::clicked, this, [this] { ExecuteCommand(IDOK); });

    m_client = new QWidget(m_surface);

    m_commandBar = new CCommandBar([this](CCmdUI& cmdUI) { QueryCommand(cmdUI); }, m_surface);
    connect(m_commandBar, &CCommandBar::CommandChosen, this, [this](int command) { ExecuteCommand(command); });

    m_scene = new QGraphicsScene(this);
    m_proxy = m_scene->addWidget(m_surface);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->move(0, 0);
    // Two fingers reach the windows that take them (a chart zooms with them); a tap on anything
    // else still arrives as the stylus.
    m_view->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_proxy->setAcceptTouchEvents(true);

    auto* rotate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rotate, &QShortcut::activated, this, &CDeviceScreen::ToggleOrientation);
    // Zooming works on every window of the screen, dialogs and message boxes included. Plus is
    // also taken without Shift (Ctrl+=) and from the keypad.
    const std::pair<QKeySequence, void (CDeviceScreen::*)()> zoomKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &CDeviceScreen::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &CDeviceScreen::ZoomIn},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)), &CDeviceScreen::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &CDeviceScreen::ZoomOut},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)),
         &CDeviceScreen::ZoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &CDeviceScreen::ResetZoom},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0)), &CDeviceScreen::ResetZoom},
    };
    for (const auto& [keys, action] : zoomKeys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    }

    // The idle update of menus and toolbar buttons, as the platform runs it between messages.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        // The signal comes each time the event loop is about to sleep, so UpdateCommandUI, and an
        // override of it in a derived frame, runs very often and should stay cheap.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CDeviceScreen::UpdateCommandUI);
    }

    // The window around the screen, seen when the window is larger than the zoomed screen.
    QPalette bezel = palette();
    bezel.setColor(QPalette::Window, QColor(48, 48, 48));
    setPalette(bezel);
    setAutoFillBackground(true);

    // A zoom the user chose is kept as far as this desktop still holds it.
    const QSize desktop = AvailableDesktop();
    const int remembered = Profile().GetInt(kZoomSection, kZoomEntry, 0);
    // Both sides of the minimum are zoom steps. A remembered 400 on a desktop of 1920x1040 asks
    // for 4.0, but 1040 / 320 = 3.25 allows 3.0, so the screen starts at 3.0. The stored value
    // stays as it is, and a larger desktop gets the 4.0 back.
    m_zoom = remembered > 0 ? std::min(StepAtMost(remembered / 100.0), FitZoom(GetScreenSize(), desktop))
                            : ChooseZoom(desktop);
    LayoutSurface();
    UpdateGeometry();
    ShowActiveAppearance();
}

CDeviceScreen::~CDeviceScreen()
{
    if (g_current == this) {
        g_current = nullptr;
    }
    // Popping windows below still refreshes the command bar, which asks the chain for states.
    // Dropping the application target and the idle update first keeps both out of the teardown.
    m_application = nullptr;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        disconnect(dispatcher, nullptr, this, nullptr);
    }
    // Windows that belong to others leave the screen before it goes.
    while (!m_layers.empty()) {
        // PopWindow takes the window off the stack, which ends the loop, and hands it back to its
        // former parent; otherwise the surface would delete it along with its own children.
        PopWindow(*m_layers.back().window);
    }
    // The main window is released only while it still sits in the client area; one that its owner
    // has moved elsewhere since is left alone.
    if (m_mainWindow != nullptr && m_mainWindow->parentWidget() == m_client) {
        m_mainWindow->hide();
        m_mainWindow->setParent(nullptr);
    }
}

CDeviceScreen* CDeviceScreen::Current()
{
    return g_current;
}

QSize CDeviceScreen::GetScreenSize() const
{
    return m_landscape ? QSize(LongSide, ShortSide) : QSize(ShortSide, LongSide);
}

QRect CDeviceScreen::GetClientRect() const
{
    const QSize size = GetScreenSize();
    return QRect(0, TitleHeight, size.width(), size.height() - TitleHeight - BarHeight);
}

void CDeviceScreen::SetLandscape(bool landscape)
{
    if (landscape == m_landscape) {
        return;
    }
    m_landscape = landscape;
    LayoutSurface();
    if (isMaximized() || isFullScreen()) {
        // The window keeps its size; the turned screen takes the zoom that fits it.
        setMinimumSize(GetScreenSize());
        ApplyZoom(FitZoom(GetScreenSize(), size()));
    } else {
        // The zoom stays and the window swaps its sides: at 2.0 it goes from 480x640 to 640x480.
        UpdateGeometry();
    }
    // Emitted after layout and zoom are done, so a receiver reads the new sizes. A call that
    // changes nothing emits no signal.
    emit OrientationChanged(m_landscape);
}

void CDeviceScreen::ToggleOrientation()
{
    SetLandscape(!m_landscape);
}

void CDeviceScreen::SetZoom(qreal zoom)
{
    // Neither checked against the desktop nor stored in the profile: callers that act on the
    // user's choice do both themselves.
    m_zoom = StepAtMost(zoom);
    UpdateGeometry();
}

bool CDeviceScreen::CanZoomIn() const
{
    // Finds the first step strictly above the current one; the tolerance keeps the current step
    // from being found itself. From 4.0 it is 5.0, and from 8.0 there is none, which must be
    // tested before next is read.
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom + 1e-9);
    return next != kZoomSteps.end() && *next <= FitZoom(GetScreenSize(), RoomForWindow());
}

bool CDeviceScreen::CanZoomOut() const
{
    return m_zoom > kZoomSteps.front();
}

void CDeviceScreen::ZoomIn()
{
    if (CanZoomIn()) {
        // The search cannot reach the end here because CanZoomIn has just ruled that out.
        SetZoom(*std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom + 1e-9));
        RememberZoom(m_zoom);
    }
}

void CDeviceScreen::ZoomOut()
{
    if (CanZoomOut()) {
        // lower_bound lands on the current step, so the one before it is the next smaller: 4.0
        // gives 3.5. CanZoomOut guarantees that there is one before it.
        SetZoom(*(std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), m_zoom - 1e-9) - 1));
        RememberZoom(m_zoom);
    }
}

void CDeviceScreen::ResetZoom()
{
    SetZoom(ChooseZoom(AvailableDesktop()));
    // Zero is stored rather than the zoom just chosen, so that the next start chooses again for
    // the desktop it finds.
    RememberZoom(0.0);
}

void CDeviceScreen::RememberZoom(qreal zoom)
{
    Profile().WriteInt(kZoomSection, kZoomEntry, qRound(zoom * 100.0));
}

qreal CDeviceScreen::ChooseZoom(const QSize& available)
{
    // The desktop's shorter side is measured against the screen's longer one, so turning the
    // screen never outgrows the desktop. For 1920x1040 the room is 1040 * 0.8 = 832, and 832 / 320
    // = 2.6 gives 2.5.
    const qreal room = std::min(available.width(), available.height()) * kDesktopShare;
    return StepAtMost(room / LongSide);
}

qreal CDeviceScreen::FitZoom(const QSize& screen, const QSize& room)
{
    // Guards the divisions below against a zero side.
    if (screen.isEmpty()) {
        return kZoomSteps.front();
    }
    // The tighter side decides: 240x320 in a room of 500x900 gives 2.08 and 2.81, hence 2.0. A
    // room too small even for 1.0 still gives 1.0.
    return StepAtMost(std::min(qreal(room.width()) / screen.width(), qreal(room.height()) / screen.height()));
}

QSize CDeviceScreen::AvailableDesktop() const
{
    // Before the window is shown, the primary screen stands for the desktop it will appear on.
    // With no screen at all, the logical size is returned, which leads to a zoom of 1.0.
    const QScreen* desktop = isVisible() && screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return desktop != nullptr ? desktop->availableGeometry().size() : GetScreenSize();
}

QSize CDeviceScreen::RoomForWindow() const
{
    // The title bar and borders the window manager adds take room of their own.
    const QSize frame = isVisible() ? (frameGeometry().size() - size()).expandedTo(QSize(0, 0)) : QSize(0, 0);
    // With a frame adding 2x32, a desktop of 1920x1040 leaves 1918x1008.
    return AvailableDesktop() - frame;
}

void CDeviceScreen::KeepOnDesktop()
{
    const QScreen* desktop = screen();
    if (!isVisible() || isMaximized() || isFullScreen() || desktop == nullptr) {
        return;
    }
    const QRect available = desktop->availableGeometry();
    const QRect frame = frameGeometry();
    // Right and bottom edges first, so that a window larger than the area keeps its title bar.
    QPoint shift(std::min(0, available.right() - frame.right()), std::min(0, available.bottom() - frame.bottom()));
    // The left and top limits override the shift found above. With an available area from 0 to
    // 1039, a frame from 100 to 1100 moves up by 61; one from 0 to 1199 would move up by 160, but
    // the top limit raises that to 0.
    shift.rx() = std::max(shift.x(), available.left() - frame.left());
    shift.ry() = std::max(shift.y(), available.top() - frame.top());
    if (!shift.isNull()) {
        // For a window, pos and move both include the frame, so a shift measured on the frame
        // applies directly.
        move(pos() + shift);
    }
}

void CDeviceScreen::LayoutSurface()
{
    const QSize size = GetScreenSize();
    const QRect client = GetClientRect();
    m_surface->setFixedSize(size);
    m_title->setGeometry(0, 0, size.width(), TitleHeight);
    m_client->setGeometry(client);
    m_commandBar->setGeometry(0, size.height() - BarHeight, size.width(), BarHeight);
    // The main window and the layers are children of the client area, so their rectangle starts at
    // its origin; overlays are children of the surface and cover the title line and command bar
    // too. Hidden layers are resized as well, so they fit when they are uncovered.
    const QRect inside(QPoint(0, 0), client.size());
    if (m_mainWindow != nullptr) {
        m_mainWindow->setGeometry(inside);
    }
    for (const Layer& layer : m_layers) {
        layer.window->setGeometry(inside);
    }
    for (QWidget* overlay : m_overlays) {
        overlay->setGeometry(QRect(QPoint(0, 0), size));
    }
}

void CDeviceScreen::UpdateGeometry()
{
    const QSize size = GetScreenSize();
    // While this is set, resizeEvent neither turns the screen nor stores the zoom.
    m_sizingWindow = true;
    // The minimum has to change before the size: after a turn to portrait at 1.0, the old minimum
    // width of 320 would refuse the new width of 240.
    setMinimumSize(size);
    resize(Scaled(size, m_zoom));
    KeepOnDesktop();
    m_sizingWindow = false;
    // Needed even though resizeEvent applies a zoom too, since a hidden window or one already of
    // this size gets no resize event now. If the window was given another size than asked for,
    // m_zoom already holds what fits it.
    ApplyZoom(m_zoom);
}

void CDeviceScreen::ApplyZoom(qreal zoom)
{
    m_zoom = zoom;
    const QSize size = GetScreenSize();
    // Proxy and scene keep the logical size at every zoom; the view's transform is the only place
    // where the factor enters.
    m_proxy->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    m_view->setTransform(QTransform::fromScale(zoom, zoom));
    const QSize shown = Scaled(size, zoom);
    m_view->setFixedSize(shown);
    // A window of 700x800 at 2.5 shows 600x800, so the view moves to x = 50. In a window smaller
    // than the view, it stays at the top left corner.
    m_view->move(std::max(0, (width() - shown.width()) / 2), std::max(0, (height() - shown.height()) / 2));
}

void CDeviceScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame is known once the window manager has put the window up, which may be at once or
    // with its first move.
    m_placing = true;
    // Both this timer and moveEvent try the fitting; the first to find a frame does it, and the
    // other then finds m_placing cleared.
    QTimer::singleShot(0, this, [this] { FitOnDesktop(); });
}

void CDeviceScreen::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_placing) {
        FitOnDesktop();
    }
}

void CDeviceScreen::FitOnDesktop()
{
    // Equal sizes mean that no frame has been added yet. Returning with m_placing still set lets a
    // later move try again, which also holds for a window that is maximized or full screen now.
    const bool framed = frameGeometry().size() != size();
    if (!m_placing || !framed || !isVisible() || isMaximized() || isFullScreen()) {
        return;
    }
    // Once: later moves are the user's.
    m_placing = false;
    const qreal fitting = FitZoom(GetScreenSize(), RoomForWindow());
    // Stepping down for the frame is not stored, so the zoom the user chose survives a start on a
    // small desktop. SetZoom also brings the window back onto the desktop; without a step down,
    // that is done directly.
    if (fitting < m_zoom) {
        SetZoom(fitting);
    } else {
        KeepOnDesktop();
    }
}

void CDeviceScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window made wider than tall shows the screen turned, one made taller than wide upright;
    // it keeps the size it was given.
    const QSize given = event->size();
    // In portrait, 600x400 turns the screen and 400x600 does not; a square window keeps the
    // orientation it has.
    const bool turned =
        !m_sizingWindow && given.width() != given.height() && (given.width() > given.height()) != m_landscape;
    if (turned) {
        m_landscape = !m_landscape;
        LayoutSurface();
        // UpdateGeometry would resize the window while the user is still dragging it, so only the
        // minimum follows the turn.
        setMinimumSize(GetScreenSize());
    }
    const qreal fitting = FitZoom(GetScreenSize(), event->size());
    // Growing from 600x800 to 610x810 still fits 2.5, so the view is only centred again and
    // nothing is written to the profile.
    const bool changed = std::abs(fitting - m_zoom) > 1e-9;
    ApplyZoom(fitting);
    // Only a size the user gave the window is a choice worth keeping.
    if (changed && !m_sizingWindow) {
        RememberZoom(fitting);
    }
    if (turned) {
        emit OrientationChanged(m_landscape);
    }
}

void CDeviceScreen::SetCaption(std::u16string_view caption)
{
    m_caption = std::u16string(caption);
    // The desktop window keeps the program's caption even while the title line shows that of a
    // full-screen window.
    setWindowTitle(platform::ToQString(m_caption));
    ShowActiveAppearance();
}

void CDeviceScreen::SetCommandBar(int menuId, int toolbarId)
{
    m_menuId = menuId;
    m_toolbarId = toolbarId;
    ShowActiveAppearance();
}

void CDeviceScreen::SetAccelerators(int tableId)
{
    for (QShortcut* shortcut : m_accelerators) {
        delete shortcut;
    }
    // The old shortcuts go before the new table is looked up, so an unknown id leaves the screen
    // without accelerators.
    m_accelerators.clear();
    const resources::AcceleratorTable* table = resources::FindAcceleratorTable(tableId);
    if (table == nullptr) {
        return;
    }
    for (const resources::Accelerator& entry : table->entries) {
        // Relies on Qt's letter keys being consecutive and on upper-case letters in the table: 'S'
        // lies 18 after 'A' and gives Qt::Key_S.
        const auto key = static_cast<Qt::Key>(Qt::Key_A + (entry.key - u'A'));
        const QKeyCombination combination = entry.shift ? (Qt::CTRL | Qt::SHIFT | key) : (Qt::CTRL | key);
        auto* shortcut = new QShortcut(QKeySequence(combination), this);
        const int command = entry.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            // Tested at each key press because the shortcuts belong to the desktop window and stay
            // alive while other windows cover the main one.
            if (m_layers.empty() && m_overlays.empty()) {
                ExecuteCommand(command);
            }
        });
        m_accelerators.push_back(shortcut);
    }
}

void CDeviceScreen::SetMainWindow(QWidget* window)
{
    // The former main window is released without being deleted. Setting the same window again
    // skips this, and one that was deleted meanwhile reads as null.
    if (m_mainWindow != nullptr && m_mainWindow != window && m_mainWindow->parentWidget() == m_client) {
        m_mainWindow->hide();
        m_mainWindow->setParent(nullptr);
    }
    m_mainWindow = window;
    if (window != nullptr) {
        window->setParent(m_client);
        window->setGeometry(QRect(QPoint(0, 0), GetClientRect().size()));
        window->lower();
        // Changing the parent hides a widget, so it has to be shown again, but only when nothing
        // covers it; otherwise PopWindow shows it once the last layer goes.
        window->setVisible(m_layers.empty());
    }
}

CScreenWindow* CDeviceScreen::GetActiveWindow() const
{
    return m_layers.empty() ? nullptr : m_layers.back().window;
}

QWidget* CDeviceScreen::FocusInSurface() const
{
    return m_surface->focusWidget();
}

void CDeviceScreen::PushWindow(CScreenWindow& window)
{
    // What lies beneath must be found before the new layer is added and becomes the last one.
    QWidget* below = m_layers.empty() ? m_mainWindow.data() : m_layers.back().window;
    if (!m_layers.empty()) {
        m_layers.back().window->OnActivate(false);
    }
    // Parent and focus are recorded before the lines below change both; PopWindow needs them to
    // put everything back.
    m_layers.push_back({&window, window.parentWidget(), FocusInSurface()});
    window.setParent(m_client);
    window.setGeometry(QRect(QPoint(0, 0), GetClientRect().size()));
    window.show();
    window.raise();
    // What lies beneath takes no input and no focus while it is covered.
    if (below != nullptr) {
        below->hide();
    }
    FirstFocusable(window)->setFocus(Qt::OtherFocusReason);
    connect(&window, &CScreenWindow::AppearanceChanged, this, &CDeviceScreen::ShowActiveAppearance);
    ShowActiveAppearance();
    // Told last, when the window is already visible, focused and shown in the title line.
    window.OnActivate(true);
    UpdateCommandUI();
}

void CDeviceScreen::PopWindow(CScreenWindow& window)
{
    const auto at = std::find_if(m_layers.begin(), m_layers.end(),
                                 [&window](const Layer& layer) { return layer.window == &window; });
    // A window not on the stack is ignored, so popping twice does no harm.
    if (at == m_layers.end()) {
        return;
    }
    const bool wasTop = at + 1 == m_layers.end();
    // Copied because erasing destroys the entry, while its parent and focus are still needed.
    const Layer layer = *at;
    m_layers.erase(at);
    disconnect(&window, &CScreenWindow::AppearanceChanged, this, &CDeviceScreen::ShowActiveAppearance);
    if (wasTop) {
        // A covered window was already told when the next one was pushed over it, so only the top
        // one hears it here.
        window.OnActivate(false);
    }
    window.hide();
    // If the former parent has been deleted meanwhile, the pointer is null and the window is left
    // without a parent.
    window.setParent(layer.formerParent);

    if (wasTop) {
        QWidget* uncovered = m_layers.empty() ? m_mainWindow.data() : m_layers.back().window;
        if (uncovered != nullptr) {
            uncovered->show();
        }
        // The uncovered window must be visible before this test, since a widget inside a hidden
        // window counts as invisible. When the recorded widget is gone or hidden, the first
        // focusable one takes its place.
        if (layer.focusBelow != nullptr && layer.focusBelow->isVisible()) {
            layer.focusBelow->setFocus(Qt::OtherFocusReason);
        } else if (uncovered != nullptr) {
            FirstFocusable(*uncovered)->setFocus(Qt::OtherFocusReason);
        }
        if (!m_layers.empty()) {
            m_layers.back().window->OnActivate(true);
        }
    }
    ShowActiveAppearance();
    UpdateCommandUI();
}

void CDeviceScreen::ShowOverlay(QWidget& overlay)
{
    // Added even when nothing has the focus, because m_overlays and m_overlayFocus are matched by
    // index and must grow and shrink together.
    m_overlayFocus.emplace_back(FocusInSurface());
    m_overlays.push_back(&overlay);
    overlay.setParent(m_surface);
    overlay.setGeometry(QRect(QPoint(0, 0), GetScreenSize()));
    overlay.show();
    overlay.raise();
    // A box opened by a tap's release: until that release is handled, the tapped control still
    // holds the mouse and would take the next tap through the box.
    if (QGraphicsItem* grabber = m_scene->mouseGrabberItem()) {
        grabber->ungrabMouse();
    }
    FirstFocusable(overlay)->setFocus(Qt::OtherFocusReason);
}

void CDeviceScreen::HideOverlay(QWidget& overlay)
{
    const auto at = std::find(m_overlays.begin(), m_overlays.end(), &overlay);
    if (at == m_overlays.end()) {
        return;
    }
    const auto index = at - m_overlays.begin();
    const QPointer<QWidget> focus = m_overlayFocus[static_cast<size_t>(index)];
    m_overlays.erase(at);
    m_overlayFocus.erase(m_overlayFocus.begin() + index);
    overlay.hide();
    // Unlike PopWindow, this restores no former parent; the overlay ends up without one, so its
    // owner has to delete it.
    overlay.setParent(nullptr);
    if (focus != nullptr && focus->isVisible()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* CDeviceScreen::GetTopOverlay() const
{
    return m_overlays.empty() ? nullptr : m_overlays.back();
}

std::vector<ICommandTarget*> CDeviceScreen::Chain() const
{
    // A full-screen window shuts out the screen's own commands too, so zoom commands sent through
    // the chain stop there, while the zoom shortcuts call the screen directly and still work.
    if (!m_layers.empty()) {
        return {m_layers.back().window};
    }
    std::vector<ICommandTarget*> chain;
    if (auto* view = dynamic_cast<ICommandTarget*>(m_mainWindow.data())) {
        chain.push_back(view);
    }
    chain.push_back(const_cast<CDeviceScreen*>(this));
    if (m_application != nullptr) {
        chain.push_back(m_application);
    }
    return chain;
}

bool CDeviceScreen::ExecuteCommand(int id)
{
    // The chain is a copy made for this call, so a handler that pushes or pops a window does not
    // disturb the loop.
    for (ICommandTarget* target : Chain()) {
        if (target->OnCommand(id)) {
            return true;
        }
    }
    return false;
}

void CDeviceScreen::QueryCommand(CCmdUI& cmdUI) const
{
    for (ICommandTarget* target : Chain()) {
        target->OnUpdateCommand(cmdUI);
        // The first target to answer decides. If none does, cmdUI keeps the state the caller gave
        // it.
        if (cmdUI.IsAnswered()) {
            return;
        }
    }
}

void CDeviceScreen::UpdateCommandUI()
{
    m_commandBar->UpdateState();
}

QWidget* CDeviceScreen::GetSurface() const
{
    return m_surface;
}

bool CDeviceScreen::OnCommand(int id)
{
    switch (id) {
    case resources::commands::ZoomIn:
        ZoomIn();
        return true;
    case resources::commands::ZoomOut:
        ZoomOut();
        return true;
    case resources::commands::ZoomReset:
        ResetZoom();
        return true;
    case resources::commands::TurnScreen:
        ToggleOrientation();
        return true;
    default:
        // Lets the command go on to the application target, which follows the screen in the chain.
        return false;
    }
}

void CDeviceScreen::OnUpdateCommand(CCmdUI& cmdUI)
{
    switch (cmdUI.GetId()) {
    case resources::commands::ZoomIn:
        cmdUI.Enable(CanZoomIn());
        break;
    case resources::commands::ZoomOut:
        cmdUI.Enable(CanZoomOut());
        break;
    case resources::commands::ZoomReset:
    case resources::commands::TurnScreen:
        cmdUI.Enable(true);
        break;
    default:
        break;
    }
}

void CDeviceScreen::ShowActiveAppearance()
{
    // A caption or command bar set while a full-screen window is open is only stored; it appears
    // here once the last such window is popped.
    const CScreenWindow* active = GetActiveWindow();
    if (active != nullptr) {
        m_titleLabel->setText(active->windowTitle());
        m_doneButton->setVisible(active->HasDoneButton());
        m_commandBar->SetContent(active->GetMenuId(), active->GetToolbarId());
    } else {
        m_titleLabel->setText(platform::ToQString(m_caption));
        m_doneButton->setVisible(false);
        m_commandBar->SetContent(m_menuId, m_toolbarId);
    }
}

void CDeviceScreen::OnActivate(bool, bool) {}

void CDeviceScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        // Qt's active window tells who took over: a file dialog of this program gives (false,
        // true), another program gives (false, false), and becoming active gives (true, false).
        OnActivate(active, !active && QApplication::activeWindow() != nullptr);
    }
    QWidget::changeEvent(event);
}

void CDeviceScreen::closeEvent(QCloseEvent* event)
{
    // The device's own windows are closed first; closing the screen under them would lose their work.
    if (!m_layers.empty() || !m_overlays.empty()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace platform
