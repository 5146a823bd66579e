#pragma once
// ServeSigningRequest: one turn of the web signature server. The oldest
// document a web page sent is fetched from the engine, written to the
// temporary folder under its own name, and signed in the signing wizard's
// web mode; when the wizard ends with a saved signature and the request
// names a destination, the signed file is published through a transport
// service made from the signature service: by mail (the document mail
// account, jre/email.cfg) and/or by HTTP to the destination with the
// request's cookie and send format. With both, the mail connection is made
// first and the HTTP one replaces it: one send. WindowAnimatedPublish shows
// the publication. Failures of the publication are not shown to the user.
//
// Each step writes a diagnostic line to the standard output (paths,
// destination, send format, flags, the published document); the cookie's
// value never appears there, only whether there is one.

#include "app/signing/CWizardDlgFirma.h"

#include <functional>
#include <string>

namespace bridge::Web::Signature {
class WebSignatureService;
}

namespace signing {

// What one turn did.
enum class WebSigningOutcome {
    NoRequest,    // nothing waiting, or the server stopped meanwhile
    NotWritten,   // the document could not be written to the temporary folder
    NotSigned,    // the wizard ended without a signature
    SignedOnly,   // signed; no destination
    NotConnected, // signed; no connection could be made (nothing sent)
    Published,    // signed and sent
    SendFailed,   // signed; the send failed
};

// The request as the engine gave it (texts UTF-8, missing ones empty).
struct WebSigningRequest {
    std::string documentName;
    std::string sendTo;
    std::string cookie;
    std::string sendFormat;
    std::string origin;
    bool toMail = false;
    bool toWeb = false;
};

// running: asked after the fetch (the server may have been stopped while
// the request was fetched). context.services is set from services.
WebSigningOutcome ServeSigningRequest(ui::Dialog& owner, CorvaneServices& services,
                                      bridge::Web::Signature::WebSignatureService& server,
                                      const std::function<bool()>& running,
                                      SigningWizardContext context = {});

// Publishes the signed file at path as the request asks.
WebSigningOutcome PublishSignedDocument(ui::Dialog& owner, CorvaneServices& services,
                                        const WebSigningRequest& request, const std::string& path);

} // namespace signing
