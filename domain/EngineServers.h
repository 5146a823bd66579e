#pragma once
// The engine's process-wide network settings and services as the windows
// switch them: the proxy its connections go through, and its two local web
// servers (web signing and web identification).

#include <string_view>

namespace domain {

// A manual proxy for the engine's connections; an empty host means none.
void SetEngineProxy(std::string_view host, int port, std::string_view user,
                    std::string_view password);

enum class LocalServer { WebSignature, WebIdentification };

// Starts the server on port: true when it runs.
bool StartLocalServer(LocalServer server, int port);
// Stops it: true when it stopped.
bool FinishLocalServer(LocalServer server);

} // namespace domain
