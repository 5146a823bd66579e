/*
 * Splits the published version text into lines, taking the first as the version and the single
 * well-formed sha256 line as the updater's digest, folded to lower case.
 */
#include "app/update/PublishedVersion.h"

namespace {

constexpr std::string_view kDigestName = "sha256=";
constexpr size_t kDigestSize = 64;

// Accepts exactly 64 hexadecimal digits; "A" to "F" become "a" to "f", so the stored digest is
// always lower case.
std::optional<std::string> Digest(std::string_view value) {
    if (value.size() != kDigestSize)
        return std::nullopt;
    std::string digest;
    for (char c : value) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
        digest += c;
    }
    return digest;
}

} // namespace

std::optional<PublishedVersion> ParsePublishedVersion(std::string_view text) {
    PublishedVersion published;
    bool first = true;
    bool found = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            published.version = std::string(line);
            first = false;
            continue;
        }
        if (line.substr(0, kDigestName.size()) != kDigestName)
            continue;
        auto digest = Digest(line.substr(kDigestName.size()));
        // A malformed sha256 line rejects the whole text instead of being skipped, and so does a
        // second one.
        if (!digest || found)
            return std::nullopt;
        published.updaterSha256 = std::move(*digest);
        found = true;
    }
    if (!found)
        return std::nullopt;
    return published;
}
