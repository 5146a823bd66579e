/*
 * Walks the store's private-key chains once per call and records one ActivationStep per chain. It
 * asks the authority for an answer when a chain is provisional, or when its renewal key is set and
 * it expires within 90 days. An issued answer goes through m_accept, whose password lets the
 * enrollment service accept the temporal chain. An answer with the same serial may start m_offer,
 * and its outcome is written to the settings file. A missing store, a failed enrollment service or
 * an unreadable chain list ends the pass with no steps; any failure after that stays with its
 * chain.
 */
#include "app/certificates/CertificateActivationPass.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/IniFile.h"
#include "bridge/Owned.h"
#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "domain/DaysToExpiry.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <algorithm>

namespace {

using bridge::Certificate::X509Certificate;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;
using bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain;
using bridge::Certificate::Enrollment::Chain::TemporalPrivateKeyCertificateChain;

// Below kLookUpDays an active chain is looked up at the authority, and below kOfferDays the
// renewal offer is made; since 60 lies inside 90, every chain that is offered was looked up first.
constexpr double kLookUpDays = 90;
constexpr double kOfferDays = 60;
constexpr const char* kApplicationName = "Corvane";

std::string SerialOf(X509Certificate& certificate) {
    bridge::OwnedWide serial(certificate.getSerialNumberText());
    return serial ? platform::Utf16ToUtf8(serial.get()) : std::string();
}

// True only when both serials are non-empty and equal, so an unreadable serial counts as different
// and the answer is treated as issued.
bool SameSerial(PrivateKeyCertificateChain& answer, X509Certificate& current) {
    const bridge::Owned<X509Certificate> main = domain::MainCertificateOf(answer);
    if (!main)
        return false;
    const std::string serial = SerialOf(*main);
    return !serial.empty() && serial == SerialOf(current);
}

CertificateHolder HolderOf(X509Certificate& certificate) {
    return {domain::SubjectText(certificate, domain::oid::kGivenName),
            domain::SubjectText(certificate, domain::oid::kSurname),
            domain::SubjectText(certificate, domain::oid::kSubjectSerial),
            domain::SubjectText(certificate, domain::oid::kCommonName)};
}

} // namespace

