// The transfer module. Invariants: the record's application and version
// fields name the work in hand before any message about it is sent; the
// cancel flag is cleared only when a download starts; a version folder
// exists only once its version was fetched, checked and unpacked whole
// (the work happens in a private folder renamed into place); no name that
// came from a source reaches a path unless it is a version name.
#include "renewkit/TUpdModule.h"

#include "platform/AtomicFile.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "renewkit/UpdUtils.h"
#include "renewkit/UpdateManifest.h"
#include "renewkit/UpdateSignature.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace renewkit {

// These names are joined to the library folder with no separator added here; TUpd passes that
// folder through AddBackslash first.
const char* const TUpdModule::kScriptLibrary = "libtaskplay.so";
const char* const TUpdModule::kZipLibrary = "libdunzip.so";

TUpdModule::TUpdModule(platform::NotifyHandle notifyWindow, std::string libraryFolder)
    : m_notifyWindow(notifyWindow), m_libraryFolder(std::move(libraryFolder)) {}

platform::Result<std::unique_ptr<TUpdModule>>
TUpdModule::Create(platform::NotifyHandle notifyWindow, const std::string& libraryFolder) {
    // The module is built first so the library handles can be moved into it; an early return drops
    // the unique_ptr and everything loaded so far with it.
    std::unique_ptr<TUpdModule> module(new TUpdModule(notifyWindow, libraryFolder));
    std::string scriptPath = libraryFolder + kScriptLibrary;
    auto script = platform::Module::Load(scriptPath);
    if (!script)
        return platform::Error{ENOENT, "No se ha encontrado la libreria " + scriptPath};
    module->m_scriptLibrary = std::move(*script);
    auto run = module->m_scriptLibrary.Find<RunScriptFn>("runScript");
    auto cancel = module->m_scriptLibrary.Find<CancelScriptFn>("cancelScript");
    // Both script entry points must resolve before the zip library is even loaded.
    if (!run || !cancel)
        return platform::Error{ENOENT, "Error al cargar Libreria " + scriptPath};
    module->m_runScript = *run;
    module->m_cancelScript = *cancel;

    std::string zipPath = libraryFolder + kZipLibrary;
    auto zip = platform::Module::Load(zipPath);
    if (!zip)
        return platform::Error{ENOENT, "No se ha encontrado la libreria " + zipPath};
    module->m_zipLibrary = std::move(*zip);
    auto entry = module->m_zipLibrary.Find<DunzipFunction>("dunzip");
    if (!entry)
        return platform::Error{ENOENT, "Error al cargar la libreria " + zipPath};
    module->m_dunzip = *entry;
    return module;
}

TUpdModule::~TUpdModule() {
    // Clients first: their callbacks point here.
    m_ftp.reset();
    m_http.reset();
}

void TUpdModule::Notify(unsigned message) {
    // The record goes by address, not as a copy, so its fields must be set before Notify, as every
    // caller here does.
    platform::MessageQueue::Main().Send(m_notifyWindow, message, 0,
                                        reinterpret_cast<std::intptr_t>(&m_record));
}

void TUpdModule::ReportError(const std::string& text) {
    m_record.SetMessage(text);
    Notify(UPD_ERROR);
}

std::string TUpdModule::VersionFolder(const std::string& version) const {
    // The result ends in a separator; DownloadVersion drops that last character to get a name it
    // can rename to.
    return AddBackslash(LocalDirectory) + ApplicationName + platform::kPathSeparator + version +
           platform::kPathSeparator;
}

std::string TUpdModule::SourceFolder() const {
    // No trailing separator here: Fetch adds one before the version name.
    return AddBackslash(RemoteDirectory) + ApplicationName;
}

ClientOptions TUpdModule::OptionsFor(const std::string& proxyHost, int proxyPort) const {
    ClientOptions options;
    options.host = Host;
    options.port = Port;
    options.user = User;
    options.password = Password;
    options.authenticate = UseAuthentication;
    // A proxy is set only when UseProxy is on and this protocol has a proxy host.
    if (UseProxy && !proxyHost.empty())
        options.proxy = {proxyHost, proxyPort};
    options.caFile = HttpsCaFile;
    // The download limit travels to the client as its limit for each fetched file.
    options.maxFileBytes = MaxDownloadSize;
    return options;
}

