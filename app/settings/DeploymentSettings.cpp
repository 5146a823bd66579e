#include "app/settings/DeploymentSettings.h"

#include "platform/ApplicationHome.h"
#include "platform/AtomicFile.h"

#include <string_view>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\r';
}

} // namespace

std::string ReadDeploymentValue(const std::string& propertiesFile, const std::string& key,
                                const std::string& defaultValue) {
    auto text = platform::ReadWholeFile(propertiesFile);
    if (!text)
        return defaultValue;
    std::string_view rest = *text;
    std::string found = defaultValue;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);

        size_t i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#' || line[i] == '!')
            continue;
        size_t keyEnd = i;
        while (keyEnd < line.size() && line[keyEnd] != '=' && line[keyEnd] != ':' &&
               !IsBlank(line[keyEnd]))
            ++keyEnd;
        if (line.substr(i, keyEnd - i) != key)
            continue;
        size_t v = keyEnd;
        while (v < line.size() && IsBlank(line[v]))
            ++v;
        if (v < line.size() && (line[v] == '=' || line[v] == ':'))
            ++v;
        while (v < line.size() && IsBlank(line[v]))
            ++v;
        size_t valueEnd = line.size();
        while (valueEnd > v && IsBlank(line[valueEnd - 1]))
            --valueEnd;
        found = std::string(line.substr(v, valueEnd - v)); // the last one wins, as in Java
    }
    return found;
}

std::string DeploymentSettingsPath() {
    return platform::ApplicationHome() + "/jre/" + kDeploymentFileName;
}

std::string ViewerDownloadAddress() {
    return ReadDeploymentValue(DeploymentSettingsPath(), kKeyViewerAddress, kDefaultViewerAddress);
}
