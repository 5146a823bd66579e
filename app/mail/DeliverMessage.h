#pragma once
// One complete delivery with the user-facing handling that every mail
// feature shares: connect (and log in), transmit, disconnect, with message
// boxes through the dialog framework.
//
// The server may name its port ("smtp.example.es:587", SmtpServerAddress.h);
// otherwise endpoint.port is used.
//
// Results: kDelivered (0); kRetry (333) when the connection failed and the
// user chose to try again (the caller calls again with the same message);
// kFailed (-1) otherwise. A transmitted message is destroyed (message is
// reset); after any other outcome it stays with the caller.

#include "app/mail/CMailMessage.h"
#include "app/mail/CSMTP.h"

#include <memory>
#include <string>

namespace mail {

constexpr int kDelivered = 0;
constexpr int kRetry = 333;
constexpr int kFailed = -1;
constexpr int kSmtpPort = 25;

// Where and how to reach the server; tests set another port or a scripted peer.
struct SmtpEndpoint {
    int port = kSmtpPort;
    SmtpConnector connector; // the real network when empty
};

int DeliverMessage(std::unique_ptr<CMailMessage>& message, const std::string& server,
                   const std::string& user, const std::string& password, Authenticate authenticate,
                   const SmtpEndpoint& endpoint = {});

} // namespace mail