// FTP logs in as that peer speaks, and plain HTTP sends basic
// authentication as it is: say so once, on the diagnostic stream.
void TUpdModule::WarnIfPasswordInTheClear() {
    const bool ftp = Protocol == 1 && !Password.empty();
    const bool http = Protocol == 2 && UseAuthentication && Host.rfind("https://", 0) != 0;
    if ((ftp || http) && !m_warnedClearPassword) {
        m_warnedClearPassword = true;
        std::fprintf(stderr, "renewkit: la contraseña de %s viaja sin cifrar hasta %s\n",
                     ftp ? "FTP" : "HTTP", Host.c_str());
    }
}

// Connection ----------------------------------------------------------------

bool TUpdModule::OpenConnection() {
    WarnIfPasswordInTheClear();
    try {
        // Protocol 0 reads a local folder: there is no client, and it counts as connected at once.
        if (Protocol == 0) {
            m_connected = true;
            return true;
        }
        if (Protocol == 1) {
            // Each call builds a new client and drops any earlier one; DownloadNewVersions opens
            // again after TUpd has, so a download runs on a fresh client.
            m_ftp = std::make_unique<FtpClient>(OptionsFor(FTP_ProxyServer, FTP_ProxyPort),
                                                static_cast<TransferEvents&>(*this));
            auto done = m_ftp->Connect();
            if (!done) {
                m_lastError = done.error().context;
                ReportError(m_lastError);
                return false;
            }
            // After a good Connect the answer is m_connected, which only the Status event sets for
            // FTP; if no event reported a connection this returns false without an error message.
            return m_connected;
        }
        // HTTP: nothing goes over the network until the first request.
        m_http = std::make_unique<HttpClient>(OptionsFor(HTTP_ProxyServer, HTTP_ProxyPort),
                                              static_cast<TransferEvents&>(*this));
        m_connected = true;
        return true;
    } catch (const std::exception& failure) {
        // Exceptions from building or connecting a client are reported like a failed connect.
        m_lastError = failure.what();
        ReportError(m_lastError);
        return false;
    }
}

void TUpdModule::CloseConnection() {
    // The clients are disconnected but kept; they go only when replaced by OpenConnection or in
    // the destructor.
    if (m_ftp)
        m_ftp->Disconnect();
    if (m_http)
        m_http->Disconnect();
    m_connected = false;
}

// Progress events -------------------------------------------------------------

void TUpdModule::WorkBegin(uint64_t expected) {
    // Sizes of 16 bytes or less, and every event while Fetch has not armed progress, send nothing.
    if (!m_armed || expected <= 16)
        return;
    m_record.maximum = static_cast<uint32_t>(expected);
    Notify(UPD_DOWNLOAD_BEGIN);
}

void TUpdModule::Work(uint64_t soFar) {
    if (!m_armed)
        return;
    // Messages are pumped on every chunk so a Cancel the host receives can reach CancelWork during
    // a transfer.
    platform::ProcessPendingMessages();
    // Progress is only sent once a maximum above 16 was set, by WorkBegin or by Fetch from the FTP
    // size.
    if (m_record.maximum > 16) {
        m_record.position = static_cast<uint32_t>(soFar);
        Notify(UPD_DOWNLOAD_PROGRESS);
    }
}

void TUpdModule::WorkEnd() {
    if (!m_armed || m_record.maximum <= 16)
        return;
    m_record.position = m_record.maximum;
    Notify(UPD_DOWNLOAD_END);
    // Disarming here means later events send nothing until Fetch arms progress again.
    m_armed = false;
}

// HTTP/1.0 drops its connection after every request; the module counts as
// connected from OpenConnection to CloseConnection there.
void TUpdModule::Status(bool connected) {
    // For FTP the client's own connect and disconnect events set m_connected; for HTTP only
    // OpenConnection and CloseConnection do.
    if (Protocol == 1)
        m_connected = connected;
}

// Versions --------------------------------------------------------------------

std::vector<std::string> TUpdModule::VersionsOfText(const std::string& text) {
    std::vector<std::string> versions;
    size_t start = 0;
    // After a trailing '\r', start equals the size and the empty piece ends the loop; an empty
    // text gives no versions.
    while (start <= text.size()) {
        size_t end = text.find('\r', start);
        std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty() && piece[0] == '\n')
            piece.erase(0, 1);
        if (piece.empty())
            break;
        versions.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return versions;
}

