#pragma once
// The library as the tool uses it: loaded at run time from the tool's own
// folder, after the tool has set up the process (trace off, diagnostics
// aside), so nothing the library writes while it loads reaches the output.
// The function types are the header's.

#include "sealkit/sealkit.h"

#include <cstdio>
#include <functional>
#include <string>

namespace sealkit::tool {

struct SealkitLibrary {
    decltype(&::initializecrypto) initializecrypto = nullptr;
    decltype(&::finalizecrypto) finalizecrypto = nullptr;
    decltype(&::signedPfx) signedPfx = nullptr;
    decltype(&::signedNotary) signedNotary = nullptr;
    decltype(&::signedDocumentByIdCertificatebyTimeStampService)
        signedDocumentByIdCertificatebyTimeStampService = nullptr;
    decltype(&::addSignatureDocumentByIdCertificatebyTimeStampService)
        addSignatureDocumentByIdCertificatebyTimeStampService = nullptr;
    decltype(&::VerifySignature) VerifySignature = nullptr;
    decltype(&::ValidateSignatures) ValidateSignatures = nullptr;
    decltype(&::storetoXML) storetoXML = nullptr;
    decltype(&::CipherFromDocumentSigned) CipherFromDocumentSigned = nullptr;
    decltype(&::DeCipherDocumentByCertificate) DeCipherDocumentByCertificate = nullptr;
};

// Loads libsealkit.so from the folder of the running program; an error
// text, or "" when every function was found.
std::string LoadSealkitLibrary(SealkitLibrary& library);
const SealkitLibrary& Lib();
SealkitLibrary& MutableLib();

// Moves the process's standard error (the engine's and the library's
// diagnostics) to /dev/null; the tool's own messages keep going to the
// original standard error through ToolErrors().
void SetDiagnosticsAside();
std::FILE* ToolErrors();

// Runs body with the process's standard output sent to /dev/null (the
// library's own verdict lines of VerifySignature are not the tool's).
void WithOutputAside(const std::function<void()>& body);

} // namespace sealkit::tool
