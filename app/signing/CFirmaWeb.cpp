#include "app/signing/CFirmaWeb.h"

#include "app/certificates/CCertificateDetails.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "bridge/certificate/X509Certificate.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessShell.h"
#include "platform/Text.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <filesystem>

namespace signing {

using namespace ids;

namespace {

constexpr int kNoSignatures = 229;
constexpr int kBadSignature = 228;
constexpr int kAllFiles = 314;
constexpr int kNoHome = 267;

std::string Text16(char16_t* owned) {
    bridge::OwnedWide text(owned);
    return text ? platform::Utf16ToUtf8(text.get()) : std::string();
}

// The last element of a name that comes from a file; empty for "", "." and "..".
std::string PlainName(const std::string& name) {
    std::string plain = platform::FileNameOf(name);
    return plain == "." || plain == ".." ? std::string() : plain;
}

} // namespace

std::string WebDocumentsFolder(const std::string& home) {
    return home + "/jre/webdocs";
}

CFirmaWeb::CFirmaWeb(CorvaneServices* services, std::string home)
    : CDialogLanguage(IDD_WEB_DOCUMENT_PAGE), m_services(services), m_home(std::move(home)) {
    On(IDC_WEB_SIGNER_DETAILS, ui::Notify::Click, [this] { OnDetails(); });
    On(IDC_WEB_VIEW_DOCUMENT, ui::Notify::Click, [this] { OnViewDocument(); });
    On(IDC_WEB_SAVE_DOCUMENT, ui::Notify::Click, [this] { OnSaveDocument(); });
}

CFirmaWeb::~CFirmaWeb() = default;

void CFirmaWeb::Message(int number) {
    ui::ShowMessageBox(this, LangString(number), ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

void CFirmaWeb::SetOrigin(std::string origin) {
    m_origin = std::move(origin);
    ShowValues();
}

void CFirmaWeb::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown)
        ShowValues();
}

void CFirmaWeb::ShowValues() {
    if (!IsCreated())
        return;
    SetText(IDC_WEB_SIGNER, m_signer);
    SetText(IDC_WEB_DOCUMENT, platform::FileNameOf(m_documentPath));
    SetText(IDC_WEB_ORIGIN, m_origin);
    EnableControl(IDC_WEB_SIGNER_DETAILS, m_firstSignature != nullptr && m_valid);
}

int CFirmaWeb::Load(const std::string& path) {
    m_receivedPath = path;
    m_documentPath = path;
    m_signer.clear();
    m_firstSignature = nullptr;
    m_valid = false;
    m_signedData.reset();
    auto* service = m_services != nullptr ? m_services->signatureService() : nullptr;
    int code = bridge::kOtherFailure;
    if (platform::LowerExtensionOf(path) == ".slc" && service != nullptr)
        code = service->readSignedData(platform::Utf8ToUtf16(path), bridge::Into(m_signedData));
    if (code != bridge::kSuccess) {
        ShowValues();
        return code;
    }
    code = m_signedData->getSignatures(m_signatures.out());
    m_firstSignature = m_signatures.at<bridge::Signature::Chain::SignatureCertificateChain>(0);
    if (code == bridge::kSuccess && m_firstSignature == nullptr)
        code = bridge::kOtherFailure;
    if (code != bridge::kSuccess) {
        ShowValues();
        Message(kNoSignatures);
        return code;
    }
    bridge::Owned<bridge::Certificate::X509Certificate> certificate;
    (void)m_firstSignature->getMainCertificate(bridge::Into(certificate));
    if (certificate)
        m_signer = Text16(certificate->getCommonName());
    if (m_firstSignature->verify(&m_valid) != bridge::kSuccess)
        m_valid = false;
    if (!m_valid) {
        ShowValues();
        Message(kBadSignature);
        return bridge::kSuccess;
    }
    char16_t* rawName = nullptr;
    const std::string name = m_signedData->getContentFileName(&rawName) == bridge::kSuccess
                                 ? PlainName(Text16(rawName))
                                 : std::string();
    const std::string folder = WebDocumentsFolder(m_home);
    if (!name.empty() && !m_home.empty() && platform::MakePrivateFolder(folder).ok()) {
        const std::string content = folder + "/" + name;
        if (service->saveSignedContent(m_signedData.get(), platform::Utf8ToUtf16(content)) ==
            bridge::kSuccess)
            m_documentPath = content;
        std::printf("Corvane: web document content %s\n", content.c_str());
    }
    ShowValues();
    return bridge::kSuccess;
}

void CFirmaWeb::OnDetails() {
    if (m_firstSignature == nullptr || m_services == nullptr)
        return;
    CCertificateDetails details(*m_services, m_firstSignature);
    (void)details.DoModal(this);
}

void CFirmaWeb::OnViewDocument() {
    if (m_home.empty()) {
        ui::ShowMessageBox(this, LangStringOr(kNoHome, "Can't determine application home"));
        return;
    }
    (void)platform::OpenWithShell(m_home + "/jre/import", m_documentPath);
}

void CFirmaWeb::OnSaveDocument() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(IDC_WEB_SAVE_DOCUMENT, "Guardar documento");
    request.filter = LangString(kAllFiles) + " (*.*)|*.*||";
    request.proposedName = m_documentPath;
    request.overwritePrompt = true;
    const auto chosen = ui::ChooseFile(this, request);
    if (!chosen)
        return;
    std::error_code error;
    std::filesystem::copy_file(m_documentPath, *chosen,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        m_documentPath = *chosen;
    ShowValues();
}

} // namespace signing
