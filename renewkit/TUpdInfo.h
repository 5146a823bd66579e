#pragma once
// The version bookkeeping of one application of the session.

#include <string>

namespace renewkit {

struct TUpdInfo {
    std::string DownVer = "1.0.0.0";    // newest version downloaded and unpacked
    std::string InstallVer = "1.0.0.0"; // newest version whose script has run
};

} // namespace renewkit
