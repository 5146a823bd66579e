#pragma once
// A chain rendered as HTML by the engine into the home's jre/temp.html, with
// the interface language's certificate stylesheet when it has one. A failed
// report leaves whatever the file held. The path of the report.

#include <string>

namespace bridge::Certificate {
class CertificateService;
namespace Chain {
class CertificateChain;
}
} // namespace bridge::Certificate

std::string RenderChainReport(bridge::Certificate::CertificateService* service,
                              bridge::Certificate::Chain::CertificateChain* chain);
