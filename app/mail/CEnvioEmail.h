#pragma once
// CEnvioEmail (dialog 164 "Datos del mensaje"): mails a signed document,
// and optionally the document that was signed, with the user's comments
// through the document mail account (email.cfg), then a copy to the
// account's own address. The dialog closes with OK once both went out and
// stays open after any failure (the delivery has said what failed), so the
// user can correct the data or the account and send again.

#include "app/configuration/MailAccounts.h"
#include "app/language/CDialogLanguage.h"
#include "app/mail/DeliverMessage.h"

#include <string>
#include <vector>

namespace mail {

class CEnvioEmail : public CDialogLanguage {
public:
    CEnvioEmail();

    void SetFirstAttachment(std::string path) { m_firstAttachment = std::move(path); }
    void SetSecondAttachment(std::string path) { m_secondAttachment = std::move(path); }
    // Where the account's server is reached (tests: another port).
    void SetEndpoint(SmtpEndpoint endpoint) { m_endpoint = std::move(endpoint); }

    const DocumentMailRecord& Account() const { return m_account; }

    // The texts the message is sent with, from the fields and the account.
    std::string RecipientText() const;
    std::string SenderText() const;
    std::string BodyText() const;
    std::vector<std::string> Attachments() const;

protected:
    void OnInitDialog() override;

private:
    void OnAccountSettings();
    void OnSend();

    std::string m_recipientAddress;
    std::string m_comments;
    std::string m_firstAttachment;
    std::string m_secondAttachment;
    std::string m_recipientName;
    std::string m_subject;
    DocumentMailRecord m_account;
    SmtpEndpoint m_endpoint;
};

} // namespace mail
