/*
 * Receives a document from a web page, shows its signer, name and origin, and offers details,
 * viewing and saving a copy. Load resets all state, then opens only ".slc" files, lists their
 * signatures, checks the first one and, when it is valid, extracts the content into the web
 * documents folder. Every exit path refreshes the view. ShowValues is the only place that writes
 * the controls, and it does nothing until the window exists. Load and SetOrigin can therefore run
 * before the page is shown, and OnShowWindow fills the controls later.
 */
#include "app/signing/CFirmaWeb.h"

#include "app/certificates/CCertificateDetails.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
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

// The last element of a name that comes from a file; empty for "", "." and "..".
std::string PlainName(const std::string& name) {
    std::string plain = platform::FileNameOf(name);
    // An empty result makes Load skip writing the content, so the document stays the received
    // file.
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
    // The details button needs an opened file and a valid first signature. A file whose first
    // signature failed keeps m_file but leaves the button disabled.
    EnableControl(IDC_WEB_SIGNER_DETAILS, m_file != nullptr && m_valid);
}

int CFirmaWeb::Load(const std::string& path) {
    // Every call starts over: both paths point at the received file, the signer and validity are
    // cleared, and a fresh SignedFile replaces any earlier one.
    m_receivedPath = path;
    m_documentPath = path;
    m_signer.clear();
    m_valid = false;
    m_file = std::make_unique<domain::SignedFile>();
    domain::Outcome outcome = domain::Outcome::OtherFailure;
    // Any extension other than ".slc" (compared in lower case), or a missing service, leaves
    // OtherFailure. Its code is returned without a message.
    if (platform::LowerExtensionOf(path) == ".slc" && m_services != nullptr)
        outcome = m_file->Open(m_services->signatureService(), path);
    if (outcome != domain::Outcome::Ok) {
        m_file.reset();
        ShowValues();
        return domain::CodeOf(outcome);
    }
    outcome = m_file->ListSignatures();
    // A file that lists without error but holds no signatures is treated as a listing failure.
    if (outcome == domain::Outcome::Ok && m_file->SignatureCount() == 0)
        outcome = domain::Outcome::OtherFailure;
    if (outcome != domain::Outcome::Ok) {
        m_file.reset();
        ShowValues();
        Message(ids::IDS_NO_SIGNATURES);
        return domain::CodeOf(outcome);
    }
    // Only signature 0 decides the signer shown and whether the content is extracted.
    const domain::SignatureCheck first = m_file->Check(0, false);
    m_signer = first.signer;
    m_valid = first.valid;
    if (!m_valid) {
        ShowValues();
        Message(ids::IDS_BAD_SIGNATURE);
        // An invalid first signature still returns the success code, so the wizard extends the
        // received file. The content is not extracted, and the document path stays the received
        // file.
        return domain::CodeOf(domain::Outcome::Ok);
    }
    const std::string name = PlainName(m_file->ContentFileName().value_or(""));
    const std::string folder = WebDocumentsFolder(m_home);
    // The content is written only with a usable name, a known home and a folder that could be
    // made. If saving fails, the document path stays the received file, but the path is still
    // printed.
    if (!name.empty() && !m_home.empty() && platform::MakePrivateFolder(folder).ok()) {
        const std::string content = folder + "/" + name;
        if (m_file->SaveContent(content) == domain::Outcome::Ok)
            m_documentPath = content;
        std::printf("Corvane: web document content %s\n", content.c_str());
    }
    ShowValues();
    return domain::CodeOf(domain::Outcome::Ok);
}

void CFirmaWeb::OnDetails() {
    if (m_file == nullptr || m_file->Signature(0) == nullptr || m_services == nullptr)
        return;
    CCertificateDetails details(*m_services, m_file->Signature(0));
    (void)details.DoModal(this);
}

void CFirmaWeb::OnViewDocument() {
    if (m_home.empty()) {
        ui::ShowMessageBox(this,
                           LangStringOr(ids::IDS_NO_HOME, "Can't determine application home"));
        return;
    }
    (void)platform::OpenWithShell(m_home + "/jre/import", m_documentPath);
}

void CFirmaWeb::OnSaveDocument() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(IDC_WEB_SAVE_DOCUMENT, "Guardar documento");
    request.filter = LangString(ids::IDS_ALL_FILES) + " (*.*)|*.*||";
    // The current document path is proposed. After a successful copy, the copy becomes the
    // document shown and signed.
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
