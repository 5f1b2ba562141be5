/*
 * Runs a modal sheet of several pages, either with a tab strip along the bottom or, with
 * navigation on, with Back and Forward commands in its place. Tabs, Back, Forward, OK and refusals
 * bring a page up through ActivatePage, which reads the page being left, creates the new one on
 * first use and moves m_active. OK reads and validates the pages in order and reaches
 * CommitChanges when none refuses; Cancel can ask first, by comparing the pages with the states
 * recorded when they first appeared. While the sheet is visible, an application-wide event filter
 * decides what Return does.
 */
#include "widgets/vxpropertysheet.h"

#include "platform/core/services.h"
#include "platform/qt/devicescreen.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "resources/toolbars.h"
#include "widgets/editstate.h"
#include "widgets/vxpropertypage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>

// One string for the whole class, not one per sheet: constructing a sheet replaces it, and layout
// and painting read it afterwards. Empty means no title line, no separator below it and pages
// starting at the top edge.
std::u16string CVxPropertySheet::s_sheetCaption;

namespace
{

bool IsReturnKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Visibility is asked relative to the container, so the answer also holds while the page itself is
// hidden. A control that takes focus by click but not by Tab does not qualify.
bool CanTakeFocus(const QWidget& container, const QWidget& widget)
{
    return container.isAncestorOf(&widget) && widget.isVisibleTo(&container) && widget.isEnabled() &&
           (widget.focusPolicy() & Qt::TabFocus) != 0;
}

// The first control of the page that takes the focus by tabbing.
QWidget* FirstFocusable(QWidget& page)
{
    // The focus chain is a ring through the whole window, so it also passes widgets outside the
    // page, which CanTakeFocus rejects. Coming back to the page itself ends the search.
    for (QWidget* w = page.nextInFocusChain(); w != nullptr && w != &page; w = w->nextInFocusChain()) {
        if (CanTakeFocus(page, *w)) {
            return w;
        }
    }
    return nullptr;
}

// An edit control (single- or multi-line) that takes Return as a new line.
bool IsWantReturnEdit(const QWidget& control)
{
    const bool edit = qobject_cast<const QPlainTextEdit*>(&control) != nullptr ||
                      qobject_cast<const QTextEdit*>(&control) != nullptr ||
                      qobject_cast<const QLineEdit*>(&control) != nullptr;
    return edit && (platform::GetControlStyle(control) & resources::ControlStyle::WantReturn) != 0;
}

// Narrow tabs, so that the five pages of the jump sheet fit across the portrait screen; sheets
// with more pages narrow them further (FitTabs).
constexpr int kTabPadding = 6;
// Below this FitTabs does not go; the strip's scroll buttons take over.
constexpr int kNarrowestTabPadding = 2;

QString TabStyle(int padding)
{
    return QStringLiteral(
               "QTabBar::tab { padding: 0px %1px; height: 19px; margin-right: -1px; border: 1px solid #808080;"
               " border-top: none; background: #d6d3ce; }"
               "QTabBar::tab:selected { background: palette(window); margin-top: -1px; }"
               "QTabBar::tab:!selected { margin-top: 1px; }")
        .arg(padding);
}

} // namespace

// firstPage is only stored here, since pages are added later; OnInitDialog checks its range.
// Whether m_inputPanelState holds a value is the flag by which later code knows that the sheet
// manages the input panel.
CVxPropertySheet::CVxPropertySheet(int captionId, QWidget* parent, bool inputPanel, int firstPage)
    : platform::CModalWindow(parent), m_firstPage(firstPage)
{
    s_sheetCaption = LoadString(static_cast<unsigned>(captionId));
    SetCaption(s_sheetCaption);
    if (inputPanel) {
        m_inputPanelState.emplace();
    }
}

CVxPropertySheet::~CVxPropertySheet()
{
    // hideEvent normally takes the filter off. Once this destructor has run, a hide from the base
    // class no longer reaches that override, so a filter still installed has to go now.
    if (m_filtering) {
        qApp->removeEventFilter(this);
    }
    // The pages belong to the derived sheet and are gone already; none may be deleted as a child.
}

