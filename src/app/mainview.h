#pragma once

// The home screen in the frame's client area. Without a file it offers New and Open; with one it
// shows the circular Jump, Sign, List and Exit buttons over the sky with the statistics panel, the
// list of all jumps, or the list of the jumps still to be signed.
// It follows the log book: its buttons, statistics and lists show every change the moment it is
// made, whether by an editor, a delete or an undo.

#include "model/logbookobserver.h"
#include "model/statistics.h"
#include "platform/qt/commandtarget.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <filesystem>
#include <string>

class CJump;
class CJumpListModel;
class CAppContext;
class CVxButton;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTreeView;

class CMainView : public QWidget, public platform::ICommandTarget, private ILogbookObserver
{
    Q_OBJECT

public:
    enum ViewMode
    {
        Start = 0,    // no file open
        Buttons = 1,  // the circular buttons and the statistics
        JumpList = 2, // every jump
        SignList = 3  // the unsigned jumps only
    };

    static constexpr int ListId = 1188;
    static constexpr int StatisticsRows = BookSummaryRows;

    explicit CMainView(CAppContext& frame);
    ~CMainView() override;

    // Makes the list and the circular buttons as children of the view. False when the view
    // cannot work (its background is missing).
    bool Create(QWidget* parent);

    // Back to the button screen when a file is open, to the start screen otherwise.
    void Refresh();
    void SetMode(ViewMode mode);
    ViewMode GetMode() const { return m_mode; }
    // Sign needs an unsigned jump and List a jump; a disabled button shows its greyed bitmap.
    void UpdateButtons();
    void SetOrientation(bool landscape);
    bool IsLandscape() const { return m_landscape; }

    bool OnCommand(int id) override;
    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;

    // What the statistics panel shows, row by row, and where its outer frame lies.
    using Statistics = CBookSummary;
    Statistics GetStatistics() const;
    QRect GetStatisticsRect() const;

    // The list shows the rows of its model, which reads them from the log book as they are shown.
    QTreeView* GetList() const { return m_list; }
    // Reviews and adds the jumps of what paths hold, recordings or a table (files dropped, or chosen).
    void ImportFiles(const std::vector<std::filesystem::path>& paths);

    // The button sending command, null when it does not exist (yet).
    CVxButton* GetButton(int command) const;

    // Edit > Find: the list of every jump with a field above it that narrows the rows to the
    // jumps holding what is typed, and beside it how many match. Escape, Back or another list
    // ends it; the statistics and totals always count every jump.
    void StartFind();
    void EndFind();
    bool IsFinding() const;
    QLineEdit* GetFindField() const { return m_findField; }
    QLabel* GetFindCount() const { return m_findCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelLayout
    {
        QRect outer;
        int labelWidth = 0;
        int valueWidth = 0;
        int lineHeight = 0;
    };

    CVxButton* MakeButton(int command);
    void CreateStartButtons();
    void PlaceButtons();
    void LoadBackground();
    PanelLayout LayoutPanel(const Statistics& statistics) const;
    void PaintStatistics(QPainter& painter);

    void FillList(bool unsignedOnly);
    void PlaceList();
    void OnFindText(const QString& text);
    void ShowFindCount();
    void ScrollToRow(int row);
    int ContentWidth(int column) const;
    void SizeColumns();
    int SelectedRow() const;
    const CJump* SelectedJump() const;

    void OnNewJump();
    void OnSign();
    void OnList();
    void OnViewJump();
    void OnShowPicture();
    void OnShowProfile();
    void OnDeleteJump();
    void OnListClick(const QModelIndex& index);
    void OnListGesture(const QPoint& pos);
    bool CanShowPicture(const CJump& jump) const;

    // A list emptied by a change gives way to the button screen.
    void AfterChange(bool rowsMayHaveGone);
    void OnJumpsAdded(std::span<const int> positions) noexcept override;
    void OnJumpsRemoved(std::span<const int> positions) noexcept override;
    void OnJumpMoved(int from, int to) noexcept override;
    void OnJumpChanged(int position) noexcept override;
    void OnSettingsChanged() noexcept override;

    CAppContext& m_frame;
    QFont m_labelFont;
    QFont m_valueFont;
    bool m_landscape = false;
    int m_backgroundId = 0;
    QPixmap m_background;
    QTreeView* m_list = nullptr;
    CJumpListModel* m_rows = nullptr;
    QLineEdit* m_findField = nullptr;
    QLabel* m_findCount = nullptr;
    bool m_suppressClick = false;
    bool m_panelPressed = false; // a tap began on the statistics panel
    Qt::MouseButton m_tapButton = Qt::NoButton;
    CVxButton* m_newFileButton = nullptr;
    CVxButton* m_openFileButton = nullptr;
    CVxButton* m_backButton = nullptr;
    CVxButton* m_jumpButton = nullptr;
    CVxButton* m_signButton = nullptr;
    CVxButton* m_listButton = nullptr;
    CVxButton* m_exitButton = nullptr;
    ViewMode m_mode = Buttons;
};
