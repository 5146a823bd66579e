#pragma once
// The pages of the renewal request wizard (CWizardDlgPeticionRenovacion);
// CFramePassword and CFrameWzrpeticionRenovacionEndError also serve the
// renewal contract wizard. Each is a child dialog the wizard places on its
// group box 1069.

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "bridge/Owned.h"

#include <string>

namespace bridge::Certificate {
class CertificateStoreService;
namespace Chain {
class PrivateKeyCertificateChain;
}
} // namespace bridge::Certificate

// 293: the chains of the store, with display switches (all off when made).
// Its chain list is loaded when the page is made; item data is the chain's
// position in it. A non-empty label text replaces label 2246 on showing.
class CFrameSelecCertificate : public CDialogLanguage {
public:
    explicit CFrameSelecCertificate(bridge::Certificate::CertificateStoreService* store);

    bool typeSuffixes = false;
    bool lexnetSuffix = false;
    bool exportableSuffix = false;
    bool includeProvisional = false;
    std::string label;

    void FillList();
    // The chain of the selected item, or none.
    bridge::Certificate::Chain::PrivateKeyCertificateChain* SelectedChain();

protected:
    void OnShowWindow(bool shown) override;

private:
    bridge::OwnedList m_chains;
};

// 294: the kind of certificate (-1 none, 2 catalogue 3047, 3 pseudonym 3048).
class CFrameWzrPeticionRenovacionListOpciones : public CDialogLanguage {
public:
    CFrameWzrPeticionRenovacionListOpciones();
    int requestType = -1;
};

// 295: the contract document (read-only 1247, "..." 1254).
class CFrameWzrPeticionRenovacionSelDocumentos : public CDialogLanguage {
public:
    CFrameWzrPeticionRenovacionSelDocumentos();
    std::string documentPath;

protected:
    void OnShowWindow(bool shown) override;

private:
    void Browse();
};

// 296: a certificate's current password (2249); a non-empty label text
// replaces label 2251.
class CFramePassword : public CDialogLanguage {
public:
    CFramePassword() : CDialogLanguage(ids::IDD_RENEWAL_PASSWORD) {}
    std::string label;

protected:
    void OnShowWindow(bool shown) override;
};

// 297: the new key's password (1007) and its confirmation (1012).
class CFrameNewPassword : public CDialogLanguage {
public:
    CFrameNewPassword() : CDialogLanguage(ids::IDD_RENEWAL_NEW_PASSWORD) {}
};

// 298: the request did not reach the authority or was refused.
class CFrameWzrpeticionRenovacionEndError : public CDialogLanguage {
public:
    CFrameWzrpeticionRenovacionEndError() : CDialogLanguage(ids::IDD_RENEWAL_ERROR) {}
};

// 299: the request was accepted.
class CFrameWzrPeticionRenovacionEndOK : public CDialogLanguage {
public:
    CFrameWzrPeticionRenovacionEndOK() : CDialogLanguage(ids::IDD_RENEWAL_END) {}
};

// 254: the pseudonym (1261).
class CFrameWzrpeticionRenovacionPseudonimo : public CDialogLanguage {
public:
    CFrameWzrpeticionRenovacionPseudonimo() : CDialogLanguage(ids::IDD_RENEWAL_ALIAS) {}
};

// 255: the contract text (1263, set by the wizard) and "Acepto el contrato" (1051).
class CFrameWzrPeticionRenovacionTextoDocumento : public CDialogLanguage {
public:
    CFrameWzrPeticionRenovacionTextoDocumento() : CDialogLanguage(ids::IDD_RENEWAL_TEXT) {}
    void SetContractText(std::string text);

protected:
    void OnShowWindow(bool shown) override;

private:
    std::string m_text;
};
