#pragma once
// Downloading the maker's signed files: the version text and the updater,
// both signed data (.slc) on the maker's web server.
//
//   CDownloadSignedService        receives signed data from a web address
//                                 through the engine's transport service,
//                                 with a small progress window (247).
//   CVerifyDownloadSignedService  accepts it only when the maker's signing
//                                 certificate signed it (its common name,
//                                 one of its pinned keys and the code-signing
//                                 usage: UpdateSettings) and every signature
//                                 looked at (the first four) verifies with a
//                                 good certificate status; then writes the
//                                 content to the temporary folder under the
//                                 last element of its name.
//   CDownloadVersionUpdate        reads the published version and the
//                                 updater's SHA-256 from it
//                                 (PublishedVersion.h) and compares the
//                                 version with the running one.
//
// Results are the engine's codes: 0 success, 7 bad or untrusted data.
// DownloadFrom is virtual: Download and DownloadInstaller call the most
// derived one, so a derived class adds its step to every download.

#include "app/update/UpdateSettings.h"
#include "bridge/Owned.h"
#include "bridge/signature/SignatureService.h"

#include <string>

namespace ui {
class Dialog;
}

inline constexpr int kUntrustedDownload = 7;

class CDownloadSignedService {
public:
    CDownloadSignedService(bridge::Signature::SignatureService* signatures, ui::Dialog* owner,
                           UpdateSettings settings);
    virtual ~CDownloadSignedService();

    int Download();
    virtual int DownloadFrom(const std::string& address,
                             bridge::Owned<bridge::Signature::Data::SignedData>& slot);

    std::string m_caption = "Descargando...";
    std::string m_address;
    bridge::Owned<bridge::Signature::Data::SignedData> m_signedData;

protected:
    bridge::Signature::SignatureService* m_signatures;
    ui::Dialog* m_owner;
    UpdateSettings m_settings;
};

class CVerifyDownloadSignedService : public CDownloadSignedService {
public:
    using CDownloadSignedService::CDownloadSignedService;

    int DownloadFrom(const std::string& address,
                     bridge::Owned<bridge::Signature::Data::SignedData>& slot) override;
    // The updater: caption 1265, the published updater's address; true when
    // it was downloaded, verified, written (ContentPath names it) and its
    // SHA-256 is expectedSha256 (a file that differs is removed). Taken as
    // a copy: the download itself may read a new version text.
    bool DownloadInstaller(std::string expectedSha256);

    const std::string& ContentPath() const { return m_contentPath; }

protected:
    int VerifyAndExtract(bridge::Signature::Data::SignedData& data);

    std::string m_contentPath;
};

class CDownloadVersionUpdate : public CVerifyDownloadSignedService {
public:
    CDownloadVersionUpdate(bridge::Signature::SignatureService* signatures, ui::Dialog* owner,
                           UpdateSettings settings);

    int DownloadFrom(const std::string& address,
                     bridge::Owned<bridge::Signature::Data::SignedData>& slot) override;
    // True unless the published version was downloaded, trusted, names its
    // updater's SHA-256 and is newer than runningVersion (a failure counts
    // as up to date).
    bool IsUpToDate(const std::string& runningVersion);

    const std::string& VersionText() const { return m_versionText; }
    // The SHA-256 the version file gives its updater; empty when it gives none.
    const std::string& UpdaterSha256() const { return m_updaterSha256; }

private:
    void ReadVersionText();

    std::string m_versionText;
    std::string m_updaterSha256;
};
