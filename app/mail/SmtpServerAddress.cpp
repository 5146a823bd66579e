/*
 * Splits a server text into host and port. A bracketed IPv6 address is split at "]:", and other
 * text at its single colon. When PortNumber returns 0 for anything but 1 to 65535 in at most five
 * digits, the whole text stays the host with port 0.
 */
#include "app/mail/SmtpServerAddress.h"

namespace mail {

namespace {

int PortNumber(const std::string& digits) {
    if (digits.empty() || digits.size() > 5)
        return 0;
    int port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

} // namespace

SmtpServerAddress ParseSmtpServer(const std::string& text) {
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        if (close != std::string::npos) {
            const std::string host = text.substr(1, close - 1);
            // "[::1]" alone gives host "::1" with port 0; "[::1]x" keeps the whole text as host.
            if (close + 1 == text.size())
                return {host, 0};
            if (text[close + 1] == ':')
                if (const int port = PortNumber(text.substr(close + 2)))
                    return {host, port};
        }
        return {text, 0};
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
        return {text, 0}; // no port, or a bare IPv6 address
    if (const int port = PortNumber(text.substr(colon + 1)))
        return {text.substr(0, colon), port};
    return {text, 0};
}

} // namespace mail
