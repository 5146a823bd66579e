#pragma once
// One-call composition and delivery: a MIME message from a sender,
// recipients, a subject, a body and attached files, delivered with
// DeliverMessage (asked again while the user chooses to retry). On success a
// message box shows successText, or string 276 when it is empty; failures
// were already shown by the delivery. True when the message was delivered.
//
// sender and replyTo go into the header and MAIL From as they are (a bare
// address or "\"Name\"<address>"); to and bcc are ";"-separated lists (a
// malformed piece ends its list, the recipients before it stay).

#include "app/mail/CMIMEMessage.h"
#include "app/mail/DeliverMessage.h"

#include <string>
#include <vector>

namespace mail {

constexpr int kBodyHtml = 3;

bool ComposeAndSend(std::string server, std::string sender, std::string replyTo, std::string to,
                    std::string subject, std::string body, std::vector<std::string> attachments,
                    std::string bcc, std::string user, std::string password, bool authenticate,
                    std::string successText, int bodyFormat, const SmtpEndpoint& endpoint = {});

bool ComposeAndSendFile(std::string server, std::string sender, std::string replyTo, std::string to,
                        std::string subject, std::string body, std::string attachment,
                        std::string bcc, std::string user, std::string password, bool authenticate,
                        std::string successText, int bodyFormat = 0,
                        const SmtpEndpoint& endpoint = {});

// The message ComposeAndSend builds, not yet built (for callers that
// deliver by other means, and for tests).
std::unique_ptr<CMIMEMessage> ComposeMessage(const std::string& sender, const std::string& replyTo,
                                             const std::string& to, const std::string& subject,
                                             const std::string& body,
                                             const std::vector<std::string>& attachments,
                                             const std::string& bcc, int bodyFormat);

} // namespace mail
