#pragma once
// Reads the user's Internet proxy setting (ProxyEnable, ProxyServer) for the
// virtual machine's options.

#include "bridge/ApplicationOptions.h"

namespace bridge {

InternetProxySetting ReadInternetProxySetting();

} // namespace bridge
