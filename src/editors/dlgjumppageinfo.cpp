/*
 * Edits a jump's descriptive texts and landing result, offering texts from the whole log book as
 * choices. OnInitDialog attaches the combo boxes, fills them through FillLists and then lets the
 * base class load the jump's own values. DoDataExchange carries the fields both ways, and
 * ValidatePage trims the texts and checks the two numbers. A signed jump has its controls disabled
 * and its values left as they are.
 */
#include "editors/dlgjumppageinfo.h"

#include "editors/comboentries.h"
#include "editors/dlgjump.h"
#include "model/logbook.h"
#include "model/trim.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/dialogbuilder.h"
#include "platform/qt/updown.h"
#include "resources/dialogtemplates.h"

namespace
{

// The keywords in the order the type list offers them.
constexpr CLogSettings::Keyword kTypeKeywords[] = {CLogSettings::Keyword::Coach, CLogSettings::Keyword::Night,
                                                   CLogSettings::Keyword::Video};

} // namespace

CDlgJumpPageInfo::CDlgJumpPageInfo() : CVxPropertyPage(resources::dialogs::JumpInfo) {}

CDlgJump* CDlgJumpPageInfo::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

void CDlgJumpPageInfo::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Text(dx, PlaceId, place);
    platform::DDX_Text(dx, AircraftId, aircraft);
    platform::DDX_Text(dx, TypeId, jumpType);
    platform::DDX_Text(dx, LandingId, landing);
    platform::DDX_Text(dx, SizeId, size);
    platform::DDX_Text(dx, PointsId, points);
    platform::DDX_Text(dx, TeamId, team);
}

void CDlgJumpPageInfo::OnInitDialog()
{
    // The combo boxes must be attached before FillLists, which adds its entries through these
    // members.
    m_placeCombo.SubclassDlgItem(PlaceId, *this);
    m_aircraftCombo.SubclassDlgItem(AircraftId, *this);
    m_typeCombo.SubclassDlgItem(TypeId, *this);
    m_landingCombo.SubclassDlgItem(LandingId, *this);
    m_teamCombo.SubclassDlgItem(TeamId, *this);

    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(SizeSpinId))) {
        // The arrows stop at the limits, but a number can also be typed, so ValidatePage checks
        // the same ranges again.
        spin->SetRange(0, MaxSize);
    }
    if (auto* spin = qobject_cast<platform::CUpDown*>(GetDlgItem(PointsSpinId))) {
        spin->SetRange(0, MaxPoints);
    }
    FillLists();

    // The texts go in after the lists: a list's first entry would take an empty field's place.
    CVxPropertyPage::OnInitDialog();

    const CDlgJump* sheet = GetJumpSheet();
    if (sheet != nullptr && sheet->WasSigned()) {
        for (int id : {PlaceId, AircraftId, TypeId, LandingId, TeamId, SizeId, SizeSpinId, PointsId, PointsSpinId}) {
            platform::EnableDlgItem(*this, id, false);
        }
    }
}

// Runs once while the page is set up and walks all jumps, offering five texts from each. Without a
// sheet the lists stay empty and the fields can still be typed into.
void CDlgJumpPageInfo::FillLists()
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    const CLogbook& logbook = sheet->GetLogbook();
    for (const CLogSettings::Keyword keyword : kTypeKeywords) {
        // The keyword is offered in parentheses: a keyword Night appears as (Night).
        InsertComboEntry(m_typeCombo, u"(" + logbook.GetSettings().GetKeyword(keyword) + u")");
    }
    InsertComboEntry(m_landingCombo, LandingOk);

    for (const auto& jump : logbook.GetJumps()) {
        AddComboEntry(m_placeCombo, jump->GetPlace());
        AddComboEntry(m_aircraftCombo, jump->GetAircraft());
        AddComboEntry(m_typeCombo, jump->GetType());
        AddComboEntry(m_landingCombo, jump->GetLanding());
        AddComboEntry(m_teamCombo, jump->GetTeam());
    }
}

// Trims the members in place, even when a number then fails its check. Empty texts are accepted. A
// size of 999 passes and 1000 does not, and points are checked only once the size is in range.
bool CDlgJumpPageInfo::ValidatePage(std::u16string& message)
{
    const CDlgJump* sheet = GetJumpSheet();
    // Returning before the trim leaves a signed jump's texts exactly as they were loaded.
    if (sheet != nullptr && sheet->WasSigned()) {
        return true;
    }
    for (std::u16string* text : {&place, &aircraft, &jumpType, &landing, &team}) {
        Trim(*text);
    }
    return CheckRange(SizeId, size, 0, MaxSize, message) && CheckRange(PointsId, points, 0, MaxPoints, message);
}
