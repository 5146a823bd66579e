/*
 * Builds a MIME message from plain strings and delivers it, asking for delivery again while
 * DeliverMessage reports kRetry. ComposeMessage fills the sender, reply address, recipients,
 * subject, body and attachment parts. ComposeAndSend builds the message text once and hands that
 * same object to every delivery attempt. ComposeAndSendFile wraps one attachment path in a list
 * and forwards everything else unchanged.
 */
#include "app/mail/ComposeAndSend.h"

#include "app/mail/CMIMEMessage.h"
#include "app/mail/MailTexts.h"
#include "ui/MessageBox.h"

namespace mail {

std::unique_ptr<CMIMEMessage> ComposeMessage(const std::string& sender, const std::string& replyTo,
                                             const std::string& to, const std::string& subject,
                                             const std::string& body,
                                             const std::vector<std::string>& attachments,
                                             const std::string& bcc, int bodyFormat) {
    auto message = std::make_unique<CMIMEMessage>();
    message->m_senderName.assign(1, ' ');
    message->m_senderAddress = sender;
    message->m_replyTo = replyTo;
    (void)message->AppendRecipientList(to, CMailMessage::kTo);
    if (!bcc.empty())
        (void)message->AppendRecipientList(bcc, CMailMessage::kBcc);
    message->m_subject = subject;

    // The body gets a blank line after it; an HTML body becomes a text/html part, and any other
    // format is added to the plain body text.
    std::string text = body;
    text.append("\r\n\r\n");
    if (bodyFormat == kBodyHtml)
        message->AppendPart(std::move(text), CMIMEMessage::kTextHtml, {}, 32, true);
    else
        message->m_body += text;
    // Each path becomes its own attachment part, in list order.
    for (const std::string& path : attachments)
        message->AppendPart(path, CMIMEMessage::kAttachment, {}, 32, true);
    return message;
}

bool ComposeAndSend(std::string server, std::string sender, std::string replyTo, std::string to,
                    std::string subject, std::string body, std::vector<std::string> attachments,
                    std::string bcc, std::string user, std::string password, bool authenticate,
                    std::string successText, int bodyFormat, const SmtpEndpoint& endpoint) {
    std::unique_ptr<CMailMessage> message =
        ComposeMessage(sender, replyTo, to, subject, body, attachments, bcc, bodyFormat);
    // Built once, before the loop: DeliverMessage submits the message as already built, so every
    // retry sends the same text.
    message->BuildMessageText();

    int result;
    do {
        result = DeliverMessage(message, server, user, password,
                                authenticate ? Authenticate::Yes : Authenticate::No, endpoint);
    } while (result == kRetry);
    if (result != kDelivered)
        return false;

    // Reached only on kDelivered, after DeliverMessage has already released the message.
    ui::ShowMessageBox(nullptr, successText.empty() ? MailText(kSentText) : successText);
    return true;
}

bool ComposeAndSendFile(std::string server, std::string sender, std::string replyTo, std::string to,
                        std::string subject, std::string body, std::string attachment,
                        std::string bcc, std::string user, std::string password, bool authenticate,
                        std::string successText, int bodyFormat, const SmtpEndpoint& endpoint) {
    // The single path becomes a one-element attachment list.
    return ComposeAndSend(std::move(server), std::move(sender), std::move(replyTo), std::move(to),
                          std::move(subject), std::move(body), {std::move(attachment)},
                          std::move(bcc), std::move(user), std::move(password), authenticate,
                          std::move(successText), bodyFormat, endpoint);
}

} // namespace mail
