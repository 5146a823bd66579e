/*
 * Runs the certificate utility at exit for each private-key chain in the store. ExitPassCommands
 * turns one main certificate's serial and flags into argument vectors. RunExitPass walks the
 * store's chains, reads each main certificate and runs those commands one after another.
 */
#include "app/program/ExitPass.h"

#include "bridge/Owned.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/certificate/X509Certificate.h"
#include "platform/ProcessCapture.h"

std::vector<std::vector<std::string>> ExitPassCommands(const std::string& utility,
                                                       const ExitPassCertificate& certificate) {
    // The engine gives the low 32 bits of the serial; a serial number is never
    // negative, so they are written as an unsigned decimal.
    const std::string serial = std::to_string(static_cast<std::uint32_t>(certificate.serial));
    std::vector<std::vector<std::string>> commands;
    // An unqualified certificate gets "/sd" first, then an activation-capable one gets "/sdh"; a
    // certificate with both gets both in that order, and a qualified one without activation gets
    // none.
    if (!certificate.qualified)
        commands.push_back({utility, "/sd", serial});
    if (certificate.allowsActivation)
        commands.push_back({utility, "/sdh", serial});
    return commands;
}

void RunExitPass(bridge::Certificate::CertificateStoreService* store, const std::string& utility) {
    if (store == nullptr)
        return;
    bridge::OwnedList chains;
    // A failing store listing ends the pass with nothing run.
    if (store->getPrivateKeyCertificateChains(chains.out()) != 0)
        return;
    for (size_t i = 0; i < chains.size(); ++i) {
        auto* chain = chains.at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(
            static_cast<long long>(i));
        if (chain == nullptr)
            continue;
        bridge::Owned<bridge::Certificate::X509Certificate> main;
        // Into() hands the certificate over at the end of its statement.
        const int code = chain->getMainCertificate(bridge::Into(main));
        // A chain whose main certificate cannot be read is skipped; the pass goes on.
        if (code != 0 || !main)
            continue;
        const ExitPassCertificate certificate{main->getSerialNumber(), main->isQualified(),
                                              main->allowsWindowsActivation()};
        for (const auto& command : ExitPassCommands(utility, certificate)) {
            char output[256];
            platform::RunAndCapture(command, output, sizeof output);
        }
    }
}
