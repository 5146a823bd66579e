// Fuzz entry for what an update source sends: the HTTP currentversion text,
// the FTP detailed listing and the signed manifest. Checked: a candidate
// version is never empty and holds no CR; a folder name from a listing holds
// no line break; names accepted as versions are what IsVersionName promises
// (digits and single dots only, at most four fields) and compare with
// themselves as equal; a manifest that parses has its three fields.

#include "renewkit/TUpdModule.h"
#include "renewkit/TransferClient.h"
#include "renewkit/UpdUtils.h"
#include "renewkit/UpdateManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "update listing fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

void CheckName(const std::string& name) {
    if (!renewkit::IsVersionName(name))
        return;
    int dots = 0;
    for (char c : name) {
        Require(c == '.' || (c >= '0' && c <= '9'), "a version name is digits and dots");
        dots += c == '.';
    }
    Require(dots <= 3 && name.find("..") == std::string::npos, "at most four non-empty fields");
    Require(renewkit::CompareVersions(name, name) == 0, "a version equals itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> versions = renewkit::TUpdModule::VersionsOfText(text);
    for (const auto& version : versions) {
        Require(!version.empty() && version.find('\r') == std::string::npos,
                "a candidate version is a non-empty piece");
        CheckName(version);
    }
    renewkit::SortVersions(versions);
    for (const auto& folder : renewkit::FtpClient::FoldersOfListing(text)) {
        Require(folder.find('\n') == std::string::npos, "a listed folder is on one line");
        CheckName(folder);
    }
    if (auto manifest = renewkit::ParseUpdateManifest(text)) {
        Require(!manifest->application.empty() && !manifest->version.empty() &&
                    manifest->sha256.size() == 64,
                "a manifest has its three fields");
    }
    return 0;
}
