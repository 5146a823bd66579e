/*
 * Fetches signed files from the update server in three layers, each overriding the virtual
 * DownloadFrom. The base connects through the engine's transport service and receives the data
 * under a progress window. The verifying layer checks the signatures and the pinned maker
 * certificate, then writes the content to the temporary folder. The version layer parses that
 * file. Download and DownloadInstaller both reach the most derived DownloadFrom, and the layers
 * share m_caption, read when the window opens, and m_contentPath, set only once content is saved.
 */
#include "app/update/CDownloadSignedService.h"

#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"

#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/update/PublishedVersion.h"
#include "app/update/ReleaseVersion.h"
#include "bridge/CryptoService.h"
#include "bridge/Sha256.h"
#include "bridge/certificate/CertificateStatus.h"
#include "bridge/certificate/X509Certificate.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/SignedData.h"
#include "bridge/transport/TransportSignatureService.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "ui/Cursor.h"

#include <cstdio>
#include <fstream>

namespace {

// Only the first four signatures are examined; the maker's must be among them, and any beyond the
// fourth are neither verified nor counted.
constexpr int kMaxSignaturesLooked = 4;
// The version, a line end and the updater's digest line fit many times over.
constexpr size_t kMaxVersionBytes = 1024;

// Dialog 247: the animation and a line of text, while a download runs.
class UpdateProgressWindow : public CDialogLanguage {
public:
    UpdateProgressWindow(ui::Dialog* owner, const std::string& text)
        : CDialogLanguage(ids::IDD_UPDATE_PROGRESS) {
        if (!CreateModeless(owner).ok())
            return;
        SetText(ids::IDC_UPDATE_PROGRESS_TEXT, text);
        PlayAnimation(ids::IDC_UPDATE_PROGRESS_ANIMATION, true);
        ShowWindow(true);
        Repaint();
    }
    ~UpdateProgressWindow() override {
        if (IsCreated()) {
            ShowWindow(false);
            Destroy();
        }
    }
};

// Hands a UTF-16 string from the engine to bridge::OwnedWide and returns it as UTF-8; a null
// pointer gives an empty string.
std::string Take(char16_t* text) {
    bridge::OwnedWide owned(text);
    return owned ? platform::Utf16ToUtf8(owned.get()) : std::string();
}

} // namespace

CDownloadSignedService::CDownloadSignedService(bridge::Signature::SignatureService* signatures,
                                               ui::Dialog* owner, UpdateSettings settings)
    : m_signatures(signatures), m_owner(owner), m_settings(std::move(settings)) {}

CDownloadSignedService::~CDownloadSignedService() = default;

int CDownloadSignedService::Download() {
    return DownloadFrom(m_address, m_signedData);
}

// Returns 7 without a signature service or transport, the transport's code when connecting fails,
// and otherwise the code of receive; the disconnect result is discarded.
int CDownloadSignedService::DownloadFrom(const std::string& address,
                                         bridge::Owned<bridge::Signature::Data::SignedData>& slot) {
    if (m_signatures == nullptr)
        return kUntrustedDownload;
    bridge::Owned<bridge::Transport::TransportSignatureService> transport(
        bridge::getTransportSignatureService(m_signatures));
    if (!transport)
        return kUntrustedDownload;
    if (const int code = transport->connectHttp(address); code != 0)
        return code;
    int code = 0;
    {
        // Scoped to this block so the window closes after receive and disconnect, before the code
        // is returned.
        UpdateProgressWindow progress(m_owner, m_caption);
        ui::SetCursor(ui::Cursor::AppStarting);
        code = transport->receive(bridge::Into(slot));
        ui::SetCursor(ui::Cursor::Arrow);
        (void)transport->disconnect();
    }
    return code;
}

int CVerifyDownloadSignedService::DownloadFrom(
    const std::string& address, bridge::Owned<bridge::Signature::Data::SignedData>& slot) {
    const int code = CDownloadSignedService::DownloadFrom(address, slot);
    if (code != 0)
        return code;
    if (!slot)
        return kUntrustedDownload;
    return VerifyAndExtract(*slot);
}