// The sheet keeps a pointer to the page, not ownership, so the page must stay alive as long as the
// sheet uses it. The page's controls are not created here but in ActivatePage.
void CVxPropertySheet::AddPage(CVxPropertyPage& page, int titleStringId)
{
    const std::u16string title = LoadString(static_cast<unsigned>(titleStringId));
    page.m_sheet = this;
    // The page is the sheet's child from the start: given to it later, under the tab strip's
    // style sheet, it would keep the desktop's font instead of the screen's.
    page.setParent(this);
    page.hide();
    // A string id that yields no text leaves the title the page already has.
    if (!title.empty()) {
        page.m_title = title;
    }
    // Rises with every page, so that in navigation mode IsOkAllowed holds OK back until a
    // correspondingly later page.
    ++m_okFromPage;
    m_pages.push_back(&page);
    // Before OnInitDialog there is no strip yet; the tabs of the pages added until then are made
    // there.
    if (m_tabStrip != nullptr) {
        m_tabStrip->addTab(platform::ToQString(page.m_title));
    }
}

void CVxPropertySheet::SetNavigation(bool on)
{
    m_navigation = on;
    if (!on) {
        // Without navigation the sheet has no title line, so this has to be called before
        // OnInitDialog, which creates the line when the caption is not empty.
        s_sheetCaption.clear();
    }
}

bool CVxPropertySheet::IsOkAllowed() const
{
    return !m_navigation || m_active >= m_okFromPage;
}

CVxPropertyPage* CVxPropertySheet::GetPage(int index) const
{
    // An index outside the list gives null, so callers can pass -1 or one past the last page and
    // test the result.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void CVxPropertySheet::OnInitDialog()
{
    // The platform's part: the title line, the tab strip and the first page.
    if (!s_sheetCaption.empty() && m_titleLine == nullptr) {
        m_titleLine = new QLabel(platform::ToQString(s_sheetCaption), this);
        m_titleLine->setFont(platform::MakeFont(u"Tahoma", 11, true));
        m_titleLine->setContentsMargins(8, 0, 8, 0);
        m_titleLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette title = m_titleLine->palette();
        title.setColor(QPalette::WindowText, QColor(0, 56, 168));
        m_titleLine->setPalette(title);
    }
    if (m_tabStrip == nullptr) {
        m_tabStrip = new QTabBar(this);
        m_tabStrip->setShape(QTabBar::RoundedSouth);
        m_tabStrip->setDrawBase(true);
        m_tabStrip->setExpanding(false);
        m_tabStrip->setUsesScrollButtons(true);
        m_tabStrip->setFocusPolicy(Qt::NoFocus);
        m_tabStrip->setFont(platform::MakeFont(u"Tahoma", 10, false));
        m_tabStrip->setStyleSheet(TabStyle(kTabPadding));
        for (const CVxPropertyPage* page : m_pages) {
            m_tabStrip->addTab(platform::ToQString(page->m_title));
        }
        // Connected only after the tabs are in, because QTabBar selects the first tab added and
        // would otherwise activate a page from here. When a page refuses to be left, say page 1
        // after a tap on tab 3, the strip has already moved, so it is set back to 1 with its
        // signals blocked.
        connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int index) {
            if (index != m_active && !SetActivePage(index)) {
                const QSignalBlocker block(m_tabStrip);
                m_tabStrip->setCurrentIndex(m_active);
            }
        });
    }
    // The title line has to exist by now, since PageRect gives a page the full top of the sheet
    // without it.
    LayoutChildren();
    if (m_active < 0 && !m_pages.empty()) {
        // A first page outside the list falls back to page 0.
        ActivatePage(m_firstPage >= 0 && m_firstPage < GetPageCount() ? m_firstPage : 0, true);
    }

    if (m_navigation) {
        m_tabStrip->hide();
    }
    SetCommandBar(0, m_navigation ? resources::toolbars::Wizard : resources::toolbars::Dialog);
    // Until this is set, ActivatePage leaves UpdateNavigation alone, so the first page comes up
    // without it and the call below does it once the command bar is in place.
    m_initialised = true;
    if (m_navigation) {
        UpdateNavigation();
    } else {
        ShowDoneButton(true);
    }
    if (m_inputPanelState) {
        platform::InputPanel().SetInputDialogMode(true);
        platform::InputPanel().Raise();
    }
}

// Asked by OnBack and OnForward with the index left and the index wanted; false keeps the current
// page. Changes by tab do not ask it.
bool CVxPropertySheet::CanChangePage(int, int)
{
    return true;
}

