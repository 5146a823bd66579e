/*
 * Builds the renewal request as ISO-8859-1 XML text. RenewalHolderOf takes the holder data from
 * the certificate's subject and extensions, and RefusePayment checks the payment data.
 * RenewalRequestDocument joins both with fixed texts, passing every value through Element and so
 * through XmlLatin1Text.
 */
#include "app/certificates/RenewalRequestDocument.h"

#include "app/language/CorvaneIds.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "platform/Text.h"

namespace {

constexpr const char* kRequestText =
    "Solicito de Varnel AC que proceda a la renovación del certificado cuyo código de "
    "identificación consta en el apartado ID certificado. Conozco y acepto las tasas de "
    "renovación que me comprometo a abonar en el monento en que se produzca la renovación del "
    "certificado.";

// The text is escaped, but name is written as given.
std::string Element(const char* name, const std::string& utf8) {
    return std::string("<") + name + ">" + XmlLatin1Text(utf8) + "</" + name + ">";
}

} // namespace

std::string XmlLatin1Text(const std::string& utf8) {
    std::string out;
    // The text is walked in UTF-16 units, so characters above U+FFFF arrive as surrogate pairs,
    // which are joined below.
    const std::u16string wide = platform::Utf8ToUtf16(utf8);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        // For U+1F600 the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
        // as "&#128512;". A high unit with no low unit after it is not joined.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Below 0x100 the code point is itself the ISO-8859-1 byte, so "ñ" (U+00F1) becomes
            // the single byte 0xF1. Anything higher becomes a decimal character reference.
            if (c < 0x100)
                out.push_back(static_cast<char>(c));
            else
                out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
    }
    return out;
}

RenewalHolder RenewalHolderOf(bridge::Certificate::X509Certificate& certificate) {
    RenewalHolder holder;
    holder.registrationOffice =
        domain::HasExtension(certificate, domain::oid::kRegistrationOffice) ||
        domain::HasExtension(certificate, domain::oid::kRegistrationOfficeOther);
    holder.identifier = domain::ExtensionText(certificate, domain::oid::kCertificateIdentifier);
    holder.legalPerson = domain::HasExtension(certificate, domain::oid::kLegalPerson);
    holder.givenName = domain::SubjectText(certificate, domain::oid::kGivenName);
    holder.surname = domain::SubjectText(certificate, domain::oid::kSurname);
    holder.nif = domain::ExtensionText(certificate, domain::oid::kIdentityNumber);
    holder.companyName = domain::SubjectText(certificate, domain::oid::kCommonName);
    // Read from the same extension whose presence makes legalPerson true.
    holder.representativeNif = domain::ExtensionText(certificate, domain::oid::kLegalPerson);
    return holder;
}

std::optional<int> RefusePayment(const RenewalPayment& payment) {
    // For prepaid only the code is checked; the bank fields are ignored.
    if (payment.way == RenewalPayment::Prepaid)
        return payment.prepaidCode.empty() ? std::optional<int>(ids::IDS_NO_PREPAID_CODE)
                                           : std::nullopt;
    // Lengths are counted in bytes, and the characters themselves are not checked here. A
    // 3-character branch gives IDS_BAD_BANK_DATA. This test comes before the holder test, so wrong
    // lengths are reported first.
    if (payment.bank.size() != 4 || payment.branch.size() != 4 || payment.checkDigits.size() != 2 ||
        payment.account.size() != 10)
        return ids::IDS_BAD_BANK_DATA;
    if (payment.holder.empty())
        return ids::IDS_NO_ACCOUNT_HOLDER;
    return std::nullopt;
}

std::string RenewalStylesheetAddress(const std::string& webAddress, const std::string& alias) {
    return webAddress + "/security/recursos/xsl/renovacion-" + alias + ".xsl";
}

std::string RenewalRequestDocument(const RenewalHolder& holder, const RenewalPayment& payment,
                                   const std::string& stylesheetAddress) {
    std::string doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    doc +=
        "<?xml-stylesheet type=\"text/xsl\" href=\"" + XmlLatin1Text(stylesheetAddress) + "\"?>\n";
    doc += "<renovacion>";
    doc += Element("texto", kRequestText);
    doc += "<firmante>";
    doc += Element("AR", holder.registrationOffice ? "1" : "0");
    doc += Element("idcertificado", holder.identifier);
    // A natural person gets name, surname and nif. A legal person gets the company name, the
    // representative's names and nif, and an empty cargo element.
    if (!holder.legalPerson) {
        doc += "<pfisica>" + Element("nombre", holder.givenName) +
               Element("apellidos", holder.surname) + Element("nif", holder.nif) + "</pfisica>";
    } else {
        doc += "<pjuridica>" + Element("razonsocial", holder.companyName) +
               Element("nombre", holder.givenName) + Element("apellidos", holder.surname) +
               Element("nifrepresentante", holder.representativeNif) + "<cargo></cargo>" +
               "</pjuridica>";
    }
    doc += "</firmante>";
    doc += "<extras>";
    doc += Element("renovarautomaticamente", payment.automatic ? "1" : "0");
    // Any way other than Bank writes the prepaid code instead of the bank data.
    if (payment.way == RenewalPayment::Bank)
        doc += "<pagobanco>" + Element("titular", payment.holder) +
               Element("entidad", payment.bank) + Element("oficina", payment.branch) +
               Element("DC", payment.checkDigits) + Element("cuenta", payment.account) +
               "</pagobanco>";
    else
        doc += Element("prepago", payment.prepaidCode);
    doc += "</extras>";
    doc += "</renovacion>";
    return doc;
}
