#pragma once
// The user's identification by a certificate of the local store, for the
// web identification server (ServeIdentificationRequest) and the local
// identification socket (command 1079).
//
// ChooseProvenChain: the certificate list in selection mode (refreshed,
// with the given caption, back to viewing mode and the default caption
// afterwards), then CPasswordForCertificate for the chosen chain; the
// password is tested with the store's changePassword (chain, password,
// password). The outcome says how far it went.
//
// ServeIdentificationRequest: one turn of the web identification server.
// The oldest waiting petition is answered with processPetition: the chosen
// certificate's identifier after a right password, else an empty
// identifier (cancelled, wrong password, no identifier); nothing is shown.
// The list's caption names the page that asks (string 241 and its origin).

#include <functional>
#include <string>

class CorvaneServices;
class CCertificateSelection;
namespace ui {
class Dialog;
}
namespace bridge::Web::Identification {
class WebIdentificationService;
}
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

namespace signing {

struct ProvenChain {
    enum class Step { Cancelled, WrongPassword, Proven };
    Step step = Step::Cancelled;
    int code = 0; // changePassword's code for a wrong password
    bridge::Certificate::Chain::PrivateKeyCertificateChain* chain = nullptr; // the list's
};

ProvenChain ChooseProvenChain(ui::Dialog& owner, CorvaneServices& services,
                              CCertificateSelection& list, const std::string& caption);

// What a turn answered: nothing (no petition), or the identifier sent
// ("" for a refusal).
struct IdentificationTurn {
    bool answered = false;
    std::string identifier;
};

IdentificationTurn
ServeIdentificationRequest(ui::Dialog& owner, CorvaneServices& services,
                           bridge::Web::Identification::WebIdentificationService& server,
                           CCertificateSelection& list, const std::function<bool()>& running);

// The list's caption for a petition from origin.
std::string IdentificationCaption(const std::string& origin);

} // namespace signing
