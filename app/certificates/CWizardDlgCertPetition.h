#pragma once
// CWizardDlgCertPetition (dialog 178, "Petición de certificado"): turns one
// request file of the registration office (jre/data/NAME.sig) into
// provisional chains in the store and sends their certification requests.
// Pages: 192 web account -> 500 certificate data -> 501 certificate
// password -> 193 security questions, sending -> 504 end (or 503 when the
// authority refused or could not be reached; "<< Anterior" sends again).
//   192: the web password (at least 8 characters, 253; equal to its
//        confirmation, 256) and the user name open the request file; a
//        readable description creates a chain per flag "1" (qualified,
//        exportable, catcertn4), an unreadable one the old format's chain A
//        (and B unless A carries .42.2/.42.3/.42.4); a failure removes what
//        this step made, shows 257 and starts again.
//   501: CheckNewPassword, new-password page order.
//   193: each chain's request goes to the authority with the web account;
//        then the key is protected with the password of 501 (258 and back
//        to 501 on failure). All sent: the request file is consumed and
//        NAME_contrato.slc becomes NAME_contrato_tss.slc.
// Cancel removes every chain the wizard created. The caller removes the old
// format's chains when the wizard did not end with OK (RemoveOldFormatChains)
// and deletes the work file in every case.

#include "app/certificates/RequestDescription.h"
#include "bridge/Owned.h"
#include "ui/Wizard.h"

#include <array>
#include <string>

class CorvaneServices;
namespace bridge::Certificate::Enrollment {
class CertificateStoreEnrollmentService;
namespace Chain {
class SelfSignedCertificateChain;
}
} // namespace bridge::Certificate::Enrollment

class CWizardDlgCertPetition : public ui::Wizard {
public:
    static constexpr int kAccountPage = 192;
    static constexpr int kDataPage = 500;
    static constexpr int kPasswordPage = 501;
    static constexpr int kQuestionsPage = 193;
    static constexpr int kServerErrorPage = 503;
    static constexpr int kEndPage = 504;

    // The five chain slots, in their order of use.
    enum Slot { kOldA, kOldB, kQualified, kExportable, kCatCertN4, kSlots };

    explicit CWizardDlgCertPetition(CorvaneServices& services);
    ~CWizardDlgCertPetition() override;

    // Sets the request path; the work path (path + "~") and the caption follow.
    void SetRequestPath(const std::string& path);
    const std::string& RequestPath() const { return m_requestPath; }
    const std::string& WorkPath() const { return m_workPath; }
    const RequestFlags& Flags() const { return m_flags; }
    bool HasChain(Slot slot) const { return m_chains[slot] != nullptr; }

    // Removes the old format's chains A and B from the store.
    void RemoveOldFormatChains();

protected:
    int StartPage() const override { return kAccountPage; }
    ui::WizardStep Step(int page) override;
    void OnShowPage(int page) override;
    void OnShowWindow(bool shown) override;
    void OnCancel() override;
    void OnInitDialog() override;

private:
    using Chain = bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain;

    ui::WizardStep CreateChains();
    ui::WizardStep CreateNewFormat();
    ui::WizardStep CreateOldFormat(const std::string& unlockKey);
    ui::WizardStep CheckPassword();
    ui::WizardStep SendRequests();
    void Remove(Slot slot);
    void ShowChain(Chain* chain);
    void Pause();

    CorvaneServices& m_services;
    bridge::Owned<bridge::Certificate::Enrollment::CertificateStoreEnrollmentService> m_enrollment;
    std::string m_requestPath;
    std::string m_workPath;
    std::string m_caption;
    std::string m_unlockKey;
    std::string m_provisionalPassword;
    RequestFlags m_flags;
    std::array<bridge::Owned<Chain>, kSlots> m_chains;
};