void CVxPropertySheet::UpdateNavigation()
{
    CVxPropertyPage* page = GetActivePage();
    if (m_titleLine != nullptr && page != nullptr) {
        m_titleLine->setText(platform::ToQString(s_sheetCaption + u" - " + page->m_title));
    }
    ShowDoneButton(IsOkAllowed());
    platform::CDeviceScreen* screen = platform::CDeviceScreen::Current();
    // The commands are refreshed only while this sheet is the screen's active window.
    if (screen != nullptr && screen->GetActiveWindow() == this) {
        screen->UpdateCommandUI();
    }
    if (page != nullptr) {
        page->setGeometry(PageRect());
    }
}

QRect CVxPropertySheet::PageRect() const
{
    // The extra pixel is the separator that paintEvent draws just below the title line.
    const int top = s_sheetCaption.empty() || m_titleLine == nullptr ? 0 : TitleLineHeight + 1;
    const int bottom = height() - TabStripHeight;
    QRect place(0, top, width(), std::max(bottom - top, 0));
    if (m_navigation) {
        // The strip is hidden in navigation mode, so its height goes back to the page.
        place.setHeight(place.height() + TabStripHeight);
    }
    return place;
}

void CVxPropertySheet::LayoutChildren()
{
    if (m_titleLine != nullptr) {
        m_titleLine->setGeometry(0, 0, width(), TitleLineHeight);
        m_titleLine->setVisible(!s_sheetCaption.empty());
    }
    if (m_tabStrip != nullptr) {
        m_tabStrip->setGeometry(0, height() - TabStripHeight, width(), TabStripHeight);
        FitTabs();
    }
    if (CVxPropertyPage* page = GetActivePage()) {
        page->setGeometry(PageRect());
    }
}

// Every tab in view when narrower tabs make them fit; else the strip scrolls.
void CVxPropertySheet::FitTabs()
{
    // Measuring is skipped while the width is unchanged, so repeated layouts cost nothing.
    if (m_tabStrip == nullptr || width() == m_tabsFittedTo) {
        return;
    }
    m_tabsFittedTo = width();
    // A tab is its title, the padding on both sides and one border (neighbours share the other).
    const QFontMetrics metrics(m_tabStrip->font());
    int titles = 0;
    for (int i = 0; i < m_tabStrip->count(); ++i) {
        titles += metrics.horizontalAdvance(m_tabStrip->tabText(i)) + 1;
    }
    const int count = std::max(1, m_tabStrip->count());
    // What the titles and borders leave over is shared between both sides of each tab. With five
    // tabs in 240 pixels, titles of 190 give (240 - 190 - 1) / 10 = 4; titles of 225 give 1, which
    // is raised to 2, and the strip scrolls.
    const int padding = std::clamp((width() - titles - 1) / (2 * count), kNarrowestTabPadding, kTabPadding);
    if (padding != m_tabPadding) {
        m_tabPadding = padding;
        m_tabStrip->setStyleSheet(TabStyle(padding));
    }
}

bool CVxPropertySheet::SetActivePage(int index)
{
    return ActivatePage(index, true);
}

// Returns false with the old page still active when the index is invalid, the old page refuses or
// the new one cannot be created. readLeaving false skips OnKillActive, so the page being left has
// no say.
bool CVxPropertySheet::ActivatePage(int index, bool readLeaving)
{
    CVxPropertyPage* page = GetPage(index);
    if (page == nullptr) {
        return false;
    }
    // Already showing counts as success, without a second OnSetActive.
    if (index == m_active && page->IsCreated()) {
        return true;
    }
    CVxPropertyPage* leaving = index != m_active ? GetActivePage() : nullptr;
    // This comes before anything is changed, so a refusal needs nothing undone.
    if (leaving != nullptr && readLeaving && leaving->IsCreated() && !leaving->OnKillActive()) {
        return false;
    }
    const bool first = !page->IsCreated();
    if (first && !page->Create(this)) {
        return false;
    }
    page->setGeometry(PageRect());
    page->show();
    page->raise();
    if (leaving != nullptr) {
        leaving->hide();
    }
    m_active = index;
    if (m_tabStrip != nullptr) {
        // m_active is already the new index; blocking the signal keeps the strip from calling back
        // into this change.
        const QSignalBlocker block(m_tabStrip);
        m_tabStrip->setCurrentIndex(index);
    }
    FocusPage(*page);
    page->OnSetActive();
    // Recorded after OnSetActive, so that what the page fills in there does not count as the
    // user's change. Later visits keep the first record.
    if (first && m_askBeforeDiscarding) {
        m_shownStates[page] = EditStateOf(*page);
    }
    if (m_navigation && m_initialised) {
        UpdateNavigation();
    }
    return true;
}