std::vector<std::string> TUpdModule::AcceptVersionNames(std::vector<std::string> names,
                                                        bool report) {
    std::vector<std::string> accepted;
    std::string rejected;
    for (auto& name : names) {
        // Only names IsVersionName accepts go on; with report set, the rest are gathered into one
        // error message.
        if (IsVersionName(name)) {
            accepted.push_back(std::move(name));
        } else if (report) {
            // Shown, never used: cut and without control characters.
            std::string shown;
            // At most 64 characters are shown, each byte below 0x20 replaced by '?'.
            for (char c : name.substr(0, 64))
                shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
            rejected += (rejected.empty() ? "" : ", ") + ("\"" + shown + "\"");
        }
    }
    if (!rejected.empty())
        ReportError("Nombres de versión no válidos en " + ApplicationName + ": " + rejected);
    return accepted;
}

bool TUpdModule::ListNewVersions(bool installMode) {
    m_newVersions.clear();
    if (installMode) {
        // Our own folder: its other entries (work folders, files) are no versions.
        std::vector<std::string> entries = AcceptVersionNames(
            ListFolder(AddBackslash(LocalDirectory) + ApplicationName, "*.*", true), false);
        SortVersions(entries);
        for (auto& entry : entries)
            if (CompareVersions(entry, LocalVersion) > 0)
                m_newVersions.push_back(std::move(entry));
        return true;
    }
    // Not connected counts as nothing new and as success; DownloadNewVersions checks m_connected
    // itself before listing.
    if (!m_connected)
        return true;

    std::vector<std::string> candidates;
    bool ok = true;
    // FTP lists the remote folders, HTTP reads the application's "currentversion" text, protocol 0
    // lists the source folder; any other case leaves no candidates and still returns true.
    if (Protocol == 1 && m_ftp) {
        bool missing = false;
        auto folders = m_ftp->ListFolders(AddBackslash(RemoteDirectory) + ApplicationName, missing);
        if (folders) {
            candidates = std::move(*folders);
        } else {
            ok = false;
            m_lastError = folders.error().context;
        }
    } else if (Protocol == 2 && m_http) {
        auto text = m_http->GetText("/" + ApplicationName + "/currentversion");
        if (text) {
            candidates = VersionsOfText(*text);
        } else {
            ok = false;
            m_lastError = text.error().context;
        }
    } else if (Protocol == 0) {
        candidates = ListFolder(SourceFolder(), "*.*", true);
    }
    // A failed listing is reported once here; its false result then stops DownloadNewVersions
    // before any download.
    if (!ok)
        ReportError(m_lastError);
    candidates = AcceptVersionNames(std::move(candidates), true);
    SortVersions(candidates);
    for (auto& candidate : candidates)
        if (CompareVersions(candidate, LocalDownloadedVersion) > 0)
            m_newVersions.push_back(std::move(candidate));
    return ok;
}

// Fetching --------------------------------------------------------------------

bool TUpdModule::FetchFile(const std::string& remoteName, const std::string& localPath) {
    return Fetch(remoteName, localPath, Progress::Report);
}

bool TUpdModule::Fetch(const std::string& remoteName, const std::string& localPath,
                       Progress progress) {
    bool result = false;
    std::string remote = m_currentVersion + "/" + remoteName;
    if (Protocol == 1 && m_ftp) {
        m_armed = progress == Progress::Report;
        // The maximum is reset so a limit from an earlier fetch does not drive this one's
        // progress.
        m_record.maximum = 0;
        std::string path = AddBackslash(RemoteDirectory) + ApplicationName + "/" + remote;
        // FTP asks for the size first and sends the begin message itself; a failed size query
        // fails the fetch with no transfer.
        auto size = m_ftp->Size(path);
        if (size) {
            if (progress == Progress::Report) {
                m_record.maximum = static_cast<uint32_t>(*size);
                Notify(UPD_DOWNLOAD_BEGIN);
            }
            auto done = m_ftp->Get(path, localPath);
            result = done.ok();
            if (!done)
                m_lastError = done.error().context;
        } else {
            m_lastError = size.error().context;
        }
    } else if (Protocol == 2 && m_http) {
        m_armed = progress == Progress::Report;
        m_record.maximum = 0;
        auto done = m_http->GetFile("/" + ApplicationName + "/" + remote, localPath);
        result = done.ok();
        if (!done)
            m_lastError = done.error().context;
    } else if (Protocol == 0) {
        std::string source = SourceFolder() + platform::kPathSeparator + m_currentVersion +
                             platform::kPathSeparator + remoteName;
        std::error_code error;
        // Protocol 0 copies from the source folder and overwrites localPath; a copy that fails
        // without an error code gets a fixed text.
        result = fs::copy_file(source, localPath, fs::copy_options::overwrite_existing, error);
        if (!result)
            m_lastError =
                (error ? error.message() : std::string("No se ha copiado")) + "\r\n" + source;
    }
    // Quiet fetches are disarmed at the end; a reporting fetch stays armed until WorkEnd.
    if (progress == Progress::Quiet)
        m_armed = false;
    platform::ProcessPendingMessages();
    return result;
}

