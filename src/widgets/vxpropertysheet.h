#pragma once

// The full-screen property sheet of the editors: pages with a tab strip at the bottom and an
// OK/Cancel toolbar, or, in navigation mode, one page after another with back, forward, OK and
// cancel, the title line naming the page. OK reads and checks every page, also those never
// shown, before the derived sheet stores anything in CommitChanges.

#include "platform/core/uiservices.h"
#include "platform/qt/modalwindow.h"

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CVxPropertyPage;
class QLabel;
class QTabBar;

class CVxPropertySheet : public platform::CModalWindow
{
    Q_OBJECT

public:
    // The height of the title line; the separator is drawn on its last row.
    static constexpr int TitleLineHeight = 23;
    // The tab strip's height; in navigation mode the active page takes its room.
    static constexpr int TabStripHeight = 22;

    CVxPropertySheet(int captionId, QWidget* parent, bool inputPanel, int firstPage);
    ~CVxPropertySheet() override;

    void AddPage(CVxPropertyPage& page, int titleStringId);
    // Chosen before the window exists. Off also removes the title line.
    void SetNavigation(bool on);
    // The page shown when the sheet opens; chosen before it runs.
    void SetFirstPage(int index) { m_firstPage = index; }
    // Index of the first page on which OK is allowed in navigation mode (default: the last page).
    void SetFirstOkPage(int index) { m_okFromPage = index; }
    // An editor: Cancel and Escape ask before they throw away what the user changed on its pages.
    void SetAskBeforeDiscarding(bool on) { m_askBeforeDiscarding = on; }
    // A page shows something else than when it was first shown.
    bool HasChanges() const;

    bool IsNavigation() const { return m_navigation; }
    int GetFirstOkPage() const { return m_okFromPage; }
    // In navigation mode: whether the active page allows OK; always true outside it.
    bool IsOkAllowed() const;

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CVxPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CVxPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Shows the page (creating it first), after the active page has let go (OnKillActive).
    bool SetActivePage(int index);

    // The title shown in the title line (empty: no title line); one for all sheets.
    static const std::u16string& GetSheetCaption() { return s_sheetCaption; }
    QLabel* GetTitleLine() const { return m_titleLine; }
    QTabBar* GetTabStrip() const { return m_tabStrip; }

    bool OnCommand(int id) override;
    void OnUpdateCommand(platform::CCmdUI& cmdUI) override;
    void OnActivate(bool active) override;
    // The input panel moved by itself.
    void OnSettingChange();

protected:
    // Derived sheets fill their pages' members first and then call this.
    void OnInitDialog() override;
    // Asked before back and forward switch pages. Default: allowed.
    virtual bool CanChangePage(int from, int to);
    // Reads the pages' members, stores the result and ends the sheet with EndModal(IDOK). Runs
    // only after every page has passed its checks.
    virtual void CommitChanges() = 0;

    // Reads and checks every page in order; commits when all pass, else shows the refusing page.
    void OnOK() override;
    void OnCancel() override;

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnBack();
    void OnForward();
    void UpdateNavigation();
    // readLeaving false: the page left keeps its controls unread (a refusal is being shown).
    bool ActivatePage(int index, bool readLeaving);
    void ShowRefusal(int index, const std::u16string& message);
    void FocusPage(CVxPropertyPage& page);
    bool HandleEnter(QWidget& target);
    QRect PageRect() const;
    void LayoutChildren();
    void FitTabs();

    static std::u16string s_sheetCaption;

    std::vector<CVxPropertyPage*> m_pages;
    int m_okFromPage = -1;
    bool m_navigation = false;
    int m_firstPage = 0;
    int m_active = -1;
    std::optional<platform::InputPanelState> m_inputPanelState;
    QLabel* m_titleLine = nullptr;
    QTabBar* m_tabStrip = nullptr;
    bool m_initialised = false;
    bool m_filtering = false;
    int m_tabPadding = 6;
    int m_tabsFittedTo = -1; // the width the tabs were fitted to
    bool m_askBeforeDiscarding = false;
    // What each page's controls showed when it was first shown.
    std::map<const CVxPropertyPage*, QString> m_shownStates;
};
