/*
 * Parses port settings from text and keeps the program's defaults for any value that is missing or
 * not a whole port number.
 */
#include "app/settings/WebPortSettings.h"

#include "platform/EngineSettings.h"

#include <charconv>

int PortFromText(std::string_view text, int fallback) {
    int port = 0;
    // from_chars accepts no leading '+' or blanks and must consume the whole text: "8080x", "0",
    // "-5", "70000", an overflowing number and an empty text all give fallback.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return fallback;
    return port;
}

std::vector<int> PortListFromText(std::string_view text, const std::vector<int>& fallback) {
    std::vector<int> ports;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" ,\t", at);
        const std::string_view word =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Adjacent separators give empty words, which are skipped: "8080, 9090" reads as 8080 and
        // 9090, and duplicates are kept.
        if (!word.empty()) {
            // Zero is never a valid port, so it marks a bad word. One bad word discards the whole
            // list: "8080,x" gives fallback.
            const int port = PortFromText(word, 0);
            if (port == 0)
                return fallback;
            ports.push_back(port);
        }
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return ports.empty() ? fallback : ports;
}

WebPorts WebPortSettings() {
    WebPorts ports;
    // The empty default never parses, so a missing key keeps the struct's built-in port.
    ports.signature =
        PortFromText(platform::EngineSetting(kKeyWebSignaturePort, ""), ports.signature);
    ports.identification =
        PortFromText(platform::EngineSetting(kKeyWebIdentificationPort, ""), ports.identification);
    ports.socket =
        PortListFromText(platform::EngineSetting(kKeyIdentificationSocketPorts, ""), ports.socket);
    return ports;
}
