/*
 * Builds and runs one update session. Create makes the configuration store and the module, then in
 * order sets the protocol, reads the settings into the module, sets the password, makes the
 * download folder private and reads the proxy settings. The check, download and install methods
 * walk m_applications in order, set the module's application and version fields before each module
 * call and copy the resulting versions back into the TUpdInfo records. Only SaveVersions writes
 * those records to the store.
 */
#include "renewkit/TUpd.h"

#include "platform/ApplicationHome.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/RegistryProxyDefaults.h"
#include "renewkit/ProxyServerList.h"
#include "renewkit/UpdUtils.h"
#include "renewkit/UpdateSignature.h"

namespace renewkit {

namespace {

// The folder of the host program, with a trailing separator.
std::string HostFolder() {
    auto program = platform::ExecutablePath();
    // With no known program path this is empty, and defaults built on it, such as host + "update",
    // become bare names.
    return program ? AddBackslash(platform::FolderOf(*program)) : std::string();
}

} // namespace

platform::Result<std::unique_ptr<TUpd>> TUpd::Create(const SessionOptions& options) {
    auto config =
        std::make_unique<TConfManager>(options.configPath, options.configName, options.configKind);
    // The libraries are loaded before any setting is read, so a missing library ends the session
    // without reading the configuration.
    auto module = TUpdModule::Create(options.notifyWindow, AddBackslash(options.libraryFolder));
    if (!module)
        return module.error();
    std::unique_ptr<TUpd> session(new TUpd(std::move(config), std::move(*module)));
    // Protocol and password come from the caller, not the store; the password is set after
    // LoadSettings and is never written back.
    session->m_module->Protocol = options.protocol;
    // Must run before the folder check below, because it is what sets LocalDirectory.
    session->LoadSettings();
    session->m_module->Password = options.password;
    // Versions wait there between download and install: nobody else may
    // put or change anything in it.
    if (auto folder = platform::MakePrivateFolder(session->m_module->LocalDirectory); !folder)
        return platform::Error{folder.error().code,
                               "La carpeta de actualizaciones no es privada: " +
                                   folder.error().context};
    // Proxy settings come from the system's internet settings key, not from this session's
    // configuration.
    session->LoadProxySettings();
    return session;
}

void TUpd::LoadSettings() {
    TUpdModule& module = *m_module;
    std::string host = HostFolder();
    if (m_config->OpenSection("")) {
        module.LocalDirectory =
            AddBackslash(m_config->ReadString("PathUpdateFiles", host + "update"));
        module.Host = m_config->ReadString("Host", kDefaultHost);
        module.User = m_config->ReadString("User", kDefaultHost);
        module.Port = m_config->ReadInteger("Port", 21);
        module.ScriptFile = m_config->ReadString("ScriptFile", "update.scr");
        module.UpdateFile = m_config->ReadString("UpdateFile", "update.zip");
        module.UseAuthentication = m_config->ReadBool("UseAuthentication", false);
        module.VerifySignature = m_config->ReadBool("VerifySignature", true);
        module.TrustAnchorFile = m_config->ReadString("TrustAnchorFile", host + "update-trust.pem");
        module.SignerKeyId = m_config->ReadString("SignerKeyId", "");
        module.SignerUsage = m_config->ReadString("SignerUsage", kCodeSigningUsage);
        module.AcceptArchiveSignature = m_config->ReadBool("AcceptArchiveSignature", false);
        module.HttpsCaFile = m_config->ReadString("HttpsCaFile", "");
        const int maxMiB = m_config->ReadInteger("MaxUnpackedSize", 8192);
        // The count is widened before the shift, so even the largest int fits: 8192 MiB gives
        // 8589934592 bytes. Zero or less gives 0 here, while the download limit below falls back
        // to 8192 MiB.
        module.MaxUnpackedSize = maxMiB > 0 ? uint64_t(maxMiB) << 20 : 0;
        const int maxDownloadMiB = m_config->ReadInteger("MaxDownloadSize", 8192);
        module.MaxDownloadSize = uint64_t(maxDownloadMiB > 0 ? maxDownloadMiB : 8192) << 20;
        std::vector<std::string> names;
        // Every section but the main one is taken as an application name, in the order the store
        // lists them.
        m_config->ListSections(names);
        for (auto& name : names)
            m_applications.emplace_back(std::move(name), TUpdInfo{});
        // The main section is closed first because each application's own section is opened in
        // turn below.
        m_config->CloseSection();
    }
    // When the main section cannot be opened nothing was listed, so this loop has no work.
    for (auto& [name, info] : m_applications) {
        // An application whose section cannot be opened keeps the TUpdInfo defaults of 1.0.0.0.
        if (!m_config->OpenSection(name))
            continue;
        info.DownVer = m_config->ReadString("DownVer", "1.0.0.0");
        info.InstallVer = m_config->ReadString("InstallVer", "1.0.0.0");
        m_config->CloseSection();
    }
}

void TUpd::LoadProxySettings() {
    // Kind 0 with an empty name makes the section the internet settings key itself, read from the
    // current user's registry.
    TConfManager internet("\\" + std::string(platform::kInternetSettingsKey) + "\\", "", 0);
    if (!internet.OpenSection(""))
        return;
    TUpdModule& module = *m_module;
    module.UseProxy = internet.ReadBool("ProxyEnable", false);
    if (module.UseProxy) {
        std::string servers = internet.ReadString("ProxyServer", "");
        // The same server list is searched once for an ftp entry and once for an http entry; a
        // missing entry leaves that protocol's proxy fields as they were.
        if (auto ftp = FindProxyEntry(servers, "ftp")) {
            module.FTP_ProxyServer = ftp->host;
            module.FTP_ProxyPort = ftp->port;
        }
        if (auto http = FindProxyEntry(servers, "http")) {
            module.HTTP_ProxyServer = http->host;
            module.HTTP_ProxyPort = http->port;
        }
    }
    internet.CloseSection();
}

bool TUpd::CheckUpdateDownload() {
    TUpdModule& module = *m_module;
    // CloseConnection runs even after a failed open, so m_connected is cleared either way.
    if (!module.OpenConnection()) {
        module.CloseConnection();
        return false;
    }
    bool found = false;
    for (auto& [name, info] : m_applications) {
        module.ApplicationName = name;
        module.LocalDownloadedVersion = info.DownVer;
        // The record names the application before listing, so any error the listing reports is
        // about this application.
        module.Record().SetApplication(name);
        module.ListNewVersions(false);
        // Stops at the first application with a newer version on the source; the ones after it are
        // not checked.
        if (!module.NewVersions().empty()) {
            found = true;
            break;
        }
    }
    module.CloseConnection();
    return found;
}

bool TUpd::CheckUpdateInstall() {
    TUpdModule& module = *m_module;
    // Needs no connection: install mode lists the local folder and compares with LocalVersion.
    for (auto& [name, info] : m_applications) {
        module.ApplicationName = name;
        module.LocalVersion = info.InstallVer;
        module.ListNewVersions(true);
        if (!module.NewVersions().empty())
            return true;
    }
    return false;
}

bool TUpd::DownloadUpdate() {
    TUpdModule& module = *m_module;
    if (!module.OpenConnection()) {
        module.CloseConnection();
        return false;
    }
    // An empty list counts as failure; the first application that fails ends the loop, and the
    // ones after it are not tried.
    bool ok = !m_applications.empty();
    for (auto& [name, info] : m_applications) {
        module.ApplicationName = name;
        module.LocalDownloadedVersion = info.DownVer;
        if (!module.DownloadNewVersions()) {
            ok = false;
            break;
        }
        // DownVer takes the module's version only after DownloadNewVersions succeeds for the whole
        // application.
        info.DownVer = module.LocalDownloadedVersion;
    }
    module.CloseConnection();
    return ok;
}

bool TUpd::InstallUpdate() {
    TUpdModule& module = *m_module;
    // The connection stays open: installing works on local files.
    if (!module.OpenConnection())
        return false;
    if (m_applications.empty())
        return false;
    for (auto& [name, info] : m_applications) {
        module.ApplicationName = name;
        module.LocalVersion = info.InstallVer;
        if (!module.InstallNewVersions())
            return false;
        // The updater's own library was replaced: the host must reload it
        // before the other applications are installed.
        if (name == "renewkit" && info.InstallVer != module.LocalVersion) {
            info.InstallVer = module.LocalVersion;
            // Returning here leaves the later applications for the next call; their InstallVer
            // stays unchanged.
            return true;
        }
        info.InstallVer = module.LocalVersion;
    }
    return true;
}

void TUpd::CancelUpdate() {
    // Sets the module's cancel flag and aborts the script and any transfer in progress.
    m_module->CancelWork();
}

void TUpd::SaveVersions() {
    for (auto& [name, info] : m_applications) {
        // An application whose section cannot be opened keeps its versions unsaved; for the
        // registry, OpenSection creates a missing key.
        if (!m_config->OpenSection(name))
            continue;
        m_config->WriteString("DownVer", info.DownVer);
        m_config->WriteString("InstallVer", info.InstallVer);
        m_config->CloseSection();
    }
}

} // namespace renewkit
