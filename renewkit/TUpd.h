#pragma once
// TUpd: the update session behind renewkit's exports. It holds the list of
// applications (in the order the configuration lists them) with their
// TUpdInfo records, the configuration store and the transfer module, and
// runs the checks, downloads and installs application by application.
//
// Settings of the main section, with their defaults:
//   PathUpdateFiles  <folder of the host program>/update
//   Host             kDefaultHost;  User  the same as the Host default
//   Port             21 (FTP)
//   ScriptFile       update.scr;  UpdateFile  update.zip
//   UseAuthentication false (HTTP basic authentication)
//   VerifySignature  true: archives need their signed manifest
//                    (UpdateFile + ".manifest" and ".manifest.p7s")
//   TrustAnchorFile  <folder of the host program>/update-trust.pem
//   SignerKeyId      (none) the manifest signer's key identifier, hex;
//                    without it no manifest is accepted
//   SignerUsage      1.3.6.1.5.5.7.3.3 (code signing): the extended key
//                    usage the manifest signer must carry
//   AcceptArchiveSignature false: also accept the old UpdateFile + ".p7s"
//                    over the archive alone when no manifest is published
//   MaxUnpackedSize  8192 (MiB): the most an archive may unpack to
//   MaxDownloadSize  8192 (MiB): the most a fetched file (the archive, its
//                    manifest and signature) may hold; it is written to disk
//                    as it arrives. Listings and version texts stop at 64 KiB.
//   HttpsCaFile      (none) certificates (PEM) an HTTPS source is checked
//                    against instead of the system's; Host may be given as
//                    https://host[:port] (redirections never go down to http)
// PathUpdateFiles is created with mode 0700 and refused (initUpdate fails)
// when it belongs to another user, is open to others or is a link.
// Per application: DownVer and InstallVer (default 1.0.0.0), written back
// only by SaveVersions (endUpdate). The password is never stored.

#include "renewkit/TConfManager.h"
#include "renewkit/TUpdInfo.h"
#include "renewkit/TUpdModule.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace renewkit {

inline constexpr const char* kDefaultHost = "update.kelvora.com";

struct SessionOptions {
    platform::NotifyHandle notifyWindow = 0;
    std::string password;
    std::string configPath;
    std::string configName;
    std::string libraryFolder;
    uint16_t configKind = 0;
    uint16_t protocol = 0;
};

class TUpd {
public:
    // Error context: the module's load failure text.
    static platform::Result<std::unique_ptr<TUpd>> Create(const SessionOptions& options);

    bool CheckUpdateDownload();
    bool CheckUpdateInstall();
    bool DownloadUpdate();
    bool InstallUpdate();
    void CancelUpdate();
    // endUpdate: the module goes first (libraries released, clients
    // disconnected), then the versions are stored.
    void ReleaseModule() { m_module.reset(); }
    void SaveVersions();

    std::vector<std::pair<std::string, TUpdInfo>>& Applications() { return m_applications; }
    TUpdModule& Module() { return *m_module; }

private:
    TUpd(std::unique_ptr<TConfManager> config, std::unique_ptr<TUpdModule> module)
        : m_config(std::move(config)), m_module(std::move(module)) {}
    void LoadSettings();
    void LoadProxySettings();

    std::vector<std::pair<std::string, TUpdInfo>> m_applications;
    std::unique_ptr<TConfManager> m_config;
    std::unique_ptr<TUpdModule> m_module;
};

} // namespace renewkit