void CVxPropertySheet::FocusPage(CVxPropertyPage& page)
{
    QWidget* focus = nullptr;
    // The control named by a refused check comes first. OnForward and OnOK zero the number before
    // each check, so an earlier refusal does not pull the focus back.
    if (page.m_focusControl != 0) {
        focus = page.GetDlgItem(page.m_focusControl);
    }
    if (focus == nullptr) {
        // Where the page's last check or the user left it.
        QWidget* last = page.focusWidget();
        if (last != nullptr && CanTakeFocus(page, *last)) {
            focus = last;
        }
    }
    // The focus is already somewhere in the page, so it stays.
    if (focus == nullptr && page.isAncestorOf(QApplication::focusWidget())) {
        return;
    }
    if (focus == nullptr) {
        focus = FirstFocusable(page);
    }
    if (focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

bool CVxPropertySheet::OnCommand(int id)
{
    switch (id) {
    case resources::commands::SheetBack:
        OnBack();
        return true;
    case resources::commands::SheetForward:
        OnForward();
        return true;
    case resources::commands::SheetOk:
    case resources::commands::DialogOk:
        // The sheet's own command ids are turned into the platform's and sent through OnCommand
        // again, where the default case hands them to the base class.
        return OnCommand(platform::IDOK);
    case resources::commands::SheetCancel:
    case resources::commands::DialogCancel:
        return OnCommand(platform::IDCANCEL);
    default:
        return platform::CModalWindow::OnCommand(id);
    }
}

void CVxPropertySheet::OnUpdateCommand(platform::CCmdUI& cmdUI)
{
    if (!m_navigation) {
        return;
    }
    switch (cmdUI.GetId()) {
    case resources::commands::SheetBack:
        cmdUI.Enable(m_active > 0);
        break;
    case resources::commands::SheetForward:
        // With three pages, Forward is enabled on pages 0 and 1 and disabled on page 2.
        cmdUI.Enable(m_active < GetPageCount() - 1);
        break;
    case resources::commands::SheetOk:
        cmdUI.Enable(IsOkAllowed());
        break;
    default:
        break;
    }
}

// Going back reads the page through OnKillActive but does not call ValidatePage, unlike OnForward.
void CVxPropertySheet::OnBack()
{
    const int from = m_active;
    if (from <= 0 || !CanChangePage(from, from - 1)) {
        return;
    }
    ActivatePage(from - 1, true);
}

void CVxPropertySheet::OnForward()
{
    const int from = m_active;
    CVxPropertyPage* page = GetActivePage();
    if (page == nullptr || from >= GetPageCount() - 1) {
        return;
    }
    // ValidatePage checks members, so the controls must be read into them first. CanChangePage is
    // asked last, when the page has been accepted.
    if (!page->UpdateData(true)) {
        return;
    }
    std::u16string message;
    page->m_focusControl = 0;
    if (!page->ValidatePage(message)) {
        ShowRefusal(from, message);
        return;
    }
    if (CanChangePage(from, from + 1)) {
        ActivatePage(from + 1, true);
    }
}

// Brings the refused page up before the message, so the user sees what it is about, then sets the
// focus again after the box. An empty message shows no box, as when reading the controls has
// failed.
void CVxPropertySheet::ShowRefusal(int index, const std::u16string& message)
{
    CVxPropertyPage* page = GetPage(index);
    // The page left is not read: its controls keep what the user typed.
    ActivatePage(index, false);
    if (!message.empty()) {
        platform::MessageBox().Show(message, platform::MessageIcon::Error, platform::MessageButtons::Ok);
    }
    if (page != nullptr && index == m_active) {
        FocusPage(*page);
    }
}

// Stops at the first page that refuses, so CommitChanges runs only after every page has been read
// and accepted. Pages created earlier are read even while hidden.
void CVxPropertySheet::OnOK()
{
    for (int index = 0; index < GetPageCount(); ++index) {
        CVxPropertyPage& page = *m_pages[static_cast<size_t>(index)];
        // A page never shown is created now, so that its members are loaded and checked as well.
        if (!page.IsCreated() && !ActivatePage(index, true)) {
            // Either the page could not be created or the one before it refused to be left;
            // nothing has been committed.
            return;
        }
        page.m_focusControl = 0;
        if (!page.UpdateData(true)) {
            ShowRefusal(index, {});
            return;
        }
        std::u16string message;
        if (!page.ValidatePage(message)) {
            ShowRefusal(index, message);
            return;
        }
    }
    CommitChanges();
    platform::InputPanel().Lower();
}

bool CVxPropertySheet::HasChanges() const
{
    // Only pages that have been shown have a record, so a page never opened counts as unchanged.
    return std::any_of(m_shownStates.begin(), m_shownStates.end(),
                       [](const auto& shown) { return EditStateOf(*shown.first) != shown.second; });
}

void CVxPropertySheet::OnCancel()
{
    // The tests run in this order so that the question appears only when there is something to
    // lose.
    if (m_askBeforeDiscarding && HasChanges() && !ConfirmDiscard()) {
        return; // back to the page as the user left it
    }
    platform::InputPanel().Lower();
    for (CVxPropertyPage* page : m_pages) {
        if (page->IsCreated()) {
            page->OnCancel();
        }
    }
    // Ended even when a page's handler did not end it: Cancel always closes the sheet.
    EndModal(platform::IDCANCEL);
}

// Only a sheet without navigation passes the activation on to the base class.
void CVxPropertySheet::OnActivate(bool active)
{
    if (m_inputPanelState) {
        platform::InputPanel().OnActivate(*m_inputPanelState, active);
    }
    if (!m_navigation) {
        platform::CModalWindow::OnActivate(active);
    }
}

void CVxPropertySheet::OnSettingChange()
{
    if (m_inputPanelState) {
        platform::InputPanel().OnSettingChange(*m_inputPanelState);
    }
}

bool CVxPropertySheet::HandleEnter(QWidget& target)
{
    // The control the key is for: the focused widget or the template control holding it.
    QWidget* control = &target;
    // The focus may sit in an inner widget without a template id, so the search climbs to the
    // first parent that has one, stopping at the sheet.
    while (control != nullptr && control != this && platform::GetDlgCtrlID(*control) == 0) {
        control = control->parentWidget();
    }
    if (control != nullptr && control != this && IsWantReturnEdit(*control)) {
        return false; // the edit types a new line
    }
    // In navigation mode Return confirms only on the last page, and only when OK is allowed there;
    // on earlier pages the key goes on to the control.
    const bool okByEnter = !m_navigation || (IsOkAllowed() && m_active == GetPageCount() - 1);
    if (okByEnter) {
        return OnCommand(platform::IDOK);
    }
    return false;
}

bool CVxPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    // Return is decided here before any control sees it, as the message loop does for a sheet.
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events of the whole application, so the widget must be the sheet or lie
        // inside it in the same window. Return with Ctrl or Shift is left to the control; the
        // keypad's Enter still counts, as its keypad modifier is not tested.
        if (IsReturnKey(key) && (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == 0 &&
            widget != nullptr && (widget == this || isAncestorOf(widget))) {
            return HandleEnter(*widget);
        }
    }
    return platform::CModalWindow::eventFilter(watched, event);
}

void CVxPropertySheet::keyPressEvent(QKeyEvent* event)
{
    // Return has been decided by the filter; what comes back here does not confirm the sheet.
    if (IsReturnKey(*event)) {
        event->ignore();
        return;
    }
    platform::CModalWindow::keyPressEvent(event);
}

void CVxPropertySheet::paintEvent(QPaintEvent* event)
{
    platform::CModalWindow::paintEvent(event);
    if (!s_sheetCaption.empty()) {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(0, TitleLineHeight, width() - 1, TitleLineHeight);
    }
}

// Can come before OnInitDialog has made the title line and the strip; LayoutChildren skips
// whichever is missing.
void CVxPropertySheet::resizeEvent(QResizeEvent* event)
{
    platform::CModalWindow::resizeEvent(event);
    LayoutChildren();
}

void CVxPropertySheet::showEvent(QShowEvent* event)
{
    platform::CModalWindow::showEvent(event);
    // The flag pairs one installation with one removal, and the filter is in place only while the
    // sheet is shown, so a hidden sheet does not act on Return.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void CVxPropertySheet::hideEvent(QHideEvent* event)
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    platform::CModalWindow::hideEvent(event);
}