std::vector<ActivationStep> CertificateActivationPass::Run(CorvaneServices& services,
                                                           const std::string& settingsFile) {
    std::vector<ActivationStep> steps;
    IniFile settings;
    settings.SetFile(settingsFile);
    std::vector<std::string> examined;
    auto* store = services.storeService();
    if (store == nullptr)
        return steps;
    bridge::Owned<bridge::Certificate::Enrollment::CertificateStoreEnrollmentService> enrollment;
    const int made = store->getEnrollmentService(bridge::Into(enrollment));
    if (made != bridge::kSuccess || !enrollment)
        return steps;
    bridge::OwnedList chains;
    if (store->getPrivateKeyCertificateChains(chains.out()) != bridge::kSuccess)
        return steps;

    for (std::size_t i = 0; i < chains.size(); ++i) {
        auto* chain = chains.at<PrivateKeyCertificateChain>(static_cast<long long>(i));
        if (chain == nullptr)
            continue;
        ActivationStep step;
        // The runtime type decides: only the self-signed enrollment chain counts as provisional.
        step.provisional = dynamic_cast<SelfSignedCertificateChain*>(chain) != nullptr;
        const bridge::Owned<X509Certificate> cert = domain::MainCertificateOf(*chain);
        // A chain without a readable main certificate is recorded as NotAsked, with no key and no
        // days.
        if (!cert) {
            steps.push_back(step);
            continue;
        }
        step.key = domain::ExtensionText(*cert, domain::oid::kCertificateIdentifier);
        const std::string decision =
            step.key.empty() ? kRenewNoDecision
                             : settings.GetValue(step.key, kRenewSection, kRenewNoDecision);
        step.days = domain::DaysToExpiry(*cert);
        // Example: 45.5 days left with a renewal key is expiring. A chain without a key, or with
        // unknown days, never is, so such an active chain is recorded and skipped.
        const bool expiring = !step.key.empty() && step.days && *step.days < kLookUpDays;
        if (!step.provisional && !expiring) {
            steps.push_back(step);
            continue;
        }

        bridge::Owned<TemporalPrivateKeyCertificateChain> answer;
        step.code = enrollment->lookForCertificationResponseInCA(chain, bridge::Into(answer));
        if (step.code != bridge::kSuccess) {
            step.answer = ActivationStep::Answer::Failed;
            // The no-connection and not-issued messages appear only for provisional chains, so an
            // expiring active chain fails without a message.
            if (step.provisional)
                ui::ShowMessageBox(nullptr,
                                   mail::FillPlaceholders(LangString(ids::IDS_NO_CONNECTION),
                                                          {std::to_string(step.code)}));
        } else if (!answer) {
            step.answer = ActivationStep::Answer::NotIssued;
            if (step.provisional)
                ui::ShowMessageBox(
                    nullptr,
                    mail::FillPlaceholders(LangString(ids::IDS_NOT_YET_ISSUED),
                                           {domain::SubjectText(*cert, domain::oid::kCommonName)}),
                    ui::MessageButtons::Ok, ui::MessageIcon::None, kApplicationName);
        } else if (SameSerial(*answer, *cert)) {
            step.answer = ActivationStep::Answer::NothingNew;
            const bool seen =
                std::find(examined.begin(), examined.end(), step.key) != examined.end();
            // Offered only when there is no recorded decision, 0 to 59 days are left (30
            // qualifies, -1 does not), the key was not examined earlier in this pass, and an offer
            // callback exists.
            if (decision == kRenewNoDecision && step.days && *step.days >= 0 &&
                *step.days < kOfferDays && !seen && m_offer) {
                step.offered = true;
                const RenewalOfferOutcome outcome = m_offer(*chain, static_cast<int>(*step.days));
                // An unfinished wizard records nothing, so the same chain can be offered again on
                // a later run.
                if (outcome.finished)
                    settings.PutValue(outcome.declined ? kRenewDeclined : kRenewRequested, step.key,
                                      kRenewSection);
            }
        } else {
            step.answer = ActivationStep::Answer::Issued;
            // The caption follows the old certificate's qualified extension; the explanation is
            // empty for a provisional chain and the renewal text for an active one.
            m_accept.SetCaptionText(LangString(domain::HasExtension(*cert, domain::oid::kQualified)
                                                   ? ids::IDS_QUALIFIED_CAPTION
                                                   : ids::IDS_EXPORTABLE_CAPTION));
            m_accept.SetExplanation(step.provisional ? std::string()
                                                     : LangString(ids::IDS_RENEWED_EXPLANATION));
            m_accept.SetHolder(HolderOf(*cert));
            if (m_accept.DoModal() == ui::kIdOk) {
                bridge::Owned<PrivateKeyCertificateChain> accepted;
                const int code = enrollment->acceptTemporalPrivateKeyCertificateChain(
                    answer.get(), m_accept.Password(), bridge::Into(accepted));
                if (code != bridge::kSuccess) {
                    ui::ShowMessageBox(nullptr,
                                       mail::FillPlaceholders(LangString(ids::IDS_NOT_ACCEPTED),
                                                              {std::to_string(code)}));
                } else {
                    step.accepted = true;
                    // Resetting the key to no decision lets a later renewal be offered again.
                    if (!step.key.empty())
                        settings.PutValue(kRenewNoDecision, step.key, kRenewSection);
                }
            }
        }
        // Keys are remembered after each chain, so a later chain with the same key is not offered
        // again in this pass.
        if (!step.key.empty())
            examined.push_back(step.key);
        steps.push_back(step);
    }
    return steps;
}
