#pragma once
// The wizard's mails through the invoice mail account (jre/emailft.cfg):
// the invoice mail with its copy to the sender, and the document mail. The
// sender is "\"name\"<address>" (the bare address without a name), the
// reply address likewise; attachments are the signed file and the extra
// attachment when there is one.

#include "app/configuration/MailAccounts.h"
#include "app/mail/DeliverMessage.h"

#include <string>
#include <vector>

namespace signing {

// "\"name\"<address>", or the address alone when name is empty.
std::string MailboxText(const std::string& name, const std::string& address);

// The signer's name in the invoice mail: with extension .10.1, string 281
// ("%S %S %S en representación de %s") filled with .10.1, .10.2, .10.3 and
// the common name; otherwise the common name.
struct SignerNames {
    std::string commonName;
    std::string represented1; // extension 1.3.6.1.4.1.18332.10.1; empty: none
    std::string represented2; // .10.2
    std::string represented3; // .10.3
};
std::string SignerDisplayName(const SignerNames& signer);

struct WizardMail {
    mail::InvoiceMailRecord account;
    std::string to;
    std::vector<std::string> attachments;
    std::string invoiceNumber;
    SignerNames signer;
    mail::SmtpEndpoint endpoint; // tests: another port
};

// The invoice mail (subject 283 of the notification language, body the
// invoice text 227 with the common name, the invoice number and the display
// name), then its copy to the sender's own address (subject prefixed by
// 286). The result is the copy's: false when either failed.
bool SendInvoiceMail(const WizardMail& mail);
// The document mail: subject 284, empty body, no copy.
bool SendDocumentMail(const WizardMail& mail);

} // namespace signing
