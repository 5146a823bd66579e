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
    account.authenticate = platform::EngineSetting(kKeyContractMailAuthenticate, "1") != "0";
    return account;
}
