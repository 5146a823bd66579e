#pragma once
// WizardDlgRenovacionCertificado (dialog 356, "Renovación del certificado"),
// offered once by the start-up pass for a certificate close to its end:
//   0 welcome ("NO deseo renovar el certificado" ends it, declined)
//   1 way of payment (104, 108, 109 refuse)
//   2 the renewal request document (RenewalRequestDocument.h), written as
//     doc.xml and shown with the authority's stylesheet (a copy,
//     doc-view.xml, beside the fetched stylesheet); "Acepto el contrato"
//     (1269 until ticked)
//   3 the certificate's password (260 when wrong): the document is signed
//     ("contrato.xml", saved as contrato.slc) and posted raw to the renewal
//     service; its answer "0" ends on 4, anything else on 5
// The files lie in the wizard's private folder (RenewalDocuments.h), gone
// when the wizard ends.
//   4 end ("Finalizar")   5 error ("<< Anterior" back to 3)
// Whatever button closes it, the result is OK; the caller reads Finished()
// (declined, or the request accepted) and Declined(). "Ver Precios" opens the
// authority's fee page, "Imprimir" prints the document.

#include "app/certificates/RenewalDocuments.h"
#include "app/certificates/RenewalRequestDocument.h"
#include "app/certificates/StepWizard.h"

#include <string>

class CorvaneServices;
class WizardDlgRenovacionCertificado_FrameBegin;
class WizardDlgRenovacionCertificado_FrameInfoContrato;
class WizardDlgRenovacionCertificado_FrameResume;
class CFramePassword;
namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

class WizardDlgRenovacionCertificado : public StepWizard {
public:
    enum Step {
        PASO_BEGIN = 0,
        PASO_PAYMENT = 1,
        PASO_CONTRACT = 2,
        PASO_PSWTOSIGN = 3,
        PASO_END = 4,
        PASO_ENDKO = 5
    };

    WizardDlgRenovacionCertificado(CorvaneServices& services,
                                   bridge::Certificate::Chain::PrivateKeyCertificateChain* chain,
                                   int days);
    ~WizardDlgRenovacionCertificado() override;

    bool Finished() const { return m_finished; }
    bool Declined() const { return m_declined; }
    const std::string& RequestDocument() const { return m_document; }
    // What the renewal service answered to the last post ("" when none came).
    const std::string& Answer() const { return m_answer; }

protected:
    int NextStep(int step) override;
    int PreviousStep(int step) override;
    void OnShowStep(int step) override;
    void OnCancel() override;

private:
    RenewalHolder Holder() const;
    // The document as the browser can show it: a copy beside the
    // authority's stylesheet fetched into the temporary folder (a local file
    // may not load a remote stylesheet there); the document itself when the
    // stylesheet cannot be fetched.
    std::string ViewableCopy(const RenewalHolder& holder, const std::string& alias,
                             const std::string& document);
    int SignAndPost();
    void ShowPrices();

    CorvaneServices& m_services;
    bridge::Certificate::Chain::PrivateKeyCertificateChain* m_chain;
    int m_days;
    bool m_declined = false;
    bool m_finished = false;
    std::string m_document;
    std::string m_answer;
    RenewalDocuments m_files;
    WizardDlgRenovacionCertificado_FrameBegin& m_begin;
    WizardDlgRenovacionCertificado_FrameInfoContrato& m_payment;
    WizardDlgRenovacionCertificado_FrameResume& m_resume;
    CFramePassword& m_password;
};

// Runs the wizard for chain (the start-up pass's offer): finished and
// declined as it reported them.
struct RenewalOfferOutcome;
RenewalOfferOutcome
RunRenewalContractWizard(CorvaneServices& services,
                         bridge::Certificate::Chain::PrivateKeyCertificateChain& chain, int days);

// The leading decimal number of the renewal service's answer; 0 for an empty
// answer or one that does not start with a digit.
int RenewalAnswerNumber(const std::string& answer);
