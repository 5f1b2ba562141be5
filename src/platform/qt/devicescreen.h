#pragma once

// The handheld's screen as one desktop window: a title line with the active window's caption and
// its Done button, the client area, and the command bar. The windows are laid out in the
// screen's own pixels (240x320 portrait, 320x240 landscape); the desktop window shows them
// enlarged by a zoom in half steps (1x, 1.5x, 2x, ...), so every layout stays as designed and the
// artwork is drawn at the enlarged size. The zoom follows View > Zoom In / Zoom Out / Reset Zoom
// (Ctrl+Plus, Ctrl+Minus, Ctrl+0) and a resize of the window, and is remembered.
//
// The screen is also the frame of the command chain: commands go to the main window (the view
// in the client area), then to the screen itself, then to the application target. While a
// full-screen window runs, it alone gets them. A program derives its frame from this class.

#include "platform/qt/commandtarget.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QShortcut;
class QToolButton;

namespace platform
{

class CCommandBar;
class CScreenWindow;

class CDeviceScreen : public QWidget, public ICommandTarget
{
    Q_OBJECT

public:
    static constexpr int ShortSide = 240;
    static constexpr int LongSide = 320;
    static constexpr int TitleHeight = 26;
    static constexpr int BarHeight = 26;

    explicit CDeviceScreen(QWidget* parent = nullptr);
    ~CDeviceScreen() override;

    // The screen the windows appear on: the one created last and still alive.
    static CDeviceScreen* Current();

    bool IsLandscape() const { return m_landscape; }
    // The windows in the client area receive the change as a resize.
    void SetLandscape(bool landscape);
    void ToggleOrientation(); // View > Turn Screen, Ctrl+R
    QSize GetScreenSize() const;
    // In screen pixels: 240x268 at (0, 26) in portrait, 320x188 in landscape.
    QRect GetClientRect() const;

    qreal GetZoom() const { return m_zoom; }
    // Shows the screen at the zoom step nearest below zoom (at least 1x) and sizes the window to it.
    void SetZoom(qreal zoom);
    // One step up, as far as the window still fits the desktop; one step down, to 1x at least; back
    // to the zoom chosen for the desktop. The zoom chosen this way is remembered for the next start.
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The largest zoom step at which the screen fits the available desktop area in both
    // orientations with room to spare; at least 1.
    static qreal ChooseZoom(const QSize& available);
    // The largest zoom step at which the screen, in the given size, fits into room; at least 1.
    static qreal FitZoom(const QSize& screen, const QSize& room);

    // What the title line and the command bar show while no full-screen window is open.
    void SetCaption(std::u16string_view caption);
    std::u16string GetCaption() const { return m_caption; }
    void SetCommandBar(int menuId, int toolbarId);
    // Ctrl+letter accelerators of a table, active while no full-screen window is open.
    void SetAccelerators(int tableId);

    // The window filling the client area beneath every full-screen window (not owned). It is
    // the first target of the command chain when it is an ICommandTarget.
    void SetMainWindow(QWidget* window);
    QWidget* GetMainWindow() const { return m_mainWindow; }
    void SetApplicationTarget(ICommandTarget* target) { m_application = target; }

    // Full-screen windows, the last pushed on top. Pop restores the window's former parent.
    void PushWindow(CScreenWindow& window);
    void PopWindow(CScreenWindow& window);
    CScreenWindow* GetActiveWindow() const;

    // A window over the whole screen that holds the input until it is hidden (message boxes).
    void ShowOverlay(QWidget& overlay);
    void HideOverlay(QWidget& overlay);
    bool HasOverlay() const { return !m_overlays.empty(); }
    QWidget* GetTopOverlay() const;

    // Routes a command along the chain; false when no target handled it.
    bool ExecuteCommand(int id);
    // Asks the chain for the state of the toolbar buttons; menus are asked when they open. Runs
    // by itself whenever the program becomes idle; a frame that shows more of its state adds it.
    virtual void UpdateCommandUI();
    // The state the chain gives one command.
    void QueryCommand(CCmdUI& cmdUI) const;

    // The logical screen and its parts, in screen pixels.
    QWidget* GetSurface() const;
    QWidget* GetClientArea() const { return m_client; }
    QLabel* GetTitleLabel() const { return m_titleLabel; }
    QToolButton* GetDoneButton() const { return m_doneButton; }
    CCommandBar* GetCommandBar() const { return m_commandBar; }

    bool OnCommand(int id) override;
    void OnUpdateCommand(CCmdUI& cmdUI) override;

signals:
    void OrientationChanged(bool landscape);

protected:
    // The desktop window became active or inactive; ownWindowTakesOver when another window of
    // this program (a file dialog) takes the activation, false when another program does.
    virtual void OnActivate(bool active, bool ownWindowTakesOver);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A window the window manager resized shows the largest zoom that fits it, turned when the
    // window's proportions are the other orientation's.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class CSurface;
    struct Layer
    {
        CScreenWindow* window;
        QPointer<QWidget> formerParent;
        QPointer<QWidget> focusBelow;
    };

    std::vector<ICommandTarget*> Chain() const;
    void LayoutSurface();
    void UpdateGeometry();
    // Shows the surface at zoom inside the window as it is, centred.
    void ApplyZoom(qreal zoom);
    // The zoom chosen by the user, kept in the profile; 0 forgets it.
    void RememberZoom(qreal zoom);
    QSize AvailableDesktop() const;
    // The room the window's inside has on its desktop: the available area less the window
    // manager's frame once the window has one.
    QSize RoomForWindow() const;
    // Moves the window, frame and all, back inside the available area where it reaches beyond it.
    void KeepOnDesktop();
    // Just put up by the window manager, whose frame is now known: the zoom steps down until the
    // window with its frame fits the available area, and the window is kept on it.
    void FitOnDesktop();
    void ShowActiveAppearance();
    QWidget* FocusInSurface() const;

    bool m_landscape = false;
    qreal m_zoom = 1.0;
    bool m_sizingWindow = false; // the window takes the size of the zoom, no choice of the user
    bool m_placing = false;      // shown, and not yet fitted to the desktop with its frame
    std::u16string m_caption;
    int m_menuId = 0;
    int m_toolbarId = 0;

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
    CSurface* m_surface = nullptr;
    QWidget* m_title = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_doneButton = nullptr;
    QWidget* m_client = nullptr;
    CCommandBar* m_commandBar = nullptr;

    QPointer<QWidget> m_mainWindow;
    ICommandTarget* m_application = nullptr;
    std::vector<Layer> m_layers;
    std::vector<QWidget*> m_overlays;
    std::vector<QPointer<QWidget>> m_overlayFocus;
    std::vector<QShortcut*> m_accelerators;
};

} // namespace platform
