/*
 * Builds and sends the signing wizard's mails with the invoice account held in WizardMail. Every
 * send goes through Send, which turns the account into ComposeAndSend's sender, reply address and
 * login, and adds the attachments and the SMTP endpoint. Texts come from the language tables, each
 * with a built-in default.
 */
#include "app/signing/SigningMails.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/ComposeAndSend.h"
#include "app/mail/MailTexts.h"

namespace signing {

namespace {

// The text with its wide placeholders (%S) read as narrow ones: our texts
// are UTF-8 throughout.
std::string NarrowPlaceholders(std::string text) {
    // Each %S becomes %s in place, and stepping past the pair keeps the scan moving. Example: "%S
    // %S %S en representación de %s" gives "%s %s %s en representación de %s".
    for (size_t at = 0; (at = text.find("%S", at)) != std::string::npos; at += 2)
        text[at + 1] = 's';
    return text;
}

bool Send(const WizardMail& m, const std::string& to, const std::string& subject,
          const std::string& body, int format) {
    const mail::InvoiceMailRecord& a = m.account;
    return mail::ComposeAndSend(a.server, MailboxText(a.fullName, a.address),
                                a.replyAddress.empty() ? std::string()
                                                       : MailboxText(a.fullName, a.replyAddress),
                                to, subject, body, m.attachments, {}, a.userName, a.password,
                                a.authenticate, {}, format, m.endpoint);
}

} // namespace

std::string MailboxText(const std::string& name, const std::string& address) {
    return name.empty() ? address : "\"" + name + "\"<" + address + ">";
}

std::string SignerDisplayName(const SignerNames& signer) {
    // Only the first represented name decides: when it is empty, the second and third are ignored.
    if (signer.represented1.empty())
        return signer.commonName;
    const std::string format = NarrowPlaceholders(
        LangStringOr(ids::IDS_REPRESENTATION, "%S %S %S en representación de %s"));
    return mail::FillPlaceholders(
        format, {signer.represented1, signer.represented2, signer.represented3, signer.commonName});
}

bool SendInvoiceMail(const WizardMail& m) {
    const std::string subject =
        NotifyStringOr(ids::IDS_INVOICE_SUBJECT, "Envio factura telemática");
    const std::string body =
        mail::FillPlaceholders(NotifyData(ids::IDR_INVOICE_MAIL, "%s %s %s"),
                               {m.signer.commonName, m.invoiceNumber, SignerDisplayName(m.signer)});
    // The copy is sent only after the first mail succeeded, so a false result can mean that either
    // send failed.
    if (!Send(m, m.to, subject, body, mail::kBodyHtml))
        return false;
    return Send(m, m.account.address, NotifyStringOr(ids::IDS_COPY_MARK, "(copia)") + subject, body,
                mail::kBodyHtml);
}

bool SendDocumentMail(const WizardMail& m) {
    // Empty body with format 0, unlike the invoice mail's HTML.
    return Send(m, m.to, NotifyStringOr(ids::IDS_DOCUMENT_SUBJECT, "Envio documento firmado"), {},
                0);
}

} // namespace signing
