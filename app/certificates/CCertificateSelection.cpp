/*
 * Lists the process-wide store chains and lets the user open one or pick one. The list lives in a
 * function-local static, so every instance and the static accessors share it. The constructor
 * loads it, and Refill turns it into items whose index equals the chain index. Deleting a chain in
 * the details dialog or making a new request reloads the list and refills it at once.
 */
#include "app/certificates/CCertificateSelection.h"

#include "app/certificates/CCertificateDetails.h"
#include "app/certificates/CColorListBox.h"
#include "app/certificates/CertificateListText.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "ui/Cursor.h"
#include "ui/MessageBox.h"

namespace {

domain::StoreChainList& Chains() {
    // It is built on first use. Because the list is shared, destroying any instance releases it
    // for all.
    static domain::StoreChainList list;
    return list;
}

} // namespace

CCertificateSelection::CCertificateSelection(CorvaneServices& services)
    : CDialogLanguage(ids::IDD_CERTIFICATE_SELECTION), m_services(services) {
    ReloadStoreChainList(m_services.storeService());
    On(ids::IDC_CERT_ACTION, ui::Notify::Click, [this] { OpenOrSelect(); });
    On(ids::IDC_CERT_LIST, ui::Notify::DoubleClick, [this] { OpenOrSelect(); });
    On(ids::IDC_CLOSE, ui::Notify::Click, [this] { Close(); });
    On(ids::IDC_CERT_NEW, ui::Notify::Click, [this] { NewRequest(); });
    // "Importar" (hidden) and selection changes do nothing.
    On(ids::IDC_CERT_IMPORT, ui::Notify::Click, [] {});
}

CCertificateSelection::~CCertificateSelection() {
    if (Chains().Exists())
        Chains().Release();
}

const domain::StoreChainList& CCertificateSelection::StoreChains() {
    return Chains();
}

int CCertificateSelection::ReloadStoreChainList(
    bridge::Certificate::CertificateStoreService* store) {
    // CodeOf turns the reload's result into the engine's integer code.
    return domain::CodeOf(Chains().Reload(store));
}

void CCertificateSelection::OnActivate() {
    SetText(ids::IDC_CERT_ACTION,
            LangString(m_mode == kViewingMode ? ids::IDS_VIEW_DETAILS : ids::IDS_SELECT));
    SetCaption(m_caption.empty() ? LangString(ids::IDS_CERTIFICATES_CAPTION) : m_caption);
    // Refill clears the flag, so later activations keep the list as it is unless the opener sets
    // the flag again.
    if (m_refresh)
        Refill();
    BringToForeground();
}

void CCertificateSelection::Refill() {
    ClearItems(ids::IDC_CERT_LIST);
    CColorListBox list(*this, ids::IDC_CERT_LIST);
    const std::string active = LangString(ids::IDC_CERT_ACTIVE_LABEL);
    const std::string pending = LangString(ids::IDC_CERT_PENDING_LABEL);
    for (int i = 0; i < Chains().Count(); ++i) {
        auto* chain = Chains().Chain(i);
        CertificateListEntry entry =
            chain != nullptr ? CertificateListText(*chain) : CertificateListEntry{};
        list.AddItem(i, std::move(entry.text), entry.color, entry.pending ? pending : active);
    }
    m_refresh = false;
    // The first item starts selected; an empty list leaves no selection.
    if (ItemCount(ids::IDC_CERT_LIST) > 0)
        SetSelection(ids::IDC_CERT_LIST, 0);
}

void CCertificateSelection::OpenOrSelect() {
    {
        // The block ends the wait cursor before any modal dialog opens.
        ui::WaitCursor wait;
        m_selected = Selection(ids::IDC_CERT_LIST);
    }
    if (m_mode == kSelectionMode) {
        // The mode returns to viewing, so the next use views unless the caller sets selection mode
        // again.
        m_mode = kViewingMode;
        EndDialog(ui::kIdOk);
        return;
    }
    auto* chain = Chains().Chain(m_selected);
    if (chain == nullptr)
        return;
    CCertificateDetails details(m_services, chain);
    // Only a deletion changes the store here; OK or Cancel leaves the list as it is.
    if (details.DoModal(this) == CCertificateDetails::ResultChainDeleted) {
        ReloadStoreChainList(m_services.storeService());
        Refill();
    }
}

void CCertificateSelection::Close() {
    m_mode = kViewingMode;
    m_selected = -1;
    EndDialog(ui::kIdCancel);
}

void CCertificateSelection::OnCancel() {
    Close();
}

void CCertificateSelection::NewRequest() {
    if (!m_newRequest) {
        ui::ShowMessageBox(this, LangString(ids::IDS_NOT_AVAILABLE));
        return;
    }
    // The wizard runs with this dialog as owner. The list is reloaded afterwards whatever the
    // wizard did.
    m_newRequest(*this);
    ReloadStoreChainList(m_services.storeService());
    Refill();
}
