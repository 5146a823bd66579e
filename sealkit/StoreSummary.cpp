/*
 * Builds the store summary by reloading the local store. For each chain it exports the chain's XML
 * to a side file and appends one certificado element built from the chain's main certificate.
 * Field escapes each certificate string with XmlEscapeLatin1 and releases it, and ChainElement
 * assembles the attributes and name fields.
 */
#include "sealkit/StoreSummary.h"

#include "bridge/Owned.h"
#include "sealkit/StoreChains.h"
#include "sealkit/XmlText.h"

#include <cstdio>

namespace sealkit {

namespace {

using bridge::Certificate::X509Certificate;

std::string Field(const char* tag, char16_t* value) {
    // Field takes ownership of the string the getter returned. A null value gives an empty
    // element, e.g. <nif></nif>.
    bridge::OwnedWide owned(value);
    const std::string text = owned ? XmlEscapeLatin1(owned.get()) : std::string();
    return std::string("<") + tag + ">" + text + "</" + tag + ">";
}

std::string ChainElement(Chain& chain, std::size_t index) {
    bridge::Certificate::X509Certificate* raw = nullptr;
    chain.getMainCertificate(&raw);
    bridge::Owned<X509Certificate> certificate(raw);
    char head[96];
    // idUSB is always -1. At index 2 with a qualified certificate the head reads <certificado
    // idUSB="-1" idCert="2" isQualified="1">, well inside the 96 bytes.
    std::snprintf(head, sizeof head, "<certificado idUSB=\"%d\" idCert=\"%zu\" isQualified=\"%s\">",
                  -1, index, certificate && certificate->isQualified() ? "1" : "0");
    std::string element = head;
    if (certificate) {
        element += Field("nombre", certificate->getCommonName());
        element += Field("nif", certificate->getSubjectSerial());
        element += Field("givenname", certificate->getGivenName());
        element += Field("surname", certificate->getSurname());
        // Unlike the four fields above, nifrepresent appears only when the certificate returns a
        // value for that OID.
        if (char16_t* represented = certificate->getSubjectOIDValue(u"1.3.6.1.4.1.18838.1.1"))
            element += Field("nifrepresent", represented);
    } else {
        element += "<nombre></nombre><nif></nif><givenname></givenname><surname></surname>";
    }
    return element + "</certificado>";
}

} // namespace

std::string BuildStoreSummary(const std::string& xmlPath) {
    std::string summary = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><certificados>";
    domain::StoreChainList chains;
    if (chains.ReloadLocal() == domain::Outcome::Ok) {
        for (int i = 0; i < chains.Count(); ++i) {
            Chain* chain = chains.Chain(i);
            // A missing chain is skipped but keeps its number, so idCert and the side-file
            // suffixes stay the store positions.
            if (chain == nullptr)
                continue;
            // A side file that cannot be written is left out.
            chain->exportToXML(xmlPath + std::to_string(i));
            summary += ChainElement(*chain, i);
        }
    }
    return summary + "</certificados>";
}

} // namespace sealkit
