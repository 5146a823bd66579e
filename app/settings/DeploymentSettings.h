#pragma once
// Deployment values that the application reads from the settings file it
// shares with the engine, <home>/jre/engine.properties, read as the engine
// reads it (platform/EngineSettings.h). A missing file or key gives the
// default.

#include <string>

inline constexpr const char* kKeyViewerAddress = "viewer.url";
inline constexpr const char* kDefaultViewerAddress = "https://www.varnelac.es/vistora/";

// The address from which the document viewer can be downloaded.
std::string ViewerDownloadAddress();
