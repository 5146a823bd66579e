/*
 * Turns one waiting web signing petition into a signed file, and publishes it when the petition
 * asks. ServeSigningRequest fetches the petition and passes it to TakeRequest, which copies the
 * petition's text fields into a WebSigningRequest and writes its bytes to the temporary folder.
 * The signing wizard then runs in web mode on that file, and the wizard's output path goes to
 * PublishSignedDocument. Each stage returns early with its own WebSigningOutcome, so the caller
 * learns how far the turn got. The request is filled once and only read after that.
 */
#include "app/signing/WebSigningRequest.h"

#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/signing/WindowAnimatedPublish.h"
#include "bridge/CryptoService.h"
#include "bridge/transport/TransportSignatureService.h"
#include "bridge/web/WebSignatureService.h"
#include "platform/ApplicationHome.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"
#include "platform/ReplacementFile.h"
#include "platform/Text.h"
#include "ui/Cursor.h"

#include <cstdio>
#include <cstdlib>

namespace signing {

namespace {

// The pointer goes into an OwnedWide before it is converted, and the UTF-8 copy is what is kept. A
// null pointer gives an empty string, which is how absent fields end up empty in
// WebSigningRequest.
std::string Take(char16_t* text) {
    bridge::OwnedWide owned(text);
    return owned ? platform::Utf16ToUtf8(owned.get()) : std::string();
}

const char* YesNo(bool flag) {
    return flag ? "yes" : "no";
}

// The request's fields, and its document written to the temporary folder;
// the path, or empty when it could not be written.
std::string TakeRequest(bridge::Web::Signature::Data::Document& document,
                        WebSigningRequest& request) {
    // Every field is taken before anything is written, so the fields are filled even when the file
    // write fails and the empty path is returned.
    request.documentName = Take(document.getDocumentName());
    request.sendTo = Take(document.getSendTo());
    request.cookie = Take(document.getCookie());
    request.sendFormat = Take(document.getSendFormat());
    request.origin = Take(document.getOrigin());
    request.toMail = document.isSendToMail();
    request.toWeb = document.isSendToHttp();
    std::printf("Corvane: web signing request from %s\n", request.origin.c_str());
    std::printf("Corvane: destination '%s', send format '%s', cookie %s, mail %s, web %s\n",
                request.sendTo.c_str(), request.sendFormat.c_str(),
                request.cookie.empty() ? "none" : "given", YesNo(request.toMail),
                YesNo(request.toWeb));

    // The engine refuses names with a folder part; only the last element is
    // used all the same, so nothing can be written outside the folder.
    const std::string name = platform::FileNameOf(request.documentName);
    // Empty, "." and ".." are refused because, joined to the folder, they would name the folder
    // itself or its parent instead of a file in it.
    auto temp = platform::TemporaryFolder();
    if (!temp || name.empty() || name == "." || name == "..")
        return {};
    // No separator is added here: the path is the folder text followed directly by the name.
    const std::string path = *temp + name;
    std::size_t count = 0;
    // getElement reports the length through count. Its buffer is copied into content and then
    // released with free. A null buffer means there is no document, which gives the empty path.
    unsigned char* bytes = document.getElement(&count);
    if (bytes == nullptr)
        return {};
    const std::string content(reinterpret_cast<const char*>(bytes), count);
    std::free(bytes);
    // A failure to create, write or commit the file gives the empty path. The caller turns that
    // into NotWritten, so the wizard never runs on it.
    auto file = platform::ReplacementFile::Create(path, platform::FileAccess::Private);
    if (!file || !file->Write(content).ok() || !file->Commit().ok())
        return {};
    std::printf("Corvane: web document written to %s\n", path.c_str());
    return path;
}

} // namespace

WebSigningOutcome PublishSignedDocument(ui::Dialog& owner, CorvaneServices& services,
                                        const WebSigningRequest& request, const std::string& path) {
    // Without a destination nothing is sent, even when toMail or toWeb is set. The file stays
    // where the wizard saved it.
    if (request.sendTo.empty()) {
        std::printf("Corvane: no destination, %s is not published\n", path.c_str());
        return WebSigningOutcome::SignedOnly;
    }
    // Any of three failures gives NotConnected before a connection is tried: a missing signature
    // service, a transport that could not be made, or a signed file the service cannot read.
    auto* signatures = services.signatureService();
    if (signatures == nullptr)
        return WebSigningOutcome::NotConnected;
    bridge::Owned<bridge::Transport::TransportSignatureService> transport(
        bridge::getTransportSignatureService(signatures));
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    if (!transport || signatures->readSignedData(platform::Utf8ToUtf16(path), bridge::Into(data)) !=
                          bridge::kSuccess)
        return WebSigningOutcome::NotConnected;

    // code starts as a failure. With toMail and toWeb both false, neither branch runs, code stays
    // kOtherFailure, and the turn ends as NotConnected. When only toWeb is set, the HTTP code
    // alone decides.
    int code = bridge::kOtherFailure;
    if (request.toMail) {
        const mail::DocumentMailRecord account = mail::ReadDocumentMailRecord();
        code = transport->connectMail(account.server, account.userName, account.password);
        std::printf("Corvane: mail connection to %s: %d\n", account.server.c_str(), code);
    }
    if (request.toWeb) {
        code = transport->connectHttp(request.sendTo, request.cookie, request.sendFormat);
        std::printf("Corvane: web connection to %s: %d\n", request.sendTo.c_str(), code);
    }
    if (code != bridge::kSuccess)
        return WebSigningOutcome::NotConnected;

    bool sent = false;
    {
        // The window lives only inside this block, so its destructor closes it before the result
        // is logged. The send and the disconnect both run while the window is shown, and the
        // cursor is set back to the arrow whatever send returned.
        WindowAnimatedPublish window;
        window.Open(&owner, request.toMail
                                ? LangStringOr(ids::IDS_SENDING, "Enviando documento...")
                                : LangStringOr(ids::IDS_PUBLISHING, "Publicando documento..."));
        ui::SetCursor(ui::Cursor::AppStarting);
        sent = transport->send(data.get(), request.sendTo);
        ui::SetCursor(ui::Cursor::Arrow);
        (void)transport->disconnect();
    }
    std::printf("Corvane: %s %s to %s\n", path.c_str(), sent ? "published" : "not published",
                request.sendTo.c_str());
    return sent ? WebSigningOutcome::Published : WebSigningOutcome::SendFailed;
}

WebSigningOutcome ServeSigningRequest(ui::Dialog& owner, CorvaneServices& services,
                                      bridge::Web::Signature::WebSignatureService& server,
                                      const std::function<bool()>& running,
                                      SigningWizardContext context) {
    // raw is owned only after a successful fetch. A failing call or a null document both mean
    // there is no petition, and the turn returns NoRequest.
    bridge::Web::Signature::Data::Document* raw = nullptr;
    if (server.getPendentPetition(&raw) != bridge::kSuccess || raw == nullptr)
        return WebSigningOutcome::NoRequest;
    bridge::Owned<bridge::Web::Signature::Data::Document> document(raw);
    // Ownership is taken before running is asked. A petition fetched just as the server stops is
    // therefore still held by document when this returns NoRequest.
    if (running && !running())
        return WebSigningOutcome::NoRequest;

    WebSigningRequest request;
    const std::string path = TakeRequest(*document, request);
    if (path.empty())
        return WebSigningOutcome::NotWritten;

    // The wizard always uses the services passed here, whatever the context held. An empty home
    // falls back to the application home.
    context.services = &services;
    if (context.home.empty())
        context.home = platform::ApplicationHome();
    CWizardDlgFirma wizard(std::move(context));
    // Web mode is set before DoModal, so the wizard works on the written file and knows the page's
    // origin.
    wizard.SetWebMode(path, request.origin);
    // Ending with OK is not enough: the signature must also have been saved. Otherwise the turn is
    // NotSigned and nothing is published.
    if (wizard.DoModal(&owner) != ui::kIdOk || !wizard.SignatureSaved()) {
        std::printf("Corvane: web document %s not signed\n", path.c_str());
        return WebSigningOutcome::NotSigned;
    }
    const WizardSettings& s = wizard.Settings();
    // When the settings are interpretable, the interpretable output path is published; otherwise
    // the ordinary output path is.
    const std::string output = s.interpretable ? s.interpretableOutputPath : s.outputPath;
    std::printf("Corvane: web document signed into %s\n", output.c_str());
    return PublishSignedDocument(owner, services, request, output);
}

} // namespace signing
