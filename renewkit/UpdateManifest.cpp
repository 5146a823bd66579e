/*
 * Parses the manifest's name=value lines into an UpdateManifest and computes a file's SHA-256 with
 * OpenSSL's EVP interface. Both digests come out as lower-case hexadecimal, so they can be
 * compared as plain strings.
 */
#include "renewkit/UpdateManifest.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>

namespace renewkit {

namespace {

bool IsHexDigest(std::string_view text) {
    // 64 hexadecimal digits are the 32 bytes of a SHA-256; either case is accepted here and Lower
    // normalises it.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text) {
    UpdateManifest manifest;
    // Indexed by which: application, version, sha256. A repeated name rejects the whole manifest
    // rather than keeping one of the values.
    bool seen[3] = {false, false, false};
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without LF is still read; text then becomes empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Splits at the first '=', so the value may contain '=': "version=1=2" gives "1=2".
        size_t equals = line.find('=');
        if (line.empty() || equals == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        int which = name == "application" ? 0 : name == "version" ? 1 : name == "sha256" ? 2 : -1;
        if (which < 0)
            continue;
        if (seen[which] || value.empty())
            return std::nullopt;
        seen[which] = true;
        if (which == 0)
            manifest.application = value;
        else if (which == 1)
            manifest.version = value;
        else if (IsHexDigest(value))
            manifest.sha256 = Lower(value);
        else
            return std::nullopt;
    }
    // A manifest lacking any of the three names is rejected.
    if (!seen[0] || !seen[1] || !seen[2])
        return std::nullopt;
    return manifest;
}

std::optional<std::string> Sha256Of(std::FILE* file) {
    // Rewinds first; a null file or a failed seek gives nothing.
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    char buffer[1 << 16];
    size_t got;
    // fread returns 0 both at end of file and on error, and ferror tells the two apart.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        EVP_DigestUpdate(context.get(), buffer, got);
    if (std::ferror(file))
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two digits, high nibble first: 0x3f gives "3f".
    for (unsigned i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

} // namespace renewkit
