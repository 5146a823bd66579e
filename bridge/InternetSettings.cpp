/*
 * Reads ProxyEnable and, only when it is 1, ProxyServer from the Internet settings key; state
 * records which step failed.
 */
#include "bridge/InternetSettings.h"

#include "platform/Registry.h"
#include "platform/RegistryProxyDefaults.h"

namespace bridge {

namespace {

// The text value must be shorter than the launcher's 260-byte buffer.
constexpr size_t kMaxProxyServer = 259;

} // namespace

InternetProxySetting ReadInternetProxySetting() {
    using State = InternetProxySetting::State;
    InternetProxySetting setting;
    auto key = platform::RegistryKey::Open(platform::kInternetSettingsKey);
    if (!key) {
        setting.state = State::KeyUnavailable;
        return setting;
    }
    auto enable = key->ReadDword("ProxyEnable");
    if (!enable) {
        setting.state = State::EnableUnreadable;
        return setting;
    }
    setting.enable = *enable;
    setting.state = State::Read;
    // Any value other than 1 leaves the server empty, with state Read.
    if (setting.enable != 1)
        return setting;
    auto server = key->ReadString("ProxyServer");
    // A server text longer than 259 characters counts as unreadable, the same as a missing one.
    if (!server || server->size() > kMaxProxyServer) {
        setting.state = State::ServerUnreadable;
        return setting;
    }
    setting.server = std::move(*server);
    return setting;
}

} // namespace bridge
