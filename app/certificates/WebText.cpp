/*
 * Fetches a small text over HTTP/1.0. Parse splits the URL. Get connects, starts TLS against an
 * optional CA file when the address uses https, sends one GET and reads until the declared length
 * arrives or the peer closes. It keeps the body only for a 200 answer within maxBytes. For plain
 * http, FetchWebText makes one attempt; for https it tries the default trust first and, only if
 * that fails, tries again with a PEM file built from the application's trust folder.
 */
#include "app/certificates/WebText.h"

#include "app/certificates/TemporaryFile.h"
#include "platform/ApplicationHome.h"
#include "platform/EngineSettings.h"
#include "platform/NetworkStream.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 15000;

struct Address {
    bool tls = false;
    std::string host;
    int port = 0;
    std::string path;
};

std::optional<Address> Parse(const std::string& url) {
    static const std::regex form(R"(^(https?)://([A-Za-z0-9.\-]+)(?::([0-9]{1,5}))?(/[^\s]*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, form))
        return std::nullopt;
    Address a;
    a.tls = m[1] == "https";
    a.host = m[2];
    a.port = m[3].matched ? std::stoi(m[3]) : (a.tls ? 443 : 80);
    a.path = m[4].matched ? std::string(m[4]) : "/";
    // The regex allows up to five digits, so 0 or 99999 can still arrive here; the range check
    // rejects them.
    if (a.port <= 0 || a.port > 65535)
        return std::nullopt;
    return a;
}

// The PEM trust anchors of the application's store in one file; "" when none.
std::string TrustAnchorsFile() {
    fs::path folder = platform::EngineSetting("truststore.folder", "jre/trust");
    if (folder.is_relative())
        folder = fs::path(platform::ApplicationHome()) / folder;
    std::string anchors;
    std::error_code error;
    // Because the error_code overload is used, a missing trust folder yields an empty loop instead
    // of throwing, and the function then returns "".
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".pem" && ext != ".crt" && ext != ".cer")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Files with the right extension but no PEM certificate block, such as a DER file, add
        // nothing.
        if (text.find("-----BEGIN CERTIFICATE-----") != std::string::npos)
            anchors += text + "\n";
    }
    if (anchors.empty())
        return {};
    const std::string path = TemporaryFile("corvane-trust-anchors.pem");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << anchors;
    return path;
}

std::optional<std::string> Get(const Address& a, const std::string& caFile, std::size_t maxBytes) {
    auto stream = platform::NetworkStream::Connect(a.host, a.port, kTimeoutMs);
    if (!stream)
        return std::nullopt;
    if (a.tls && !(*stream)->StartTls(a.host, caFile, kTimeoutMs))
        return std::nullopt;
    const std::string request = "GET " + a.path + " HTTP/1.0\r\nHost: " + a.host +
                                "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    if (!(*stream)->Send(request, kTimeoutMs))
        return std::nullopt;
    // Read until the declared length arrived (servers may end TLS without
    // a closing alert, which then reads as an error) or the peer closed.
    std::string answer;
    std::optional<std::size_t> length;
    std::size_t end = std::string::npos;
    char buffer[16384];
    // Stops once the bytes after the blank line reach Content-Length; with end = 100 and length =
    // 50 the loop needs answer.size() >= 154. Without a length, the loop stops only when the peer
    // closes.
    while (!(length && end != std::string::npos && answer.size() - end - 4 >= *length)) {
        auto got = (*stream)->Receive(buffer, sizeof buffer, kTimeoutMs);
        if (!got)
            return std::nullopt;
        if (*got == 0)
            break;
        answer.append(buffer, *got);
        // The extra 16384 bytes leave room for the status line and headers on top of the body
        // limit.
        if (answer.size() > maxBytes + 16384)
            return std::nullopt;
        if (end == std::string::npos && (end = answer.find("\r\n\r\n")) != std::string::npos) {
            static const std::regex field(R"(\r\n[Cc]ontent-[Ll]ength:[ \t]*([0-9]{1,9})\r\n)");
            std::smatch m;
            // The head keeps the CRLF that ends its last header line. The field regex needs a CRLF
            // on both sides, so this lets the final header match as well.
            const std::string head = answer.substr(0, end + 2);
            if (std::regex_search(head, m, field))
                length = std::stoul(m[1]);
        }
    }
    static const std::regex status(R"(^HTTP/1\.[01] 200 )");
    if (end == std::string::npos || !std::regex_search(answer.substr(0, end), status))
        return std::nullopt;
    std::string body = answer.substr(end + 4);
    // Bytes beyond Content-Length are dropped before the size check.
    if (length && body.size() > *length)
        body.resize(*length);
    if (body.size() > maxBytes)
        return std::nullopt;
    return body;
}

} // namespace

std::optional<std::string> FetchWebText(const std::string& url, std::size_t maxBytes) {
    const auto address = Parse(url);
    if (!address)
        return std::nullopt;
    if (!address->tls)
        return Get(*address, {}, maxBytes);
    // Any failure with the default trust, including a network error, leads to a second attempt
    // when the application's store supplies anchors.
    if (auto text = Get(*address, {}, maxBytes))
        return text;
    const std::string anchors = TrustAnchorsFile();
    return anchors.empty() ? std::nullopt : Get(*address, anchors, maxBytes);
}
