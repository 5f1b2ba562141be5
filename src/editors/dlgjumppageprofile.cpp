/*
 * Builds a page out of the sheet's jump in OnInitDialog: the chart first, for a GPS profile then
 * the tabs, the export button and the ground track, and last the winds table. Each piece is
 * optional and leaves its pointer null when it is not made, so ShowTab and LayoutPage test the
 * pointers and not the profile type. The track is computed from the chart's series, which ties it
 * to a chart that already has its profile. ShowTab picks the visible view, and LayoutPage shares
 * out the room once after the build and again at every resize.
 */
#include "editors/dlgjumppageprofile.h"

#include "editors/dlgjump.h"
#include "model/jump.h"
#include "model/preferences.h"
#include "model/profileseries.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qstrings.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"
#include "widgets/vxchartstyle.h"
#include "widgets/vxgroundtrack.h"
#include "widgets/vxprofilechart.h"
#include "widgets/vxtable.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

using platform::LoadQString;

namespace
{

constexpr int kMargin = 2;
constexpr int kTabsHeight = 19;
constexpr int kMaxWindRows = 3; // shown at once; more scroll

// Names the unit only. FillWinds converts the number separately with WindToDisplay, so a change of
// unit has to be made in both places.
QString WindUnit(const CPreferences& preferences)
{
    return preferences.IsMetric() ? QStringLiteral("kn") : QStringLiteral("mph");
}

} // namespace

CDlgJumpPageProfile::CDlgJumpPageProfile() : CVxPropertyPage(resources::dialogs::JumpProfile) {}

CDlgJump* CDlgJumpPageProfile::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

// Without a sheet, a jump or a chart the method returns early and the remaining pointers stay
// null, which the other methods accept.
void CDlgJumpPageProfile::OnInitDialog()
{
    CVxPropertyPage::OnInitDialog();
    const CDlgJump* sheet = GetJumpSheet();
    const CJump* jump = sheet != nullptr ? sheet->GetJump() : nullptr;
    if (jump == nullptr) {
        return;
    }
    const CProfile& profile = jump->GetProfile();
    const CPreferences& preferences = sheet->GetPreferences();

    m_chart = ReplaceDlgItemWith<CVxProfileChart>(ChartId);
    if (m_chart == nullptr) {
        return;
    }
    // Has to come before the ground track is made below, which reads the series from the chart.
    m_chart->SetProfile(profile, preferences);

    if (profile.GetType() == CProfile::Type::Gps) {
        m_tabs = ReplaceDlgItemWith<QTabBar>(TabsId);
        if (m_tabs != nullptr) {
            m_tabs->setFont(platform::MakeFont(u"Tahoma", 10, false));
            m_tabs->setDrawBase(true);
            m_tabs->setExpanding(false);
            m_tabs->setFocusPolicy(Qt::NoFocus);
            m_tabs->setStyleSheet(QStringLiteral(
                "QTabBar::tab { padding: 0px 6px; height: 17px; margin-right: -1px; border: 1px solid #808080;"
                " border-bottom: none; background: #d6d3ce; }"
                "QTabBar::tab:selected { background: palette(window); margin-bottom: -1px; }"
                "QTabBar::tab:!selected { margin-bottom: 1px; }"));
            m_tabs->addTab(LoadQString(strings::Profile));
            m_tabs->addTab(LoadQString(strings::GroundTrack));
            m_tabs->show();
            // Connected after both tabs are in, because adding the first tab to an empty bar
            // already makes it current and emits currentChanged. The first view is chosen by the
            // explicit ShowTab call at the end instead.
            connect(m_tabs, &QTabBar::currentChanged, this, &CDlgJumpPageProfile::ShowTab);
        }
        if (sheet->GetTrackExporter()) {
            m_export = new QPushButton(LoadQString(strings::ExportTrack), this);
            m_export->setObjectName(QStringLiteral("exportTrack"));
            m_export->setFont(platform::MakeFont(u"Tahoma", 10, false));
            m_export->setFocusPolicy(Qt::NoFocus);
            connect(m_export, &QPushButton::clicked, this, [this] {
                // Sheet and jump are looked up again at the click, so no pointer from the time of
                // the build is kept in the connection.
                const CDlgJump* owner = GetJumpSheet();
                if (owner != nullptr && owner->GetJump() != nullptr) {
                    owner->GetTrackExporter()(*owner->GetJump());
                }
            });
            m_export->show();
        }
        m_track = ReplaceDlgItemWith<CVxGroundTrack>(TrackId);
        if (m_track != nullptr) {
            m_track->SetTrack(MakeGroundTrack(m_chart->GetSeries(), profile.GetAnnotations()), preferences);
        }
    }

    if (!profile.GetWinds().empty()) {
        m_winds = ReplaceDlgItemWith<CVxTableView>(WindsId);
        if (m_winds != nullptr) {
            FillWinds();
            m_winds->show();
        }
    }
    // Hides the track behind the chart. The layout follows last because it depends on which pieces
    // now exist; a resize before this point found them null and placed nothing for them.
    ShowTab(ChartTab);
    LayoutPage();
}

