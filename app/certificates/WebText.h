#pragma once
// A small text from the authority's web server (a stylesheet), fetched with
// one HTTP/1.0 GET over TLS ("https:") or plain TCP ("http:"). The server's
// certificate must be trusted by the system's store or by the trust anchors
// of the application's store (the engine's trust folder, PEM files), and
// must name the host. Only a 200 answer of at most maxBytes counts; none
// otherwise. Used to show documents whose stylesheet lies on the server:
// the browser control does not let a local file load a remote one.

#include <optional>
#include <string>

std::optional<std::string> FetchWebText(const std::string& url, std::size_t maxBytes = 1 << 20);
