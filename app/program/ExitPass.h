#pragma once
// The exit pass over the local store when the main window closes: for every
// private-key chain, the serial number of its main certificate in decimal
// (its low 32 bits, as the engine gives them, unsigned);
// a certificate without the qualified extension (1.3.6.1.4.1.18332.40)
// makes the certificate utility run with "/sd SERIAL", one with the
// activation extension (1.3.6.1.4.1.18332.41.1) with "/sdh SERIAL". Results
// are not used.

#include <cstdint>
#include <string>
#include <vector>

namespace bridge::Certificate {
class CertificateStoreService;
}

struct ExitPassCertificate {
    std::int32_t serial = 0;
    bool qualified = false;
    bool allowsActivation = false;
};

// The argument vectors for one certificate, in order.
std::vector<std::vector<std::string>> ExitPassCommands(const std::string& utility,
                                                       const ExitPassCertificate& certificate);

// utility: <home>/jre/bin/sarnexSSL. Runs every command through RunAndCapture.
void RunExitPass(bridge::Certificate::CertificateStoreService* store, const std::string& utility);
