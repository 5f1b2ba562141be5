/*
 * Moves one jump between the log book and the pages of a property sheet. OnInitDialog fills the
 * pages' members, either from the jump itself or, for a new one, from the last jump and two
 * remembered profile entries; CommitChanges sends them back as one CJumpEdit. Showing a value
 * rounds it, so StoreJump compares what the pages hold with what the stored jump would show and
 * keeps the stored value where they agree. The new, signed and profile flags are fixed in the
 * constructor and decide which of these paths runs.
 */
#include "editors/dlgjump.h"

#include "model/jump.h"
#include "model/logbook.h"
#include "model/preferences.h"
#include "model/profileseries.h"
#include "platform/core/services.h"
#include "resources/stringtable.h"
#include "values/numbers.h"

#include <memory>
#include <new>
#include <optional>

namespace
{

int RoundToInt(double value)
{
    return static_cast<int>(RoundValue(value, RoundMode::Nearest, 0));
}

} // namespace

// The slot is held by reference, so the caller's pointer must outlive the sheet. The flags are
// read from it once: StoreJump fills the slot of a new jump, and a later null test would then take
// it for an existing one.
CDlgJump::CDlgJump(QWidget* parent, CLogbook& logbook, const CPreferences& preferences, const CJump*& jumpSlot,
                   bool signing)
    : CVxPropertySheet(strings::Jump, parent, true, signing ? SignaturePage : DetailsPage), m_logbook(logbook),
      m_preferences(preferences), m_jumpSlot(jumpSlot), m_newJump(jumpSlot == nullptr),
      m_wasSigned(jumpSlot != nullptr && jumpSlot->IsSigned()),
      m_hasProfile(jumpSlot != nullptr && IsShowable(jumpSlot->GetProfile()))
{
    SetAskBeforeDiscarding(true);
    // The order must match PageIndex, because the start page and the first page with OK are given
    // as those indexes. Profile comes last, so leaving it out shifts no other page.
    AddPage(m_details, strings::Details);
    AddPage(m_fallrate, strings::Fallrate);
    AddPage(m_info, strings::Info);
    AddPage(m_note, strings::Note);
    AddPage(m_signature, strings::Signature);
    if (m_hasProfile) {
        AddPage(m_profile, strings::Profile);
    }
    // A new jump is entered page by page; an existing one gets the tabs.
    SetNavigation(m_newJump);
    SetFirstOkPage(InfoPage);
}

CDlgJump* CDlgJump::FromPage(const CVxPropertyPage& page)
{
    return qobject_cast<CDlgJump*>(page.GetSheet());
}

// Rounds a tenth of the display value and multiplies it back: 13123 display units become 1312.3,
// then 1312, and show as 13120.
int CDlgJump::ShowAltitude(int metres) const
{
    return 10 * RoundToInt(m_preferences.AltitudeToDisplay(metres) * 0.1);
}

int CDlgJump::ShowSpeed(double metresPerSecond) const
{
    return RoundToInt(m_preferences.SpeedToDisplay(metresPerSecond));
}

int CDlgJump::ShowWind(double metresPerSecond) const
{
    return RoundToInt(m_preferences.WindToDisplay(metresPerSecond));
}

// The members are filled before the base class initialises the sheet, since the pages start from
// them; the fallrate page, for one, takes its copy of the imported values from the members.
void CDlgJump::OnInitDialog()
{
    if (m_newJump) {
        LoadNewJump();
    } else {
        LoadJump(*m_jumpSlot);
    }
    CVxPropertySheet::OnInitDialog();
}

