/*
 * Answers one pending web identification request. The petition is taken from the identification
 * server, and the user picks a certificate in the shared selection list under a caption naming the
 * origin, then proves it with its password. The server is given that certificate's identifier, or
 * an empty one when nothing was proven. ChooseProvenChain leaves the list in viewing mode with no
 * caption, ready for its other uses.
 */
#include "app/signing/WebIdentificationRequest.h"

#include "app/certificates/CCertificateSelection.h"
#include "app/certificates/CPasswordForCertificate.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "bridge/Owned.h"
#include "bridge/web/WebIdentificationService.h"
#include "domain/CertificateText.h"
#include "platform/Text.h"
#include "ui/DialogResult.h"

#include <cstdio>

namespace signing {

std::string IdentificationCaption(const std::string& origin) {
    std::string caption =
        LangStringOr(ids::IDS_IDENTIFICATION_CAPTION, "Certificado para identificación web");
    // Example: origin "shop" gives the caption followed by " - shop"; an empty origin leaves the
    // caption bare.
    if (!origin.empty())
        caption += " - " + origin;
    return caption;
}

ProvenChain ChooseProvenChain(ui::Dialog& owner, CorvaneServices& services,
                              CCertificateSelection& list, const std::string& caption) {
    ProvenChain result;
    list.SetMode(CCertificateSelection::kSelectionMode);
    list.SetRefresh(true);
    list.SetListCaption(caption);
    const int answer = list.DoModal(&owner);
    const int index = list.SelectedIndex();
    // The list is reset before any early return, so a cancelled choice also leaves it in viewing
    // mode.
    list.SetListCaption({});
    list.SetMode(CCertificateSelection::kViewingMode);
    if (answer != ui::kIdOk || index < 0)
        return result;
    auto* chain = CCertificateSelection::StoreChains().Chain(index);
    auto* store = services.storeService();
    if (chain == nullptr || store == nullptr)
        return result;
    CPasswordForCertificate password;
    if (password.DoModal(&owner) != ui::kIdOk)
        return result;
    // The password is checked by a change to the same password. The step is Proven only on
    // kSuccess, and chain is set in both cases.
    result.code = store->changePassword(chain, password.Password(), password.Password());
    result.step = result.code == bridge::kSuccess ? ProvenChain::Step::Proven
                                                  : ProvenChain::Step::WrongPassword;
    result.chain = chain;
    return result;
}

IdentificationTurn
ServeIdentificationRequest(ui::Dialog& owner, CorvaneServices& services,
                           bridge::Web::Identification::WebIdentificationService& server,
                           CCertificateSelection& list, const std::function<bool()>& running) {
    IdentificationTurn turn;
    bridge::Web::Identification::Data::Petition* raw = nullptr;
    if (server.getPendentPetition(&raw) != bridge::kSuccess || raw == nullptr)
        return turn;
    bridge::Owned<bridge::Web::Identification::Data::Petition> petition(raw);
    // A stop requested after taking the petition returns without answering; the petition is still
    // released by its owner.
    if (running && !running())
        return turn;
    bridge::OwnedWide origin(petition->getOrigin());
    const std::string asking = origin ? platform::Utf16ToUtf8(origin.get()) : std::string();
    std::printf("Corvane: web identification request from %s\n", asking.c_str());

    const ProvenChain proven =
        ChooseProvenChain(owner, services, list, IdentificationCaption(asking));
    if (proven.step == ProvenChain::Step::Proven)
        turn.identifier = domain::CertificateIdentifierOf(*proven.chain).value_or("");
    // An empty identifier is sent as the answer when the user cancelled or the password failed.
    // answered tells only whether the server accepted the answer.
    turn.answered = server.processPetition(petition.get(), turn.identifier) == bridge::kSuccess;
    std::printf("Corvane: web identification %s\n",
                turn.identifier.empty() ? "declined" : "answered");
    return turn;
}

} // namespace signing