// Unpacking and signatures ----------------------------------------------------

bool TUpdModule::Unpack(std::FILE* archive, const std::string& folder) {
    // The command is zeroed first, so every field not set here is zero.
    DunzipCommand command{};
    command.size = sizeof command;
    command.action = DUNZIP_EXTRACT;
    command.useDescriptor = 1;
    // The archive goes by descriptor, so the very file that was checked is the one unpacked.
    command.zipDescriptor = fileno(archive);
    command.filePattern = "\"*.*\"";
    command.destination = folder.c_str();
    command.overwrite = 1;
    command.quiet = 1;
    command.recurse = 1;
    command.maxTotalSize = MaxUnpackedSize;
    int32_t code = m_dunzip(&command);
    if (code != DUNZIP_OK)
        std::fprintf(stderr, "renewkit: dunzip %d: %s\n", code, command.errorText);
    return code == DUNZIP_OK;
}

bool TUpdModule::FetchSignatures(const std::string& folder) {
    // With checking off no signature file is fetched.
    if (!VerifySignature)
        return true;
    const std::string manifest = UpdateFile + ".manifest";
    if (Fetch(manifest, folder + manifest, Progress::Quiet) &&
        Fetch(manifest + ".p7s", folder + manifest + ".p7s", Progress::Quiet))
        return true;
    std::error_code ignored;
    // A lone manifest is removed so CheckVersion's existence test falls to the old form instead of
    // failing on a missing signature.
    fs::remove(folder + manifest, ignored);
    if (AcceptArchiveSignature &&
        Fetch(UpdateFile + ".p7s", folder + UpdateFile + ".p7s", Progress::Quiet))
        return true;
    m_lastError = "No se ha encontrado el manifiesto firmado del archivo de actualización " +
                  ApplicationName + " " + m_currentVersion + ": " + m_lastError;
    return false;
}

