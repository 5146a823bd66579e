// The renewal rules on their own: the renewal request document, the payment
// refusals, the renewal service's answer, days to expiry and the pseudonym
// contract text.
#include "app/certificates/CWizardDlgPeticionRenovacion.h"
#include "app/certificates/RenewalRequestDocument.h"
#include "app/certificates/WizardDlgRenovacionCertificado.h"
#include "domain/DaysToExpiry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Builds a natural-person holder. The first test expects its identifier, given name, surname and
// NIF inside the firmante element, and its company name appears only in the legal-person variant.
RenewalHolder Natural() {
    RenewalHolder h;
    h.identifier = "REF-7";
    h.givenName = "Luis";
    h.surname = "Gómez";
    h.nif = "12345678Z";
    h.companyName = "Luis Gómez";
    return h;
}

// Builds a bank payment with field lengths 4, 4, 2 and 10 and a non-empty holder. Those are the
// lengths RefusePayment accepts, and it has no way set, which the first test shows writes a
// pagobanco element.
RenewalPayment Bank() {
    RenewalPayment p;
    p.bank = "2100";
    p.branch = "0001";
    p.checkDigits = "12";
    p.account = "0123456789";
    p.holder = "Luis Gómez";
    return p;
}

// Converts UTF-8 source text to the ISO-8859-1 bytes the document declares, so expected strings
// can be written readably.
std::string Latin1(const std::string& utf8) {
    return XmlLatin1Text(utf8);
}

} // namespace

// Compares the whole document byte for byte. "Gómez" must come out as the single byte \xF3, and
// both AR and renovarautomaticamente are 0 when their flags are left at default. The stylesheet
// address is built from the base and language "es".
TEST(RenewalRequestDocument, NaturalPersonPayingByBankIsWrittenExactly) {
    const std::string doc = RenewalRequestDocument(
        Natural(), Bank(), RenewalStylesheetAddress("https://ac.example", "es"));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<?xml-stylesheet type=\"text/xsl\" "
        "href=\"https://ac.example/security/recursos/xsl/renovacion-es.xsl\"?>\n"
        "<renovacion><texto>" +
        Latin1("Solicito de Varnel AC que proceda a la renovación del certificado cuyo código de "
               "identificación consta en el apartado ID certificado. Conozco y acepto las tasas "
               "de renovación que me comprometo a abonar en el monento en que se produzca la "
               "renovación del certificado.") +
        "</texto><firmante><AR>0</AR><idcertificado>REF-7</idcertificado><pfisica><nombre>Luis"
        "</nombre><apellidos>G\xF3mez</apellidos><nif>12345678Z</nif></pfisica></firmante>"
        "<extras><renovarautomaticamente>0</renovarautomaticamente><pagobanco><titular>Luis "
        "G\xF3mez</titular><entidad>2100</entidad><oficina>0001</oficina><DC>12</DC><cuenta>"
        "0123456789</cuenta></pagobanco></extras></renovacion>";
    EXPECT_EQ(doc, expected);
}

// Only the parts that differ between variants are pinned, by substring presence and absence, so
// the fixed text is not repeated here.
TEST(RenewalRequestDocument, VariantsByHolderAndPayment) {
    RenewalHolder legal = Natural();
    legal.legalPerson = true;
    legal.registrationOffice = true;
    // The company name exercises escaping: "&" becomes &amp;, "<" and ">" become &lt; and &gt;,
    // and "é" becomes the byte \xE9.
    legal.companyName = "Pérez & Hijos <SL>";
    legal.representativeNif = "B12345678";
    // This copy of Bank() keeps the bank fields filled, so the prepaid case shows they are left
    // out because of the way, not because they are empty.
    RenewalPayment prepaid = Bank();
    prepaid.way = RenewalPayment::Prepaid;
    prepaid.prepaidCode = "PRE-1";
    prepaid.automatic = true;
    struct Case {
        const char* name;
        RenewalHolder holder;
        RenewalPayment payment;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"legal person",
         legal,
         Bank(),
         {"<AR>1</AR>",
          "<pjuridica><razonsocial>P\xE9rez &amp; Hijos &lt;SL&gt;</razonsocial><nombre>Luis"
          "</nombre><apellidos>G\xF3mez</apellidos><nifrepresentante>B12345678"
          "</nifrepresentante><cargo></cargo></pjuridica>"},
         {"<pfisica>", "<nif>"}},
        {"prepaid ignores the bank fields",
         Natural(),
         prepaid,
         {"<renovarautomaticamente>1</renovarautomaticamente><prepago>PRE-1</prepago></extras>"},
         {"<pagobanco>", "2100", "0123456789"}},
    };
    for (const Case& c : cases) {
        // Any string is accepted as the stylesheet address here, since only the body is checked.
        const std::string doc = RenewalRequestDocument(c.holder, c.payment, "https://x/y.xsl");
        for (const auto& text : c.present)
            EXPECT_NE(doc.find(text), std::string::npos) << c.name << ": " << text;
        for (const auto& text : c.absent)
            EXPECT_EQ(doc.find(text), std::string::npos) << c.name << ": " << text;
    }
}

