#pragma once
// CWizardDlgPeticionRenovacion (dialog 2292, "Solicitud de certificado"):
// the holder of an issued qualified certificate (.40) requests a further
// certificate, signed with the current key, through the enrolment service's
// renewCertificateChain, which also makes the new key under a new password.
// Two flows:
//   catalogue  PASO_SELCERT -> PASO_SELTIPOCERT -> PASO_SELCONTRATO (a contract
//              document the user picks) -> PASO_SELPSWTOSIGN -> PASO_SELNEWPSWS
//              -> PASO_END or PASO_ENDKO;
//   pseudonym  PASO_SELCERT -> PASO_SELTIPOCERT -> PASO_INTRO_ALIAS ->
//              PASO_CREATE_TEXT (raw text 309 with [ALIAS] replaced, written as
//              contrato.txt of the wizard's private folder, RenewalDocuments.h,
//              once accepted) -> PASO_SELPSWTOSIGN -> ...
// Refusals show their message and keep the step: 1258 no certificate, 1260
// no kind, 1262 no document, 260 wrong current password (error icon), the
// new-password rules, 1268 no pseudonym, 1269 contract not accepted. A failed
// request shows the error page, from which "<< Anterior" returns to the new
// passwords. Ends with OK on PASO_END's "Finalizar", Cancel otherwise.

#include "app/certificates/RenewalDocuments.h"
#include "app/certificates/StepWizard.h"

class CorvaneServices;
class CFrameSelecCertificate;
class CFrameWzrPeticionRenovacionListOpciones;
class CFrameWzrPeticionRenovacionSelDocumentos;
class CFramePassword;
class CFrameNewPassword;
class CFrameWzrpeticionRenovacionPseudonimo;
class CFrameWzrPeticionRenovacionTextoDocumento;
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

class CWizardDlgPeticionRenovacion : public StepWizard {
public:
    enum Step {
        PASO_SELCERT = 0,
        PASO_SELTIPOCERT = 1,
        PASO_SELCONTRATO = 2,
        PASO_SELPSWTOSIGN = 3,
        PASO_SELNEWPSWS = 4,
        PASO_END = 5,
        PASO_ENDKO = 6,
        PASO_INTRO_ALIAS = 7,
        PASO_CREATE_TEXT = 8,
    };

    explicit CWizardDlgPeticionRenovacion(CorvaneServices& services);
    ~CWizardDlgPeticionRenovacion() override;

    // The contract text written for a pseudonym request: raw text 309 of the
    // notification language with every "[ALIAS]" replaced by pseudonym.
    static std::string PseudonymContract(const std::string& pseudonym);

protected:
    int NextStep(int step) override;
    int PreviousStep(int step) override;
    void OnShowStep(int step) override;
    void OnStepWizardInit() override;

private:
    int ProveCurrentPassword();
    int SendRequest();
    int AcceptContractText();

    CorvaneServices& m_services;
    bridge::Certificate::Chain::PrivateKeyCertificateChain* m_chain = nullptr;
    CFrameSelecCertificate& m_certificates;
    CFrameWzrPeticionRenovacionListOpciones& m_options;
    CFrameWzrpeticionRenovacionPseudonimo& m_pseudonym;
    CFrameWzrPeticionRenovacionTextoDocumento& m_contractText;
    CFrameWzrPeticionRenovacionSelDocumentos& m_documents;
    CFramePassword& m_password;
    CFrameNewPassword& m_newPassword;
    RenewalDocuments m_files;
};

// "Nuevo" of the certificate list: runs the wizard; the list reloads afterwards.
int RunRenewalRequestWizard(ui::Dialog& owner, CorvaneServices& services);