namespace {

// Manifests and signatures are small; anything bigger is no manifest.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::error_code error;
    auto size = fs::file_size(path, error);
    // A size that cannot be read or exceeds 64 KiB gives nothing, which the caller reports as an
    // unreadable manifest.
    if (error || size > 64 * 1024)
        return std::nullopt;
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace

std::string TUpdModule::CheckVersion(const std::string& folder, const std::string& version,
                                     std::FILE* archive) {
    if (!VerifySignature)
        return {};
    const std::string manifestPath = folder + UpdateFile + ".manifest";
    std::error_code error;
    if (!fs::exists(manifestPath, error)) {
        if (!AcceptArchiveSignature)
            return "falta el manifiesto firmado " + manifestPath;
        // The old form was checked over the archive when it was fetched.
        return archive
                   ? VerifyArchiveSignature(archive, folder + UpdateFile + ".p7s", TrustAnchorFile)
                   : std::string();
    }
    auto manifestText = ReadSmallFile(manifestPath);
    auto signature = ReadSmallFile(manifestPath + ".p7s");
    if (!manifestText || !signature)
        return "no se puede leer el manifiesto firmado " + manifestPath;
    // The signature is checked first, then the manifest is parsed, then its application, version
    // and archive hash; a well signed manifest for another application or version is still
    // refused.
    std::string problem = VerifyManifestSignature(*manifestText, *signature, TrustAnchorFile,
                                                  SignerPin{SignerKeyId, SignerUsage});
    if (!problem.empty())
        return problem;
    auto manifest = ParseUpdateManifest(*manifestText);
    if (!manifest)
        return "el manifiesto " + manifestPath + " no es válido";
    if (manifest->application != ApplicationName)
        return "el manifiesto es de otra aplicación (" + manifest->application + ")";
    if (manifest->version != version)
        return "el manifiesto es de otra versión (" + manifest->version + ")";
    // Only the download passes an archive; at install the archive has gone with the work folder,
    // and only the manifest files remain beside the version.
    if (archive) {
        auto hash = Sha256Of(archive);
        if (!hash || *hash != manifest->sha256)
            return "el archivo no es el que nombra el manifiesto (SHA-256)";
    }
    return {};
}

// Work ------------------------------------------------------------------------

bool TUpdModule::DownloadVersion(const std::string& version) {
    const std::string appFolder = AddBackslash(LocalDirectory) + ApplicationName;
    std::error_code error;
    // Errors are ignored here; a missing folder makes MakeUniqueFolder fail, which is reported.
    fs::create_directories(appFolder, error);
    auto staging = platform::MakeUniqueFolder(appFolder + platform::kPathSeparator + ".incoming-");
    if (!staging) {
        m_lastError = "No se puede crear una carpeta de trabajo en " + appFolder + ": " +
                      staging.error().context;
        return false;
    }
    const std::string work = AddBackslash(*staging);
    const std::string unpacked = work + "version";
    const std::string archivePath = work + UpdateFile;
    // Steps run in order: fetch the archive, fetch the signatures, check, unpack into
    // work/version, move the signature files in, rename into place; each step is skipped once ok
    // is false or a cancel arrives.
    bool ok = FetchFile(UpdateFile, archivePath);
    if (ok && !m_cancel)
        ok = FetchSignatures(work);
    if (ok && !m_cancel) {
        std::FILE* archive = std::fopen(archivePath.c_str(), "rb");
        // The archive is opened once, and that one handle is both checked and unpacked.
        std::string problem =
            archive ? CheckVersion(work, version, archive) : "no se puede abrir " + archivePath;
        if (!problem.empty()) {
            ok = false;
            m_lastError = "Archivo de actualización rechazado: " + problem;
        } else if (!fs::create_directory(unpacked, error) || !Unpack(archive, unpacked)) {
            ok = false;
            m_lastError = "Error al descomprimir archivo " + VersionFolder(version) + UpdateFile;
        }
        if (archive)
            std::fclose(archive);
    }
    if (ok && !m_cancel) {
        // The signed manifest stays beside the version for the install's check.
        for (const std::string& name :
             {UpdateFile + ".manifest", UpdateFile + ".manifest.p7s", UpdateFile + ".p7s"})
            if (fs::exists(work + name, error))
                fs::rename(work + name, unpacked + platform::kPathSeparator + name, error);
        // A copy of this version unpacked before is replaced as a whole.
        std::string target = VersionFolder(version);
        // Drops VersionFolder's trailing separator, so the rename gets the folder name itself.
        target.pop_back();
        std::error_code placed;
        // When the rename fails, as with an earlier copy already there, that copy is moved to
        // work/replaced and the rename tried again; the old copy then goes with the work folder.
        fs::rename(unpacked, target, placed);
        if (placed) {
            std::error_code aside;
            fs::rename(target, work + "replaced", aside);
            placed = aside;
            if (!aside)
                fs::rename(unpacked, target, placed);
        }
        if (placed) {
            ok = false;
            m_lastError = "No se puede colocar la versión en " + target + ": " + placed.message();
        }
    }
    // The work folder always goes, success or not, with the archive, any replaced copy and any
    // leftovers.
    fs::remove_all(*staging, error);
    // A cancel that arrives after placing still returns false, though the version is in place.
    return ok && !m_cancel;
}

bool TUpdModule::DownloadNewVersions() {
    m_record.SetApplication(ApplicationName);
    m_cancel = false;
    bool failed = false;
    try {
        // An unreachable source is a failure (reported once), not "nothing new".
        if (!OpenConnection() || !m_connected)
            return false;
        failed = !ListNewVersions(false);
        // The loop runs over a copy of the list; it stops at the first failure or cancel.
        for (const std::string& version : std::vector<std::string>(m_newVersions)) {
            if (failed || m_cancel)
                break;
            // Version fields are set before the download so remote paths and messages name this
            // version.
            m_currentVersion = version;
            m_currentFolder = VersionFolder(version);
            m_record.SetVersion(version);
            if (DownloadVersion(version)) {
                // LocalDownloadedVersion moves on with each version; TUpd copies it to DownVer
                // only if the whole run succeeds.
                LocalDownloadedVersion = version;
            } else {
                failed = true;
                // A cancelled transfer fails too, but a cancel is no error.
                if (!m_cancel)
                    ReportError(m_lastError);
            }
        }
    } catch (const std::exception& failure) {
        failed = true;
        m_lastError = failure.what();
        ReportError(m_lastError);
    }
    return !m_cancel && !failed;
}

bool TUpdModule::InstallNewVersions() {
    m_record.SetApplication(ApplicationName);
    // Paths are given their trailing separator here; RemoteDirectory only matters for protocol 0.
    LocalDirectory = AddBackslash(LocalDirectory);
    if (Protocol == 0)
        RemoteDirectory = AddBackslash(RemoteDirectory);
    bool failed = false;
    try {
        // Its result is not needed: install mode always returns true.
        ListNewVersions(true);
        for (const std::string& version : std::vector<std::string>(m_newVersions)) {
            if (failed || m_cancel)
                break;
            m_currentVersion = version;
            m_currentFolder = VersionFolder(version);
            // Messages are pumped before each version so a Cancel sent between versions is seen.
            platform::ProcessPendingMessages();
            if (m_cancel)
                break;
            m_record.SetVersion(version);
            // What sits in the local folder is checked again, not trusted.
            if (std::string problem = CheckVersion(m_currentFolder, version, nullptr);
                !problem.empty()) {
                failed = true;
                ReportError("Versión " + version + " de " + ApplicationName +
                            " rechazada: " + problem);
                break;
            }
            std::string script = m_currentFolder + ScriptFile;
            // The script gets five callbacks, each with this module as context; only a result of 1
            // counts as success.
            int16_t result = m_runScript(script.c_str(), &ScriptBegin, this, &ScriptProgress, this,
                                         &ScriptEnd, this, &ScriptStatus, this, &ScriptError, this);
            failed = result != 1;
            // LocalVersion moves on only after a successful run with no cancel.
            if (!failed && !m_cancel)
                LocalVersion = version;
        }
    } catch (const std::exception& failure) {
        // An exception is reported as the error message, and the install fails.
        m_record.SetMessage(failure.what());
        Notify(UPD_ERROR);
        failed = true;
    }
    return !m_cancel && !failed;
}

void TUpdModule::CancelWork() {
    // The script is cancelled first, then the flag is set and any transfer aborted; FTP is only
    // aborted while its client reports a connection.
    if (m_cancelScript)
        m_cancelScript();
    m_cancel = true;
    if (m_ftp && m_ftp->Connected())
        m_ftp->Abort();
    if (m_http)
        m_http->Abort();
}

// Script callbacks --------------------------------------------------------------

void TUpdModule::ScriptBegin(void* context, const char* description, int32_t lineCount) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.SetMessage(description ? description : "");
    module->m_record.position = 0;
    // The line count becomes the maximum, so script progress uses the same position and maximum as
    // downloads.
    module->m_record.maximum = static_cast<uint32_t>(lineCount);
    module->Notify(UPD_SCRIPT_BEGIN);
}

void TUpdModule::ScriptProgress(void* context, int32_t linesDone) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.position = static_cast<uint32_t>(linesDone);
    module->Notify(UPD_SCRIPT_PROGRESS);
    // The script library pumps a queue of its own; the host's is pumped
    // here, so a Cancel the host receives meanwhile reaches us.
    platform::ProcessPendingMessages();
}

void TUpdModule::ScriptEnd(void* context) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.position = module->m_record.maximum;
    module->Notify(UPD_SCRIPT_END);
}

void TUpdModule::ScriptStatus(void* context, const char* text) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.SetMessage(text ? text : "");
    // Status texts reuse the progress message with a new text and the position unchanged.
    module->Notify(UPD_SCRIPT_PROGRESS);
}

int16_t TUpdModule::ScriptError(void* context, const char* message) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.SetMessage(message ? message : "");
    module->Notify(UPD_ERROR);
    // Every script error is reported and answered with -1.
    return -1;
}

} // namespace renewkit
