/*
 * Runs one SMTP delivery: it parses the server text for host and port, connects, submits the built
 * message and disconnects, turning each failure into a message box and a result code.
 */
#include "app/mail/DeliverMessage.h"

#include "app/mail/MailTexts.h"
#include "app/mail/SmtpServerAddress.h"
#include "ui/DialogResult.h"
#include "ui/MessageBox.h"

namespace mail {

namespace {

// Joins the recipients as name<address>, separated by commas, stopping at the first index
// RecipientAt rejects.
std::string RecipientListText(const CMailMessage& message) {
    std::string text;
    CMailMessage::CRecipient r;
    for (int i = 0; message.RecipientAt(i, r); ++i) {
        if (i > 0)
            text += ",";
        text += r.name + "<" + r.address + ">";
    }
    return text;
}

} // namespace

int DeliverMessage(std::unique_ptr<CMailMessage>& message, const std::string& server,
                   const std::string& user, const std::string& password, Authenticate authenticate,
                   const SmtpEndpoint& endpoint) {
    const SmtpServerAddress address = ParseSmtpServer(server);
    // A port of zero in the server text falls back to endpoint.port.
    CSMTP smtp(address.host, address.port ? address.port : endpoint.port, endpoint.connector);
    if (!smtp.ConnectServer(user, password, authenticate)) {
        const int answer = ui::ShowMessageBox(
            nullptr, FillPlaceholders(MailText(kConnectFailedText), {smtp.LastErrorText()}),
            ui::MessageButtons::OkCancel);
        return answer == ui::kIdOk ? kRetry : kFailed;
    }
    if (smtp.SubmitMessage(*message, Built::Yes)) {
        // The message is released as soon as it is submitted, so even when the disconnect then
        // fails the caller has nothing left to send again.
        message.reset();
        if (!smtp.DisconnectServer()) {
            ui::ShowMessageBox(
                nullptr, FillPlaceholders(MailText(kDisconnectFailedText), {smtp.LastErrorText()}));
            return kFailed;
        }
        return kDelivered;
    }
    ui::ShowMessageBox(
        nullptr,
        FillPlaceholders(MailText(kSendFailedText),
                         {message->m_subject, smtp.LastErrorText(), RecipientListText(*message)}),
        ui::MessageButtons::Ok, ui::MessageIcon::Error);
    return kFailed;
}

} // namespace mail
