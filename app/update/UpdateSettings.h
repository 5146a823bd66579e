#pragma once
// Where the update check looks and whose signature it accepts: deployment
// values of <home>/jre/engine.properties (DeploymentSettings.h).
//   update.server       the maker's web server, HTTPS; the published files
//                       lie below it at /security/recursos/...
//   update.signer       the common name of the maker's signing certificate
//   update.signer.keys  the maker's signing keys: the SHA-256 of each key's
//                       SubjectPublicKeyInfo (DER), hexadecimal (":" between
//                       bytes allowed), keys separated by blanks or commas;
//                       more than one while a key rolls over. Without one
//                       nothing published is accepted.
// The signing certificate must also carry the code-signing extended key
// usage (kCodeSigningUsage).

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kKeyUpdateServer = "update.server";
inline constexpr const char* kDefaultUpdateServer = "https://127.0.0.1/";
inline constexpr const char* kKeyUpdateSigner = "update.signer";
inline constexpr const char* kDefaultUpdateSigner =
    "KELVORA (Kelvora Sistemas de Firma Electronica)";
inline constexpr const char* kKeyUpdateSignerKeys = "update.signer.keys";
inline constexpr const char* kCodeSigningUsage = "1.3.6.1.5.5.7.3.3";

inline constexpr const char* kPublishedVersionPath = "/security/recursos/updates/serial.slc";
inline constexpr const char* kPublishedUpdaterPath =
    "/security/recursos/programs/ActualizadorCorvane.slc";

struct UpdateSettings {
    std::string server; // without a trailing "/"
    std::string signer;
    std::vector<std::string> signerKeys; // lower-case hexadecimal, without ":"

    std::string Address(const char* path) const { return server + path; }
    // True when sha256 (lower-case hexadecimal) is one of signerKeys.
    bool TrustsKey(const std::string& sha256) const;
    static UpdateSettings FromDeployment();
    // The keys of an update.signer.keys text.
    static std::vector<std::string> KeyList(std::string_view text);
};
