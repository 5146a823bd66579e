/*
 * Holds the single certificate list dialog. Dialog() makes it lazily and wires its "Nuevo" wizard,
 * and Reload, Show and SetNewRequestWizard all go through Dialog().
 */
#include "app/certificates/CertificateList.h"

#include "app/certificates/CWizardDlgPeticionRenovacion.h"
#include "app/services/CorvaneServices.h"

CCertificateSelection& CertificateList::Dialog(CorvaneServices& services) {
    if (!m_dialog) {
        m_dialog = std::make_unique<CCertificateSelection>(services);
        // The default wizard captures services by reference, so services must outlive the dialog;
        // a wizard set earlier is kept.
        if (!m_newRequest)
            m_newRequest = [&services](ui::Dialog& owner) {
                RunRenewalRequestWizard(owner, services);
            };
        m_dialog->SetNewRequestWizard(m_newRequest);
    }
    return *m_dialog;
}

void CertificateList::Reload(CorvaneServices& services) {
    if (!m_dialog) {
        // Constructing the dialog already loads the chains, so a first Reload has nothing more to
        // do.
        Dialog(services);
        return;
    }
    CCertificateSelection::ReloadStoreChainList(services.storeService());
}

void CertificateList::Show(ui::Dialog& owner, CorvaneServices& services) {
    CCertificateSelection& list = Dialog(services);
    list.SetRefresh(true);
    list.SetMode(CCertificateSelection::kViewingMode);
    list.SetListCaption({});
    list.DoModal(&owner);
}

void CertificateList::SetNewRequestWizard(std::function<void(ui::Dialog& owner)> wizard) {
    m_newRequest = std::move(wizard);
    if (m_dialog)
        m_dialog->SetNewRequestWizard(m_newRequest);
}
