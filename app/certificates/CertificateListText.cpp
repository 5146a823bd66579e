#include "app/certificates/CertificateListText.h"

#include "app/certificates/CertificateExtensions.h"
#include "app/language/LanguageLookup.h"
#include "bridge/Owned.h"
#include "bridge/certificate/CertificateChain.h"
#include "platform/Text.h"

namespace {

constexpr int kExportable = 236;
constexpr int kLevelOne = 237;
constexpr int kLevelTwo = 238;
constexpr int kRde = 239;
constexpr int kLexnet = 1257;

} // namespace

CertificateListEntry CertificateListText(std::string_view commonName, const CertificateMarks& marks,
                                         std::size_t certificatesInChain) {
    CertificateListEntry entry;
    entry.text = commonName;
    if (!marks.qualified) {
        entry.text += LangString(kExportable);
    } else {
        bool level = false;
        if (marks.levelOne) {
            entry.text += LangString(kLevelOne);
            level = true;
        }
        if (marks.levelTwo) {
            entry.text += LangString(kLevelTwo);
            level = true;
        }
        if (marks.rde) {
            if (level)
                entry.text += ", ";
            entry.text += LangString(kRde);
        }
    }
    if (marks.lexnet)
        entry.text += LangString(kLexnet);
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
    if (main) {
        if (bridge::OwnedWide cn(main->getSubjectOIDValue(u"2.5.4.3")); cn)
            name = platform::Utf16ToUtf8(cn.get());
        marks.qualified = HasExtension(*main, u"1.3.6.1.4.1.18332.40");
        marks.levelOne = HasExtension(*main, u"1.3.6.1.4.1.18332.42.2");
        marks.levelTwo = HasExtension(*main, u"1.3.6.1.4.1.18332.42.4");
        marks.rde = HasExtension(*main, u"1.3.6.1.4.1.18332.42.3");
        marks.lexnet = HasExtension(*main, u"1.3.6.1.4.1.18332.41.1");
    }
    return CertificateListText(name, marks, certificates.size());
}