int CVerifyDownloadSignedService::VerifyAndExtract(bridge::Signature::Data::SignedData& data) {
    bridge::OwnedList signatures;
    if (const int code = data.getSignatures(signatures.out()); code != 0)
        return code;
    if (signatures.size() == 0)
        return kUntrustedDownload;
    bool makerSigned = false;
    // Example: with six signatures and the maker's fifth, the loop stops after four and the file
    // is refused even though all four verified.
    for (size_t i = 0; i < signatures.size() && i < kMaxSignaturesLooked; ++i) {
        auto* chain = signatures.at<bridge::Signature::Chain::SignatureCertificateChain>(
            static_cast<long long>(i));
        if (chain == nullptr)
            return kUntrustedDownload;
        bridge::Owned<bridge::Certificate::X509Certificate> certificate;
        if (chain->getMainCertificate(bridge::Into(certificate)) != 0)
            return kUntrustedDownload;
        // The maker: its name, one of its pinned keys and the code-signing usage; a
        // certificate of any other key, however trusted its issuer, is not the maker.
        if (certificate &&
            Take(certificate->getSubjectOIDValue(domain::oid::kCommonName)) == m_settings.signer &&
            m_settings.TrustsKey(certificate->getPublicKeySha256()) &&
            certificate->hasExtendedKeyUsage(kCodeSigningUsage))
            makerSigned = true;
        // Every signature looked at must hold: one bad signature spoils the file.
        bool valid = false;
        if (chain->verify(&valid) != 0 || !valid)
            return kUntrustedDownload;
        bridge::Owned<bridge::Certificate::Status::CertificateStatus> status;
        const int checked = chain->checkMainCertificateStatus(bridge::Into(status));
        // A failed status call, a missing status object or any non-zero status code, a revoked
        // signer for one, rejects the whole download.
        if (checked != 0 || !status || status->getStatusCode() != 0) {
            std::fputs("La firma no  es correcta - certificado incorrecto\n", stdout);
            return kUntrustedDownload;
        }
        std::fputs("La firma  es correcta - certificado correcto\n", stdout);
    }
    // Every examined signature held, but without the pinned maker certificate among them nothing
    // is written.
    if (!makerSigned)
        return kUntrustedDownload;

    char16_t* rawName = nullptr;
    if (const int code = data.getContentFileName(&rawName); code != 0)
        return code;
    // Only the last element of the name: a published name never picks the folder.
    const std::string name = platform::FileNameOf(Take(rawName));
    auto folder = platform::TemporaryFolder();
    // Example: a published name "../../escape.sh" becomes "escape.sh"; a name reduced to empty,
    // "." or ".." is refused because it would name the folder or its parent.
    if (name.empty() || name == "." || name == ".." || !folder)
        return kUntrustedDownload;
    const std::string path = *folder + name;
    std::remove(path.c_str()); // a file of that name from before is not written through
    // m_contentPath changes only after the save succeeds; on failure the previous path stays, so
    // callers must check the returned code first.
    if (const int code = m_signatures->saveSignedContent(&data, platform::Utf8ToUtf16(path));
        code != 0)
        return code;
    m_contentPath = path;
    return 0;
}

// The caption is set first because the progress window reads it on opening; an empty digest
// refuses without downloading, and the local slot leaves m_signedData untouched.
bool CVerifyDownloadSignedService::DownloadInstaller(std::string expectedSha256) {
    m_caption = LangStringOr(ids::IDS_DOWNLOADING_UPDATE, "Descargando actualización");
    bridge::Owned<bridge::Signature::Data::SignedData> installer;
    if (expectedSha256.empty() ||
        DownloadFrom(m_settings.Address(kPublishedUpdaterPath), installer) != 0)
        return false;
    // The updater the version file names, not any other the maker ever signed.
    if (bridge::Sha256OfFile(m_contentPath) != expectedSha256) {
        // A mismatch deletes the verified file and clears m_contentPath, so ContentPath() then
        // names nothing to start.
        std::fputs("El programa de actualización no es el que nombra la versión publicada\n",
                   stdout);
        std::remove(m_contentPath.c_str());
        m_contentPath.clear();
        return false;
    }
    return true;
}

CDownloadVersionUpdate::CDownloadVersionUpdate(bridge::Signature::SignatureService* signatures,
                                               ui::Dialog* owner, UpdateSettings settings)
    : CVerifyDownloadSignedService(signatures, owner, std::move(settings)) {
    m_address = m_settings.Address(kPublishedVersionPath);
    m_caption = LangStringOr(ids::IDS_CHECKING_UPDATES, "Revisando actualizaciones");
}

// Runs the parse after every successful verified download of this object, DownloadInstaller's
// included, so the installer's arrival reparses m_versionText and m_updaterSha256 from its
// content.
int CDownloadVersionUpdate::DownloadFrom(const std::string& address,
                                         bridge::Owned<bridge::Signature::Data::SignedData>& slot) {
    const int code = CVerifyDownloadSignedService::DownloadFrom(address, slot);
    if (code == 0)
        ReadVersionText();
    return code;
}

// Reads at most 1024 bytes and cuts at the first NUL; an unopened file reads nothing, and text
// that does not parse clears both strings, so no earlier value survives.
void CDownloadVersionUpdate::ReadVersionText() {
    std::ifstream in(m_contentPath, std::ios::binary);
    char bytes[kMaxVersionBytes] = {};
    in.read(bytes, sizeof bytes);
    std::string text(bytes, static_cast<size_t>(in.gcount()));
    if (const size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    const auto published = ParsePublishedVersion(text);
    m_versionText = published ? published->version : std::string();
    m_updaterSha256 = published ? published->updaterSha256 : std::string();
}

bool CDownloadVersionUpdate::IsUpToDate(const std::string& runningVersion) {
    if (Download() != 0 || m_updaterSha256.empty())
        return true;
    return CompareReleaseVersions(runningVersion, m_versionText) != -1;
}
