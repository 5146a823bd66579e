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
// secret: it lives here, in the deployment's settings, with the
// authority's value as its default, so a deployment can change it.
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

// The enrolment values the engine shares with the registration office: the
// two fixed parts of a request file's unlock key (prefix + user + separator
// + web password) and the provisional password of new keys.
inline constexpr const char* kKeyUnlockPrefix = "enrollment.unlock.prefix";
inline constexpr const char* kKeyUnlockSeparator = "enrollment.unlock.separator";
inline constexpr const char* kKeyProvisionalPassword = "enrollment.provisional.password";
inline constexpr const char* kDefaultUnlockPrefix = "KVL1";
inline constexpr const char* kDefaultUnlockSeparator = "#KVL#";
inline constexpr const char* kDefaultProvisionalPassword = "7095";

struct EnrollmentSettings {
    std::string unlockPrefix;
    std::string unlockSeparator;
    std::string provisionalPassword;
};
EnrollmentSettings EnrollmentSettingsFromDeployment();

// The authority's web server (the renewal document's stylesheets and the fee
// page) and its renewal service for signed renewal requests.
inline constexpr const char* kKeyAuthorityWeb = "authority.web.url";
inline constexpr const char* kDefaultAuthorityWeb = "https://127.0.0.1:3181";
inline constexpr const char* kKeyRenewalContract = "renewal.contract.url";
inline constexpr const char* kDefaultRenewalContract =
    "https://127.0.0.1:3181/renovaciones/solicitud";
std::string AuthorityWebAddress(); // without a trailing "/"
std::string RenewalContractAddress();