void CDlgJumpPageProfile::FillWinds()
{
    const CDlgJump* sheet = GetJumpSheet();
    const CJump* jump = sheet != nullptr ? sheet->GetJump() : nullptr;
    if (m_winds == nullptr || jump == nullptr) {
        return;
    }
    const CPreferences& preferences = sheet->GetPreferences();
    const QString altitudeUnit = preferences.IsMetric() ? QStringLiteral("m") : QStringLiteral("ft");
    // The headings and the cells below share one column order: altitude, direction, speed.
    // Altitude and speed are converted to display units, while the direction is shown as stored,
    // 270 as "270°".
    m_windsModel =
        new CVxTableModel({LoadQString(strings::ProfileAltitude) + QStringLiteral(" [") + altitudeUnit + u']',
                           LoadQString(strings::WindDirection),
                           LoadQString(strings::ProfileSpeed) + QStringLiteral(" [") + WindUnit(preferences) + u']'},
                          {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}, m_winds);
    std::vector<CVxTableModel::Row> rows;
    for (const CProfileWind& wind : jump->GetProfile().GetWinds()) {
        rows.push_back({{chart::FormatNumber(preferences.AltitudeToDisplay(wind.altitude), 0),
                         QString::number(wind.direction) + QChar(0x00B0),
                         chart::FormatNumber(preferences.WindToDisplay(wind.speed), 0)}});
    }
    m_windsModel->SetRows(std::move(rows));
    m_winds->setModel(m_windsModel);
    m_winds->FitColumns(0);
}

void CDlgJumpPageProfile::ShowTab(int tab)
{
    // Asking for the track tab when there is no track keeps the chart in view, so the page never
    // ends up with both hidden.
    const bool track = tab == TrackTab && m_track != nullptr;
    if (m_chart != nullptr) {
        m_chart->setVisible(!track);
    }
    if (m_track != nullptr) {
        m_track->setVisible(track);
    }
    // Setting the index emits currentChanged, which calls this method again; by then the index
    // equals the tab and the comparison stops it.
    if (m_tabs != nullptr && m_tabs->currentIndex() != tab) {
        m_tabs->setCurrentIndex(tab);
    }
}

void CDlgJumpPageProfile::resizeEvent(QResizeEvent* event)
{
    CVxPropertyPage::resizeEvent(event);
    LayoutPage();
}

// The tabs on top, the winds at the bottom with at most three rows in view (fewer on the turned
// screen, where they scroll), the chart or the track between them in the room that is left.
void CDlgJumpPageProfile::LayoutPage()
{
    QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The margins take 4 pixels in each direction, so a page of 4 pixels or less has no room to
    // share out.
    if (!area.isValid()) {
        return;
    }
    if (m_tabs != nullptr) {
        // The export button at the right end of the tabs' row.
        const int button = m_export != nullptr ? m_export->sizeHint().width() : 0;
        m_tabs->setGeometry(area.left(), area.top(), area.width() - button, kTabsHeight);
        if (m_export != nullptr) {
            // QRect::right() is the last pixel inside, hence the + 1. With left 2, width 236 and a
            // button of 80, the tabs cover 2 to 157 and the button 158 to 237.
            m_export->setGeometry(area.right() + 1 - button, area.top(), button, kTabsHeight - 1);
        }
        area.setTop(area.top() + kTabsHeight);
    }
    if (m_winds != nullptr && m_windsModel != nullptr) {
        const int rows = std::min(kMaxWindRows, m_windsModel->rowCount());
        // The row hint is negative when there is no row to measure; the floor of 1 keeps the
        // height sum meaningful.
        const int rowHeight = std::max(1, m_winds->sizeHintForRow(0));
        const int height = m_winds->header()->sizeHint().height() + rows * rowHeight + 2 * m_winds->frameWidth();
        // The turned screen is low: there the chart keeps two thirds of it.
        const int share = width() > this->height() ? 3 : 2;
        // With a header of 20, rows of 18, a frame of 1 and five winds the table wants 20 + 54 + 2
        // = 76 pixels. In a wide area 180 high it gets 60 and scrolls.
        const int winds = std::min(height, area.height() / share);
        m_winds->setGeometry(area.left(), area.bottom() + 1 - winds, area.width(), winds);
        // With a bottom of 199 and winds of 76 the table covers 124 to 199 and the view above ends
        // at 121, two pixels clear of it.
        area.setBottom(area.bottom() - winds - kMargin);
    }
    // Both views get the same rectangle, the hidden one too, so switching tabs needs no new
    // layout.
    for (QWidget* view : {static_cast<QWidget*>(m_chart), static_cast<QWidget*>(m_track)}) {
        if (view != nullptr) {
            view->setGeometry(area);
        }
    }
}
