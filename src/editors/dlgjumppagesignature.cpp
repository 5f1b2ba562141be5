/*
 * Takes the signer's name and the drawn signature, and accepts them only together. OnInitDialog
 * puts the controls in place, offers the signers of earlier signed jumps and locks everything when
 * the jump was already signed. LayoutSignature then aligns the controls, OnCommand passes the
 * erase button to the ink, and ValidatePage refuses a name without ink or ink without a name.
 */
#include "editors/dlgjumppagesignature.h"

#include "editors/comboentries.h"
#include "editors/dlgjump.h"
#include "model/logbook.h"
#include "model/trim.h"
#include "platform/qt/dataexchange.h"
#include "resources/bitmaps.h"
#include "resources/dialogtemplates.h"
#include "resources/stringtable.h"

namespace
{

constexpr int kIconSize = 16;

} // namespace

CDlgJumpPageSignature::CDlgJumpPageSignature() : CVxPropertyPage(resources::dialogs::JumpSignature) {}

CDlgJump* CDlgJumpPageSignature::GetJumpSheet() const
{
    return CDlgJump::FromPage(*this);
}

void CDlgJumpPageSignature::DoDataExchange(platform::CDataExchange& dx)
{
    platform::DDX_Text(dx, SignerId, signer);
}

void CDlgJumpPageSignature::OnInitDialog()
{
    m_signerCombo.SubclassDlgItem(SignerId, *this);
    m_signatureCtrl.SubclassDlgItem(SignatureId, *this);
    ReplaceDlgItem(EraseId, &m_eraseButton);

    m_eraseButton.SetIcons(resources::IDI_ERASE, resources::IDI_ERASE_DISABLED, kIconSize, kIconSize);
    m_eraseButton.SetFocusFrame(false);
    m_signatureCtrl.SetLinkedButton(&m_eraseButton);
    // The combo box must be attached by now, and the base class loads the jump's signer after the
    // list is filled.
    FillSigners();

    CVxPropertyPage::OnInitDialog();

    const CDlgJump* sheet = GetJumpSheet();
    if (sheet != nullptr && sheet->WasSigned()) {
        m_signerCombo.setEnabled(false);
        m_signatureCtrl.SetReadOnly(true);
        m_eraseButton.hide();
    }
    LayoutSignature();
}

void CDlgJumpPageSignature::FillSigners()
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet == nullptr) {
        return;
    }
    for (const auto& jump : sheet->GetLogbook().GetJumps()) {
        // Unsigned jumps have no signer to offer.
        if (jump->IsSigned()) {
            AddComboEntry(m_signerCombo, jump->GetSignature().GetSignerText());
        }
    }
}

void CDlgJumpPageSignature::LayoutSignature()
{
    // The signer keeps its right edge; the ink lines up under it; the erase button stays in its
    // column, level with the ink's bottom.
    QRect combo = m_signerCombo.geometry();
    // QRect's right edge is the last column inside, hence the + 1: with right at 199 and a width
    // of 100, left becomes 100. The ink below takes its left edge from this result.
    combo.setLeft(combo.right() + 1 - SignerWidth);
    m_signerCombo.setGeometry(combo);

    const QRect ink(combo.left(), m_signatureCtrl.geometry().top(), SignatureWidth, SignatureHeight);
    m_signatureCtrl.setGeometry(ink);

    QRect erase = m_eraseButton.geometry();
    // Moves the button without resizing it.
    erase.moveBottom(ink.bottom());
    m_eraseButton.setGeometry(erase);
}

bool CDlgJumpPageSignature::OnCommand(int id)
{
    if (id == EraseId) {
        m_signatureCtrl.RemoveLastLine();
        return true;
    }
    return CVxPropertyPage::OnCommand(id);
}

bool CDlgJumpPageSignature::ValidatePage(std::u16string& message)
{
    const CDlgJump* sheet = GetJumpSheet();
    if (sheet != nullptr && sheet->WasSigned()) {
        return true;
    }
    // Trimming comes first so that a signer of blanks counts as empty.
    Trim(signer);
    // A text that begins with the separator names nobody, only an id.
    if ((signer.empty() || signer.front() == u',') && !m_signatureCtrl.IsEmpty()) {
        message = LoadString(strings::NoSigner);
        GotoDlgCtrl(SignerId);
        return false;
    }
    if (!signer.empty() && m_signatureCtrl.IsEmpty()) {
        message = LoadString(strings::NoSignature);
        return false;
    }
    return true;
}
