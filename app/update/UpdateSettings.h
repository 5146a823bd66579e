#pragma once
// Where the update check looks and whose signature it accepts: deployment
// values of <home>/jre/engine.properties (DeploymentSettings.h).
//   update.server  the maker's web server, HTTPS; the published files lie
//                  below it at /security/recursos/...
//   update.signer  the common name of the maker's signing certificate

#include <string>

inline constexpr const char* kKeyUpdateServer = "update.server";
inline constexpr const char* kDefaultUpdateServer = "https://127.0.0.1/";
inline constexpr const char* kKeyUpdateSigner = "update.signer";
inline constexpr const char* kDefaultUpdateSigner =
    "KELVORA (Kelvora Sistemas de Firma Electronica)";

inline constexpr const char* kPublishedVersionPath = "/security/recursos/updates/serial.slc";
inline constexpr const char* kPublishedUpdaterPath =
    "/security/recursos/programs/ActualizadorCorvane.slc";

struct UpdateSettings {
    std::string server; // without a trailing "/"
    std::string signer;

    std::string Address(const char* path) const { return server + path; }
    static UpdateSettings FromDeployment();
};
