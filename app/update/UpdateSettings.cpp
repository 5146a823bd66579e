#include "app/update/UpdateSettings.h"

#include "platform/EngineSettings.h"

UpdateSettings UpdateSettings::FromDeployment() {
    UpdateSettings settings{platform::EngineSetting(kKeyUpdateServer, kDefaultUpdateServer),
                            platform::EngineSetting(kKeyUpdateSigner, kDefaultUpdateSigner)};
    while (!settings.server.empty() && settings.server.back() == '/')
        settings.server.pop_back();
    return settings;
}
