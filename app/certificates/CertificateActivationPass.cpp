#include "app/certificates/CertificateActivationPass.h"

#include "app/certificates/CertificateExtensions.h"
#include "app/certificates/CertificateValues.h"
#include "app/certificates/DaysToExpiry.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/IniFile.h"
#include "bridge/Owned.h"
#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <algorithm>

namespace {

using bridge::Certificate::X509Certificate;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;
using bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain;
using bridge::Certificate::Enrollment::Chain::TemporalPrivateKeyCertificateChain;

constexpr int kRenewedExplanation = 107;
constexpr int kQualifiedCaption = 219;
constexpr int kExportableCaption = 220;
constexpr int kNotAccepted = 221;
constexpr int kNotYetIssued = 222;
constexpr int kNoConnection = 223;
constexpr double kLookUpDays = 90;
constexpr double kOfferDays = 60;
constexpr const char* kApplicationName = "Corvane";

std::string SerialOf(X509Certificate& certificate) {
    bridge::OwnedWide serial(certificate.getSerialNumberText());
    return serial ? platform::Utf16ToUtf8(serial.get()) : std::string();
}

bool SameSerial(PrivateKeyCertificateChain& answer, X509Certificate& current) {
    const bridge::Owned<X509Certificate> main = MainCertificateOf(answer);
    if (!main)
        return false;
    const std::string serial = SerialOf(*main);
    return !serial.empty() && serial == SerialOf(current);
}

CertificateHolder HolderOf(X509Certificate& certificate) {
    return {SubjectText(certificate, kOidGivenName), SubjectText(certificate, kOidSurname),
            SubjectText(certificate, kOidSerialNumber), SubjectText(certificate, kOidCommonName)};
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
        step.provisional = dynamic_cast<SelfSignedCertificateChain*>(chain) != nullptr;
        const bridge::Owned<X509Certificate> cert = MainCertificateOf(*chain);
        if (!cert) {
            steps.push_back(step);
            continue;
        }
        step.key = ExtensionText(*cert, kOidRenewalKey);
        const std::string decision =
            step.key.empty() ? kRenewNoDecision
                             : settings.GetValue(step.key, kRenewSection, kRenewNoDecision);
        step.days = DaysToExpiry(*cert);
        const bool expiring = !step.key.empty() && step.days && *step.days < kLookUpDays;
        if (!step.provisional && !expiring) {
            steps.push_back(step);
            continue;
        }

        bridge::Owned<TemporalPrivateKeyCertificateChain> answer;
        step.code = enrollment->lookForCertificationResponseInCA(chain, bridge::Into(answer));
        if (step.code != bridge::kSuccess) {
            step.answer = ActivationStep::Answer::Failed;
            if (step.provisional)
                ui::ShowMessageBox(nullptr, mail::FillPlaceholders(LangString(kNoConnection),
                                                                   {std::to_string(step.code)}));
        } else if (!answer) {
            step.answer = ActivationStep::Answer::NotIssued;
            if (step.provisional)
                ui::ShowMessageBox(nullptr,
                                   mail::FillPlaceholders(LangString(kNotYetIssued),
                                                          {SubjectText(*cert, kOidCommonName)}),
                                   ui::MessageButtons::Ok, ui::MessageIcon::None, kApplicationName);
        } else if (SameSerial(*answer, *cert)) {
            step.answer = ActivationStep::Answer::NothingNew;
            const bool seen =
                std::find(examined.begin(), examined.end(), step.key) != examined.end();
            if (decision == kRenewNoDecision && step.days && *step.days >= 0 &&
                *step.days < kOfferDays && !seen && m_offer) {
                step.offered = true;
                const RenewalOfferOutcome outcome = m_offer(*chain, static_cast<int>(*step.days));
                if (outcome.finished)
                    settings.PutValue(outcome.declined ? kRenewDeclined : kRenewRequested, step.key,
                                      kRenewSection);
            }
        } else {
            step.answer = ActivationStep::Answer::Issued;
            m_accept.SetCaptionText(LangString(
                HasExtension(*cert, kOidQualified) ? kQualifiedCaption : kExportableCaption));
            m_accept.SetExplanation(step.provisional ? std::string()
                                                     : LangString(kRenewedExplanation));
            m_accept.SetHolder(HolderOf(*cert));
            if (m_accept.DoModal() == ui::kIdOk) {
                bridge::Owned<PrivateKeyCertificateChain> accepted;
                const int code = enrollment->acceptTemporalPrivateKeyCertificateChain(
                    answer.get(), m_accept.Password(), bridge::Into(accepted));
                if (code != bridge::kSuccess) {
                    ui::ShowMessageBox(nullptr, mail::FillPlaceholders(LangString(kNotAccepted),
                                                                       {std::to_string(code)}));
                } else {
                    step.accepted = true;
                    if (!step.key.empty())
                        settings.PutValue(kRenewNoDecision, step.key, kRenewSection);
                }
            }
        }
        if (!step.key.empty())
            examined.push_back(step.key);
        steps.push_back(step);
    }
    return steps;
}
