#pragma once
// The start-up pass that brings the certification authority's answers into
// the store (CInitCertificateDialog's work), once per start:
//   - a provisional chain is looked up at the authority; an issued
//     certificate is accepted with the password the user chose at request
//     time (CAddNewCertificateDialog); not yet issued: message 222; no
//     connection: message 223;
//   - an active chain that expires within 90 days is looked up likewise
//     (failures are silent); a renewed certificate is accepted the same way;
//     when nothing new waits and it expires within 60 days, the renewal
//     contract wizard is offered once, and the user's decision is recorded.
// Decisions live in section "RENEW" of the settings file, keyed by the
// certificate's renewal key (extension .19): "0" none (the default), "1"
// renewal requested, "2" declined; an accepted certificate resets it to "0".
// A main certificate without .19 has no renewal key: its chain takes part
// only while provisional. Whether an answer is new is decided by the whole
// serial number. Every failure stays with its chain: the pass never stops
// the start.

#include "app/certificates/CAddNewCertificateDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CorvaneServices;
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

inline constexpr const char* kRenewSection = "RENEW";
inline constexpr const char* kRenewNoDecision = "0";
inline constexpr const char* kRenewRequested = "1";
inline constexpr const char* kRenewDeclined = "2";

// What the renewal contract wizard reports to the pass.
struct RenewalOfferOutcome {
    bool finished = false;
    bool declined = false;
};
using RenewalOffer = std::function<RenewalOfferOutcome(
    bridge::Certificate::Chain::PrivateKeyCertificateChain& chain, int days)>;

// What the pass did with one chain, in store order.
struct ActivationStep {
    enum class Answer { NotAsked, Failed, NotIssued, NothingNew, Issued };
    std::string key;
    bool provisional = false;
    std::optional<double> days;
    Answer answer = Answer::NotAsked;
    int code = 0;          // the look-up's result code
    bool offered = false;  // the renewal contract wizard ran
    bool accepted = false; // a new certificate joined the store
};

class CertificateActivationPass {
public:
    explicit CertificateActivationPass(RenewalOffer offer) : m_offer(std::move(offer)) {}

    std::vector<ActivationStep> Run(CorvaneServices& services, const std::string& settingsFile);

    CAddNewCertificateDialog& AcceptDialog() { return m_accept; }

private:
    CAddNewCertificateDialog m_accept;
    RenewalOffer m_offer;
};
