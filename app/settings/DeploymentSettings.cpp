#include "app/settings/DeploymentSettings.h"

#include "platform/EngineSettings.h"

std::string ViewerDownloadAddress() {
    return platform::EngineSetting(kKeyViewerAddress, kDefaultViewerAddress);
}