TEST(RenewalRequestDocument, TextsOutsideLatin1BecomeReferences) {
    // Ł (321) and € (8364) lie outside Latin-1 and become decimal character references, while
    // quotes and ampersands get named escapes.
    EXPECT_EQ(XmlLatin1Text("Łukasz €5 \"q\" a&b"), "&#321;ukasz &#8364;5 &quot;q&quot; a&amp;b");
    // The literal is split because "\xD1and" would read the following "a" as another hex digit.
    EXPECT_EQ(XmlLatin1Text("Ñandú"), "\xD1"
                                      "and\xFA");
    // A four-byte UTF-8 emoji becomes one reference to its code point, 128512, not two surrogate
    // halves.
    EXPECT_EQ(XmlLatin1Text("😀"), "&#128512;");
    EXPECT_EQ(RenewalStylesheetAddress("https://ac", "en"),
              "https://ac/security/recursos/xsl/renovacion-en.xsl");
}

// RefusePayment yields no value when the payment is acceptable, otherwise a message number. Any
// bank field one character short gives 108, an empty holder gives 109, and a prepaid payment
// without a code gives 104.
TEST(RenewalPayment, RefusalsByWayAndLength) {
    struct Case {
        const char* name;
        RenewalPayment payment;
        std::optional<int> message;
    };
    auto bank = [](std::string b, std::string o, std::string dc, std::string n, std::string h) {
        RenewalPayment p;
        p.bank = std::move(b);
        p.branch = std::move(o);
        p.checkDigits = std::move(dc);
        p.account = std::move(n);
        p.holder = std::move(h);
        return p;
    };
    RenewalPayment prepaid;
    prepaid.way = RenewalPayment::Prepaid;
    RenewalPayment prepaidWithCode = prepaid;
    prepaidWithCode.prepaidCode = "X";
    const Case cases[] = {
        {"complete", bank("2100", "0001", "12", "0123456789", "Ana"), std::nullopt},
        {"nine-digit account", bank("2100", "0001", "12", "012345678", "Ana"), 108},
        {"three-digit bank", bank("210", "0001", "12", "0123456789", "Ana"), 108},
        {"three-digit branch", bank("2100", "001", "12", "0123456789", "Ana"), 108},
        {"one check digit", bank("2100", "0001", "1", "0123456789", "Ana"), 108},
        {"no holder", bank("2100", "0001", "12", "0123456789", ""), 109},
        {"prepaid without code", prepaid, 104},
        {"prepaid with code, bank empty", prepaidWithCode, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusePayment(c.payment), c.message) << c.name;
}

// Only leading decimal digits count, and reading stops at the first non-digit: "12abc" gives 12.
// Empty text, "ok" and a leading space all give 0.
TEST(RenewalAnswer, LeadingNumber) {
    const std::pair<const char*, int> cases[] = {
        {"0\n", 0}, {"", 0}, {"ok", 0}, {"3 signer not ours\n", 3}, {"12abc", 12}, {" 1", 0}};
    for (const auto& [answer, number] : cases)
        EXPECT_EQ(RenewalAnswerNumber(answer), number) << answer;
}

TEST(DaysToExpiry, SameClockFractionalAndNegative) {
    // One day in milliseconds. Both arguments (expiry first, then now) are on this same clock.
    const std::int64_t day = 86'400'000;
    // 59.5 days ahead: the result keeps the fraction rather than truncating to whole days.
    EXPECT_DOUBLE_EQ(domain::DaysToExpiry(1'000 + 59 * day + day / 2, 1'000), 59.5);
    EXPECT_DOUBLE_EQ(domain::DaysToExpiry(0, day), -1.0);
    // One millisecond short of 60 days stays below 60, so the value is not rounded up.
    EXPECT_LT(domain::DaysToExpiry(60 * day - 1, 0), 60.0);
}

TEST(PseudonymContract, AliasStandsInsideTheQuotationMarks) {
    // The alias sits inside curly quotes, followed by a period that is also inside them.
    EXPECT_EQ(CWizardDlgPeticionRenovacion::PseudonymContract("Nebulosa"),
              "El solicitante del presente certificado interesa su identificación de manera "
              "inequívoca en el certificado que se emita con el seudónimo “Nebulosa.” . Todo ello "
              "de conformidad con el artículo 11.2.e) de la Ley de Firma Electrónica.");
    // A pseudonym that contains the mark is put in once, not again and again.
    EXPECT_NE(CWizardDlgPeticionRenovacion::PseudonymContract("[ALIAS]").find("“[ALIAS].”"),
              std::string::npos);
}
