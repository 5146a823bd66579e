#pragma once
// The renewal request document that the renewal contract wizard shows, has
// signed and posts to the authority: an ISO-8859-1 XML text with a
// stylesheet reference to the authority's web server,
//   <renovacion><texto>..</texto><firmante><AR>..</AR><idcertificado>..
//   </idcertificado><pfisica>..</pfisica> | <pjuridica>..</pjuridica>
//   </firmante><extras><renovarautomaticamente>..</renovarautomaticamente>
//   <pagobanco>..</pagobanco> | <prepago>..</prepago></extras></renovacion>
// with no line breaks but the two after the declarations. Values are
// written as XML text ("&", "<", ">" escaped; in the stylesheet address also
// the quotation mark), and characters outside ISO-8859-1 as numeric
// references, so any holder's name gives a well-formed document.

#include <optional>
#include <string>

namespace bridge::Certificate {
class X509Certificate;
}

// What the document says about the certificate's holder (texts UTF-8).
struct RenewalHolder {
    bool registrationOffice = false; // <AR>: .10.41.2 or .10.41.4
    std::string identifier;          // .19
    bool legalPerson = false;        // .10.4 present
    std::string givenName;           // 2.5.4.42
    std::string surname;             // 2.5.4.4
    std::string nif;                 // .20.6 (natural person)
    std::string companyName;         // 2.5.4.3 (legal person)
    std::string representativeNif;   // .10.4
};

// The payment page's choices (texts UTF-8).
struct RenewalPayment {
    enum Way { Bank = 0, Prepaid = 1 };
    int way = Bank;
    std::string bank;        // 4 digits
    std::string branch;      // 4 digits
    std::string checkDigits; // 2 digits
    std::string account;     // 10 digits
    std::string holder;
    std::string prepaidCode;
    bool automatic = false;
};

RenewalHolder RenewalHolderOf(bridge::Certificate::X509Certificate& certificate);

// The message that refuses the payment data (104 no prepaid code, 108 bank
// data of the wrong lengths, 109 no holder), or none.
std::optional<int> RefusePayment(const RenewalPayment& payment);

// The stylesheet address: web address + "/security/recursos/xsl/renovacion-"
// + language alias + ".xsl".
std::string RenewalStylesheetAddress(const std::string& webAddress, const std::string& alias);

// The document, ISO-8859-1 bytes.
std::string RenewalRequestDocument(const RenewalHolder& holder, const RenewalPayment& payment,
                                   const std::string& stylesheetAddress);

// Text as XML character data in ISO-8859-1 (see above).
std::string XmlLatin1Text(const std::string& utf8);
