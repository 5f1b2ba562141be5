#include "platform/qt/devicescreen.h"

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
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

namespace platform
{

namespace
{

CDeviceScreen* g_current = nullptr;

// Part of the screen to leave free for the window frame and the rest of the desktop.
constexpr double kDesktopShare = 0.8;

bool CanTakeFocus(const QWidget& widget)
{
    return widget.isVisibleTo(widget.window()) && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus) != 0 &&
           widget.focusProxy() == nullptr;
}

// The first widget inside container that takes the focus by tabbing, or container itself.
QWidget* FirstFocusable(QWidget& container)
{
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
        for (QWidget* w = overlay->nextInFocusChain(); w != overlay; w = w->nextInFocusChain()) {
            if (overlay->isAncestorOf(w) && CanTakeFocus(*w)) {
                chain.push_back(w);
            }
        }
        if (chain.empty()) {
            return true;
        }
        // Inside the graphics view the application's focus widget is the view; the surface knows its own.
        const auto at = std::find(chain.begin(), chain.end(), focusWidget());
        size_t index = 0;
        if (at != chain.end()) {
            const size_t current = static_cast<size_t>(at - chain.begin());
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

    auto* rotate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rotate, &QShortcut::activated, this, &CDeviceScreen::ToggleOrientation);

    // The idle update of menus and toolbar buttons, as the platform runs it between messages.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CDeviceScreen::UpdateCommandUI);
    }

    const QScreen* desktop = QGuiApplication::primaryScreen();
    m_zoom = desktop != nullptr ? ChooseZoom(desktop->availableGeometry().size()) : 1;
    LayoutSurface();
    UpdateGeometry();
    ShowActiveAppearance();
}

CDeviceScreen::~CDeviceScreen()
{
    if (g_current == this) {
        g_current = nullptr;
    }
    m_application = nullptr;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        disconnect(dispatcher, nullptr, this, nullptr);
    }
    // Windows that belong to others leave the screen before it goes.
    while (!m_layers.empty()) {
        PopWindow(*m_layers.back().window);
    }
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
    UpdateGeometry();
    emit OrientationChanged(m_landscape);
}

void CDeviceScreen::ToggleOrientation()
{
    SetLandscape(!m_landscape);
}

void CDeviceScreen::SetZoom(int zoom)
{
    zoom = std::max(zoom, 1);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        UpdateGeometry();
    }
}

int CDeviceScreen::ChooseZoom(const QSize& available)
{
    const int room = static_cast<int>(std::min(available.width(), available.height()) * kDesktopShare);
    return std::max(1, room / LongSide);
}

void CDeviceScreen::LayoutSurface()
{
    const QSize size = GetScreenSize();
    const QRect client = GetClientRect();
    m_surface->setFixedSize(size);
    m_title->setGeometry(0, 0, size.width(), TitleHeight);
    m_client->setGeometry(client);
    m_commandBar->setGeometry(0, size.height() - BarHeight, size.width(), BarHeight);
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
    m_proxy->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    m_view->setTransform(QTransform::fromScale(m_zoom, m_zoom));
    m_view->setFixedSize(size * m_zoom);
    setFixedSize(size * m_zoom);
}

void CDeviceScreen::SetCaption(std::u16string_view caption)
{
    m_caption = std::u16string(caption);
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
    m_accelerators.clear();
    const resources::AcceleratorTable* table = resources::FindAcceleratorTable(tableId);
    if (table == nullptr) {
        return;
    }
    for (const resources::Accelerator& entry : table->entries) {
        const auto key = static_cast<Qt::Key>(Qt::Key_A + (entry.key - u'A'));
        const QKeyCombination combination = entry.shift ? (Qt::CTRL | Qt::SHIFT | key) : (Qt::CTRL | key);
        auto* shortcut = new QShortcut(QKeySequence(combination), this);
        const int command = entry.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (m_layers.empty() && m_overlays.empty()) {
                ExecuteCommand(command);
            }
        });
        m_accelerators.push_back(shortcut);
    }
}

void CDeviceScreen::SetMainWindow(QWidget* window)
{
    if (m_mainWindow != nullptr && m_mainWindow != window && m_mainWindow->parentWidget() == m_client) {
        m_mainWindow->hide();
        m_mainWindow->setParent(nullptr);
    }
    m_mainWindow = window;
    if (window != nullptr) {
        window->setParent(m_client);
        window->setGeometry(QRect(QPoint(0, 0), GetClientRect().size()));
        window->lower();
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
    QWidget* below = m_layers.empty() ? m_mainWindow.data() : m_layers.back().window;
    if (!m_layers.empty()) {
        m_layers.back().window->OnActivate(false);
    }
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
    window.OnActivate(true);
    UpdateCommandUI();
}

void CDeviceScreen::PopWindow(CScreenWindow& window)
{
    const auto at = std::find_if(m_layers.begin(), m_layers.end(),
                                 [&window](const Layer& layer) { return layer.window == &window; });
    if (at == m_layers.end()) {
        return;
    }
    const bool wasTop = at + 1 == m_layers.end();
    const Layer layer = *at;
    m_layers.erase(at);
    disconnect(&window, &CScreenWindow::AppearanceChanged, this, &CDeviceScreen::ShowActiveAppearance);
    if (wasTop) {
        window.OnActivate(false);
    }
    window.hide();
    window.setParent(layer.formerParent);

    if (wasTop) {
        QWidget* uncovered = m_layers.empty() ? m_mainWindow.data() : m_layers.back().window;
        if (uncovered != nullptr) {
            uncovered->show();
        }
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

bool CDeviceScreen::OnCommand(int)
{
    return false;
}

void CDeviceScreen::OnUpdateCommand(CCmdUI&) {}

void CDeviceScreen::ShowActiveAppearance()
{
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
