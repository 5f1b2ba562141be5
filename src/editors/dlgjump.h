#pragma once

// The editor of one jump: five pages (Details, Fallrate, Info, Note, Signature), and a sixth,
// Profile, for a jump that carries a recorded profile. A new jump is
// entered page by page with back and forward and can be finished from the Info page on; an
// existing jump gets the tabbed sheet; signing opens it on the Signature page. The sheet copies
// the jump's values into the pages' members in display units before any page exists, and on OK,
// once every page has passed its checks, converts them back and hands them to the jump's Set.
// A jump that was already signed is only shown: every page disables its inputs and skips its
// checks, and OK stores nothing.
//
// What the sheet reads and fills on the pages:
// - Details and Fallrate: their public members (dlgjumppagedetails.h, dlgjumppagefallrate.h).
// - Info: place, aircraft, jumpType, landing, size, points, team.
// - Note: noteFormatted, noteText (the plain text, or the stored markup of a formatted note).
// - Signature: signer, and GetSignatureCtrl() whose lines the sheet sets before the page is
//   created (SetLines) and reads on OK (GetLines).
// The pages reach the sheet through CDlgJump::FromPage: WasSigned(), GetLogbook() (the combo
// lists of earlier jumps, the keywords, the rigs), GetPreferences() (display units).

#include "editors/dlgjumppagedetails.h"
#include "editors/dlgjumppagefallrate.h"
#include "editors/dlgjumppageinfo.h"
#include "editors/dlgjumppagenote.h"
#include "editors/dlgjumppageprofile.h"
#include "editors/dlgjumppagesignature.h"
#include "widgets/vxpropertysheet.h"

#include <functional>

class CJump;
class CLogbook;
class CPreferences;

class CDlgJump : public CVxPropertySheet
{
    Q_OBJECT

public:
    enum PageIndex
    {
        DetailsPage = 0,
        FallratePage = 1,
        InfoPage = 2,
        NotePage = 3,
        SignaturePage = 4,
        ProfilePage = 5 // only for a jump with a profile
    };

    // The registry section remembering the time and wind choices of the last new jump.
    static constexpr const char16_t* ProfileSection = u"Jump";
    static constexpr const char16_t* HasTimeEntry = u"HasTime";
    static constexpr const char16_t* HasWindEntry = u"HasWind";

    // jumpSlot holds null for a new jump: on OK the sheet creates the jump, adds it to the log
    // book and stores it there (null again when creating it failed). Otherwise it holds the jump
    // to change, which the log book owns and changes. signing opens the sheet on the Signature page.
    CDlgJump(QWidget* parent, CLogbook& logbook, const CPreferences& preferences, const CJump*& jumpSlot, bool signing);

    // The jump sheet a page was added to; null for a page of another sheet.
    static CDlgJump* FromPage(const CVxPropertyPage& page);

    CLogbook& GetLogbook() const { return m_logbook; }
    const CPreferences& GetPreferences() const { return m_preferences; }
    // The jump being changed; null while a new jump is entered.
    const CJump* GetJump() const { return m_newJump ? nullptr : m_jumpSlot; }
    // The jump was signed when the sheet was built: shown, never changed.
    bool WasSigned() const { return m_wasSigned; }

    CDlgJumpPageDetails& GetDetailsPage() { return m_details; }
    CDlgJumpPageFallrate& GetFallratePage() { return m_fallrate; }
    CDlgJumpPageInfo& GetInfoPage() { return m_info; }
    CDlgJumpPageNote& GetNotePage() { return m_note; }
    CDlgJumpPageSignature& GetSignaturePage() { return m_signature; }
    const CDlgJumpPageDetails& GetDetailsPage() const { return m_details; }
    const CDlgJumpPageFallrate& GetFallratePage() const { return m_fallrate; }
    const CDlgJumpPageInfo& GetInfoPage() const { return m_info; }
    const CDlgJumpPageNote& GetNotePage() const { return m_note; }
    const CDlgJumpPageSignature& GetSignaturePage() const { return m_signature; }
    CDlgJumpPageProfile& GetProfilePage() { return m_profile; }
    // The jump changed has a profile, and the sheet its Profile page.
    bool HasProfilePage() const { return m_hasProfile; }
    // What writes a GPS profile out as a track for other programs; the Profile page offers
    // "Export Track..." when the sheet has one.
    void SetTrackExporter(std::function<void(const CJump&)> exporter) { m_trackExporter = std::move(exporter); }
    const std::function<void(const CJump&)>& GetTrackExporter() const { return m_trackExporter; }

    // Stored values as the pages show them: altitudes to the nearest 10 display units, speeds
    // and wind to whole display units (halves away from zero).
    int ShowAltitude(int metres) const;
    int ShowSpeed(double metresPerSecond) const;
    int ShowWind(double metresPerSecond) const;

protected:
    void OnInitDialog() override;
    void CommitChanges() override;

private:
    void LoadJump(const CJump& jump);
    void LoadNewJump();
    // Converts the pages' values back and stores them in the jump, creating a new one first.
    void StoreJump();

    CLogbook& m_logbook;
    const CPreferences& m_preferences;
    const CJump*& m_jumpSlot;
    bool m_newJump;
    bool m_wasSigned;
    bool m_hasProfile;
    std::function<void(const CJump&)> m_trackExporter;
    CDlgJumpPageDetails m_details;
    CDlgJumpPageFallrate m_fallrate;
    CDlgJumpPageInfo m_info;
    CDlgJumpPageNote m_note;
    CDlgJumpPageSignature m_signature;
    CDlgJumpPageProfile m_profile;
};
