// The environment every bridge test process needs before its virtual
// machine starts: its own registry (never the user's) and a fixed time zone
// with summer time, so local-time results are checked against a known zone.

#include "platform/Environment.h"

#include <filesystem>

namespace {

const bool kEnvironmentSet = [] {
    (void)platform::WriteEnvironment("KELVORA_REGISTRY_DIR",
                                     (std::filesystem::current_path() / "registry").string());
    (void)platform::WriteEnvironment("TZ", "Europe/Madrid");
    return true;
}();

} // namespace
