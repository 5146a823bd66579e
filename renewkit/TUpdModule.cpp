// The transfer module. Invariants: the record's application and version
// fields name the work in hand before any message about it is sent; the
// cancel flag is cleared only when a download starts; a version folder
// either holds an unpacked version or is empty (a failed version's files
// are deleted, the folder stays so that installing lists it again).
#include "renewkit/TUpdModule.h"

#include "platform/Path.h"
#include "renewkit/UpdUtils.h"
#include "renewkit/UpdateSignature.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace renewkit {

const char* const TUpdModule::kScriptLibrary = "libtaskplay.so";
const char* const TUpdModule::kZipLibrary = "libdunzip.so";

TUpdModule::TUpdModule(platform::NotifyHandle notifyWindow, std::string libraryFolder)
    : m_notifyWindow(notifyWindow), m_libraryFolder(std::move(libraryFolder)) {}

platform::Result<std::unique_ptr<TUpdModule>>
TUpdModule::Create(platform::NotifyHandle notifyWindow, const std::string& libraryFolder) {
    std::unique_ptr<TUpdModule> module(new TUpdModule(notifyWindow, libraryFolder));
    std::string scriptPath = libraryFolder + kScriptLibrary;
    auto script = platform::Module::Load(scriptPath);
    if (!script)
        return platform::Error{ENOENT, "No se ha encontrado la libreria " + scriptPath};
    module->m_scriptLibrary = std::move(*script);
    auto run = module->m_scriptLibrary.Find<RunScriptFn>("runScript");
    auto cancel = module->m_scriptLibrary.Find<CancelScriptFn>("cancelScript");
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
    platform::MessageQueue::Main().Send(m_notifyWindow, message, 0,
                                        reinterpret_cast<std::intptr_t>(&m_record));
}

void TUpdModule::ReportError(const std::string& text) {
    m_record.SetMessage(text);
    Notify(UPD_ERROR);
}

std::string TUpdModule::VersionFolder(const std::string& version) const {
    return AddBackslash(LocalDirectory) + ApplicationName + platform::kPathSeparator + version +
           platform::kPathSeparator;
}

std::string TUpdModule::SourceFolder() const {
    return AddBackslash(RemoteDirectory) + ApplicationName;
}

ClientOptions TUpdModule::OptionsFor(const std::string& proxyHost, int proxyPort) const {
    ClientOptions options;
    options.host = Host;
    options.port = Port;
    options.user = User;
    options.password = Password;
    options.authenticate = UseAuthentication;
    if (UseProxy && !proxyHost.empty())
        options.proxy = {proxyHost, proxyPort};
    return options;
}

// Connection ----------------------------------------------------------------

bool TUpdModule::OpenConnection() {
    try {
        if (Protocol == 0) {
            m_connected = true;
            return true;
        }
        if (Protocol == 1) {
            m_ftp = std::make_unique<FtpClient>(OptionsFor(FTP_ProxyServer, FTP_ProxyPort),
                                                static_cast<TransferEvents&>(*this));
            auto done = m_ftp->Connect();
            if (!done) {
                m_lastError = done.error().context;
                ReportError(m_lastError);
                return false;
            }
            return m_connected;
        }
        // HTTP: nothing goes over the network until the first request.
        m_http = std::make_unique<HttpClient>(OptionsFor(HTTP_ProxyServer, HTTP_ProxyPort),
                                              static_cast<TransferEvents&>(*this));
        m_connected = true;
        return true;
    } catch (const std::exception& failure) {
        m_lastError = failure.what();
        ReportError(m_lastError);
        return false;
    }
}

void TUpdModule::CloseConnection() {
    if (m_ftp)
        m_ftp->Disconnect();
    if (m_http)
        m_http->Disconnect();
    m_connected = false;
}

// Progress events -------------------------------------------------------------

void TUpdModule::WorkBegin(uint64_t expected) {
    if (!m_armed || expected <= 16)
        return;
    m_record.maximum = static_cast<uint32_t>(expected);
    Notify(UPD_DOWNLOAD_BEGIN);
}

void TUpdModule::Work(uint64_t soFar) {
    if (!m_armed)
        return;
    platform::ProcessPendingMessages();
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
    m_armed = false;
}

// HTTP/1.0 drops its connection after every request; the module counts as
// connected from OpenConnection to CloseConnection there.
void TUpdModule::Status(bool connected) {
    if (Protocol == 1)
        m_connected = connected;
}

// Versions --------------------------------------------------------------------

