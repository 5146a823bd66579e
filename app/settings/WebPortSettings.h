#pragma once
// The ports of the local web servers and of the local identification
// socket, from the deployment settings (<home>/jre/engine.properties) with
// the program's defaults: web signature 8887, web identification 8889, the
// socket's list 8888 9888 10888 11888 12888. A deployment (or a test that
// must not take the fixed ports of a shared machine) may name others.

#include <string_view>
#include <vector>

inline constexpr const char* kKeyWebSignaturePort = "web.signature.port";
inline constexpr const char* kKeyWebIdentificationPort = "web.identification.port";
inline constexpr const char* kKeyIdentificationSocketPorts = "identification.socket.ports";

struct WebPorts {
    int signature = 8887;
    int identification = 8889;
    std::vector<int> socket = {8888, 9888, 10888, 11888, 12888};
};

WebPorts WebPortSettings();

// A port text: 1 to 65535, else fallback.
int PortFromText(std::string_view text, int fallback);
// Ports separated by blanks or commas; a list with no valid port gives fallback.
std::vector<int> PortListFromText(std::string_view text, const std::vector<int>& fallback);
