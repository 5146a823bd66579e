#pragma once
// TUpdModule: the working half of an update session. For one application at
// a time it lists the versions newer than a reference version on the update
// source (folder, FTP or HTTP) or in the local version folders, fetches and
// unpacks each new version into LocalDirectory + ApplicationName + "/" + V +
// "/", and runs each unpacked version's update script through taskplay.
// It reports to the host through the notification messages and the one
// TUpdNotification record it owns (TUpdNotification.h).
//
// Version names from a source are accepted only when they are one to four
// decimal fields separated by single dots (IsVersionName); other names are
// skipped with one UPD_ERROR, so no name from the network reaches a path.
//
// Unless VerifySignature is off, every archive must come with its signed
// manifest (UpdateFile + ".manifest" and ".manifest.p7s", UpdateManifest.h)
// that names this application, this version and the archive's SHA-256, by
// the pinned signer (SignerKeyId, SignerUsage; UpdateSignature.h). The old
// signature over the archive alone (UpdateFile + ".p7s") counts only with
// AcceptArchiveSignature. The archive is opened once: the same open file is
// hashed, checked and unpacked.
//
// A version is fetched and unpacked into a fresh private folder
// (".incoming-XXXXXX" in the application's folder) and renamed into its
// version folder only when everything succeeded; a failure removes only
// that folder. The manifest and its signature stay in the version folder,
// and installing checks them again before the script runs.
//
// Created with Create(), which loads libtaskplay.so and libdunzip.so from
// the library folder; the texts of its errors are the ones the host sees.
// Single-threaded: CancelWork is meant to run from a message handler while
// an operation works; it sets flags that the operation reads at its next
// step.

#include "platform/MessageQueue.h"
#include "platform/Module.h"
#include "platform/Result.h"
#include "renewkit/TUpdNotification.h"
#include "renewkit/TransferClient.h"
#include "renewkit/dunzip/Dunzip.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace renewkit {

// taskplay's two exports as the script library defines them: the script
// path, then five callbacks (begin, progress, end, status, error), each a
// function and its context; the context comes first in every call.
using ScriptBeginFn = void (*)(void* context, const char* description, int32_t lineCount);
using ScriptProgressFn = void (*)(void* context, int32_t linesDone);
using ScriptEndFn = void (*)(void* context);
using ScriptStatusFn = void (*)(void* context, const char* text);
using ScriptErrorFn = int16_t (*)(void* context, const char* message);
using RunScriptFn = int16_t (*)(const char* scriptPath, ScriptBeginFn, void*, ScriptProgressFn,
                                void*, ScriptEndFn, void*, ScriptStatusFn, void*, ScriptErrorFn,
                                void*);
using CancelScriptFn = void (*)();

class TUpdModule : private TransferEvents {
public:
    // Names of the run-time libraries inside the library folder.
    static const char* const kScriptLibrary; // "libtaskplay.so"
    static const char* const kZipLibrary;    // "libdunzip.so"

    // Error context: the text of the load failure.
    static platform::Result<std::unique_ptr<TUpdModule>> Create(platform::NotifyHandle notifyWindow,
                                                                const std::string& libraryFolder);
    ~TUpdModule() override;
    TUpdModule(const TUpdModule&) = delete;
    TUpdModule& operator=(const TUpdModule&) = delete;

    // Properties set by the session.
    std::string ApplicationName;
    std::string LocalVersion = "1.0.0.0";
    std::string LocalDownloadedVersion = "1.0.0.0";
    std::string LocalDirectory;
    std::string RemoteDirectory;
    bool UseProxy = false;
    std::string HTTP_ProxyServer;
    int HTTP_ProxyPort = 0;
    std::string FTP_ProxyServer;
    int FTP_ProxyPort = 0;
    uint16_t Protocol = 0; // 0 folder, 1 FTP, 2 HTTP
    std::string Host;
    int Port = 21;
    bool UseAuthentication = false;
    std::string User;
    std::string Password;
    std::string ScriptFile = "update.scr";
    std::string UpdateFile = "update.zip";
    bool VerifySignature = true;
    std::string TrustAnchorFile;
    std::string SignerKeyId;
    std::string SignerUsage = "1.3.6.1.5.5.7.3.3"; // code signing
    bool AcceptArchiveSignature = false;
    uint64_t MaxUnpackedSize = 0; // bytes; 0: the extractor's default
    uint64_t MaxDownloadSize = 0; // bytes a fetched file may hold; 0: no limit
    std::string HttpsCaFile;      // HTTPS: certificates to trust; empty: the system's

    bool OpenConnection();
    void CloseConnection();
    bool ListNewVersions(bool installMode);
    bool FetchFile(const std::string& remoteName, const std::string& localPath);
    bool DownloadNewVersions();
    bool InstallNewVersions();
    void CancelWork();

    const std::vector<std::string>& NewVersions() const { return m_newVersions; }
    const std::string& LastError() const { return m_lastError; }
    bool Connected() const { return m_connected; }

    // The candidate versions of a currentversion text: pieces split at CR,
    // a leading LF dropped, up to the first empty piece.
    static std::vector<std::string> VersionsOfText(const std::string& text);

    // Sends message to the notify window with the record.
    void Notify(unsigned message);
    TUpdNotification& Record() { return m_record; }

private:
    TUpdModule(platform::NotifyHandle notifyWindow, std::string libraryFolder);

    // TransferEvents
    void WorkBegin(uint64_t expected) override;
    void Work(uint64_t soFar) override;
    void WorkEnd() override;
    void Status(bool connected) override;

    enum class Progress { Report, Quiet };
    bool Fetch(const std::string& remoteName, const std::string& localPath, Progress progress);
    std::string VersionFolder(const std::string& version) const;
    std::string SourceFolder() const; // folder source: RemoteDirectory + ApplicationName
    // Keeps the names that are version names; reports the others once.
    std::vector<std::string> AcceptVersionNames(std::vector<std::string> names, bool report);
    bool DownloadVersion(const std::string& version);
    bool Unpack(std::FILE* archive, const std::string& folder);
    bool FetchSignatures(const std::string& folder);
    // Empty when the manifest in folder (and the archive, when given) may be
    // installed as version of ApplicationName; else the reason.
    std::string CheckVersion(const std::string& folder, const std::string& version,
                             std::FILE* archive);
    void ReportError(const std::string& text);
    ClientOptions OptionsFor(const std::string& proxyHost, int proxyPort) const;
    void WarnIfPasswordInTheClear();

    static void ScriptBegin(void* context, const char* description, int32_t lineCount);
    static void ScriptProgress(void* context, int32_t linesDone);
    static void ScriptEnd(void* context);
    static void ScriptStatus(void* context, const char* text);
    static int16_t ScriptError(void* context, const char* message);

    platform::NotifyHandle m_notifyWindow;
    std::string m_libraryFolder;
    TUpdNotification m_record{};
    std::string m_lastError;
    std::string m_currentVersion;
    std::string m_currentFolder;
    bool m_cancel = false;
    bool m_connected = false;
    bool m_armed = false;
    bool m_warnedClearPassword = false;
    std::vector<std::string> m_newVersions;
    std::unique_ptr<FtpClient> m_ftp;
    std::unique_ptr<HttpClient> m_http;

    platform::Module m_scriptLibrary;
    RunScriptFn m_runScript = nullptr;
    CancelScriptFn m_cancelScript = nullptr;
    platform::Module m_zipLibrary;
    DunzipFunction m_dunzip = nullptr;
};

} // namespace renewkit
