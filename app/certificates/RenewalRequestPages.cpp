/*
 * Pages of the renewal request wizard. The certificate page loads the store's chains once, in its
 * constructor. FillList then lists those that match its display switches, keeping each item's
 * position in that list so that SelectedChain can map a selection back to its chain. The other
 * pages hold in public fields the choices the wizard reads, and set their texts or label again
 * when shown.
 */
#include "app/certificates/RenewalRequestPages.h"

#include "app/certificates/PageTexts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "ui/FileDialog.h"

namespace {

using bridge::Certificate::X509Certificate;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;

} // namespace

CFrameSelecCertificate::CFrameSelecCertificate(bridge::Certificate::CertificateStoreService* store)
    : CDialogLanguage(ids::IDD_RENEWAL_CERTIFICATE) {
    // With no store the list stays empty and FillList lists nothing.
    if (store != nullptr)
        store->getPrivateKeyCertificateChains(m_chains.out());
}

void CFrameSelecCertificate::FillList() {
    // Each call rebuilds the items from the chains loaded at construction; nothing here reloads
    // the store.
    ClearItems(ids::IDC_SIGN_CERTIFICATES);
    for (std::size_t i = 0; i < m_chains.size(); ++i) {
        auto* chain = m_chains.at<PrivateKeyCertificateChain>(static_cast<long long>(i));
        if (chain == nullptr)
            continue;
        // Self-signed enrollment chains are left out unless includeProvisional is set.
        if (!includeProvisional &&
            dynamic_cast<bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain*>(
                chain) != nullptr)
            continue;
        const bridge::Owned<X509Certificate> main = domain::MainCertificateOf(*chain);
        if (!main)
            continue;
        std::string text = domain::SubjectText(*main, domain::oid::kCommonName);
        // A chain is listed only when at least one of the switch tests below adds a suffix, so
        // with all switches off the list is empty. One chain can gather several suffixes.
        bool listed = false;
        const bool qualified = domain::HasExtension(*main, domain::oid::kQualified);
        // Strings 236 to 239 begin with a blank of their own; one more comes first here.
        if (typeSuffixes && qualified) {
            listed = true;
            bool level = false;
            if (domain::HasExtension(*main, domain::oid::kLevelOne)) {
                text += " " + LangString(ids::IDS_LEVEL_ONE);
                level = true;
            }
            if (domain::HasExtension(*main, domain::oid::kLevelTwo)) {
                text += " " + LangString(ids::IDS_LEVEL_TWO);
                level = true;
            }
            if (domain::HasExtension(*main, domain::oid::kRde)) {
                // The comma separates the RDE string from a level string already added.
                if (level)
                    text += ", ";
                text += " " + LangString(ids::IDS_RDE);
            }
        }
        if (exportableSuffix && !qualified) {
            listed = true;
            text += " " + LangString(ids::IDS_EXPORTABLE);
        }
        // Unlike the two tests above, this one does not depend on qualified.
        if (lexnetSuffix && domain::HasExtension(*main, domain::oid::kActivation)) {
            listed = true;
            text += " " + LangString(ids::IDS_LEXNET);
        }
        if (listed)
            AddItem(ids::IDC_SIGN_CERTIFICATES, text, i);
    }
    if (ItemCount(ids::IDC_SIGN_CERTIFICATES) > 0)
        SetSelection(ids::IDC_SIGN_CERTIFICATES, 0);
}

PrivateKeyCertificateChain* CFrameSelecCertificate::SelectedChain() {
    const int selected = Selection(ids::IDC_SIGN_CERTIFICATES);
    // No selection, as on an empty list, gives no chain.
    if (selected < 0)
        return nullptr;
    return m_chains.at<PrivateKeyCertificateChain>(
        static_cast<long long>(ItemData(ids::IDC_SIGN_CERTIFICATES, selected)));
}

void CFrameSelecCertificate::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown && !label.empty())
        SetText(ids::IDC_RENEWAL_LABEL, label);
}

CFrameWzrPeticionRenovacionListOpciones::CFrameWzrPeticionRenovacionListOpciones()
    : CDialogLanguage(ids::IDD_RENEWAL_KIND) {
    // requestType stays -1 until one of the two choices is clicked.
    On(ids::IDC_RENEWAL_CATALOGUE, ui::Notify::Click, [this] { requestType = 2; });
    On(ids::IDC_RENEWAL_PSEUDONYM, ui::Notify::Click, [this] { requestType = 3; });
}

CFrameWzrPeticionRenovacionSelDocumentos::CFrameWzrPeticionRenovacionSelDocumentos()
    : CDialogLanguage(ids::IDD_RENEWAL_DOCUMENT) {
    On(ids::IDC_RENEWAL_BROWSE, ui::Notify::Click, [this] { Browse(); });
}

void CFrameWzrPeticionRenovacionSelDocumentos::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    // Set again from documentPath on each showing, so a path the wizard sets before showing
    // appears.
    if (shown)
        SetText(ids::IDC_RENEWAL_DOCUMENT, documentPath);
}

void CFrameWzrPeticionRenovacionSelDocumentos::Browse() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Open;
    request.title = LangStringOr(ids::IDS_OPEN, "Abrir");
    request.defaultExtension = "*.*";
    request.mustExist = true;
    // When no file is chosen, documentPath keeps its previous value.
    if (auto chosen = ui::ChooseFile(this, request)) {
        documentPath = *chosen;
        SetText(ids::IDC_RENEWAL_DOCUMENT, documentPath);
    }
}

void CFramePassword::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown && !label.empty())
        SetText(ids::IDC_RENEWAL_PASSWORD_LABEL, label);
}

void CFrameWzrPeticionRenovacionTextoDocumento::SetContractText(std::string text) {
    m_text = std::move(text);
    SetText(ids::IDC_CONTRACT_TEXT, m_text);
}

void CFrameWzrPeticionRenovacionTextoDocumento::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (!shown)
        return;
    SetText(ids::IDC_CONTRACT_TEXT, m_text);
    ApplyOwnText(*this, ids::IDC_CONTRACT_ACCEPT, ids::IDS_CONTRACT_ACCEPT);
}
