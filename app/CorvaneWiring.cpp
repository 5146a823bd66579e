/*
 * Builds the workflow table the program runs. It starts from NotAvailableWorkflows and replaces
 * the configuration, update check, certificate list, signing, verification and renewal-contract
 * seams. WireWebWorkflows then receives the table and the same certificate list. One shared_ptr is
 * captured by both list lambdas, so showing and reloading act on a single CertificateList however
 * often the table is copied. Any seam left unreplaced keeps its default.
 */
#include "app/CorvaneWiring.h"

#include "app/CConfiguracion.h"
#include "app/ProgramVersion.h"
#include "app/WebWiring.h"
#include "app/certificates/CertificateList.h"
#include "app/services/CorvaneServices.h"
#include "app/signing/RenewalContractPass.h"
#include "app/signing/SignatureVerification.h"
#include "app/signing/SigningWorkflow.h"
#include "app/update/UpdateCheck.h"
#include "platform/ApplicationHome.h"

#include <memory>

CorvaneWorkflows ProgramWorkflows() {
    CorvaneWorkflows w = NotAvailableWorkflows();
    w.runConfiguration = RunConfiguration;
    // The day is recorded whatever the check found.
    w.updateCheck = [](CorvaneServices& services) {
        (void)RunUpdateCheck(nullptr, services.signatureService(), ProgramFileVersion(),
                             platform::ApplicationHome(), UpdateSettings::FromDeployment());
        // RunUpdateCheck's own result is discarded, so this seam reports true even when the check
        // failed.
        return true;
    };
    // One certificate list for the program's life, shared by every copy of the seams.
    auto certificates = std::make_shared<CertificateList>();
    w.showCertificateList = [certificates](ui::Dialog& owner, CorvaneServices& services) {
        certificates->Show(owner, services);
    };
    w.reloadCertificateList = [certificates](CorvaneServices& services) {
        certificates->Reload(services);
    };
    w.runSigningWizard = [](ui::Dialog& owner, CorvaneServices& services,
                            const SigningRequest& request) {
        return signing::RunSigningWizard(owner, services, request);
    };
    w.verifySignedFile = [](ui::Dialog& owner, CorvaneServices& services,
                            const VerificationRequest& request) {
        (void)signing::VerifySignedFile(owner, services, request);
    };
    w.renewalContractPass = [](CorvaneServices& services) {
        signing::RenewalContractPass(services);
    };
    // This must run after the certificate list exists, so the web seams share that one object.
    WireWebWorkflows(w, certificates);
    return w;
}