void CDlgJump::LoadJump(const CJump& jump)
{
    const CLogSettings& settings = m_logbook.GetSettings();
    const CJumpFallrate& fallrate = jump.GetFallrate();

    m_details.number = jump.GetNumber();
    m_details.date = jump.GetDateTime().GetValue();
    m_details.noTime = !jump.HasTime();
    if (jump.HasTime()) {
        m_details.timeField.SetTime(m_details.date.GetHour(), m_details.date.GetMinute());
    }
    m_details.exitAltitude = ShowAltitude(fallrate.GetExit());
    m_details.openAltitude = ShowAltitude(fallrate.GetOpen());
    m_details.equipmentText = jump.GetEquipmentText(settings);
    m_details.malfunctionText = jump.GetMalfunction();

    m_fallrate.fallrateKind = fallrate.GetKind();
    // For the preset kinds nothing is loaded here: the fallrate page's Recompute derives delay and
    // speeds from the altitudes.
    if (m_fallrate.fallrateKind == FallrateKind::Manual || m_fallrate.fallrateKind == FallrateKind::Import) {
        m_fallrate.delay = fallrate.GetFfTime();
        m_fallrate.vMax = ShowSpeed(fallrate.GetVMax());
        m_fallrate.vAvg = ShowSpeed(fallrate.GetVAvg());
    }
    m_fallrate.noWind = !jump.GetWind().HasWind();
    if (!m_fallrate.noWind) {
        m_fallrate.windSpeed = ShowWind(jump.GetWind().GetSpeed());
        m_fallrate.windDirection = jump.GetWind().GetDirection();
    }

    m_info.place = jump.GetPlace();
    m_info.aircraft = jump.GetAircraft();
    m_info.jumpType = jump.GetType();
    m_info.landing = jump.GetLanding();
    m_info.size = jump.GetSize();
    m_info.points = jump.GetPoints();
    m_info.team = jump.GetTeam();

    if (!jump.GetNoteText(m_note.noteText)) {
        // Shown as it is stored, and never replaced.
        m_note.noteFormatted = true;
        m_note.noteText = jump.GetNote();
    }

    if (jump.IsSigned()) {
        m_signature.signer = jump.GetSignature().GetSignerText();
        m_signature.GetSignatureCtrl().SetLines(jump.GetSignature().GetLines());
    }
}

// Starts from the last jump where repeating it is likely to be right. Malfunction and signature
// are not carried over, and the date keeps the value the details page was built with. With an
// empty log book the pages keep their own defaults apart from the number, the landing and the two
// remembered choices.
void CDlgJump::LoadNewJump()
{
    const CLogSettings& settings = m_logbook.GetSettings();
    const CJump* last = m_logbook.GetLast();
    platform::IProfile& profile = platform::Profile();

    m_details.number = last != nullptr ? last->GetNumber() + 1 : 1;
    // The default of 1 means that time and wind are both on until a first new jump has stored a
    // choice.
    m_details.noTime = profile.GetInt(ProfileSection, HasTimeEntry, 1) != 1;
    if (last != nullptr) {
        m_details.exitAltitude = ShowAltitude(last->GetFallrate().GetExit());
        m_details.openAltitude = ShowAltitude(last->GetFallrate().GetOpen());
        m_details.equipmentText = last->GetEquipmentText(settings);
    }

    const FallrateKind lastKind = last != nullptr ? last->GetFallrate().GetKind() : FallrateKind::Standard;
    // An imported jump's measured values belong to that jump alone.
    m_fallrate.fallrateKind = lastKind == FallrateKind::Import ? FallrateKind::Standard : lastKind;
    // Only typed values are taken over. After an imported jump the kind has become Standard, so
    // its delay and speeds stay out as well.
    if (last != nullptr && lastKind == FallrateKind::Manual) {
        m_fallrate.delay = last->GetFallrate().GetFfTime();
        m_fallrate.vMax = ShowSpeed(last->GetFallrate().GetVMax());
        m_fallrate.vAvg = ShowSpeed(last->GetFallrate().GetVAvg());
    }
    m_fallrate.noWind = profile.GetInt(ProfileSection, HasWindEntry, 1) != 1;
    if (!m_fallrate.noWind && last != nullptr) {
        m_fallrate.windSpeed = ShowWind(last->GetWind().GetSpeed());
        m_fallrate.windDirection = last->GetWind().GetDirection();
    }

    if (last != nullptr) {
        m_info.place = last->GetPlace();
        m_info.aircraft = last->GetAircraft();
        m_info.jumpType = last->GetType();
        m_info.size = last->GetSize();
        m_info.points = last->GetPoints();
        m_info.team = last->GetTeam();
    }
    // The landing is set for every new jump and not copied, so a bad landing does not carry over
    // to the next one.
    m_info.landing = CDlgJumpPageInfo::LandingOk;

    // Read into a local first, so that the page's text is untouched when GetNoteText returns
    // false.
    std::u16string note;
    if (last != nullptr && lastKind != FallrateKind::Import && last->GetNoteText(note)) {
        // The previous jump's note is offered again.
        m_note.noteText = note;
    }
}

// A signed jump skips the storing but still closes with OK. The time and wind choices are
// remembered from new jumps only, so editing an old jump without a time does not change what the
// next new one starts with. After a failed creation the sheet closes too, and the null slot tells
// the caller that there is no jump.
void CDlgJump::CommitChanges()
{
    if (!m_wasSigned) {
        StoreJump();
    }
    if (m_newJump) {
        platform::IProfile& profile = platform::Profile();
        profile.WriteInt(ProfileSection, HasTimeEntry, m_details.noTime ? 0 : 1);
        profile.WriteInt(ProfileSection, HasWindEntry, m_fallrate.noWind ? 0 : 1);
    }
    EndModal(platform::IDOK);
}

