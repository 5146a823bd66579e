/*
 * Obtains passwords and process details by handing each request to the platform layer, adding only
 * the line-end trimming for password files.
 */
#include "sealkit/tool/PasswordSource.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/SecretInput.h"

#include <fstream>

namespace sealkit::tool {

std::optional<std::string> PasswordFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    // Strips a trailing "\r" left by a Windows line end; for example "pw\r" gives "pw". An empty
    // file yields an empty password, not nothing.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<std::string> PasswordFromDescriptor(int descriptor) {
    return platform::ReadLineFromDescriptor(descriptor);
}

std::optional<std::string> PasswordFromPrompt(const std::string& prompt) {
    return platform::ReadSecretFromTerminal(prompt);
}

void SetEnvironment(const char* name, const char* value) {
    (void)platform::WriteEnvironment(name, std::string_view(value));
}

std::string ProgramPath() {
    auto path = platform::ExecutablePath();
    return path ? *path : std::string();
}

} // namespace sealkit::tool