std::vector<std::string> TUpdModule::VersionsOfText(const std::string& text) {
    std::vector<std::string> versions;
    size_t start = 0;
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

bool TUpdModule::ListNewVersions(bool installMode) {
    m_newVersions.clear();
    if (installMode) {
        std::vector<std::string> entries =
            ListFolder(AddBackslash(LocalDirectory) + ApplicationName, "*.*", true);
        SortVersions(entries);
        for (auto& entry : entries)
            if (CompareVersions(entry, LocalVersion) > 0)
                m_newVersions.push_back(std::move(entry));
        return true;
    }
    if (!m_connected)
        return true;

    std::vector<std::string> candidates;
    bool ok = true;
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
    if (!ok)
        ReportError(m_lastError);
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
        m_record.maximum = 0;
        std::string path = AddBackslash(RemoteDirectory) + ApplicationName + "/" + remote;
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
        result = fs::copy_file(source, localPath, fs::copy_options::overwrite_existing, error);
        if (!result)
            m_lastError =
                (error ? error.message() : std::string("No se ha copiado")) + "\r\n" + source;
    }
    if (progress == Progress::Quiet)
        m_armed = false;
    platform::ProcessPendingMessages();
    return result;
}

// Unpacking and signatures ----------------------------------------------------

bool TUpdModule::Unpack(const std::string& archive, const std::string& folder) {
    DunzipCommand command{};
    command.size = sizeof command;
    command.action = DUNZIP_EXTRACT;
    command.zipFile = archive.c_str();
    command.filePattern = "\"*.*\"";
    command.destination = folder.c_str();
    command.overwrite = 1;
    command.quiet = 1;
    command.recurse = 1;
    int32_t code = m_dunzip(&command);
    if (code != DUNZIP_OK)
        std::fprintf(stderr, "renewkit: dunzip %d: %s\n", code, command.errorText);
    return code == DUNZIP_OK;
}

bool TUpdModule::CheckSignature(const std::string& folder) {
    if (!VerifySignature)
        return true;
    std::string signatureName = UpdateFile + ".p7s";
    std::string signature = folder + signatureName;
    if (!Fetch(signatureName, signature, Progress::Quiet)) {
        m_lastError = "No se ha encontrado la firma del archivo de actualización " + folder +
                      UpdateFile + ": " + m_lastError;
        return false;
    }
    std::string problem = VerifyUpdateSignature(folder + UpdateFile, signature, TrustAnchorFile);
    if (!problem.empty())
        m_lastError = "Archivo de actualización rechazado: " + problem;
    return problem.empty();
}

// Work ------------------------------------------------------------------------

bool TUpdModule::DownloadNewVersions() {
    m_record.SetApplication(ApplicationName);
    m_cancel = false;
    bool failed = false;
    try {
        // An unreachable source is a failure (reported once), not "nothing new".
        if (!OpenConnection() || !m_connected)
            return false;
        failed = !ListNewVersions(false);
        for (const std::string& version : std::vector<std::string>(m_newVersions)) {
            if (failed || m_cancel)
                break;
            m_currentVersion = version;
            m_currentFolder = VersionFolder(version);
            std::error_code error;
            fs::create_directories(m_currentFolder, error);
            m_record.SetVersion(version);

            std::string archive = m_currentFolder + UpdateFile;
            failed = !FetchFile(UpdateFile, archive);
            if (!failed && !m_cancel) {
                if (!CheckSignature(m_currentFolder)) {
                    failed = true;
                } else if (Unpack(archive, m_currentFolder)) {
                    LocalDownloadedVersion = version;
                } else {
                    failed = true;
                    m_lastError = "Error al descomprimir archivo " + archive;
                }
            }
            DeleteFiles(m_currentFolder, UpdateFile, true);
            DeleteFiles(m_currentFolder, UpdateFile + ".p7s", true);
            if (failed) {
                DeleteFiles(m_currentFolder, "*.*", true);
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
    LocalDirectory = AddBackslash(LocalDirectory);
    if (Protocol == 0)
        RemoteDirectory = AddBackslash(RemoteDirectory);
    bool failed = false;
    try {
        ListNewVersions(true);
        for (const std::string& version : std::vector<std::string>(m_newVersions)) {
            if (failed || m_cancel)
                break;
            m_currentVersion = version;
            m_currentFolder = VersionFolder(version);
            platform::ProcessPendingMessages();
            if (m_cancel)
                break;
            m_record.SetVersion(version);
            std::string script = m_currentFolder + ScriptFile;
            int16_t result = m_runScript(script.c_str(), &ScriptBegin, this, &ScriptProgress, this,
                                         &ScriptEnd, this, &ScriptStatus, this, &ScriptError, this);
            failed = result != 1;
            if (!failed && !m_cancel)
                LocalVersion = version;
        }
    } catch (const std::exception& failure) {
        m_record.SetMessage(failure.what());
        Notify(UPD_ERROR);
        failed = true;
    }
    return !m_cancel && !failed;
}

void TUpdModule::CancelWork() {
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
    module->Notify(UPD_SCRIPT_PROGRESS);
}

int16_t TUpdModule::ScriptError(void* context, const char* message) {
    auto* module = static_cast<TUpdModule*>(context);
    module->m_record.SetMessage(message ? message : "");
    module->Notify(UPD_ERROR);
    return -1;
}

} // namespace renewkit