// Relies on the pages having been validated, since equipmentRig is only set by the details page's
// check. First every value is converted from display units; then, for an existing jump, the values
// that were not touched are replaced by the stored ones.
void CDlgJump::StoreJump()
{
    const FallrateKind kind = m_fallrate.fallrateKind;
    // A ticked "no time" or "no wind" wins over whatever the fields still hold: the time becomes
    // an empty optional, and wind speed and direction become zero.
    CJumpEdit edit{
        .number = m_details.number,
        .date = m_details.date,
        .timeOfDay = m_details.noTime ? std::nullopt : std::optional(m_details.timeField.GetTime()),
        .kind = kind,
        .exit = RoundToInt(m_preferences.AltitudeFromDisplay(m_details.exitAltitude)),
        .open = RoundToInt(m_preferences.AltitudeFromDisplay(m_details.openAltitude)),
        .ffTime = m_fallrate.delay,
        .vMax = m_preferences.SpeedFromDisplay(m_fallrate.vMax),
        .vAvg = m_preferences.SpeedFromDisplay(m_fallrate.vAvg),
        .windDirection = m_fallrate.noWind ? 0 : m_fallrate.windDirection,
        .windSpeed = m_fallrate.noWind ? 0.0 : m_preferences.WindFromDisplay(m_fallrate.windSpeed),
        .rigNumber = m_details.equipmentRig,
        .equipmentDescription = m_details.equipmentText,
        .malfunction = m_details.malfunctionText,
        .place = m_info.place,
        .aircraft = m_info.aircraft,
        .type = m_info.jumpType,
        .landing = m_info.landing,
        .size = m_info.size,
        .points = m_info.points,
        .team = m_info.team,
        .noteText = m_note.noteText,
        .signer = m_signature.signer,
        .signatureLines = m_signature.GetSignatureCtrl().GetLines(),
    };

    try {
        if (m_newJump) {
            // The jump is complete before the log book gets it, and the unique_ptr frees it if Set
            // throws. The slot is assigned last, so it never points to a jump that was not added.
            auto created = std::make_unique<CJump>(
                m_details.number, CDateTimeTz(m_details.date, edit.timeOfDay ? &*edit.timeOfDay : nullptr),
                COleDateTime::GetCurrentUtcTime());
            created->Set(edit);
            m_jumpSlot = m_logbook.AddJump(std::move(created));
            return;
        }
        const CJump& jump = *m_jumpSlot;
        // What the user left as it was shown keeps the precision it is stored with.
        const CJumpFallrate& stored = jump.GetFallrate();
        // With metres on display, a stored exit of 4003 shows as 4000. If the page still says
        // 4000, 4003 is kept; otherwise merely opening the jump and pressing OK would change it.
        if (m_details.exitAltitude == ShowAltitude(stored.GetExit())) {
            edit.exit = stored.GetExit();
        }
        if (m_details.openAltitude == ShowAltitude(stored.GetOpen())) {
            edit.open = stored.GetOpen();
        }
        // Both kinds must be Manual: after a change of kind the stored speeds no longer stand for
        // what the page shows.
        if (kind == FallrateKind::Manual && stored.GetKind() == FallrateKind::Manual) {
            if (m_fallrate.vMax == ShowSpeed(stored.GetVMax())) {
                edit.vMax = stored.GetVMax();
            }
            if (m_fallrate.vAvg == ShowSpeed(stored.GetVAvg())) {
                edit.vAvg = stored.GetVAvg();
            }
        }
        const CJumpWind& wind = jump.GetWind();
        // The wind speed is restored in the same way, but only if the jump had wind before and
        // still has it.
        if (!m_fallrate.noWind && wind.HasWind() && ShowWind(wind.GetSpeed()) == m_fallrate.windSpeed) {
            edit.windSpeed = wind.GetSpeed();
        }
        // A rig missing from the list shows no text; an untouched empty field keeps the reference.
        const CEquipmentRef& equipment = jump.GetEquipment();
        // The last condition separates a missing rig from a cleared field: if the stored equipment
        // does have a text, the user has emptied the field and the reference is given up.
        if (edit.rigNumber < 1 && m_details.equipmentText.empty() && equipment.GetKind() == CEquipmentRef::Kind::Rig &&
            jump.GetEquipmentText(m_logbook.GetSettings()).empty()) {
            edit.rigNumber = equipment.GetRigNumber();
        }
        // The log book keeps its totals and order, and on failure stays as it was.
        m_logbook.ChangeJump(&jump, edit);
    } catch (const std::bad_alloc&) {
        // Out of memory: a new jump is dropped; a changed one stays as it was.
        if (m_newJump) {
            m_jumpSlot = nullptr;
        }
    }
}
