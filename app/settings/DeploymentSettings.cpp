/*
 * Reads each deployment value from the engine's settings and falls back to its built-in default
 * key by key, so a deployment can override any single value and leave the rest.
 */
#include "app/settings/DeploymentSettings.h"

#include "platform/EngineSettings.h"

std::string ViewerDownloadAddress() {
    return platform::EngineSetting(kKeyViewerAddress, kDefaultViewerAddress);
}

ContractMailAccount ContractMailAccountSettings() {
    ContractMailAccount account;
    account.server = platform::EngineSetting(kKeyContractMailServer, kDefaultContractMailServer);
    account.mailbox = platform::EngineSetting(kKeyContractMailbox, kDefaultContractMailbox);
    account.user = platform::EngineSetting(kKeyContractMailUser, kDefaultContractMailUser);
    account.password =
        platform::EngineSetting(kKeyContractMailPassword, kDefaultContractMailPassword);
    // Any value other than exactly "0" keeps authentication on, so a value such as "no" or "false"
    // still authenticates.
    account.authenticate = platform::EngineSetting(kKeyContractMailAuthenticate, "1") != "0";
    return account;
}

EnrollmentSettings EnrollmentSettingsFromDeployment() {
    return {platform::EngineSetting(kKeyUnlockPrefix, kDefaultUnlockPrefix),
            platform::EngineSetting(kKeyUnlockSeparator, kDefaultUnlockSeparator),
            platform::EngineSetting(kKeyProvisionalPassword, kDefaultProvisionalPassword)};
}

std::string AuthorityWebAddress() {
    std::string address = platform::EngineSetting(kKeyAuthorityWeb, kDefaultAuthorityWeb);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string RenewalContractAddress() {
    return platform::EngineSetting(kKeyRenewalContract, kDefaultRenewalContract);
}
