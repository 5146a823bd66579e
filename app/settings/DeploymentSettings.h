#pragma once
// Deployment values that the application reads from the settings file it
// shares with the engine, <home>/jre/engine.properties, read as the engine
// reads it (platform/EngineSettings.h). A missing file or key gives the
// default.

#include <string>

inline constexpr const char* kKeyViewerAddress = "viewer.url";
inline constexpr const char* kDefaultViewerAddress = "https://www.varnelac.es/vistora/";

// The address from which the document viewer can be downloaded.
std::string ViewerDownloadAddress();

// The built-in account that mails signed renewal contracts to the
// authority: its mail relay, its contract mailbox (sender and recipient),
// user name, password and authentication. The password is a built-in
// secret: it lives here, in the deployment's settings, with the described
// value as its default, so a deployment can change it.
inline constexpr const char* kKeyContractMailServer = "contract.mail.server";
inline constexpr const char* kKeyContractMailbox = "contract.mail.address";
inline constexpr const char* kKeyContractMailUser = "contract.mail.user";
inline constexpr const char* kKeyContractMailPassword = "contract.mail.password";
inline constexpr const char* kKeyContractMailAuthenticate = "contract.mail.authenticate";
inline constexpr const char* kDefaultContractMailServer = "smtp.varnelac.es";
inline constexpr const char* kDefaultContractMailbox = "contratos@varnelac.es";
inline constexpr const char* kDefaultContractMailUser = "kau8967";
inline constexpr const char* kDefaultContractMailPassword = "83vireo461";

struct ContractMailAccount {
    std::string server;
    std::string mailbox;
    std::string user;
    std::string password;
    bool authenticate = true;
};

// The account from the settings ("0" for authenticate turns it off).
ContractMailAccount ContractMailAccountSettings();
