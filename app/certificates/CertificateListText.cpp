/*
 * Builds a list entry from a common name and a set of marks. The first overload chooses the suffix
 * strings and the colour. The second reads those inputs from a chain's main certificate and the
 * chain's length, then calls the first.
 */
#include "app/certificates/CertificateListText.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "bridge/Owned.h"
#include "bridge/certificate/CertificateChain.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "platform/Text.h"

CertificateListEntry CertificateListText(std::string_view commonName, const CertificateMarks& marks,
                                         std::size_t certificatesInChain) {
    CertificateListEntry entry;
    entry.text = commonName;
    if (!marks.qualified) {
        entry.text += LangString(ids::IDS_EXPORTABLE);
    } else {
        // level records whether a level suffix was written, so RDE gets a separating comma only
        // after one: levels one and RDE give the name, the level-one text, ", ", then the RDE
        // text.
        bool level = false;
        if (marks.levelOne) {
            entry.text += LangString(ids::IDS_LEVEL_ONE);
            level = true;
        }
        if (marks.levelTwo) {
            entry.text += LangString(ids::IDS_LEVEL_TWO);
            level = true;
        }
        if (marks.rde) {
            if (level)
                entry.text += ", ";
            entry.text += LangString(ids::IDS_RDE);
        }
    }
    if (marks.lexnet)
        entry.text += LangString(ids::IDS_LEXNET);
    // Only a chain of exactly one certificate is pending and red; any other count gives green.
    entry.pending = certificatesInChain == 1;
    entry.color = entry.pending ? kPendingCertificateColor : kActiveCertificateColor;
    return entry;
}

CertificateListEntry CertificateListText(bridge::Certificate::Chain::CertificateChain& chain) {
    bridge::Owned<bridge::Certificate::X509Certificate> main;
    chain.getMainCertificate(bridge::Into(main));
    bridge::OwnedList certificates;
    chain.getMainCertificateChain(certificates.out());
    std::string name;
    CertificateMarks marks;
    // When there is no main certificate, the name stays empty and every mark stays false.
    if (main) {
        if (bridge::OwnedWide cn(main->getSubjectOIDValue(domain::oid::kCommonName)); cn)
            name = platform::Utf16ToUtf8(cn.get());
        marks.qualified = domain::HasExtension(*main, domain::oid::kQualified);
        marks.levelOne = domain::HasExtension(*main, domain::oid::kLevelOne);
        marks.levelTwo = domain::HasExtension(*main, domain::oid::kLevelTwo);
        marks.rde = domain::HasExtension(*main, domain::oid::kRde);
        marks.lexnet = domain::HasExtension(*main, domain::oid::kActivation);
    }
    return CertificateListText(name, marks, certificates.size());
}
