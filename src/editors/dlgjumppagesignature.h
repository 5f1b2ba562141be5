#pragma once

// The jump editor's Signature page: who confirms the jump, and the signature written with the
// stylus into the ink area, with a button that takes back the last stroke. The signer list offers
// everybody who signed an earlier jump. A signed jump's signature is only shown.

#include "widgets/signaturectrl.h"
#include "widgets/vxautocompletecombo.h"
#include "widgets/vxbutton.h"
#include "widgets/vxpropertypage.h"

#include <string>

class CDlgJump;

class CDlgJumpPageSignature : public CVxPropertyPage
{
    Q_OBJECT

public:
    static constexpr int SignerId = 1201;
    static constexpr int SignatureId = 1225;
    static constexpr int EraseId = 1239;

    // Pixels: the signer field and the ink area share their left edge and width.
    static constexpr int SignerWidth = 160;
    static constexpr int SignatureWidth = 160;
    static constexpr int SignatureHeight = 80;

    CDlgJumpPageSignature();

    bool ValidatePage(std::u16string& message) override;

    // The ink; it exists before the page does, so the sheet can hand it a stored signature.
    CSignatureCtrl& GetSignatureCtrl() { return m_signatureCtrl; }
    const CSignatureCtrl& GetSignatureCtrl() const { return m_signatureCtrl; }
    CVxButton& GetEraseButton() { return m_eraseButton; }

    // "name" or "name, id".
    std::u16string signer;

protected:
    void DoDataExchange(platform::CDataExchange& dx) override;
    void OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    CDlgJump* GetJumpSheet() const;
    void FillSigners();
    void LayoutSignature();

    CVxAutoCompleteCombo m_signerCombo;
    CSignatureCtrl m_signatureCtrl;
    CVxButton m_eraseButton;
};
