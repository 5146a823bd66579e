/*
 * Builds the program's CorvaneWorkflows by starting from NotAvailableWorkflows and replacing the
 * seams whose workflows exist with lambdas that call into the certificate, signing, update,
 * device-watcher and exit-pass code. State that must outlive a single call, such as the
 * certificate list and the activation pass, is held through shared pointers captured by copy, so
 * every copy of a seam reaches the same object. The web seams are filled last by WireWebWorkflows,
 * which receives the same certificate list.
 */
#include "app/program/CorvaneWiring.h"

#include "app/certificates/CertificateActivationPass.h"
#include "app/certificates/CertificateList.h"
#include "app/certificates/PendingRequestPass.h"
#include "app/certificates/WizardDlgRenovacionCertificado.h"
#include "app/configuration/CConfiguracion.h"
#include "app/mainwindow/ProgramVersion.h"
#include "app/program/DeviceWatcher.h"
#include "app/program/ExitPass.h"
#include "app/program/WebWiring.h"
#include "app/services/CorvaneServices.h"
#include "app/settings/ApplicationPaths.h"
#include "app/signing/RenewalContractPass.h"
#include "app/signing/SignatureVerification.h"
#include "app/signing/SigningWorkflow.h"
#include "app/update/UpdateCheck.h"
#include "platform/ApplicationHome.h"
#include "platform/EnvironmentFolders.h"

#include <memory>

CorvaneWorkflows ProgramWorkflows() {
    CorvaneWorkflows w = NotAvailableWorkflows();
    w.runConfiguration = RunConfiguration;
    // The day is recorded whatever the check found.
    w.updateCheck = [](CorvaneServices& services) {
        (void)RunUpdateCheck(nullptr, services.signatureService(), ProgramFileVersion(),
                             platform::ApplicationHome(), UpdateSettings::FromDeployment());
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
    // The pass keeps its acceptance dialog for the program's life, made on first use.
    auto activation = std::make_shared<std::unique_ptr<CertificateActivationPass>>();
    // The unique_ptr is wrapped in a shared_ptr because std::function needs a copyable callable,
    // and a captured unique_ptr would not be copyable; the wrapper also lets every copy of the
    // seam see the pass once it is made.
    w.certificateActivationPass = [activation](CorvaneServices& services) {
        // The renewal callback refers to the services of the call that first made the pass.
        if (!*activation)
            *activation = std::make_unique<CertificateActivationPass>(
                [&services](bridge::Certificate::Chain::PrivateKeyCertificateChain& chain,
                            int days) { return RunRenewalContractWizard(services, chain, days); });
        (*activation)->Run(services, ApplicationPaths::Current().settingsFile);
    };
    w.pendingRequestPass = [](CorvaneServices& services) {
        PendingRequestPass(services, ApplicationPaths::Current().dataFolder);
    };
    w.renewalContractPass = [](CorvaneServices& services) {
        signing::RenewalContractPass(services);
    };
    // The watcher's result, meaning what was installed and whether it started, is not used.
    w.deviceWatcher = [](const ApplicationPaths& paths) {
        (void)InstallDeviceWatcher(paths.toolsFolder, platform::DocumentsFolder());
    };
    w.exitPass = [](CorvaneServices& services, const ApplicationPaths& paths) {
        RunExitPass(services.storeService(), paths.home + "/jre/bin/sarnexSSL");
    };
    WireWebWorkflows(w, certificates);
    return w;
}
