#pragma once
// Deployment values that the application reads from the settings file it
// shares with the engine, <home>/jre/engine.properties (Java properties:
// "key=value" or "key: value" lines, "#" and "!" comments, blanks around
// keys and before values ignored; backslash escapes are not interpreted).
// A missing file or key gives the default.

#include <string>

inline constexpr const char* kDeploymentFileName = "engine.properties";
inline constexpr const char* kKeyViewerAddress = "viewer.url";
inline constexpr const char* kDefaultViewerAddress = "https://www.varnelac.es/vistora/";

// The value of key in propertiesFile, or defaultValue.
std::string ReadDeploymentValue(const std::string& propertiesFile, const std::string& key,
                                const std::string& defaultValue);

// <home>/jre/engine.properties of the running program.
std::string DeploymentSettingsPath();

// The address from which the document viewer can be downloaded.
std::string ViewerDownloadAddress();
