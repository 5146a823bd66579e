#pragma once
// The server of a mail account as the user writes it: a host name or
// address, optionally followed by ":port" (a submission port such as 587,
// or 465 for implicit TLS). An IPv6 address takes its port in brackets,
// "[::1]:2525"; a bare IPv6 address has no port. A port that is not 1 to
// 65535 in decimal digits leaves the text as the host, so the connection
// fails on it visibly instead of going elsewhere.

#include <string>

namespace mail {

struct SmtpServerAddress {
    std::string host;
    int port = 0; // 0: the caller's default
};

SmtpServerAddress ParseSmtpServer(const std::string& text);

} // namespace mail
