#pragma once
// The pages of the renewal contract wizard (WizardDlgRenovacionCertificado)
// that are its own; the password and error pages are the renewal request
// wizard's (RenewalRequestPages.h).

#include "app/certificates/RenewalRequestDocument.h"
#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"

#include <string>

// 357: welcome (1263), the expiry text (1405), "NO deseo renovar el
// certificado" (1051), the note (1403). Its texts are applied after each
// translation (PageTexts.h): strings 1403 and 1405 belong to other dialogs.
class WizardDlgRenovacionCertificado_FrameBegin : public CDialogLanguage {
public:
    WizardDlgRenovacionCertificado_FrameBegin();
    void SetExpiryText(std::string text);

protected:
    void OnShowWindow(bool shown) override;

private:
    std::string m_expiry;
};

// 358: the way of payment. The bank edits take digits only, up to their
// lengths, and pass the focus on when full (1274 -> 1275 -> 1051 -> 1272
// -> 1078).
class WizardDlgRenovacionCertificado_FrameInfoContrato : public CDialogLanguage {
public:
    WizardDlgRenovacionCertificado_FrameInfoContrato();
    // The controls into the members.
    void Read();
    RenewalPayment payment;

private:
    void MoveOnWhenFull(int id, int next);
};

// 359: the document in a browser (1401) and "Acepto el contrato" (1051).
class WizardDlgRenovacionCertificado_FrameResume : public CDialogLanguage {
public:
    WizardDlgRenovacionCertificado_FrameResume() : CDialogLanguage(ids::IDD_CONTRACT_RESUME) {}

protected:
    void OnShowWindow(bool shown) override;
};

// 2500: the request was accepted.
class WizardDlgRenovacionCertificado_FrameEndOK : public CDialogLanguage {
public:
    WizardDlgRenovacionCertificado_FrameEndOK() : CDialogLanguage(ids::IDD_CONTRACT_END) {}

protected:
    void OnShowWindow(bool shown) override;
};
